#include "platform/db/Result.h"
#include "platform/core/Money.h"
#include <QBitArray>
#include <QDateTime>
#include <QTimeZone>
#include <QVarLengthArray>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <libpq-fe.h>

namespace korvel::db {

int Result::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Result::value(int row, const QString& name) const {
    int c = columnIndex(name);
    if (c < 0) throw std::out_of_range("colonne inconnue: " + name.toStdString());
    return m_rows[row][c];
}

QMetaType Result::metaTypeFor(unsigned int t) {
    switch (t) {
    case oid::Bool:
        return QMetaType::fromType<bool>();
    case oid::Int2:
    case oid::Int4:
        return QMetaType::fromType<int>();
    case oid::Int8:
        return QMetaType::fromType<qlonglong>();
    case oid::Oid:
        return QMetaType::fromType<uint>();
    case oid::Float4:
    case oid::Float8:
        return QMetaType::fromType<double>();
    case oid::Numeric:
        return QMetaType::fromType<korvel::Decimal>();
    case oid::Date:
        return QMetaType::fromType<QDate>();
    case oid::Time:
        return QMetaType::fromType<QTime>();
    case oid::Timestamp:
    case oid::TimestampTz:
        return QMetaType::fromType<QDateTime>();
    case oid::Bytea:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

static QDateTime parseTimestamp(const QString& s, bool withZone) {
    // "2026-12-15 22:22:02.123456+01" or without a zone.
    QString body = s;
    int offsetSecs = 0;
    bool hasOffset = false;
    if (withZone) {
        int p = int(body.size()) - 1;
        while (p > 10 && body[p] != QLatin1Char('+') && body[p] != QLatin1Char('-'))
            --p;
        if (p > 10) {
            QString z = body.mid(p + 1);
            QStringList parts = z.split(QLatin1Char(':'));
            int h = parts.value(0).toInt(), m = parts.value(1).toInt(), sec = parts.value(2).toInt();
            offsetSecs = (h * 3600 + m * 60 + sec) * (body[p] == QLatin1Char('-') ? -1 : 1);
            hasOffset = true;
            body = body.left(p);
        }
    }
    QDate d = QDate::fromString(body.left(10), Qt::ISODate);
    QTime t = QTime::fromString(body.mid(11, 8), Qt::ISODate);
    if (body.size() > 20) {
        QString frac = body.mid(20).left(3).leftJustified(3, QLatin1Char('0'));
        t = t.addMSecs(frac.toInt());
    }
    if (hasOffset) return QDateTime(d, t, QTimeZone(offsetSecs));
    return QDateTime(d, t);
}

QVariant Result::convert(unsigned int t, const char* text, int len, bool isNull) {
    if (isNull) return QVariant(metaTypeFor(t));
    switch (t) {
    case oid::Bool:
        return QVariant(text[0] == 't');
    case oid::Int2:
    case oid::Int4:
        return QVariant(int(std::strtol(text, nullptr, 10)));
    case oid::Int8:
        return QVariant(qlonglong(std::strtoll(text, nullptr, 10)));
    case oid::Oid:
        return QVariant(uint(std::strtoul(text, nullptr, 10)));
    case oid::Float4:
    case oid::Float8:
        return QVariant(QByteArray(text, len).toDouble());
    case oid::Numeric:
        return QVariant::fromValue(korvel::Decimal{QString::fromLatin1(text, len)});
    case oid::Date:
        return QVariant(QDate::fromString(QString::fromLatin1(text, len), Qt::ISODate));
    case oid::Time: {
        QString s = QString::fromLatin1(text, len);
        QTime tm = QTime::fromString(s.left(8), Qt::ISODate);
        if (s.size() > 9) tm = tm.addMSecs(s.mid(9).left(3).leftJustified(3, QLatin1Char('0')).toInt());
        return QVariant(tm);
    }
    case oid::Timestamp:
        return QVariant(parseTimestamp(QString::fromLatin1(text, len), false));
    case oid::TimestampTz:
        return QVariant(parseTimestamp(QString::fromLatin1(text, len), true));
    case oid::Bytea: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(b);
    }
    default:
        return QVariant(QString::fromUtf8(text, len));
    }
}

namespace {

// Layout of a packed row: [offset width: 1][column count: 2][null bits][one offset per
// value present, and one past the last][each present value's text followed by a NUL, so
// that the conversions read it in place]. A NULL takes its bit only; offsets take one
// byte in rows of under 256 bytes of values. bytea is kept unescaped.
struct PackedHeader {
    int width, columns, offsetsAt, present, valuesAt;
    explicit PackedHeader(const char* base)
        : width(base[0]), columns(qFromUnaligned<quint16>(base + 1)), offsetsAt(3 + (columns + 7) / 8),
          present(columns - nullsBefore(base, columns)), valuesAt(offsetsAt + (present + 1) * width) {}
    // NULLs among the columns before `col`.
    static int nullsBefore(const char* base, int col) {
        const auto* bits = reinterpret_cast<const unsigned char*>(base + 3);
        int n = 0;
        for (int b = 0; b < col / 8; ++b)
            n += std::popcount(unsigned(bits[b]));
        if (col % 8) n += std::popcount(unsigned(bits[col / 8]) & ((1u << (col % 8)) - 1));
        return n;
    }
    quint32 offset(const char* base, int k) const {
        const char* at = base + offsetsAt + k * width;
        return width == 1   ? quint8(*at)
               : width == 2 ? qFromUnaligned<quint16>(at)
                            : qFromUnaligned<quint32>(at);
    }
};

// Writes a packed row from each value's bytes (nullptr for NULL).
template <class Cell> QByteArray writePacked(int nf, Cell cell) {
    const int nullBytes = (nf + 7) / 8;
    qsizetype data = 0;
    int present = 0;
    for (int c = 0; c < nf; ++c) {
        const auto [bytes, len] = cell(c);
        if (!bytes) continue;
        data += len + 1;
        ++present;
    }
    const int width = data <= 0xFF ? 1 : data <= 0xFFFF ? 2 : 4;
    const qsizetype header = 3 + nullBytes + qsizetype(present + 1) * width;
    QByteArray out(header + data, Qt::Uninitialized);
    char* base = out.data();
    base[0] = char(width);
    qToUnaligned(quint16(nf), base + 1);
    std::memset(base + 3, 0, size_t(nullBytes));
    char* offsets = base + 3 + nullBytes;
    char* values = base + header;
    auto putOffset = [&](int k, quint32 v) {
        if (width == 1)
            offsets[k] = char(quint8(v));
        else if (width == 2)
            qToUnaligned(quint16(v), offsets + k * 2);
        else
            qToUnaligned(v, offsets + k * 4);
    };
    quint32 at = 0;
    int k = 0;
    for (int c = 0; c < nf; ++c) {
        const auto [bytes, len] = cell(c);
        if (!bytes) {
            base[3 + c / 8] |= char(1 << (c % 8));
            continue;
        }
        putOffset(k++, at);
        if (len > 0) std::memcpy(values + at, bytes, size_t(len));
        at += quint32(len);
        values[at++] = '\0';
    }
    putOffset(k, at);
    return out;
}

QByteArray packRow(PGresult* res, int row, const QVector<Result::Column>& cols) {
    const int nf = int(cols.size());
    std::vector<QByteArray> unescaped; // only for a row that holds bytea
    for (int c = 0; c < nf; ++c)
        if (cols[c].typeOid == oid::Bytea && !PQgetisnull(res, row, c)) {
            if (unescaped.empty()) unescaped.resize(size_t(nf));
            size_t n = 0;
            unsigned char* raw =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(res, row, c)), &n);
            unescaped[size_t(c)] = QByteArray(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
        }
    static const char empty = '\0';
    return writePacked(nf, [&](int c) -> std::pair<const char*, int> {
        if (PQgetisnull(res, row, c)) return {nullptr, 0};
        if (cols[c].typeOid == oid::Bytea)
            return {unescaped[size_t(c)].isEmpty() ? &empty : unescaped[size_t(c)].constData(),
                    int(unescaped[size_t(c)].size())};
        return {PQgetvalue(res, row, c), PQgetlength(res, row, c)};
    });
}

} // namespace

QByteArray Result::pack(const QByteArrayList& cells, const QBitArray& nulls) {
    static const char empty = '\0';
    return writePacked(int(cells.size()), [&](int c) -> std::pair<const char*, int> {
        if (nulls.testBit(c)) return {nullptr, 0};
        return {cells[c].isEmpty() ? &empty : cells[c].constData(), int(cells[c].size())};
    });
}

int Result::packedColumnCount(const QByteArray& row) {
    return row.isEmpty() ? 0 : qFromUnaligned<quint16>(row.constData() + 1);
}

QByteArrayView Result::packedBytes(const QByteArray& row, int col) {
    const char* base = row.constData();
    const PackedHeader h(base);
    const int k = col - PackedHeader::nullsBefore(base, col);
    const quint32 from = h.offset(base, k), to = h.offset(base, k + 1);
    return QByteArrayView(base + h.valuesAt + from, qsizetype(to - from) - 1);
}

bool Result::packedIsNull(const QByteArray& row, int col) {
    return (row.constData()[3 + col / 8] >> (col % 8)) & 1;
}

QVariant Result::unpack(const QByteArray& row, int col, unsigned int typeOid) {
    if (packedIsNull(row, col)) return QVariant(metaTypeFor(typeOid));
    const QByteArrayView bytes = packedBytes(row, col);
    if (typeOid == oid::Bytea) return QVariant(bytes.toByteArray());
    return convert(typeOid, bytes.data(), int(bytes.size()), false);
}

Result Result::fromPg(void* p, ResultForm form) {
    auto* res = static_cast<PGresult*>(p);
    Result r;
    const int nf = PQnfields(res);
    int nt = PQntuples(res);
    r.m_columns.reserve(nf);
    for (int c = 0; c < nf; ++c) {
        Column col;
        col.name = QString::fromUtf8(PQfname(res, c));
        col.typeOid = PQftype(res, c);
        col.tableOid = PQftable(res, c);
        col.tableColumn = PQftablecol(res, c);
        r.m_columns.push_back(col);
    }
    if (form == ResultForm::Packed) {
        r.m_isPacked = true;
        r.m_packed.reserve(nt);
        for (int i = 0; i < nt; ++i)
            r.m_packed.push_back(packRow(res, i, r.m_columns));
        nt = 0;
    }
    r.m_rows.resize(nt);
    for (int i = 0; i < nt; ++i) {
        auto& row = r.m_rows[i];
        row.reserve(nf);
        for (int c = 0; c < nf; ++c)
            row.push_back(convert(r.m_columns[c].typeOid, PQgetvalue(res, i, c), PQgetlength(res, i, c),
                                  PQgetisnull(res, i, c)));
    }
    r.m_tag = QString::fromLatin1(PQcmdStatus(res));
    const char* tuples = PQcmdTuples(res);
    r.m_affected = (tuples && *tuples) ? std::strtoll(tuples, nullptr, 10) : 0;
    return r;
}

} // namespace korvel::db
