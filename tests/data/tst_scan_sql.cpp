// Finding database servers: the candidates drawn from interfaces, ARP and routes keep
// private networks only; the sweep lists only the listener that answers as PostgreSQL
// does. Every socket here is on 127.0.0.0/8.
#include "data/U_ScanSQL.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TestDb.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

using namespace korvel;
using namespace korvel::data;

namespace {

Adresse ip(const char* t) {
    return IPv4FromText(QString::fromLatin1(t));
}

class SourceFixe : public ISourceCandidats {
public:
    QList<InterfaceIPv4> i;
    QList<Adresse> a;
    QList<RouteIPv4> r;
    QList<InterfaceIPv4> interfaces() const override { return i; }
    QList<Adresse> arp() const override { return a; }
    QList<RouteIPv4> routes() const override { return r; }
};

// Passes each connection through to the test cluster, so that the answer is the
// real server's.
class Relais : public QTcpServer {
public:
    explicit Relais(quint16 cible) : m_cible(cible) {}

protected:
    void incomingConnection(qintptr fd) override {
        auto* in = new QTcpSocket(this);
        in->setSocketDescriptor(fd);
        auto* out = new QTcpSocket(this);
        out->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), m_cible);
        connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
        connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
        connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
    }

private:
    quint16 m_cible;
};

// A server of another kind: its banner's first byte is an 'S' too.
class Banniere : public QTcpServer {
protected:
    void incomingConnection(qintptr fd) override {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(fd);
        s->write("SSH-2.0-OpenSSH_9.2\r\n");
    }
};

// Accepts and says nothing.
class Muet : public QTcpServer {
protected:
    void incomingConnection(qintptr fd) override {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(fd);
    }
};

} // namespace

class TestScanSql : public QObject {
    Q_OBJECT

private slots:
    void privateRanges_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("10/8") << "10.1.2.3" << true;
        QTest::newRow("172.16") << "172.16.0.1" << true;
        QTest::newRow("172.31") << "172.31.255.254" << true;
        QTest::newRow("172.15") << "172.15.0.1" << false;
        QTest::newRow("172.32") << "172.32.0.1" << false;
        QTest::newRow("192.168") << "192.168.40.2" << true;
        QTest::newRow("192.169") << "192.169.0.1" << false;
        QTest::newRow("public") << "8.8.8.8" << false;
        QTest::newRow("loopback") << "127.0.0.2" << false;
    }
    void privateRanges() {
        QFETCH(QString, address);
        QFETCH(bool, isPrivate);
        QCOMPARE(IsPrivateIPv4(IPv4FromText(address)), isPrivate);
        QCOMPARE(IPv4ToText(IPv4FromText(address)), address);
    }

    void subnets_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("/24") << "192.168.5.77"
                             << "255.255.255.0" << 254 << "192.168.5.1"
                             << "192.168.5.254";
        QTest::newRow("/30") << "10.0.0.5"
                             << "255.255.255.252" << 2 << "10.0.0.5"
                             << "10.0.0.6";
        QTest::newRow("/31") << "10.0.0.5"
                             << "255.255.255.254" << 1 << "10.0.0.4"
                             << "10.0.0.4";
        QTest::newRow("/8 narrowed to /16") << "10.20.30.40"
                                            << "255.0.0.0" << 65534 << "10.20.0.1"
                                            << "10.20.255.254";
        QTest::newRow("public") << "8.8.8.8"
                                << "255.255.255.0" << 0 << ""
                                << "";
    }
    void subnets() {
        QFETCH(QString, address);
        QFETCH(QString, mask);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        std::set<Adresse> s;
        AddSubnetHosts(s, IPv4FromText(address), IPv4FromText(mask));
        QCOMPARE(int(s.size()), count);
        if (!count) return;
        QCOMPARE(IPv4ToText(*s.begin()), first);
        QCOMPARE(IPv4ToText(*s.rbegin()), last);
    }

    void candidates() {
        SourceFixe src;
        src.i = {{ip("127.0.0.1"), ip("255.0.0.0")},
                 {ip("10.9.8.7"), ip("255.0.0.0")},
                 {ip("81.2.3.4"), ip("255.255.255.0")}};
        src.a = {ip("172.20.1.1"), ip("8.8.4.4")};
        src.r = {{ip("0.0.0.0"), ip("0.0.0.0"), ip("10.9.8.1")},
                 {ip("192.168.50.0"), ip("255.255.255.0"), 0},
                 {ip("172.16.0.0"), ip("255.255.0.0"), 0}};
        const Candidats c = CandidatsDepuis(src);
        QCOMPARE(c.propres, QStringList({"127.0.0.1", "10.9.8.7", "81.2.3.4"}));
        for (const Adresse a : c.hotes)
            QVERIFY2(IsPrivateIPv4(a), qPrintable(IPv4ToText(a)));
        QVERIFY(c.hotes.count(ip("10.9.8.200")));   // own /24
        QVERIFY(!c.hotes.count(ip("10.9.9.1")));    // not the whole /8
        QVERIFY(c.hotes.count(ip("172.20.1.1")));   // ARP
        QVERIFY(c.hotes.count(ip("10.9.8.1")));     // gateway
        QVERIFY(c.hotes.count(ip("192.168.50.9"))); // a /24 route
        QVERIFY(!c.hotes.count(ip("172.16.3.3")));  // a /16 route is too wide
        QVERIFY(c.hotes.count(ip("192.168.1.10"))); // always
        QCOMPARE(int(c.hotes.size()), 254 + 1 + 254 + 254);
    }

    void onlyPostgresIsListed() {
        const quint16 cluster = quint16(test::clusterParams().port);
        Relais pg(cluster);
        Muet muet;
        Banniere autre;
        QVERIFY(pg.listen(QHostAddress("127.0.0.2"), 0));
        const quint16 port = pg.serverPort();
        QVERIFY(muet.listen(QHostAddress("127.0.0.3"), port));
        QVERIFY(autre.listen(QHostAddress("127.0.0.4"), port));
        QList<Adresse> found;
        // The sweep blocks: it runs on a worker while the listeners answer here.
        QThread* t = QThread::create([&] {
            SondePostgresTcp sonde;
            found = sonde.balayer({ip("127.0.0.2"), ip("127.0.0.3"), ip("127.0.0.4"), ip("127.0.0.5")}, port);
        });
        QSignalSpy done(t, &QThread::finished);
        t->start();
        QVERIFY(done.wait(10000));
        delete t;
        QCOMPARE(found, QList<Adresse>{ip("127.0.0.2")});
    }

    void ownAddressesAndDuplicatesLeftOut() {
        class SondeFixe : public ISondePostgres {
        public:
            QList<Adresse> balayer(const QList<Adresse>&, quint16) override {
                return {ip("192.168.1.9"), ip("127.0.0.1"), ip("192.168.1.3"), ip("192.168.1.9"),
                        ip("192.168.1.7")};
            }
        } sonde;
        SourceFixe src;
        src.i = {{ip("192.168.1.7"), ip("255.255.255.0")}};
        QStringList list{"avant"};
        ScanSqlServers(list, src, sonde, 5432);
        QCOMPARE(list, QStringList({"avant", "192.168.1.3", "192.168.1.9"}));
    }
};

KORVEL_TEST_MAIN(TestScanSql)
#include "tst_scan_sql.moc"
