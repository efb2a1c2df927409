#include "accounting/U_Compta_Date.h"

namespace korvel::accounting {

TDateBox::TDateBox(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    setMaximumWidth(120);
}

QDate TDateBox::date() const {
    return QDate::fromString(text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void TDateBox::setDate(const QDate& d) {
    setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool TDateBox::isBlank() const {
    return text().trimmed().isEmpty();
}

} // namespace korvel::accounting
