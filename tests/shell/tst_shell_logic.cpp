#include "shell/U_Connecter_Config.h"
#include "shell/U_Connecter_Sonde.h"
#include "shell/U_PRINCIPAL_Droits.h"
#include "tests/support/AppTestMain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel::shell;

namespace {

void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A port of the loopback nobody listens on.
quint16 closedPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

} // namespace

class TestShellLogic : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file() const { return dir.filePath("ZOLI_DOC/Connection.xml"); }

private slots:
    void init() { QFile::remove(file()); }

    void newFileHoldsTheDefaults() {
        ConnexionConfig c(file());
        QCOMPARE(c.LastIP(), QString("127.0.0.1"));
        QCOMPARE(c.LastDatabase(), QString("ZOLI_KORVEL"));
        QCOMPARE(c.LastUser(), QString());
        QVERIFY(QFile::exists(file()));
        QCOMPARE(c.ServerList(), QStringList{"127.0.0.1"});
        const QByteArray text = read(file());
        QVERIFY(text.contains("<SERVERS/>"));
        QVERIFY(text.indexOf("LASTIP") < text.indexOf("LASTDB"));
    }

    void repairsPruneAndInsert() {
        QDir().mkpath(dir.filePath("ZOLI_DOC"));
        write(file(),
              "<?xml version=\"1.0\"?><ZOLI><LASTIP IP=\" 10.0.0.5 \"/><SERVERS>"
              "<SERVER IP=\"10.0.0.9\"/><SERVER IP=\"10.0.0.5\"><DATABASE>SHOP_KORVEL</DATABASE></SERVER>"
              "</SERVERS></ZOLI>");
        ConnexionConfig c(file());
        c.LoadConfig();
        const QByteArray text = read(file());
        QVERIFY(!text.contains("10.0.0.9"));
        QVERIFY(text.contains("LASTDB"));
        QVERIFY(text.contains("LASTUSER"));
        // Inserted right after the last header element, before the servers.
        QVERIFY(text.indexOf("LASTUSER") < text.indexOf("SERVERS"));
        QCOMPARE(c.LastIP(), QString("10.0.0.5"));
        QCOMPARE(c.LastDatabase(), QString("ZOLI_KORVEL"));
    }

    void unreadableFileIsSetAside() {
        QDir().mkpath(dir.filePath("ZOLI_DOC"));
        write(file(), "<ZOLI><SERVERS>");
        ConnexionConfig c(file());
        QCOMPARE(c.LastIP(), QString("127.0.0.1"));
        const QStringList aside = QDir(dir.filePath("ZOLI_DOC")).entryList({"Connection.xml.illisible-*"});
        QCOMPARE(aside.size(), 1);
    }

    void databasesSortByRankThenName() {
        ConnexionConfig c(file());
        c.MergeServerDatabases("srv",
                               {"ABC", "shop_korvel", "ZOLI_TEST", "ZOLI_KORVEL", "abd", "Alpha_KORVEL"});
        QCOMPARE(c.DatabaseList("SRV"),
                 (QStringList{"ZOLI_KORVEL", "Alpha_KORVEL", "shop_korvel", "ZOLI_TEST", "ABC", "abd"}));
    }

    void mergeKeepsEntriesAndHiddenOnes() {
        ConnexionConfig c(file());
        c.MergeServerDatabases("srv", {"A_KORVEL", "B_KORVEL"});
        c.HideDatabase("srv", "b_korvel");
        c.MergeServerDatabases("SRV", {"b_KORVEL", "C_KORVEL"});
        QCOMPARE(c.DatabaseList("srv"), (QStringList{"A_KORVEL", "C_KORVEL"}));
        c.AddDatabase("srv", "B_KORVEL");
        QCOMPARE(c.DatabaseList("srv"), (QStringList{"A_KORVEL", "B_KORVEL", "C_KORVEL"}));
        c.OublierBase("srv", " a_korvel ");
        QCOMPARE(c.DatabaseList("srv"), (QStringList{"B_KORVEL", "C_KORVEL"}));
    }

    void serverListShowsHostsWithShownDatabases() {
        ConnexionConfig c(file());
        c.MergeServerDatabases("192.168.1.2", {"X_KORVEL"});
        c.MergeServerDatabases("192.168.1.10", {"Y_KORVEL"});
        c.MergeServerDatabases("cache", {"Z_KORVEL"});
        c.HideDatabase("cache", "Z_KORVEL");
        QCOMPARE(c.ServerList(), (QStringList{"127.0.0.1", "192.168.1.10", "192.168.1.2"}));
        QCOMPARE(c.ServerList({"cache", "192.168.1.2"}),
                 (QStringList{"127.0.0.1", "192.168.1.10", "192.168.1.2", "cache"}));
        c.DeleteIP("192.168.1.10");
        QCOMPARE(c.ServerList(), (QStringList{"127.0.0.1", "192.168.1.2"}));
    }

    void longHostNamesStayWhole() {
        ConnexionConfig c(file());
        const QString host = "serveur-de-la-boutique-principale.magasin.exemple.local";
        c.MergeServerDatabases(host, {"SHOP_KORVEL"});
        c.SaveLastIP(host);
        QCOMPARE(c.LastIP(), host);
        QCOMPARE(c.ServerList().last(), host);
        c.SaveLastLogin(" SHOP_KORVEL ", " Admin ");
        QCOMPARE(c.LastDatabase(), QString("SHOP_KORVEL"));
        QCOMPARE(c.LastUser(), QString("Admin"));
    }

    void familyFilter_data() {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QString>("filter");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("blanks") << QStringList{" ", ""} << QString();
        QTest::newRow("two") << QStringList{"FREINS", " ", "L'HUILE"}
                             << QString("Famille='FREINS' OR Famille='L''HUILE'");
    }
    void familyFilter() {
        QFETCH(QStringList, families);
        QFETCH(QString, filter);
        QCOMPARE(FiltreFamilles(families), filter);
    }

    void documentCaptions_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("doc");
        QTest::addColumn<bool>("numberOk");
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("num");
        QTest::newRow("sale") << "Vente Facture N° 12" << true << true << "C"
                              << "F" << 12;
        QTest::newRow("proforma") << "Proforma Client N°  7 " << true << true << "C"
                                  << "P" << 7;
        QTest::newRow("purchase return") << "Avoir Fournisseur N° 3" << true << true << "F"
                                         << "A" << 3;
        QTest::newRow("bad number") << "Avoir Client N° 3b" << true << false << "C"
                                    << "A" << 0;
        QTest::newRow("other") << "Les Articles" << false << false << ""
                               << "" << 0;
    }
    void documentCaptions() {
        QFETCH(QString, caption);
        const DocumentOnglet d = DocumentDeLOnglet(caption);
        QTEST(d.estDocument, "doc");
        QTEST(d.numeroValide, "numberOk");
        if (d.estDocument) {
            QTEST(d.F_C, "fc");
            QTEST(d.Op, "op");
        }
        if (d.numeroValide) QTEST(d.Num, "num");
    }

    void tcpTest() {
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        QVERIFY(TestTcpPort(" 127.0.0.1 ", s.serverPort(), 1000));
        QVERIFY(!TestTcpPort("127.0.0.1", closedPort(), 1000));
        QVERIFY(!TestTcpPort("  ", s.serverPort(), 1000));
        QVERIFY(!TestTcpPort("127.0.0.1", 0, 1000));
    }

    void probeReportsChangesOnly() {
        TProbeThread::cycleMs() = 100;
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        const quint16 port = s.serverPort();
        QList<bool> seen;
        TProbeThread* p = TProbeThread::Create("127.0.0.1", port, [&seen](bool r) { seen << r; });
        QTRY_COMPARE(seen, QList<bool>{true});
        s.close();
        QTRY_COMPARE(seen, (QList<bool>{true, false}));
        QVERIFY(s.listen(QHostAddress::LocalHost, port));
        QTRY_COMPARE(seen, (QList<bool>{true, false, true}));
        QTest::qWait(500); // several more cycles: none may report again
        QCOMPARE(seen, (QList<bool>{true, false, true}));
        QPointer<TProbeThread> guard(p);
        p->Terminate();
        QTRY_VERIFY(guard.isNull()); // it frees itself
    }

    void emptyHostWithoutResolverReportsOnce() {
        TProbeThread::cycleMs() = 100;
        QList<bool> seen;
        TProbeThread* p = TProbeThread::Create("", 5432, [&seen](bool r) { seen << r; });
        QTRY_COMPARE(seen, QList<bool>{false});
        QTest::qWait(400); // no second report may come meanwhile
        QCOMPARE(seen, QList<bool>{false});
        p->Terminate();
    }

    void resolverGivesTheHost() {
        TProbeThread::cycleMs() = 100;
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        int asked = 0;
        QList<bool> seen;
        TProbeThread* p = TProbeThread::Create(
            "", s.serverPort(), [&seen](bool r) { seen << r; },
            [&asked] {
                ++asked;
                return QString(" 127.0.0.1 ");
            });
        QTRY_COMPARE(seen, QList<bool>{true});
        QCOMPARE(asked, 1);
        p->Terminate();
    }

    void ownerStopsItsProbes() {
        TProbeThread::cycleMs() = 100;
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost, 0));
        int pc = 0, lan = 0, net = 0;
        auto owner = std::make_unique<TConnectionMotileThreading>(
            "127.0.0.1", "", s.serverPort(), [&pc](bool) { ++pc; }, [&lan](bool) { ++lan; },
            [&net](bool) { ++net; }, [] { return QString(); });
        QTRY_VERIFY(pc == 1 && lan == 1 && net == 1);
        owner->UpdateLan("", s.serverPort());
        s.close(); // the machine probe sees the change; no LAN probe is left to see it
        QTRY_COMPARE(pc, 2);
        QCOMPARE(lan, 1);
        owner.reset();
        QVERIFY(s.listen(QHostAddress::LocalHost, s.serverPort()));
        QTest::qWait(400); // the stopped probes may not report meanwhile
        QCOMPARE(pc, 2);
        QCOMPARE(net, 1);
    }
};

KORVEL_TEST_MAIN(TestShellLogic)
#include "tst_shell_logic.moc"
