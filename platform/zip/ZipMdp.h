#pragma once
// The program's password backup archives: ZIP files holding exactly one entry,
// raw deflate, traditional PKWARE encryption, name in UTF-8, no ZIP64. Any ZIP whose
// first entry is stored or deflated, encrypted that way or not, can be read.
#include "platform/zip/ZipErrors.h"
#include "platform/zip/ZipReader.h"
#include <QString>
#include <functional>

namespace korvel::zip {

// Writes `zipFile` holding `sourceFile` under its name without folder. The data are
// compressed into `zipFile` + ".tmp" first (removed in every case); the archive
// itself appears only once complete. Throws EZipMdp on the 4 GB limits.
void ZipWriteEncrypted(const QString& sourceFile, const QString& zipFile, const QString& password);

// Extracts the first entry into `folder` under its file name (folders in the name
// are dropped; names that would leave the folder are refused) and returns the path
// written. A file of that name is replaced only when the extraction succeeded.
// Refused before anything is written when the folder's free space is below the
// entry's declared size.
QString ZipExtractToFolder(const QString& zipFile, const QString& folder, const QString& password);

// Free bytes of the file system holding `folder`; tests put their own in its place
// (an empty function restores the system's).
using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
void setFreeSpaceProbe(FreeSpaceProbe probe);

// True when the directory reads and the first entry decrypts and checks.
bool ZipVerifyArchive(const QString& zipFile, const QString& password);

// "ZIP (nouvelle méthode)" for a ".zip" file (case ignored), else the older kind.
QString Libelle_Type_Archive(const QString& fileName);

} // namespace korvel::zip
