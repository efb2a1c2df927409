#include "platform/ui/NumberInput.h"
#include "platform/db/Connection.h"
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

db::DbError numberTooLarge(const QString& field, const QString& value) {
    return valueRefused(db::DbError(QString(), QStringLiteral("22003")), field, value);
}

int refusedColumn(db::Connection& c, const QString& table, const QList<QPair<QString, QString>>& values) {
    // The table's name is spliced as a row type: a plain identifier only.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(table).hasMatch()) throw db::DbError(QStringLiteral("Table invalide : ") + table);
    // Only on the way of a refusal, a few columns: each is read on its own to tell which one.
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].second.isEmpty()) continue;
        try {
            c.scalar(
                QStringLiteral("SELECT 1 FROM json_populate_record(NULL::%1, json_build_object(:c::text, "
                               ":v::text))")
                    .arg(table),
                {{QStringLiteral("c"), values[i].first.toLower()}, {QStringLiteral("v"), values[i].second}});
        } catch (const db::DbError& e) {
            if (!isValueRefusal(e)) throw;
            return i;
        }
    }
    return -1;
}

} // namespace korvel::ui
