#pragma once
// A real HTTP server (Debian's nginx-light) on a free loopback port for one test,
// serving the files of its own folder `root`; with a certificate it speaks HTTPS.
// Extra location blocks come as configuration text.
#include "tests/support/SmtpServeur.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace korvel::test {

class NginxServeur {
public:
    explicit NginxServeur(const QString& locations = {}, const QString& cert = {}, const QString& key = {}) {
        // nginx may read the files as another user when started by root.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup);
        QDir(dir.path()).mkpath(QStringLiteral("www"));
        root = dir.filePath(QStringLiteral("www"));
        port = freePort();
        const QString listen = cert.isEmpty() ? QStringLiteral("listen 127.0.0.1:%1;").arg(port)
                                              : QStringLiteral("listen 127.0.0.1:%1 ssl; ssl_certificate %2; "
                                                               "ssl_certificate_key %3;")
                                                    .arg(port)
                                                    .arg(cert, key);
        const QString conf =
            QStringLiteral("daemon off; master_process off; pid %1/nginx.pid; error_log %1/error.log;\n"
                           "events { worker_connections 64; }\n"
                           "http { access_log %1/access.log; client_body_temp_path %1/body; "
                           "proxy_temp_path %1/proxy; fastcgi_temp_path %1/fcgi; uwsgi_temp_path %1/uwsgi; "
                           "scgi_temp_path %1/scgi; default_type application/octet-stream;\n"
                           "  server { %2 root %3;\n%4\n  }\n}\n")
                .arg(dir.path(), listen, root, locations);
        QFile f(dir.filePath(QStringLiteral("nginx.conf")));
        f.open(QIODevice::WriteOnly);
        f.write(conf.toUtf8());
        f.close();
        proc.setProcessChannelMode(QProcess::ForwardedChannels);
        proc.start(QStringLiteral("/usr/sbin/nginx"),
                   {QStringLiteral("-p"), dir.path(), QStringLiteral("-c"), f.fileName()});
    }
    ~NginxServeur() {
        proc.terminate();
        if (!proc.waitForFinished(5000)) proc.kill(), proc.waitForFinished(2000);
    }
    // The server answers connections (it has no "ready" line of its own).
    bool pret() {
        for (int i = 0; i < 100; ++i) {
            if (proc.state() == QProcess::NotRunning) return false;
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            if (s.waitForConnected(100)) return true;
            proc.waitForFinished(50);
        }
        return false;
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/").arg(port) + path; }
    void ecrire(const QString& name, const QByteArray& bytes) const {
        QFile f(QDir(root).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                         QFileDevice::ReadGroup);
    }
    QByteArray accessLog() const {
        QFile f(dir.filePath(QStringLiteral("access.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString root;
    int port = 0;
    QProcess proc;
};

} // namespace korvel::test
