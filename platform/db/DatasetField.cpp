// A dataset's fields: values of the current row, typed.
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"

namespace korvel::db {

using namespace detail;

Field::Field(Dataset* ds, int index, const QString& name, QMetaType type, FieldKind kind, unsigned typeOid)
    : QObject(ds), m_ds(ds), m_index(index), m_name(name), m_type(type), m_kind(kind), m_oid(typeOid) {
    setObjectName(ds->objectName() + name);
}

bool Field::isNumeric() const {
    return isNumberType(m_type);
}

QVariant Field::Value() const {
    return m_ds->currentValue(m_index);
}

void Field::setValue(const QVariant& v) {
    m_ds->writeField(m_index, v);
}

QVariant Field::OldValue() const {
    const auto* row = m_ds->currentRow();
    if (!row || row->pendingInsert()) return QVariant();
    return m_ds->originalValue(*row, m_index);
}

QString Field::AsString() const {
    QVariant v = Value();
    if (v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().text;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

int Field::AsInteger() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>() || v.metaType() == QMetaType::fromType<Money>())
        return int(Money::fromVariant(v).round(0).raw() / Money::Scale);
    return v.toInt();
}

qint64 Field::AsLargeInt() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Decimal>() || v.metaType() == QMetaType::fromType<Money>())
        return Money::fromVariant(v).round(0).raw() / Money::Scale;
    return v.toLongLong();
}

double Field::AsFloat() const {
    QVariant v = Value();
    if (v.isNull()) return 0.0;
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().text.toDouble();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toDouble();
    return v.toDouble();
}

Money Field::AsMoney() const {
    return Money::fromVariant(Value());
}
bool Field::AsBoolean() const {
    QVariant v = Value();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString() == QLatin1String("1") ||
               v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (isNumberLike(v)) return !Money::fromVariant(v).isZero();
    return v.toBool();
}
QDateTime Field::AsDateTime() const {
    QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}
QDate Field::AsDate() const {
    QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

} // namespace korvel::db
