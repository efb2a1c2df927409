#include "ShellScreens.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace korvel;

class TestDemarrage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { test::setUpShellScreens(dir); }

    void init() {
        shell::Crochets() = {};
        shell::Crochets().quitter = [](int) { QFAIL("the process would end here"); };
    }

    void wrongNameShowsTheMessageAndEnds_data() {
        QTest::addColumn<QString>("exe");
        QTest::newRow("lower case") << "zoli_korvel";
        QTest::newRow("windows name") << "ZOLI_KORVEL.exe";
        QTest::newRow("copy") << "ZOLI_KORVEL (2)";
    }
    void wrongNameShowsTheMessageAndEnds() {
        QFETCH(QString, exe);
        os::setArgumentsForTest({});
        shell::Crochets().executable = exe;
        QString shown;
        test::whenModal([&shown](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            shown = ui::messageText(box);
            ui::answerMessageBox(box, QMessageBox::Ok);
        });
        QCOMPARE(shell::Demarrer(), std::optional<int>(0));
        QCOMPARE(shown, QString("Renommer l'Application en : ZOLI_KORVEL"));
        QVERIFY(!shell::F_PRINCIPAL);
        QVERIFY(!shell::F_Connecter);
    }

    void selfTestNeedsATestDatabase_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("too short") << QStringList{"-selftest", "/base=TEST"} << 2;
        QTest::newRow("no base") << QStringList{"/SELFTEST"} << 2;
        QTest::newRow("not a test base") << QStringList{"-selftest", "/base=SHOP_KORVEL"} << 2;
        QTest::newRow("lower case ending") << QStringList{"-selftest", "/BASE=shop_test"} << 0;
    }
    void selfTestNeedsATestDatabase() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        os::setArgumentsForTest(args);
        // Named wrongly, the start-up ends right after the checks.
        shell::Crochets().executable = "autre";
        test::whenModal(
            [](QWidget* m) { ui::answerMessageBox(qobject_cast<QMessageBox*>(m), QMessageBox::Ok); });
        QCOMPARE(shell::Demarrer(), std::optional<int>(code));
    }

    void maintenanceEndsWithItsCode() {
        os::setArgumentsForTest({"/maintenance=SHOP_KORVEL"});
        shell::Crochets().executable = "ZOLI_KORVEL";
        shell::Crochets().maintenance = [] { return std::optional<int>(7); };
        QCOMPARE(shell::Demarrer(), std::optional<int>(7));
        QVERIFY(!shell::F_PRINCIPAL);
    }

    void programExitsWithCode2() {
        const QString exe = qEnvironmentVariable("KORVEL_BUILD_DIR") + "/ZOLI_KORVEL";
        QVERIFY(QFile::exists(exe));
        QProcess p;
        p.start(exe, {"-selftest", "/base=TEST"});
        const bool ended = p.waitForFinished(30000);
        if (!ended) p.kill();
        QVERIFY(ended);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
    }

    void firstInstallStaysInTheProgramFolder() {
        QTemporaryDir root, elsewhere;
        for (const QString& f : shell::FichiersResiduels()) {
            QFile a(root.filePath(f)), b(elsewhere.filePath(f));
            QVERIFY(a.open(QIODevice::WriteOnly));
            QVERIFY(b.open(QIODevice::WriteOnly));
        }
        QFile keep(root.filePath("notes.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QDir::setCurrent(elsewhere.path());
        shell::InstallerDossiers(root.path());
        QVERIFY(QFileInfo(root.filePath("ZOLI_DOC")).isDir());
        for (const QString& f : shell::FichiersResiduels()) {
            QVERIFY2(!QFile::exists(root.filePath(f)), qPrintable(f));
            QVERIFY2(QFile::exists(elsewhere.filePath(f)), qPrintable(f));
        }
        QVERIFY(QFile::exists(root.filePath("notes.txt")));
    }
};

KORVEL_TEST_MAIN(TestDemarrage)
#include "tst_shell_demarrage.moc"
