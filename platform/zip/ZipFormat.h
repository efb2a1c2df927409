#pragma once
// Constants and small helpers of the classic ZIP layout (no ZIP64).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace korvel::zip {

constexpr quint32 SigLocal = 0x04034B50;
constexpr quint32 SigCentral = 0x02014B50;
constexpr quint32 SigEnd = 0x06054B50;
constexpr quint16 VersionZip = 20;
// "Made by" NTFS (high byte 10): Info-ZIP re-reads names from FAT (0) hosts as the OEM
// code page even when bit 11 says UTF-8.
constexpr quint16 VersionMadeBy = (10 << 8) | VersionZip;
constexpr quint16 FlagEncrypted = 0x0001;
constexpr quint16 FlagDescriptor = 0x0008;
constexpr quint16 FlagStrongEncryption = 0x0040;
constexpr quint16 FlagUtf8 = 0x0800;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflate = 8;
constexpr int LocalHeaderSize = 30;
constexpr int CentralHeaderSize = 46;
constexpr int EndRecordSize = 22;
constexpr int CryptHeaderSize = 12;
// Largest source, and largest compressed entry, that the classic format carries here.
constexpr quint64 SizeLimit = 0xEFFFFFFFu;
// How far back from the end the end record is looked for (a long comment hides it).
constexpr qint64 EndSearchWindow = 70000;
// Every copy, compression and decryption loop works in blocks of this size.
constexpr qint64 BlockSize = 262144;

struct DosDateTime {
    quint16 time = 0;
    quint16 date = 0;
};
// Local time to the DOS fields; years before 1980 are written as 1980.
DosDateTime toDosDateTime(const QDateTime& t);

inline void putLe16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void putLe32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline quint16 le16(const char* p) {
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
inline quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}

// Names of entries written without the UTF-8 flag are in the DOS code page 437.
QString fromCp437(const QByteArray& bytes);

} // namespace korvel::zip
