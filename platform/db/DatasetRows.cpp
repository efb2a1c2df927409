// How a dataset keeps its rows: packed, one byte array per row with each value's text
// as the server writes it and the nulls as bits, read a value at a time. A row being
// changed holds its values unpacked until it is posted.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"
#include <QBitArray>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cstdlib>
#include <cstring>

namespace korvel::db {

namespace {

// Values of in-memory Money fields: the raw amount as text.
constexpr unsigned kMoneyStore = 0xFFFF0001u;

// How an in-memory field's values are packed: the type whose conversion gives back
// exactly the declared type, 0 for a type that stays unpacked.
unsigned storeFor(QMetaType t) {
    if (t == QMetaType::fromType<Money>()) return kMoneyStore;
    if (t == QMetaType::fromType<Decimal>()) return oid::Numeric;
    switch (t.id()) {
    case QMetaType::Bool:
        return oid::Bool;
    case QMetaType::Int:
        return oid::Int4;
    case QMetaType::LongLong:
        return oid::Int8;
    case QMetaType::UInt:
        return oid::Oid;
    case QMetaType::Double:
        return oid::Float8;
    case QMetaType::QDate:
        return oid::Date;
    case QMetaType::QTime:
        return oid::Time;
    case QMetaType::QDateTime:
        return oid::Timestamp;
    case QMetaType::QByteArray:
        return oid::Bytea;
    case QMetaType::QString:
        return oid::Text;
    default:
        return 0;
    }
}

QVariant decode(const QByteArray& packed, int col, unsigned store) {
    if (store == kMoneyStore) {
        if (Result::packedIsNull(packed, col)) return QVariant(QMetaType::fromType<Money>());
        const QByteArrayView b = Result::packedBytes(packed, col);
        return QVariant::fromValue(Money::fromRaw(std::strtoll(b.data(), nullptr, 10)));
    }
    return Result::unpack(packed, col, store);
}

// The text a value is packed as; none when reading it back would not give the very same value.
std::optional<QByteArray> encode(const QVariant& v, unsigned store) {
    if (store == 0) return std::nullopt;
    if (store == kMoneyStore) {
        if (v.metaType() != QMetaType::fromType<Money>()) return std::nullopt;
        return QByteArray::number(qlonglong(v.value<Money>().raw()));
    }
    if (v.metaType() != Result::metaTypeFor(store)) return std::nullopt;
    QByteArray text;
    bool check = false;
    switch (store) {
    case oid::Bool:
        return QByteArray(v.toBool() ? "t" : "f");
    case oid::Int2:
    case oid::Int4:
        return QByteArray::number(v.toInt());
    case oid::Int8:
        return QByteArray::number(v.toLongLong());
    case oid::Oid:
        return QByteArray::number(v.toUInt());
    case oid::Float4:
    case oid::Float8:
        text = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        check = true;
        break;
    case oid::Numeric: {
        const QString& t = v.value<Decimal>().text;
        for (QChar ch : t)
            if (ch.unicode() > 0xFF) return std::nullopt;
        return t.toLatin1();
    }
    case oid::Date:
        text = v.toDate().toString(Qt::ISODate).toLatin1();
        check = true;
        break;
    case oid::Time:
        text = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        check = true;
        break;
    case oid::Timestamp:
    case oid::TimestampTz: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return std::nullopt;
        text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        if (store == oid::TimestampTz) {
            const int off = dt.offsetFromUtc();
            const int a = std::abs(off);
            text += (off < 0 ? '-' : '+') + QByteArray::number(a / 3600).rightJustified(2, '0') + ':' +
                    QByteArray::number(a / 60 % 60).rightJustified(2, '0') + ':' +
                    QByteArray::number(a % 60).rightJustified(2, '0');
        }
        check = true;
        break;
    }
    case oid::Bytea:
        return v.toByteArray();
    default: {
        const QString s = v.toString();
        if (!s.isValidUtf16()) return std::nullopt;
        return s.toUtf8();
    }
    }
    if (check) {
        const QVariant back = Result::convert(store, text.constData(), int(text.size()), false);
        if (!detail::sameStored(back, v)) return std::nullopt;
    }
    return text;
}

} // namespace

