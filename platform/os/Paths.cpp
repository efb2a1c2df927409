#include "platform/os/Paths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvel::os {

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

} // namespace korvel::os
