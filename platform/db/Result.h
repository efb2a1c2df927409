#pragma once
#include <QBitArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace korvel::db {

// How a result keeps its rows: converted values, or packed (one byte array per row
// holding the server's text, converted on access) for the rows a dataset holds.
enum class ResultForm { Values, Packed };

// The rows of one statement, values already converted: NUMERIC → korvel::Decimal
// (exact), int2/4 → int, int8 → qint64, bool, float, date/time/timestamp → Qt types,
// bytea → QByteArray, text-like → QString; SQL NULL → a null QVariant of the column type.
class Result {
public:
    struct Column {
        QString name;
        unsigned int typeOid = 0;
        unsigned int tableOid = 0; // 0 when the column is computed
        int tableColumn = 0;       // attribute number in that table
    };

    Result() = default;
    int rowCount() const { return m_isPacked ? int(m_packed.size()) : int(m_rows.size()); }
    bool isPacked() const { return m_isPacked; }
    // Packed form only: row r as stored, and a value of such a row by its column's type.
    const QByteArray& packedRow(int r) const { return m_packed[r]; }
    static QVariant unpack(const QByteArray& row, int col, unsigned int typeOid);
    static bool packedIsNull(const QByteArray& row, int col);
    // The bytes of a value of a packed row that is not NULL (the server's text; bytea
    // unescaped), a NUL after them.
    static QByteArrayView packedBytes(const QByteArray& row, int col);
    static int packedColumnCount(const QByteArray& row);
    // A packed row from each value's text as the server writes it (bytea as its bytes).
    static QByteArray pack(const QByteArrayList& cells, const QBitArray& nulls);
    int columnCount() const { return int(m_columns.size()); }
    const QVector<Column>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    const QVariant& value(int row, int col) const { return m_rows[row][col]; }
    QVariant value(int row, const QString& name) const;
    const QVector<QVariant>& row(int r) const { return m_rows[r]; }
    qint64 affectedRows() const { return m_affected; }
    QString commandTag() const { return m_tag; }

    // Builds a result from libpq's; used by Connection.
    static Result fromPg(void* pgresult, ResultForm form = ResultForm::Values);
    static QVariant convert(unsigned int oid, const char* text, int len, bool isNull);
    static QMetaType metaTypeFor(unsigned int oid);

private:
    QVector<Column> m_columns;
    QVector<QVector<QVariant>> m_rows;
    QVector<QByteArray> m_packed;
    bool m_isPacked = false;
    qint64 m_affected = 0;
    QString m_tag;
};

// Well-known type oids.
namespace oid {
constexpr unsigned Bool = 16, Bytea = 17, Char = 18, Name = 19, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25,
                   Oid = 26, Float4 = 700, Float8 = 701, Bpchar = 1042, Varchar = 1043, Date = 1082,
                   Time = 1083, Timestamp = 1114, TimestampTz = 1184, Numeric = 1700, Uuid = 2950;
}

} // namespace korvel::db

Q_DECLARE_METATYPE(korvel::db::Result)
