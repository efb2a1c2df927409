#include "platform/zip/ZipMdp.h"
#include "platform/zip/ZipFormat.h"
#include "platform/zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace korvel::zip {

namespace {

// Removes the file when the scope ends, whatever happened.
struct RemoveOnExit {
    QString path;
    ~RemoveOnExit() {
        if (!path.isEmpty()) QFile::remove(path);
    }
};

// Archives and what is taken out of them are backups: their owner alone reads them.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

void openOrThrow(QFileDevice& f, QIODevice::OpenMode mode) {
    f.setObjectName(f.fileName());
    bool opened = false;
    if (auto* file = qobject_cast<QFile*>(&f); file && (mode & QIODevice::WriteOnly))
        opened = file->open(mode, kOwnerOnly);
    else
        opened = f.open(mode);
    if (opened && (mode & QIODevice::WriteOnly)) f.setPermissions(kOwnerOnly);
    if (!opened)
        throwIo((mode & QIODevice::WriteOnly) ? QStringLiteral("Impossible de créer")
                                              : QStringLiteral("Impossible d'ouvrir"),
                f.fileName(), f.errorString());
}

// The entry's file name without its folders; empty when it would not name a file
// inside the target folder.
QString safeFileName(const QString& entryName) {
    QString n = entryName;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0))) return {};
    return n;
}

FreeSpaceProbe& freeSpaceProbe() {
    static FreeSpaceProbe probe;
    return probe;
}

qint64 freeSpace(const QString& folder) {
    if (freeSpaceProbe()) return freeSpaceProbe()(folder);
    QStorageInfo info(folder);
    info.refresh();
    return info.isValid() ? info.bytesAvailable() : -1;
}

} // namespace

void setFreeSpaceProbe(FreeSpaceProbe probe) {
    freeSpaceProbe() = std::move(probe);
}

void ZipWriteEncrypted(const QString& sourceFile, const QString& zipFile, const QString& password) {
    QFile src(sourceFile);
    openOrThrow(src, QIODevice::ReadOnly);
    if (quint64(src.size()) > SizeLimit) throw EZipMdp(msg::fichierTropVolumineux());
    const QDateTime modified = QFileInfo(src).lastModified();

    const QString tmpPath = zipFile + QStringLiteral(".tmp");
    RemoveOnExit tmpGuard{tmpPath};
    QFile tmp(tmpPath);
    openOrThrow(tmp, QIODevice::ReadWrite | QIODevice::Truncate);
    const DeflateResult d = deflateRaw(src, tmp);
    if (d.sizeU > SizeLimit) throw EZipMdp(msg::fichierTropVolumineux()); // the source grew meanwhile
    if (d.sizeC + CryptHeaderSize > SizeLimit) throw EZipMdp(msg::archiveTropVolumineuse());
    src.close();
    if (!tmp.seek(0)) throwIo(QStringLiteral("Lecture impossible de"), tmpPath, tmp.errorString());

    QSaveFile out(zipFile);
    openOrThrow(out, QIODevice::WriteOnly);
    ZipWriter w(out);
    w.addDeflated(QFileInfo(sourceFile).fileName(), modified, d, tmp, password);
    w.finish();
    if (!out.commit()) throwIo(QStringLiteral("Impossible d'écrire"), zipFile, out.errorString());
}

QString ZipExtractToFolder(const QString& zipFile, const QString& folder, const QString& password) {
    QFile zip(zipFile);
    openOrThrow(zip, QIODevice::ReadOnly);
    TEntree e;
    ZipReadDirectory(zip, e);
    const QString name = safeFileName(e.Nom);
    if (name.isEmpty()) throw EZipMdp(msg::nomInvalide());
    if (!QDir().mkpath(folder))
        throwIo(QStringLiteral("Impossible de créer le dossier"), folder,
                QStringLiteral("refusé par le système"));
    const qint64 available = freeSpace(folder);
    if (available >= 0 && quint64(available) < e.TailleU)
        throw EZipMdp(msg::espaceInsuffisant(QDir::toNativeSeparators(folder), e.TailleU, available));
    const QString path = QDir(folder).filePath(name);
    // A link of that name is replaced, not followed.
    if (QFileInfo(path).isSymLink()) QFile::remove(path);
    QSaveFile out(path);
    openOrThrow(out, QIODevice::WriteOnly);
    ZipExtractEntry(zip, e, password, &out); // on failure the partial file is discarded
    if (!out.commit()) throwIo(QStringLiteral("Impossible d'écrire"), path, out.errorString());
    return path;
}

bool ZipVerifyArchive(const QString& zipFile, const QString& password) {
    try {
        QFile zip(zipFile);
        if (!zip.open(QIODevice::ReadOnly)) return false;
        TEntree e;
        ZipReadDirectory(zip, e);
        ZipExtractEntry(zip, e, password, nullptr);
        return true;
    } catch (...) {
        return false;
    }
}

QString Libelle_Type_Archive(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
               ? QStringLiteral("ZIP (nouvelle méthode)")
               : QStringLiteral("Ancienne méthode (.qxbak)");
}

} // namespace korvel::zip
