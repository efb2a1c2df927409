#pragma once
// Lists bound as one PostgreSQL array value (":refs::text[]", ":nums::integer[]"), so
// that a set of rows is read or written by one statement instead of one per row.
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel::db {

// Every element quoted, its backslashes and double quotes escaped: any text survives.
inline QString textArray(const QStringList& items) {
    QStringList quoted;
    quoted.reserve(items.size());
    for (QString s : items) {
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        s.replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted << QLatin1Char('"') + s + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

inline QString intArray(const QList<int>& items) {
    QStringList t;
    t.reserve(items.size());
    for (int n : items)
        t << QString::number(n);
    return QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace korvel::db
