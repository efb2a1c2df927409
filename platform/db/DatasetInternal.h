#pragma once
// What the dataset's files share: identifier quoting, lists, and value comparison.
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>
#include <cstring>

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

// The same value, of the same type, down to the time zone and the sign of a zero.
inline bool sameStored(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType()) return false;
    switch (a.metaType().id()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.isValid() != y.isValid() || x.date() != y.date() || x.time() != y.time()) return false;
        if (!x.isValid()) return true;
        if (x.timeSpec() != y.timeSpec() || x.offsetFromUtc() != y.offsetFromUtc()) return false;
        return x.timeSpec() != Qt::TimeZone || x.timeZone() == y.timeZone();
    }
    default:
        return a == b;
    }
}

} // namespace korvel::db::detail
