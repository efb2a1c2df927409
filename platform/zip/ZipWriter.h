#pragma once
// Writes classic ZIP files (no ZIP64) entry by entry: raw deflate, CRC-32, names in
// UTF-8 with flag bit 11, and on request the traditional PKWARE encryption. Data
// pass in blocks, so an entry of several gigabytes never sits in memory. Used by the
// password archives and by the workbook writer.
#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <optional>
#include <vector>

namespace korvel::zip {

struct DeflateResult {
    quint32 crc = 0;   // CRC-32 of the plain bytes
    quint64 sizeU = 0; // plain bytes read
    quint64 sizeC = 0; // raw deflate bytes written
};

// Compresses what remains of `in` into `out` as raw deflate (no zlib header),
// block by block, with zlib's default level unless told otherwise.
DeflateResult deflateRaw(QIODevice& in, QIODevice& out, int level = -1);

class ZipWriter {
public:
    explicit ZipWriter(QIODevice& out);

    // Adds an entry whose raw deflate data (`d.sizeC` bytes) is read from `data`
    // at its current position. With a password the entry is encrypted; the check
    // byte of its header is the high byte of the CRC (no data descriptor follows).
    void addDeflated(const QString& name, const QDateTime& time, const DeflateResult& d, QIODevice& data,
                     const std::optional<QString>& password = std::nullopt);
    // Compresses `bytes` in memory and adds them.
    void addBytes(const QString& name, const QByteArray& bytes, const QDateTime& time = {});
    // Writes the central directory and the end record.
    void finish();

    quint64 bytesWritten() const { return m_offset; }

private:
    struct Central {
        QByteArray name;
        quint16 flags, time, date;
        quint32 crc, sizeC, sizeU, offset;
    };
    void write(const QByteArray& b);
    void write(const char* p, qint64 n);

    QIODevice& m_out;
    quint64 m_offset = 0;
    std::vector<Central> m_entries;
    bool m_finished = false;
};

} // namespace korvel::zip
