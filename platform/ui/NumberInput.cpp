#include "platform/ui/NumberInput.h"
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace korvel::ui {

void setNumberInput(QLineEdit* e, bool decimals, bool negative) {
    QString pattern = negative ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*");
    if (decimals) pattern += QStringLiteral("([.,][0-9]*)?");
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

QString numberText(const QString& typed) {
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

bool isValueRefusal(const db::DbError& e) {
    // Data exceptions: invalid text representation, numeric value out of range and the like.
    return e.sqlState().startsWith(QLatin1String("22"));
}

db::DbError valueRefused(const db::DbError& e, const QString& field, const QString& value) {
    QString text;
    if (e.sqlState() == QLatin1String("22003"))
        text = QStringLiteral("Le nombre saisi dans « %1 » est trop grand : %2").arg(field, value);
    else if (e.sqlState() == QLatin1String("22P02"))
        text = QStringLiteral("« %1 » attend un nombre : « %2 » n'en est pas un.").arg(field, value);
    else
        text = QStringLiteral("La valeur saisie dans « %1 » est refusée : %2").arg(field, value);
    return db::DbError(text, e.sqlState(), e.detail(), e.hint(), false, e.statement());
}

} // namespace korvel::ui
