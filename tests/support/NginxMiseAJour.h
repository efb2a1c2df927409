#pragma once
// Debian's nginx-light on a free loopback port, in its own process, serving a folder of
// the test: "/" as it is, "/sans_range/" ignoring byte ranges, "/lent/" slowed down so
// that a test can cut a transfer in the middle, "/ignore/" and "/court/" failing the
// parts' ranges while the test's switch `panne(true)` is on.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace korvel::test {

class NginxMiseAJour {
public:
    NginxMiseAJour() {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        port = s.serverPort();
        s.close();
        QDir().mkpath(www());
        QDir().mkpath(dir.filePath("tmp"));
        const QString w = www() + "/";
        const QByteArray conf =
            QStringLiteral(
                "daemon off;\nmaster_process on;\nworker_processes 1;\n%1"
                "error_log %2/error.log;\npid %2/nginx.pid;\nevents { worker_connections 64; }\n"
                "http {\n access_log off;\n default_type application/octet-stream;\n"
                " client_body_temp_path %2/tmp; proxy_temp_path %2/tmp; fastcgi_temp_path %2/tmp;\n"
                " uwsgi_temp_path %2/tmp; scgi_temp_path %2/tmp;\n"
                // Behind "/ignore/" and "/court/", while the file "panne" exists, the server
                // still answers the range check (bytes=0-0) but not the parts' ranges: the
                // whole file with 200, or one byte of the part with 206.
                " map $http_range $plage_ignoree { \"bytes=0-0\" \"bytes=0-0\"; default \"\"; }\n"
                " map $http_range $plage_courte { \"~^bytes=([0-9]+)-[0-9]+$\" \"bytes=$1-$1\"; default "
                "\"\"; }\n"
                " log_format agents '$http_user_agent $status';\n"
                " server {\n  listen 127.0.0.1:%3;\n  root %4;\n"
                "  location /sans_range/ { alias %4/; max_ranges 0; }\n"
                "  location /lent/ { alias %4/; limit_rate 256k; }\n"
                "  location /ignore/ { if (-f %2/panne) { rewrite ^/ignore/(.*)$ /_ignore/$1 last; }\n"
                "   rewrite ^/ignore/(.*)$ /$1 last; }\n"
                "  location /court/ { if (-f %2/panne) { rewrite ^/court/(.*)$ /_court/$1 last; }\n"
                "   rewrite ^/court/(.*)$ /$1 last; }\n"
                "  location /_ignore/ { internal; max_ranges 0; access_log %2/agents.log agents;\n"
                "   proxy_pass http://127.0.0.1:%3/; proxy_set_header Range $plage_ignoree; }\n"
                "  location /_court/ { internal; max_ranges 0; access_log %2/agents.log agents;\n"
                "   proxy_pass http://127.0.0.1:%3/; proxy_set_header Range $plage_courte; }\n"
                " }\n}\n")
                .arg(geteuid() == 0 ? QStringLiteral("user root root;\n") : QString(), dir.path())
                .arg(port)
                .arg(www())
                .toUtf8();
        QFile f(dir.filePath("nginx.conf"));
        f.open(QIODevice::WriteOnly);
        f.write(conf);
        f.close();
        (void)w;
        demarrer();
    }
    ~NginxMiseAJour() { arreter(); }

    QString www() const { return dir.filePath("www"); }
    QString url(const QString& prefixe = {}) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(port) + prefixe;
    }

    void demarrer() {
        proc.setProcessChannelMode(QProcess::ForwardedChannels);
        proc.start("/usr/sbin/nginx",
                   {"-p", dir.path(), "-c", dir.filePath("nginx.conf"), "-e", dir.filePath("error.log")});
        proc.waitForStarted(5000);
    }
    // Listening (a connection is accepted), within five seconds.
    bool pret() {
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (s.waitForConnected(50)) return true;
            QThread::msleep(50);
        }
        return false;
    }
    void arreter() {
        if (proc.state() == QProcess::NotRunning) return;
        proc.terminate();
        if (!proc.waitForFinished(5000)) proc.kill(), proc.waitForFinished(2000);
    }
    // Kills the worker: the transfers under way are cut; the master starts another.
    void couperTransferts() {
        QProcess p;
        p.start("pgrep", {"-P", QString::number(proc.processId())});
        p.waitForFinished(2000);
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (const int pid = l.trimmed().toInt(); pid > 0) ::kill(pid, SIGKILL);
    }
    void panne(bool on) {
        QFile f(dir.filePath("panne"));
        if (on)
            f.open(QIODevice::WriteOnly);
        else
            f.remove();
    }
    // The requests made with `agent` as their user agent, once each is answered.
    int requetes(const QByteArray& agent) const {
        QFile f(dir.filePath("agents.log"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        int n = 0;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (l.startsWith(agent + ' ')) ++n;
        return n;
    }
    QString journal() const {
        QFile f(dir.filePath("error.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QProcess proc;
    int port = 0;
};

} // namespace korvel::test
