// The HTTP client against a real nginx on loopback: whole bodies, ranges, files,
// errors without secrets, certificates, a dropped connection taken up again, cancel.
#include "platform/net/Http.h"
#include "tests/support/NginxServeur.h"
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace korvel;
using korvel::test::NginxServeur;

namespace {

QByteArray octetsHttp(int n) {
    QByteArray b;
    b.reserve(n);
    for (int i = 0; i < n; ++i)
        b.append(char((i * 7 + i / 251) & 0xff));
    return b;
}

// Between the client and nginx: the first connection is cut after `cut` bytes of
// the answer, the next ones pass whole. It stands for a network that drops.
class CoupureHttp : public QObject {
public:
    CoupureHttp(int cible, qint64 cut) : m_cible(cible), m_cut(cut) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* in = m_server.nextPendingConnection()) {
                auto* out = new QTcpSocket(in);
                const bool couper = connexions++ == 0;
                auto sent = std::make_shared<qint64>(0);
                connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
                connect(out, &QTcpSocket::readyRead, in, [this, in, out, couper, sent] {
                    QByteArray b = out->readAll();
                    if (couper && *sent + b.size() > m_cut) {
                        in->write(b.left(m_cut - *sent));
                        in->flush();
                        in->abort();
                        return;
                    }
                    *sent += b.size();
                    in->write(b);
                });
                connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
                connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
                out->connectToHost(QHostAddress::LocalHost, quint16(m_cible));
            }
        });
    }
    int port() const { return m_server.serverPort(); }
    int connexions = 0;

private:
    QTcpServer m_server;
    int m_cible;
    qint64 m_cut;
};

// Runs a request on its own thread and waits here, the event loop turning.
struct AttenteHttp {
    explicit AttenteHttp(net::HttpRequest r) : reply(std::move(r)) {
        QObject::connect(&reply, &net::HttpReply::finished, [this] { fini = true; });
        QObject::connect(&reply, &net::HttpReply::failed, [this](int k, const QString& m, int s) {
            echec = true, kind = k, message = m, status = s;
        });
        QObject::connect(&reply, &net::HttpReply::progress, [this](qint64 got, qint64) {
            dernier = got;
            ++progres;
        });
        reply.start();
    }
    net::HttpReply reply;
    bool fini = false, echec = false;
    int kind = -1, status = 0, progres = 0;
    qint64 dernier = 0;
    QString message;
};

} // namespace

class TestHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_srv = std::make_unique<NginxServeur>(QStringLiteral("location /lent/ { limit_rate 20k; }\n"
                                                              "location /panne/ { return 503; }\n"));
        QVERIFY(m_srv->pret());
        m_data = octetsHttp(300000);
        m_srv->ecrire(QStringLiteral("gros.bin"), m_data);
        QDir(m_srv->root).mkpath(QStringLiteral("lent"));
        m_srv->ecrire(QStringLiteral("lent/gros.bin"), m_data);
    }
    void cleanupTestCase() { m_srv.reset(); }

    void wholeBodyAndRanges_data() {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<int>("status");
        QTest::newRow("whole") << qint64(-1) << qint64(-1) << 200;
        QTest::newRow("first ten") << qint64(0) << qint64(9) << 206;
        QTest::newRow("middle") << qint64(12345) << qint64(20000) << 206;
        QTest::newRow("to the end") << qint64(299990) << qint64(-1) << 206;
    }
    void wholeBodyAndRanges() {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(int, status);
        net::HttpRequest r;
        r.url = m_srv->url(QStringLiteral("gros.bin"));
        r.rangeFrom = from;
        r.rangeTo = to;
        const net::HttpResponse resp = net::perform(r);
        QCOMPARE(resp.status, status);
        const qint64 start = std::max<qint64>(0, from);
        const qint64 end = to < 0 ? m_data.size() - 1 : to;
        QCOMPARE(resp.body, m_data.mid(start, end - start + 1));
        if (status == 206)
            QVERIFY(resp.header("Content-Range").startsWith("bytes " + QByteArray::number(start) + "-"));
    }

    void headGivesTheSizeAndNoBody() {
        net::HttpRequest r;
        r.url = m_srv->url(QStringLiteral("gros.bin"));
        r.method = "HEAD";
        const net::HttpResponse resp = net::perform(r);
        QCOMPARE(resp.status, 200);
        QCOMPARE(resp.header("content-length"), QByteArray::number(m_data.size()));
        QVERIFY(resp.body.isEmpty());
    }

    // The UI thread is free while the body goes to the file; progress comes to it.
    void replyWritesTheFileOffTheUiThread() {
        QTemporaryDir d;
        net::HttpRequest r;
        r.url = m_srv->url(QStringLiteral("gros.bin"));
        r.outFile = d.filePath(QStringLiteral("copie.bin"));
        AttenteHttp a(r);
        QTRY_VERIFY_WITH_TIMEOUT(a.fini || a.echec, 20000);
        QVERIFY2(a.fini, qPrintable(a.message));
        QCOMPARE(a.dernier, qint64(m_data.size()));
        QFile f(r.outFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), m_data);
        QVERIFY(!a.reply.isRunning());
    }

    // An answer cut in the middle is taken up at the byte it stopped at.
    void droppedConnectionResumesWithARange() {
        CoupureHttp coupure(m_srv->port, 100000);
        QTemporaryDir d;
        net::HttpRequest r;
        r.url = QStringLiteral("http://127.0.0.1:%1/gros.bin").arg(coupure.port());
        r.outFile = d.filePath(QStringLiteral("repris.bin"));
        r.retries = 3;
        r.backoffMs = 10;
        AttenteHttp a(r);
        QTRY_VERIFY_WITH_TIMEOUT(a.fini || a.echec, 20000);
        QVERIFY2(a.fini, qPrintable(a.message));
        QCOMPARE(a.reply.response().attempts, 2);
        QCOMPARE(a.reply.response().status, 206);
        QFile f(r.outFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray got = f.readAll();
        QCOMPARE(got.size(), m_data.size());
        QVERIFY(got == m_data);
        // The second request asked only for what was missing.
        QVERIFY(m_srv->accessLog().contains(" 206 "));
    }

    void errorsNameNoSecret_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("requests");
        QTest::newRow("absent") << QStringLiteral("absent.bin") << 404 << 2 << 1;
        QTest::newRow("server down") << QStringLiteral("panne/x") << 503 << 2 << 3;
    }
    void errorsNameNoSecret() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, retries);
        QFETCH(int, requests);
        net::HttpRequest r;
        r.url = QStringLiteral("http://boutique:S3cr3t-Mdp@127.0.0.1:%1/%2?cle=JETON-S3CR3T")
                    .arg(m_srv->port)
                    .arg(path);
        r.retries = retries;
        r.backoffMs = 5;
        try {
            net::perform(r);
            QFAIL("no error");
        } catch (const net::HttpError& e) {
            QCOMPARE(e.status(), status);
            QCOMPARE(e.kind(), net::NetError::Envoi);
            QCOMPARE(e.message(), QStringLiteral("Réponse %1 de http://127.0.0.1:%2/%3")
                                      .arg(status)
                                      .arg(m_srv->port)
                                      .arg(path));
            QVERIFY(!e.message().contains(QLatin1String("S3cr3t")));
        }
        // 4xx is not tried again, 5xx is, as many times as asked.
        // nginx writes its log line once the answer is out.
        QTRY_COMPARE(int(m_srv->accessLog().count("/" + path.toUtf8())), requests);
    }

    void refusedConnectionIsAConnectionError() {
        net::HttpRequest r;
        r.url = QStringLiteral("http://127.0.0.1:%1/x?mdp=ABC123SECRET").arg(test::freePort());
        r.retries = 1;
        r.backoffMs = 5;
        r.connectTimeoutMs = 2000;
        try {
            net::perform(r);
            QFAIL("no error");
        } catch (const net::HttpError& e) {
            QCOMPARE(e.kind(), net::NetError::Connexion);
            QVERIFY2(e.message().startsWith(QStringLiteral("Connexion impossible à http://127.0.0.1:")),
                     qPrintable(e.message()));
            QVERIFY(!e.message().contains(QLatin1String("ABC123SECRET")));
        }
    }

    void cancelEndsASlowTransfer() {
        net::HttpRequest r;
        r.url = m_srv->url(QStringLiteral("lent/gros.bin"));
        AttenteHttp a(r);
        QTRY_VERIFY_WITH_TIMEOUT(a.progres > 0 && a.dernier > 0, 10000);
        QElapsedTimer t;
        t.start();
        a.reply.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(a.echec, 5000);
        QCOMPARE(a.kind, int(net::NetError::Annule));
        QCOMPARE(a.message, QStringLiteral("Transfert annulé."));
        QVERIFY(!a.fini);
    }

    void certificateCheckedAgainstTheRoots() {
        QTemporaryDir tls;
        QVERIFY(test::certificatTest(tls.path()));
        QFile::setPermissions(tls.filePath("key.pem"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        NginxServeur s(QString(), tls.filePath("cert.pem"), tls.filePath("key.pem"));
        QVERIFY(s.pret());
        s.ecrire(QStringLiteral("a.txt"), "bonjour");
        net::HttpRequest r;
        r.url = QStringLiteral("https://127.0.0.1:%1/a.txt").arg(s.port);
        try {
            net::perform(r);
            QFAIL("an unknown authority was trusted");
        } catch (const net::HttpError& e) {
            QCOMPARE(e.kind(), net::NetError::Connexion);
            QVERIFY2(e.message().startsWith(QStringLiteral("Certificat refusé pour 127.0.0.1")),
                     qPrintable(e.message()));
        }
        r.caFile = tls.filePath("cert.pem");
        QCOMPARE(net::perform(r).body, QByteArray("bonjour"));
    }

    void displayUrlDropsUserAndQuery() {
        QCOMPARE(net::displayUrl(QStringLiteral("https://u:p@h.example:8443/a/b?k=v#f")),
                 QStringLiteral("https://h.example:8443/a/b"));
    }

private:
    std::unique_ptr<NginxServeur> m_srv;
    QByteArray m_data;
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