void Dataset::setStorage(const Result& r) {
    m_dataCount = 0;
    while (m_dataCount < int(m_fields.size()) && m_fields[size_t(m_dataCount)]->kind() == FieldKind::Data)
        ++m_dataCount;
    m_storeOid.fill(0u, m_dataCount);
    if (m_memory) {
        for (int i = 0; i < m_dataCount; ++i)
            m_storeOid[i] = storeFor(m_fields[size_t(i)]->type());
    } else {
        for (int i = 0; i < m_dataCount && i < r.columnCount(); ++i)
            m_storeOid[i] = r.columns()[i].typeOid;
    }
}

QVariant Dataset::cell(const Row& row, int fi) const {
    if (fi >= m_dataCount) {
        const int k = fi - m_dataCount;
        if (row.open && k < row.open->calc.size()) return row.open->calc[k];
        return QVariant(m_fields[size_t(fi)]->type());
    }
    if (row.open && !row.open->values.isEmpty()) return row.open->values.value(fi);
    if (!row.packed.isEmpty() && fi < Result::packedColumnCount(row.packed))
        return decode(row.packed, fi, m_storeOid.value(fi));
    return QVariant(m_fields[size_t(fi)]->type());
}

QVariant Dataset::originalValue(const Row& row, int fi) const {
    // The row being edited was copied as it stood; every other row is as fetched or posted.
    if (m_state == DataSetState::Edit && m_cur >= 0 && m_cur < m_visible.size() &&
        &row == &m_rows[size_t(m_visible[m_cur])])
        return cell(m_saved, fi);
    return cell(row, fi);
}

void Dataset::unpackRow(Row& row) const {
    if (!row.open) row.open = std::make_unique<Unpacked>();
    if (!row.open->values.isEmpty()) return;
    QVector<QVariant> values;
    values.reserve(m_dataCount);
    for (int i = 0; i < m_dataCount; ++i)
        values.push_back(cell(row, i));
    row.open->values = std::move(values);
}

void Dataset::repackRow(Row& row) const {
    if (!row.open || row.open->values.isEmpty()) return;
    const QVector<QVariant>& values = row.open->values;
    QByteArrayList cells;
    cells.reserve(m_dataCount);
    QBitArray nulls(m_dataCount);
    for (int i = 0; i < m_dataCount; ++i) {
        const QVariant& v = values.value(i);
        if (v.isNull()) {
            nulls.setBit(i);
            cells.push_back(QByteArray());
            continue;
        }
        std::optional<QByteArray> text = encode(v, m_storeOid.value(i));
        if (!text) return; // a value packing would change: the row stays as it is
        cells.push_back(std::move(*text));
    }
    row.packed = Result::pack(cells, nulls);
    row.open->values.clear();
    row.open->values.squeeze();
    if (row.open->calc.isEmpty() && !row.open->pendingInsert) row.open.reset();
}

std::optional<QString> Dataset::packedText(int visibleRow, int fi) const {
    if (fi >= m_dataCount) return std::nullopt;
    const Row& row = m_rows[size_t(m_visible[visibleRow])];
    if ((row.open && !row.open->values.isEmpty()) || fi >= Result::packedColumnCount(row.packed))
        return std::nullopt;
    const unsigned store = m_storeOid.value(fi);
    const bool numeric = store == oid::Numeric;
    if (store == 0 || store == kMoneyStore ||
        (!numeric && Result::metaTypeFor(store) != QMetaType::fromType<QString>()))
        return std::nullopt;
    if (Result::packedIsNull(row.packed, fi)) return QString();
    const QByteArrayView bytes = Result::packedBytes(row.packed, fi);
    return numeric ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

} // namespace korvel::db
