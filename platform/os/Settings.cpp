#include "platform/os/Settings.h"
#include "platform/os/Paths.h"
#include <QFile>
#include <QRegularExpression>

namespace korvel::os {

std::unique_ptr<QSettings> settings() {
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                         QStringLiteral("ZOLI_KORVEL"), QStringLiteral("ZOLI_KORVEL"));
    // The file holds logins and the archive password: it is made owner-only before anything
    // is written, whoever writes first (the save keeps the mode of the file it replaces).
    makePrivateFile(s->fileName());
    return s;
}

namespace {
QString envOr(const char* name, const QString& fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}
} // namespace

ProgramLogin programLogin() {
    auto s = settings();
    ProgramLogin l;
    // The environment wins so that the self-test and tools reach their own cluster.
    l.user = envOr("KORVEL_DB_USER",
                   s->value(QStringLiteral("Connexion/Utilisateur"), QStringLiteral("korvel")).toString());
    l.password = envOr("KORVEL_DB_PASSWORD",
                       s->value(QStringLiteral("Connexion/MotDePasse"), QStringLiteral("korvel")).toString());
    l.port = envOr("KORVEL_DB_PORT", s->value(QStringLiteral("Connexion/Port"), 5432).toString()).toInt();
    l.sslmode = envOr("KORVEL_DB_SSLMODE",
                      s->value(QStringLiteral("Connexion/SSL"), QStringLiteral("prefer")).toString());
    return l;
}

void setProgramLogin(const ProgramLogin& l) {
    auto s = settings();
    s->setValue(QStringLiteral("Connexion/Utilisateur"), l.user);
    s->setValue(QStringLiteral("Connexion/MotDePasse"), l.password);
    s->setValue(QStringLiteral("Connexion/Port"), l.port);
    s->setValue(QStringLiteral("Connexion/SSL"), l.sslmode);
    s->sync();
    QFile::setPermissions(s->fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

ServerAddress parseServerAddress(const QString& typed) {
    ServerAddress a;
    a.host = typed.trimmed();
    int port = programLogin().port;
    static const QRegularExpression withPort(QStringLiteral("^(.*)[:,](\\d+)$"));
    const auto m = withPort.match(a.host);
    if (m.hasMatch() && !a.host.contains(QLatin1String("::"))) {
        a.host = m.captured(1).trimmed();
        port = m.captured(2).toInt();
    }
    if (a.host.isEmpty() || a.host == QLatin1String(".") ||
        a.host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        a.host = QStringLiteral("127.0.0.1");
    a.port = quint16(port > 0 && port <= 65535 ? port : 5432);
    return a;
}

} // namespace korvel::os
