#include "platform/ui/FinishForm.h"
#include "shell/U_A_propos.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace korvel;
using korvel::shell::TF_A_propos;

class TestAPropos : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { test::setUpShellTest(m_dir); }
    void cleanup() { ui::ChangeLanguage(QStringLiteral("FR")); }

    void applicationName_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows name")
            << QStringLiteral("C:/ZOLI/zoli_korvel.exe") << QStringLiteral("ZOLI KORVEL");
        QTest::newRow("linux name") << QStringLiteral("/opt/zoli/ZOLI_KORVEL")
                                    << QStringLiteral("ZOLI KORVEL");
        QTest::newRow("copy") << QStringLiteral("Zoli_Korvel_2.exe") << QStringLiteral("ZOLI KORVEL 2");
    }
    void applicationName() {
        QFETCH(QString, exe);
        QFETCH(QString, name);
        QCOMPARE(shell::NomApplicationDepuis(exe), name);
    }

    void shownTexts() {
        TF_A_propos f;
        ui::FinishForm(&f);
        f.executableFileName = QStringLiteral("/opt/zoli/ZOLI_KORVEL");
        f.productVersion = QStringLiteral("1.1.8.0");
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("A Propos"));
        QCOMPARE(f.Nom_Application->text(), QStringLiteral("ZOLI KORVEL"));
        QCOMPARE(f.Version_Application->text(), QStringLiteral("Version : 1.1.8.0"));
        QVERIFY(!f.Logo->pixmap().isNull());
    }

    void arabicKeepsLogoAndNames() {
        ui::ChangeLanguage(QStringLiteral("AR"));
        TF_A_propos f;
        ui::FinishForm(&f);
        f.executableFileName = QStringLiteral("ZOLI_KORVEL");
        f.productVersion = QStringLiteral("1.1.8.0");
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("حول البرنامج"));
        QCOMPARE(f.Description->text(), QStringLiteral("التسيير التجاري والإنتاج"));
        // "ZOLI KORVEL" holds no Arabic letter: the logo keeps its picture.
        QVERIFY(!f.Logo->pixmap().isNull());
        QVERIFY(f.Logo->text().isEmpty());
        QCOMPARE(f.Nom_Application->text(), QStringLiteral("ZOLI KORVEL"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << QStringLiteral("FR");
        QTest::newRow("AR") << QStringLiteral("AR");
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        TF_A_propos f;
        ui::FinishForm(&f);
        f.executableFileName = QStringLiteral("ZOLI_KORVEL");
        f.productVersion = QStringLiteral("1.0.0");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        test::screenshot(&f, QStringLiteral("apropos_") + lang);
    }
};

KORVEL_TEST_MAIN(TestAPropos)
#include "tst_apropos.moc"
