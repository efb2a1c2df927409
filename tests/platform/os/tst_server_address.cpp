// The server as typed at login, read the same way by the login window's probes and
// discovery and by the data module's connection.
#include "platform/os/Settings.h"
#include <QtTest>

using namespace korvel;

class TestServerAddress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("KORVEL_DB_PORT", "55123"); }

    void typed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << " 192.168.1.20 "
                              << "192.168.1.20" << 55123;
        QTest::newRow("host:port") << "serveur:6000"
                                   << "serveur" << 6000;
        QTest::newRow("host,port tight") << "serveur,6001"
                                         << "serveur" << 6001;
        QTest::newRow("this machine") << "."
                                      << "127.0.0.1" << 55123;
        QTest::newRow("(local)") << "(LOCAL)"
                                 << "127.0.0.1" << 55123;
        QTest::newRow("nothing") << ""
                                 << "127.0.0.1" << 55123;
        QTest::newRow("port only") << ":6002"
                                   << "127.0.0.1" << 6002;
        QTest::newRow("IPv6 keeps its colons") << "::1"
                                               << "::1" << 55123;
        QTest::newRow("port out of range") << "serveur:70000"
                                           << "serveur" << 5432;
    }
    void typed() {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        QFETCH(int, port);
        const os::ServerAddress a = os::parseServerAddress(typed);
        QCOMPARE(a.host, host);
        QCOMPARE(int(a.port), port);
    }
};

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_server_address.moc"
