#include "platform/zip/ZipWriter.h"
#include "platform/zip/ZipCrypto.h"
#include "platform/zip/ZipErrors.h"
#include "platform/zip/ZipFormat.h"
#include <QBuffer>
#include <memory>
#include <zlib.h>

namespace korvel::zip {

namespace {

QString deviceName(const QIODevice& d) {
    return d.objectName().isEmpty() ? QStringLiteral("(flux)") : d.objectName();
}

void writeAll(QIODevice& out, const char* p, qint64 n) {
    while (n > 0) {
        const qint64 w = out.write(p, n);
        if (w <= 0) throwIo(QStringLiteral("Écriture impossible dans"), deviceName(out), out.errorString());
        p += w;
        n -= w;
    }
}

struct DeflateStream {
    z_stream z{};
    explicit DeflateStream(int level) {
        if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib: deflateInit2");
    }
    ~DeflateStream() { deflateEnd(&z); }
};

} // namespace

DeflateResult deflateRaw(QIODevice& in, QIODevice& out, int level) {
    DeflateResult r;
    r.crc = quint32(crc32(0, nullptr, 0));
    DeflateStream ds(level);
    auto inBuf = std::make_unique<char[]>(BlockSize);
    auto outBuf = std::make_unique<char[]>(BlockSize);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = in.read(inBuf.get(), BlockSize);
        if (n < 0) throwIo(QStringLiteral("Lecture impossible de"), deviceName(in), in.errorString());
        if (n == 0) flush = Z_FINISH;
        r.crc = quint32(crc32(r.crc, reinterpret_cast<const Bytef*>(inBuf.get()), uInt(n)));
        r.sizeU += quint64(n);
        ds.z.next_in = reinterpret_cast<Bytef*>(inBuf.get());
        ds.z.avail_in = uInt(n);
        int rc;
        do {
            ds.z.next_out = reinterpret_cast<Bytef*>(outBuf.get());
            ds.z.avail_out = uInt(BlockSize);
            rc = deflate(&ds.z, flush);
            if (rc == Z_STREAM_ERROR) throw std::runtime_error("zlib: deflate");
            const qint64 produced = BlockSize - ds.z.avail_out;
            writeAll(out, outBuf.get(), produced);
            r.sizeC += quint64(produced);
        } while (ds.z.avail_out == 0);
        if (flush == Z_FINISH && rc != Z_STREAM_END) throw std::runtime_error("zlib: deflate incomplet");
    } while (flush != Z_FINISH);
    return r;
}

ZipWriter::ZipWriter(QIODevice& out) : m_out(out) {}

void ZipWriter::write(const QByteArray& b) {
    write(b.constData(), b.size());
}

void ZipWriter::write(const char* p, qint64 n) {
    writeAll(m_out, p, n);
    m_offset += quint64(n);
}

void ZipWriter::addDeflated(const QString& name, const QDateTime& time, const DeflateResult& d,
                            QIODevice& data, const std::optional<QString>& password) {
    const bool encrypted = password.has_value();
    const quint64 stored = d.sizeC + (encrypted ? CryptHeaderSize : 0);
    if (d.sizeU > SizeLimit) throw EZipMdp(msg::fichierTropVolumineux());
    if (stored > SizeLimit || m_offset > 0xFFFFFFFFu) throw EZipMdp(msg::archiveTropVolumineuse());
    const QByteArray nameBytes = name.toUtf8();
    if (nameBytes.size() > 0xFFFF) throw std::invalid_argument("nom d'entrée trop long");
    if (m_entries.size() >= 0xFFFF) throw EZipMdp(msg::archiveTropVolumineuse());

    const DosDateTime dt = toDosDateTime(time);
    Central c{nameBytes,
              quint16(FlagUtf8 | (encrypted ? FlagEncrypted : 0)),
              dt.time,
              dt.date,
              d.crc,
              quint32(stored),
              quint32(d.sizeU),
              quint32(m_offset)};

    QByteArray h;
    h.reserve(LocalHeaderSize + nameBytes.size());
    putLe32(h, SigLocal);
    putLe16(h, VersionZip);
    putLe16(h, c.flags);
    putLe16(h, MethodDeflate);
    putLe16(h, c.time);
    putLe16(h, c.date);
    putLe32(h, c.crc);
    putLe32(h, c.sizeC);
    putLe32(h, c.sizeU);
    putLe16(h, quint16(nameBytes.size()));
    putLe16(h, 0);
    h.append(nameBytes);
    write(h);

    std::optional<ZipCrypto> crypto;
    if (encrypted) {
        crypto.emplace(password->toUtf8());
        QByteArray head = ZipCrypto::randomHeader(quint8(d.crc >> 24));
        crypto->encrypt(head.data(), head.size());
        write(head);
    }
    auto buf = std::make_unique<char[]>(BlockSize);
    quint64 left = d.sizeC;
    while (left > 0) {
        const qint64 n = data.read(buf.get(), qint64(qMin<quint64>(left, BlockSize)));
        if (n <= 0) throwIo(QStringLiteral("Lecture impossible de"), deviceName(data), data.errorString());
        if (crypto) crypto->encrypt(buf.get(), n);
        write(buf.get(), n);
        left -= quint64(n);
    }
    m_entries.push_back(c);
}

void ZipWriter::addBytes(const QString& name, const QByteArray& bytes, const QDateTime& time) {
    QByteArray plain = bytes;
    QBuffer in(&plain);
    in.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    const DeflateResult d = deflateRaw(in, out);
    out.close();
    QBuffer data(&packed);
    data.open(QIODevice::ReadOnly);
    addDeflated(name, time.isValid() ? time : QDateTime::currentDateTime(), d, data);
}

void ZipWriter::finish() {
    if (m_finished) return;
    const quint64 cdOffset = m_offset;
    QByteArray cd;
    for (const Central& c : m_entries) {
        putLe32(cd, SigCentral);
        putLe16(cd, VersionMadeBy);
        putLe16(cd, VersionZip);
        putLe16(cd, c.flags);
        putLe16(cd, MethodDeflate);
        putLe16(cd, c.time);
        putLe16(cd, c.date);
        putLe32(cd, c.crc);
        putLe32(cd, c.sizeC);
        putLe32(cd, c.sizeU);
        putLe16(cd, quint16(c.name.size()));
        putLe16(cd, 0); // extra
        putLe16(cd, 0); // comment
        putLe16(cd, 0); // disk
        putLe16(cd, 0); // internal attributes
        putLe32(cd, 0); // external attributes
        putLe32(cd, c.offset);
        cd.append(c.name);
    }
    const quint64 cdSize = quint64(cd.size());
    if (cdOffset > 0xFFFFFFFFu || cdOffset + cdSize > 0xFFFFFFFFu)
        throw EZipMdp(msg::archiveTropVolumineuse());
    putLe32(cd, SigEnd);
    putLe16(cd, 0);
    putLe16(cd, 0);
    putLe16(cd, quint16(m_entries.size()));
    putLe16(cd, quint16(m_entries.size()));
    putLe32(cd, quint32(cdSize));
    putLe32(cd, quint32(cdOffset));
    putLe16(cd, 0);
    write(cd);
    m_finished = true;
}

} // namespace korvel::zip
