#pragma once
// What the dataset's files share: identifier quoting, lists, and value comparison.
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace korvel::db::detail {

inline QString quoteIdent(const QString& id) {
    QString s = id;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

inline QStringList splitList(const QString& semicolonList) {
    QStringList out;
    for (const QString& p : semicolonList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << p.trimmed();
    return out;
}

inline bool isNumberLike(const QVariant& v) {
    return isNumberValue(v);
}

// Values compare as the server would: numbers by value, text optionally without case.
inline bool sameValue(const QVariant& a, const QVariant& b, bool ci, bool partial) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (isNumberLike(a) || isNumberLike(b)) {
        auto ma = Money::tryParse(a.toString()), mb = Money::tryParse(b.toString());
        if (ma && mb) return *ma == *mb;
    }
    if (a.metaType().id() == QMetaType::QDate || b.metaType().id() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.metaType().id() == QMetaType::Bool || b.metaType().id() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    const QString sa = a.toString(), sb = b.toString();
    const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return partial ? sa.startsWith(sb, cs) : sa.compare(sb, cs) == 0;
}

} // namespace korvel::db::detail
