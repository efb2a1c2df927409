#pragma once
// Value to text: the FormatFloat masks of the templates ("### ### ### ###.00", "#,##0.00")
// with the program's separators.
#include <QString>
#include <QVariant>

namespace korvel::report {

struct NumberSeparators {
    QChar decimal = QChar('.');
    QChar thousands = QChar(' ');
};
// Process-wide, set at start-up from the company's settings.
NumberSeparators& numberSeparators();

QString formatFloat(const QString& mask, double value, const NumberSeparators& sep = numberSeparators());
// A value as a memo prints it: numbers through the mask when one is given.
QString formatValue(const QVariant& v, const QString& displayFormat);

} // namespace korvel::report
