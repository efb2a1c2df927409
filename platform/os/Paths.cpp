#include "platform/os/Paths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace korvel::os {

namespace {
constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
} // namespace

QString dataRoot() {
    const QByteArray forced = qgetenv("KORVEL_DATA_ROOT");
    if (!forced.isEmpty()) return QString::fromLocal8Bit(forced);
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable()) return exeDir;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("ZOLI_KORVEL"));
}

QString dataFolder(const QString& name) {
    QDir root(dataRoot());
    root.mkpath(name);
    return root.filePath(name);
}

QString userDataFolder(const QString& name) {
    const QByteArray forced = qgetenv("KORVEL_DATA_ROOT");
    const QString root = !forced.isEmpty()
                             ? QString::fromLocal8Bit(forced)
                             : QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                   .filePath(QStringLiteral("ZOLI_KORVEL"));
    const QString path = QDir::cleanPath(QDir(root).filePath(name));
    makePrivatePath(path);
    return path;
}

bool makePrivatePath(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir()) return true;
    // Each missing level is made here, owner-only; the existing ones are left as they are.
    QStringList missing;
    QString p = clean;
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        missing.prepend(p);
        const QString parent = QFileInfo(p).absolutePath();
        if (parent == p) break;
        p = parent;
    }
    for (const QString& level : std::as_const(missing))
        if (!QDir().mkdir(level, kOwnerFolder) && !QFileInfo(level).isDir()) return false;
    return QFileInfo(clean).isDir();
}

bool makePrivateFile(const QString& path) {
    const QFileInfo fi(path);
    if (!makePrivatePath(fi.absolutePath())) return false;
    if (!fi.exists()) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerFile);
    }
    if ((fi.permissions() & ~(kOwnerFile | QFile::ReadUser | QFile::WriteUser)) == 0) return true;
    return QFile::setPermissions(path, kOwnerFile);
}

bool isWindowsPath(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^\\s*[A-Za-z]:"));
    return path.contains(QLatin1Char('\\')) || drive.match(path).hasMatch();
}

} // namespace korvel::os
