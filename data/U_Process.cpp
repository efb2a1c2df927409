#include "data/U_Process.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace korvel::data {

namespace {

QString sansExe(QString n) {
    if (n.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) n.chop(4);
    return n;
}

// The real user id of a process, or -1 when it cannot be read.
long proprietaire(const QString& dir) {
    QFile f(dir + QStringLiteral("/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& l : lines) {
        if (l.startsWith("Uid:")) {
            const QList<QByteArray> p = l.mid(4).simplified().split(' ');
            return p.isEmpty() ? -1 : p.first().toLong();
        }
    }
    return -1;
}

// The executable file name: from the exe link, else the first word of the command line.
QString nomExecutable(const QString& dir) {
    QString cible = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
    if (cible.endsWith(QLatin1String(" (deleted)"))) cible.chop(10);
    if (!cible.isEmpty()) return QFileInfo(cible).fileName();
    QFile f(dir + QStringLiteral("/cmdline"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray argv0 = f.readAll().split('\0').value(0);
    return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
}

} // namespace

bool KillProcessByName(const QString& name, bool all) {
    const QString voulu = sansExe(name.trimmed());
    if (voulu.isEmpty()) return false;
    const long moi = long(getuid());
    bool tue = false;
    const QStringList entrees = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entrees) {
        bool num = false;
        const long pid = e.toLong(&num);
        if (!num || pid <= 0) continue;
        const QString dir = QStringLiteral("/proc/") + e;
        if (proprietaire(dir) != moi) continue;
        if (sansExe(nomExecutable(dir)).compare(voulu, Qt::CaseInsensitive) != 0) continue;
        if (::kill(pid_t(pid), SIGKILL) == 0) tue = true;
        if (!all) break;
    }
    return tue;
}

} // namespace korvel::data
