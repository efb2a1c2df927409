#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/os/MachineId.h"
#include <QRegularExpression>
#include <QtTest>

using namespace korvel;
using korvel::data::TData1;

class TestData1Pure : public QObject {
    Q_OBJECT
private slots:
    void serverHost_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("server");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blank") << "   " << true;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("(local)") << "(local)" << true;
        QTest::newRow("(LOCAL) is text") << "(LOCAL)" << false;
        QTest::newRow("loopback v4") << "127.0.0.1" << true;
        QTest::newRow("loopback v6") << "::1" << true;
        QTest::newRow("localhost any case") << "LOCALHOST" << true;
        QTest::newRow("this computer, other case") << "CAISSE-1" << true;
        QTest::newRow("another host") << "SERVEUR" << false;
        QTest::newRow("an address") << "192.168.1.10" << false;
    }
    void serverHost() {
        QFETCH(QString, host);
        QFETCH(bool, server);
        QCOMPARE(TData1::IsServerHost(host, "caisse-1"), server);
    }

    void workstationId() {
        const QString id = TData1::GetFirstAdapterMacAddress();
        if (QRegularExpression("^[0-9A-F]{12}$").match(id).hasMatch()) {
            QVERIFY(id != "000000000000");
        } else {
            QCOMPARE(id, os::computerName().left(15)); // no adapter: the computer name
        }
    }

    void selfTestArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("selftest");
        QTest::addColumn<QString>("base");
        QTest::newRow("last base wins")
            << QStringList{"-selftest", "/base=A_TEST", "/base=B_TEST"} << true << "B_TEST";
        QTest::newRow("switch in capitals") << QStringList{"/SELFTEST", "/BASE=x_test"} << true << "x_test";
        QTest::newRow("no dash is no switch") << QStringList{"selftest"} << false << "";
        QTest::newRow("prefix only") << QStringList{"-selftests"} << false << "";
        QTest::newRow("empty value") << QStringList{"-selftest", "/base="} << true << "";
    }
    void selfTestArguments() {
        QFETCH(QStringList, args);
        QFETCH(bool, selftest);
        QFETCH(QString, base);
        os::setArgumentsForTest(args);
        QCOMPARE(os::IsSelfTestRun(), selftest);
        QCOMPARE(os::SelfTestDatabaseArg(), base);
    }

    void sharedLists() {
        TData1 d;
        QCOMPARE(TData1::tacheNames().size(), 111);
        QCOMPARE(TData1::tacheNames().first(), QString("Affiche_Benefice"));
        QCOMPARE(TData1::tacheNames().last(), QString("B_Dephasage"));
        QCOMPARE(d.tache->RecordCount(), 111);
        QCOMPARE(d.mode_reglement->RecordCount(), 6);
        QVERIFY(d.Jour_Consultation->Locate("Jour_Consultation", {"Samedi"}));
        QCOMPARE(d.Jour_Consultation->FieldByName("Nember1")->AsInteger(), 7);
        QCOMPARE(d.Societe_Parametres->objectName(), QString("Societe_Parametres"));
    }
};

QTEST_GUILESS_MAIN(TestData1Pure)
#include "tst_data1_pure.moc"
