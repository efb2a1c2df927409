#pragma once
// Reads classic ZIP files: the central directory, and one entry decrypted
// (traditional PKWARE encryption or none), inflated and checked, in blocks.
#include <QIODevice>
#include <QList>
#include <QString>

namespace korvel::zip {

// One entry of the central directory.
struct TEntree {
    QString Nom;          // UTF-8 when flag bit 11 is set, else code page 437
    quint16 Methode = 0;  // 0 stored, 8 deflate
    quint16 Drapeaux = 0; // general-purpose flags
    quint32 Crc = 0;
    quint32 TailleC = 0;   // compressed size, with the 12-byte encryption header
    quint32 TailleU = 0;   // uncompressed size
    quint32 PosLocale = 0; // offset of the local header
};

// The first entry of the central directory. Throws EZipMdp "Archive zip illisible.".
void ZipReadDirectory(QIODevice& zip, TEntree& entree);
// Every entry of the central directory, in order.
QList<TEntree> ZipReadEntries(QIODevice& zip);

// Decrypts (when encrypted), inflates and checks one entry, writing the plain bytes
// to `dest`; with no destination it only checks. A wrong password is detected by
// the check byte before anything is written.
void ZipExtractEntry(QIODevice& zip, const TEntree& entree, const QString& password, QIODevice* dest);

} // namespace korvel::zip
