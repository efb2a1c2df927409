#include "platform/os/CommandLine.h"
#include "selftest/U_SelfTest_Args.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "tests/support/AppTestMain.h"
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::selftest;

class TestSelfTestFrame : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        qputenv("KORVEL_DATA_ROOT", m_root.path().toUtf8());
    }

    void testDatabaseName_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("X_TEST") << "X_TEST" << true;
        QTest::newRow("lower case") << "x_test" << true;
        QTest::newRow("mixed") << "Ci_Korvel_Test" << true;
        QTest::newRow("only the suffix") << "_TEST" << false;
        QTest::newRow("cut suffix") << "X_TES" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("suffix inside") << "X_TEST1" << false;
    }
    void testDatabaseName() {
        QFETCH(QString, base);
        QFETCH(bool, accepted);
        QCOMPARE(IsTestDatabaseName(base), accepted);
    }

    void lastBaseWins() {
        os::setArgumentsForTest({"-selftest", "/base=A_TEST", "/BASE=b"});
        QCOMPARE(SelfTestDatabaseArg(), QString("b"));
        QVERIFY(!IsTestDatabaseArg());
        os::setArgumentsForTest({"/selftest", "/base=b", "/base=B_test"});
        QVERIFY(IsSelfTestRun());
        QVERIFY(IsTestDatabaseArg());
        os::setArgumentsForTest({"selftest", "/base=B_TEST"});
        QVERIFY(!IsSelfTestRun()); // a switch needs its "-" or "/"
    }

    void watchdogDelay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("delay");
        QTest::newRow("absent") << QStringList{"-selftest"} << 420;
        QTest::newRow("not a number") << QStringList{"/delai=abc"} << 420;
        QTest::newRow("number") << QStringList{"/delai=5"} << 5;
        QTest::newRow("last wins") << QStringList{"/delai=5", "/DELAI=1800"} << 1800;
        QTest::newRow("last not a number") << QStringList{"/delai=5", "/delai=x"} << 420;
    }
    void watchdogDelay() {
        QFETCH(QStringList, args);
        QFETCH(int, delay);
        QCOMPARE(WatchdogDelay(args), delay);
    }

    // Which steps of the run order each "/seul=" selects.
    void stepSelection_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("fidel") << QStringList{"/seul=fidel"} << QStringList{"Fidelite"};
        QTest::newRow("Archive") << QStringList{"/seul=Archive"}
                                 << QStringList{"Archive : sauvegarde et restauration",
                                                "Archive zip mot de passe", "Choix archive fenetre",
                                                "Archive ancienne : ",
                                                "Archive par les boutons : sauvegarde puis ouverture"};
        QTest::newRow("blank words") << QStringList{"/seul=;;"} << QStringList{};
        QTest::newRow("second ignored")
            << QStringList{"/seul=fidel", "/seul=Production"} << QStringList{"Fidelite"};
        QTest::newRow("two words") << QStringList{"/SEUL= decimales ; zip "}
                                   << QStringList{"Decimales", "Archive zip mot de passe"};
    }
    void stepSelection() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, selected);
        QStringList got;
        for (const QString& name : StepTableNames())
            if (StepSelected(name, args)) got << name;
        QCOMPARE(got, selected);
    }

    void everyStepWithoutSeul() {
        QCOMPARE(StepTableNames().size(), 55);
        for (const QString& name : StepTableNames())
            QVERIFY(StepSelected(name, {"-selftest"}));
    }

    void plannedStepsFollowTheCommandLine() {
        os::setArgumentsForTest({"-selftest", "/archive=/x/un.qxbak", "/archive=deux.zip"});
        QStringList names;
        for (const PlannedStep& s : PlannedSteps())
            names << s.name;
        QVERIFY(!names.contains("Guide captures"));
        QVERIFY(!names.contains("Facture lot : du fichier a la validation"));
        const int i = names.indexOf("Archive ancienne : un.qxbak");
        QVERIFY(i > 0);
        QCOMPARE(names.at(i + 1), QString("Archive ancienne : deux.zip"));
        QCOMPARE(names.at(i - 1), QString("Separateurs entre les grilles, dans tout le programme"));
        os::setArgumentsForTest({"-selftest", "-GUIDE_CAPTURES"});
        names.clear();
        for (const PlannedStep& s : PlannedSteps())
            names << s.name;
        QCOMPARE(names.indexOf("Guide captures"), names.indexOf("Jeu de donnees") + 1);
        QCOMPARE(names.size(), 53);
    }

    void resultLine_data() {
        QTest::addColumn<int>("checks");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << 0 << "RESULTAT : 0 ECHEC(S) sur 0";
        QTest::newRow("all passed") << 7 << 0 << "RESULTAT : 7 / 7 OK";
        QTest::newRow("one failed") << 7 << 1 << "RESULTAT : 1 ECHEC(S) sur 7";
    }
    void resultLine() {
        QFETCH(int, checks);
        QFETCH(int, failures);
        QFETCH(QString, line);
        QCOMPARE(ResultLine(checks, failures), line);
    }

    void logFileIsRewrittenWhole() {
        ResetSelfTestLog();
        SelfTestLog("--- Étape");
        SelfTestResult("premier", true);
        SelfTestResult("second", false);
        QCOMPARE(SelfTestCheckCount(), 2);
        QCOMPARE(SelfTestFailureCount(), 1);
        QFile f(SelfTestLogPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 QByteArray("\xEF\xBB\xBF--- \xC3\x89tape\r\nOK     premier\r\nECHEC  second\r\n"));
        f.close();
        ResetSelfTestLog();
        SelfTestLog("seul");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBFseul\r\n"));
    }

    // A text quoting a caption on two lines (a bilingual label) stays one line of the log.
    void innerBreaksStayOnTheLine_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("resultat");
        QTest::addColumn<QByteArray>("ligne");
        QTest::newRow("LF in a finding")
            << "Disposition : \"Total\nالمجموع\" coupé" << false
            << QByteArray("ECHEC  Disposition : \"Total | \xD8\xA7\xD9\x84\xD9\x85\xD8\xAC"
                          "\xD9\x85\xD9\x88\xD8\xB9\" coup\xC3\xA9");
        QTest::newRow("CR LF in a note") << "  vu : a\r\nb" << true << QByteArray("  vu : a | b");
        QTest::newRow("bare CR") << "a\rb\n" << true << QByteArray("a | b | ");
    }
    void innerBreaksStayOnTheLine() {
        QFETCH(QString, texte);
        QFETCH(bool, resultat);
        QFETCH(QByteArray, ligne);
        ResetSelfTestLog();
        if (resultat)
            SelfTestLog(texte);
        else
            SelfTestResult(texte, false);
        QFile f(SelfTestLogPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF") + ligne + "\r\n");
        QCOMPARE(SelfTestLogLines().size(), 1);
    }

    void failingStepIsCountedAndTheRunGoesOn() {
        os::setArgumentsForTest({"-selftest"});
        ResetSelfTestLog();
        bool second = false;
        RunStep("Une", [] { throw std::runtime_error("panne"); });
        RunStep("Deux", [&] { second = true; });
        QVERIFY(second);
        QCOMPARE(SelfTestFailureCount(), 1);
        const QStringList lines = SelfTestLogLines();
        QVERIFY(lines.at(0).startsWith("--- Une   ["));
        QCOMPARE(lines.at(1), QString("ECHEC  Une : runtime_error : panne"));
        QVERIFY(lines.at(2).startsWith("--- Deux   ["));
        os::setArgumentsForTest({"-selftest", "/seul=deux"});
        ResetSelfTestLog();
        RunStep("Une", [] { QFAIL("not selected"); });
        QCOMPARE(SelfTestLogLines().size(), 0);
    }

    void closerAnswersAndLogsOnOneLine() {
        ResetSelfTestLog();
        int answer = -1;
        QTimer::singleShot(0, this, [&] {
            FermerMessage(6, 1);
            QMessageBox box(QMessageBox::Question, "Confirmation", "Ligne un\r\nLigne deux",
                            QMessageBox::Yes | QMessageBox::No);
            answer = box.exec();
        });
        QTRY_COMPARE_WITH_TIMEOUT(answer, int(QMessageBox::Yes), 5000);
        QCOMPARE(LastClosedMessage(), QString("Ligne un\r\nLigne deux"));
        QVERIFY(SelfTestLogLines().contains("  message ferme : Ligne un | Ligne deux"));
        QCOMPARE(SelfTestCheckCount(), 0);
    }

    void closerReadsTheMessageLabel() {
        ResetSelfTestLog();
        int answer = -1;
        QTimer::singleShot(0, this, [&] {
            FermerMessage(2, 1);
            QMessageBox box(QMessageBox::Warning, " E R R E U R !! ", "autre",
                            QMessageBox::Ok | QMessageBox::Cancel);
            if (QLabel* l = box.findChild<QLabel*>("qt_msgbox_label")) l->setObjectName("Message");
            answer = box.exec();
        });
        QTRY_COMPARE_WITH_TIMEOUT(answer, int(QMessageBox::Cancel), 5000);
        QVERIFY(SelfTestLogLines().contains("  message ferme : autre"));
    }

    void startUpHooks() {
        struct {
            std::function<void()> selfTestFormats, selfTestSetUp, selfTestAutoLogin, selfTestRun;
        } k;
        BrancherAutotest(k, [] { return static_cast<QDialog*>(nullptr); });
        QVERIFY(k.selfTestFormats && k.selfTestSetUp && k.selfTestAutoLogin && k.selfTestRun);
        ResetSelfTestLog();
        k.selfTestAutoLogin(); // no login window: nothing happens
        QCOMPARE(SelfTestLogLines().size(), 0);
    }

    void unexpectedBoxFailsAndIsCancelled() {
        os::setArgumentsForTest({"-selftest", "/delai=3600"});
        InitSelfTest(); // starts the main-thread guard
        FermerMessage(1, 0);
        // The closer makes its last attempt and stops.
        auto* closer = qApp->findChild<QTimer*>("FermerMessage", Qt::FindDirectChildrenOnly);
        QVERIFY(closer);
        QTRY_VERIFY_WITH_TIMEOUT(!closer->isActive(), 10000);
        ResetSelfTestLog();
        int answer = -1;
        QTimer::singleShot(0, this, [&] {
            QMessageBox box(QMessageBox::Warning, "Attention", "Personne ne m'attend",
                            QMessageBox::Ok | QMessageBox::Cancel);
            answer = box.exec();
        });
        QTRY_COMPARE_WITH_TIMEOUT(answer, int(QMessageBox::Cancel), 10000);
        QCOMPARE(SelfTestFailureCount(), 1);
        QVERIFY(SelfTestLogLines().contains("ECHEC  Message inattendu, annule : Personne ne m'attend"));
    }
};

KORVEL_TEST_MAIN(TestSelfTestFrame)
#include "tst_selftest_frame.moc"
