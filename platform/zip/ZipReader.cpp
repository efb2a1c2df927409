#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipCrypto.h"
#include "platform/zip/ZipErrors.h"
#include "platform/zip/ZipFormat.h"
#include <memory>
#include <optional>
#include <zlib.h>

namespace korvel::zip {

namespace {

QByteArray readExactly(QIODevice& d, qint64 pos, qint64 n) {
    if (pos < 0 || !d.seek(pos)) throw EZipMdp(msg::illisible());
    QByteArray b = d.read(n);
    if (b.size() != n) throw EZipMdp(msg::illisible());
    return b;
}

// Offset of the central directory named by the end record.
struct EndRecord {
    quint32 cdOffset = 0;
    quint16 entries = 0;
};

EndRecord findEndRecord(QIODevice& zip) {
    const qint64 size = zip.size();
    if (size < EndRecordSize) throw EZipMdp(msg::illisible());
    const qint64 lowest = qMax<qint64>(0, size - EndSearchWindow);
    const QByteArray tail = readExactly(zip, lowest, size - lowest);
    for (qint64 pos = size - EndRecordSize; pos >= lowest; --pos) {
        const char* p = tail.constData() + (pos - lowest);
        if (le32(p) != SigEnd) continue;
        EndRecord e;
        e.entries = le16(p + 10);
        e.cdOffset = le32(p + 16);
        return e;
    }
    throw EZipMdp(msg::illisible());
}

// Reads the central entry at `pos` and returns the position of the next one.
qint64 readCentral(QIODevice& zip, qint64 pos, TEntree& e) {
    const QByteArray h = readExactly(zip, pos, CentralHeaderSize);
    const char* p = h.constData();
    if (le32(p) != SigCentral) throw EZipMdp(msg::illisible());
    e.Drapeaux = le16(p + 8);
    e.Methode = le16(p + 10);
    e.Crc = le32(p + 16);
    e.TailleC = le32(p + 20);
    e.TailleU = le32(p + 24);
    const quint16 n = le16(p + 28);
    const quint16 extra = le16(p + 30);
    const quint16 comment = le16(p + 32);
    e.PosLocale = le32(p + 42);
    const QByteArray name = n ? readExactly(zip, pos + CentralHeaderSize, n) : QByteArray();
    e.Nom = (e.Drapeaux & FlagUtf8) ? QString::fromUtf8(name) : fromCp437(name);
    return pos + CentralHeaderSize + n + extra + comment;
}

struct InflateStream {
    z_stream z{};
    InflateStream() {
        if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("zlib: inflateInit2");
    }
    ~InflateStream() { inflateEnd(&z); }
};

// An entry that inflates beyond its declared size is refused before the excess is
// written: a lying archive cannot fill the disk.
void checkDeclared(quint64 produced, quint64 more, quint32 declared) {
    if (produced + more > declared) throw EZipMdp(msg::tailleDepassee());
}

void writeOut(QIODevice* dest, const char* p, qint64 n) {
    if (!dest) return;
    while (n > 0) {
        const qint64 w = dest->write(p, n);
        if (w <= 0)
            throwIo(QStringLiteral("Écriture impossible dans"),
                    dest->objectName().isEmpty() ? QStringLiteral("(flux)") : dest->objectName(),
                    dest->errorString());
        p += w;
        n -= w;
    }
}

} // namespace

void ZipReadDirectory(QIODevice& zip, TEntree& entree) {
    const EndRecord end = findEndRecord(zip);
    readCentral(zip, end.cdOffset, entree);
}

QList<TEntree> ZipReadEntries(QIODevice& zip) {
    const EndRecord end = findEndRecord(zip);
    QList<TEntree> all;
    qint64 pos = end.cdOffset;
    for (int i = 0; i < end.entries; ++i) {
        TEntree e;
        pos = readCentral(zip, pos, e);
        all.append(e);
    }
    return all;
}

void ZipExtractEntry(QIODevice& zip, const TEntree& e, const QString& password, QIODevice* dest) {
    if ((e.Methode != MethodStored && e.Methode != MethodDeflate) || (e.Drapeaux & FlagStrongEncryption))
        throw EZipMdp(msg::methodeNonGeree());

    const QByteArray local = readExactly(zip, e.PosLocale, LocalHeaderSize);
    if (le32(local.constData()) != SigLocal) throw EZipMdp(msg::illisible());
    const quint16 localTime = le16(local.constData() + 10);
    qint64 pos =
        qint64(e.PosLocale) + LocalHeaderSize + le16(local.constData() + 26) + le16(local.constData() + 28);
    if (!zip.seek(pos)) throw EZipMdp(msg::tronquee());

    quint64 left = e.TailleC;
    std::optional<ZipCrypto> crypto;
    if (e.Drapeaux & FlagEncrypted) {
        if (e.TailleC < CryptHeaderSize) throw EZipMdp(msg::illisible());
        QByteArray head = zip.read(CryptHeaderSize);
        if (head.size() != CryptHeaderSize) throw EZipMdp(msg::tronquee());
        crypto.emplace(password.toUtf8());
        crypto->decrypt(head.data(), head.size());
        // With a data descriptor (bit 3) the writer did not know the CRC yet and
        // checks against the high byte of the file time instead.
        const quint8 expected = (e.Drapeaux & FlagDescriptor) ? quint8(localTime >> 8) : quint8(e.Crc >> 24);
        if (quint8(head[11]) != expected) throw EZipMdp(msg::motDePasseIncorrect());
        left -= CryptHeaderSize;
    }

    auto inBuf = std::make_unique<char[]>(BlockSize);
    auto outBuf = std::make_unique<char[]>(BlockSize);
    quint32 crc = quint32(crc32(0, nullptr, 0));
    quint64 produced = 0;
    std::optional<InflateStream> inf;
    if (e.Methode == MethodDeflate) inf.emplace();
    bool ended = false;

    while (left > 0) {
        const qint64 n = zip.read(inBuf.get(), qint64(qMin<quint64>(left, BlockSize)));
        if (n <= 0) throw EZipMdp(msg::tronquee());
        left -= quint64(n);
        if (crypto) crypto->decrypt(inBuf.get(), n);
        if (!inf) {
            checkDeclared(produced, quint64(n), e.TailleU);
            crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(inBuf.get()), uInt(n)));
            produced += quint64(n);
            writeOut(dest, inBuf.get(), n);
            continue;
        }
        if (ended) continue; // bytes after the end of the deflate stream are ignored
        inf->z.next_in = reinterpret_cast<Bytef*>(inBuf.get());
        inf->z.avail_in = uInt(n);
        do {
            inf->z.next_out = reinterpret_cast<Bytef*>(outBuf.get());
            inf->z.avail_out = uInt(BlockSize);
            const int rc = inflate(&inf->z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw EZipMdp(msg::corrompue());
            const qint64 got = BlockSize - inf->z.avail_out;
            checkDeclared(produced, quint64(got), e.TailleU);
            crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(outBuf.get()), uInt(got)));
            produced += quint64(got);
            writeOut(dest, outBuf.get(), got);
            if (rc == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (rc == Z_BUF_ERROR && inf->z.avail_in == 0) break;
        } while (inf->z.avail_in > 0 || inf->z.avail_out == 0);
    }
    if ((inf && !ended) || crc != e.Crc || produced != e.TailleU) throw EZipMdp(msg::corrompue());
}

} // namespace korvel::zip
