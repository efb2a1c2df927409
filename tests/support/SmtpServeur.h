#pragma once
// A real SMTP server (aiosmtpd) on a free loopback port, in its own process, for one
// test; each message it receives is parsed back and kept as one JSON file.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <sys/prctl.h>

namespace korvel::test {

// A loopback server of a test ends with the test, even one that crashed: an orphan
// would keep ctest's output pipe open and the run would wait on it until its time-out.
inline void finirAvecLeTest(QProcess& p) {
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

inline int freePort() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    return s.serverPort();
}

class SmtpServeur {
public:
    // `portFixe`: the port of a server that falls and comes back.
    explicit SmtpServeur(const QStringList& extra = {}, int portFixe = 0) {
        port = portFixe ? portFixe : freePort();
        QStringList args{QString::fromLocal8Bit(qgetenv("KORVEL_SOURCE_DIR")) +
                             QStringLiteral("/tests/support/smtp_serveur.py"),
                         QStringLiteral("--port"), QString::number(port), QStringLiteral("--dir"),
                         dir.path()};
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        finirAvecLeTest(proc);
        proc.start(QStringLiteral("/usr/bin/python3"), args + extra);
    }
    ~SmtpServeur() {
        proc.closeWriteChannel();
        if (!proc.waitForFinished(5000)) proc.kill(), proc.waitForFinished(2000);
    }
    bool enVie() const { return proc.state() == QProcess::Running; }
    bool pret() {
        for (int i = 0; i < 100 && !sortie.contains("READY"); ++i) {
            proc.waitForReadyRead(100);
            sortie += proc.readAllStandardOutput();
        }
        return sortie.contains("READY");
    }
    QList<QJsonObject> messages() const {
        QList<QJsonObject> out;
        for (const QString& f :
             QDir(dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(QDir(dir.path()).filePath(f));
            file.open(QIODevice::ReadOnly);
            out << QJsonDocument::fromJson(file.readAll()).object();
        }
        return out;
    }
    int port = 0;
    QTemporaryDir dir;
    QProcess proc;
    QByteArray sortie;
};

// A self-signed certificate for 127.0.0.1 and its key in `dir` (cert.pem, key.pem).
inline bool certificatTest(const QString& dir) {
    QProcess o;
    o.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir + QStringLiteral("/key.pem"), "-out",
             dir + QStringLiteral("/cert.pem")});
    return o.waitForFinished(30000) && o.exitStatus() == QProcess::NormalExit && o.exitCode() == 0;
}

} // namespace korvel::test
