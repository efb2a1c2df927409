#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "shell/U_Changer_Mdp.h"
#include "shell/U_Connecter_Sonde.h"
#include "tests/support/AppTestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::shell::TF_Connecter;

namespace {

QString serverHost() {
    return QStringLiteral("127.0.0.1:%1").arg(test::clusterParams().port);
}

// A known server with the test database, chosen last time.
void seedConfig(const QString& database, const QString& user = {}) {
    const shell::ConnexionConfig c(TF_Connecter::ConfigFileName());
    QFile::remove(c.fileName());
    c.MergeServerDatabases(serverHost(), {database});
    c.SaveLastIP(serverHost());
    c.SaveLastLogin(database, user);
}

} // namespace

class TestConnecter : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    QStringList shownTexts;

    std::unique_ptr<TF_Connecter> openWindow() {
        auto w = std::make_unique<TF_Connecter>();
        w->show();
        w->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        return w;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        os::setArgumentsForTest({});
        shell::TProbeThread::cycleMs() = 200;
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        data::Data1 = new data::TData1(qApp);
        // Other tests drop their databases while this one lists the server: a failed
        // connection to one of them shows a box, which is answered and remembered.
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [this] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                shownTexts << ui::messageText(box);
                ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        closer->start(50);
    }

    void init() {
        os::setArgumentsForTest({});
        ui::ChangeLanguage("FR");
        data::Data1->C1.close();
    }

    void rightPasswordLogsIn() {
        // An Admin who changed the initial password already: no question at login.
        db->conn().exec("DELETE FROM korvel_proprietes WHERE nom = 'Mdp_Initial_Admin'");
        seedConfig(db->name(), "Admin");
        auto w = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(w->PASS->isEnabled(), 30000);
        QCOMPARE(w->connectedTo(), serverHost() + "|" + db->name());
        QVERIFY(data::Data1->C1.isOpen());
        QCOMPARE(w->CH->currentText(), QString("Admin"));
        QVERIFY(w->PASS->hasFocus()); // the last user was found
        QTest::qWait(100);            // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "login_fr");
        QTest::keyClicks(w->PASS, test::schemaTemplateAdminPassword());
        QTest::keyClick(w->PASS, Qt::Key_Return);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        const shell::ConnexionConfig c(TF_Connecter::ConfigFileName());
        QCOMPARE(c.LastDatabase(), db->name());
        QCOMPARE(c.LastUser(), QString("Admin"));
    }

    void initialPasswordMustBeChanged() {
        test::TestDb fresh(test::schemaTemplate());
        auto& c = fresh.conn();
        // The installer marked the initial password it gave Admin.
        QCOMPARE(c.scalar("SELECT count(*) FROM korvel_proprietes p JOIN utilisateur u ON u.utilisateur = "
                          "'Admin' WHERE p.nom = 'Mdp_Initial_Admin' AND p.valeur = md5(u.pass)")
                     .toInt(),
                 1);
        auto storedAccepts = [&c](const QString& pw) {
            return c.scalar("SELECT CAST(F_Mdp_Valide(pass, :p) AS int) FROM utilisateur WHERE utilisateur = "
                            "'Admin'",
                            {{"p", pw}})
                       .toInt() == 1;
        };
        const QString initial = test::schemaTemplateAdminPassword();
        QVERIFY(storedAccepts(initial));
        seedConfig(fresh.name(), "Admin");
        auto w = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(w->PASS->isEnabled() && w->PASS->hasFocus(), 30000);
        auto typeLogin = [&] {
            QTest::keyClicks(w->PASS, initial);
            QTest::keyClick(w->PASS, Qt::Key_Return);
        };
        auto changeWindow = [] {
            return qobject_cast<shell::TF_Changer_Mdp*>(QApplication::activeModalWidget());
        };

        // Giving up the change gives up the login.
        typeLogin();
        QTRY_VERIFY(changeWindow() && changeWindow()->isVisible());
        QCOMPARE(w->result(), 0);
        QVERIFY(w->isVisible());
        QTest::mouseClick(changeWindow()->B_Annuler, Qt::LeftButton);
        QTRY_VERIFY(!changeWindow());
        QCOMPARE(w->result(), 0);
        QVERIFY(w->PASS->text().isEmpty());
        QVERIFY(storedAccepts(initial));

        typeLogin();
        QTRY_VERIFY(changeWindow() && changeWindow()->isVisible());
        QPointer<shell::TF_Changer_Mdp> dlg = changeWindow();
        QTRY_VERIFY(dlg->Nouveau->hasFocus());
        struct Try {
            QString nouveau, confirmation, error;
        };
        const QList<Try> refused = {
            {"Brelqat42", "Brelqat43", "Les deux mots de passe ne sont pas identiques."},
            {initial, initial, "Le nouveau mot de passe doit être différent de l'ancien."},
            {"", "", "Le nouveau mot de passe ne peut pas être vide."},
        };
        for (const Try& t : refused) {
            QTest::keyClicks(dlg->Nouveau, t.nouveau);
            QTest::keyClick(dlg->Nouveau, Qt::Key_Return); // on to the second box
            QVERIFY(dlg->Confirmation->hasFocus());
            QTest::keyClicks(dlg->Confirmation, t.confirmation);
            QTest::keyClick(dlg->Confirmation, Qt::Key_Return);
            QVERIFY(dlg && dlg->isVisible());
            QCOMPARE(dlg->L_Erreur->text(), t.error);
            QVERIFY(dlg->Nouveau->text().isEmpty() && dlg->Confirmation->text().isEmpty());
            QVERIFY(dlg->Nouveau->hasFocus());
            QCOMPARE(w->result(), 0);
            QVERIFY(storedAccepts(initial));
        }
        QTest::keyClicks(dlg->Nouveau, "Brelqat42");
        QTest::keyClick(dlg->Nouveau, Qt::Key_Return);
        QTest::keyClicks(dlg->Confirmation, "Brelqat42");
        QTest::keyClick(dlg->Confirmation, Qt::Key_Return);
        QTRY_VERIFY(!dlg);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(shell::ConnexionConfig(TF_Connecter::ConfigFileName()).LastDatabase(), fresh.name());

        // Stored as the slow hash, never as the text; the mark is gone.
        QVERIFY(!storedAccepts(initial));
        QVERIFY(storedAccepts("Brelqat42"));
        QVERIFY(
            c.scalar("SELECT F_Mdp_Est_Bcrypt(pass) FROM utilisateur WHERE utilisateur = 'Admin'").toBool());
        QVERIFY(!c.scalar("SELECT pass FROM utilisateur WHERE utilisateur = 'Admin'")
                     .toString()
                     .contains("Brelqat"));
        QCOMPARE(c.scalar("SELECT count(*) FROM korvel_proprietes WHERE nom = 'Mdp_Initial_Admin'").toInt(),
                 0);

        // The next login asks nothing.
        w.reset();
        data::Data1->C1.close();
        auto again = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(again->PASS->isEnabled() && again->PASS->hasFocus(), 30000);
        QTest::keyClicks(again->PASS, "Brelqat42");
        QTest::keyClick(again->PASS, Qt::Key_Return);
        QCOMPARE(again->result(), int(QDialog::Accepted));
        QVERIFY(!changeWindow());
        data::Data1->C1.close();
    }

    void wrongPasswordStaysSilent() {
        seedConfig(db->name());
        auto w = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(w->Login->isEnabled(), 30000);
        // No last user: the user box takes the focus; the user is chosen with the keyboard.
        QVERIFY(w->CH->hasFocus());
        w->CH->setCurrentIndex(-1);
        QTest::keyClick(w->CH, Qt::Key_Down);
        QCOMPARE(w->CH->currentText(), QString("Admin"));
        QTest::keyClick(w->CH, Qt::Key_Tab);
        QVERIFY(w->PASS->hasFocus());
        QTest::keyClicks(w->PASS, "pas-le-bon");
        const int boxes = shownTexts.size();
        QTest::mouseClick(w->Login, Qt::LeftButton);
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);
        QVERIFY(w->PASS->text().isEmpty());
        QVERIFY(w->PASS->hasFocus());
        QVERIFY(!ui::shownMessageBox());
        QCOMPARE(shownTexts.size(), boxes);
        // An unknown user sends the focus back to the user box.
        w->CH->setCurrentIndex(-1);
        QTest::keyClicks(w->PASS, test::schemaTemplateAdminPassword());
        QTest::keyClick(w->PASS, Qt::Key_Return);
        QCOMPARE(w->result(), 0);
        QVERIFY(w->CH->hasFocus());
    }

    void unreachableServerNeverFreezes() {
        seedConfig(db->name());
        auto w = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(w->Login->isEnabled(), 30000);
        // A server that takes connections and never answers.
        QTcpServer mute;
        QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(mute.serverPort());
        w->ip_List->lineEdit()->selectAll();
        QTest::keyClicks(w->ip_List->lineEdit(), host);
        QTest::keyClick(w->ip_List->lineEdit(), Qt::Key_Return);
        // Enter came back at once: the login is off and the discovery still runs.
        QVERIFY(!w->Login->isEnabled());
        QVERIFY(!w->PASS->isEnabled());
        QVERIFY(w->discovering());
        QCOMPARE(w->ServerIP(), host);
        // The window answers keys while the server keeps silent.
        QTest::keyClick(w->ip_List->lineEdit(), Qt::Key_End);
        QTest::keyClicks(w->ip_List->lineEdit(), "9");
        QCOMPARE(w->ip_List->currentText(), host + "9");
        QTRY_VERIFY_WITH_TIMEOUT(!w->discovering(), 20000);
        QVERIFY(!w->Login->isEnabled());
        QVERIFY(w->connectedTo().isEmpty());
        // A server that is down is reported unreachable by the probe.
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
        const QString down = QStringLiteral("127.0.0.1:%1").arg(gone.serverPort());
        gone.close();
        w->ip_List->lineEdit()->selectAll();
        QTest::keyClicks(w->ip_List->lineEdit(), down);
        QTest::keyClick(w->ip_List->lineEdit(), Qt::Key_Return);
        QVERIFY(!w->lanReachable());
        QTRY_VERIFY_WITH_TIMEOUT(!w->discovering(), 10000);
        QVERIFY(!w->lanReachable());
        QVERIFY(!w->Login->isEnabled());
        // Neither host found a database: neither was written to the file.
        const QStringList known = shell::ConnexionConfig(TF_Connecter::ConfigFileName()).ServerList();
        QVERIFY(!known.contains(host));
        QVERIFY(!known.contains(down));
        // Back on the real server the login comes back.
        w->ip_List->lineEdit()->selectAll();
        QTest::keyClicks(w->ip_List->lineEdit(), serverHost());
        QTest::keyClick(w->ip_List->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w->Login->isEnabled(), 30000);
    }

    void forgottenDatabaseIsRemoved() {
        seedConfig("DISPARUE_KORVEL");
        shell::ConnexionConfig(TF_Connecter::ConfigFileName())
            .MergeServerDatabases(serverHost(), {db->name()});
        auto w = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(w->Login->isEnabled() || w->SelectedDatabaseName().isEmpty(), 30000);
        QVERIFY(w->SelectedDatabaseName() != "DISPARUE_KORVEL");
        const QStringList left =
            shell::ConnexionConfig(TF_Connecter::ConfigFileName()).DatabaseList(serverHost());
        QVERIFY(!left.contains("DISPARUE_KORVEL"));
    }

    void selfTestConnectsOnlyToItsDatabase() {
        os::setArgumentsForTest({"-selftest", "/base=AUTRE_BASE_TEST"});
        seedConfig(db->name());
        auto w = openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(w->lanReachable() && !w->discovering(), 30000);
        QTest::qWait(1500); // a refresh or two: none may connect meanwhile
        QVERIFY(w->connectedTo().isEmpty());
        QVERIFY(!w->Login->isEnabled());
        QVERIFY(!data::Data1->C1.isOpen());
    }

    void arabicLoginWindow() {
        seedConfig(db->name(), "Admin");
        ui::ChangeLanguage("AR");
        auto w = openWindow();
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->findChild<QLabel*>("L_Mot_de_passe")->text(), QString("كلمة المرور"));
        QCOMPARE(w->Anuller->text(), QString("غلق"));
        QTRY_VERIFY_WITH_TIMEOUT(w->PASS->isEnabled(), 30000);
        QTest::qWait(100); // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "login_ar");
        QTest::mouseClick(w->Anuller, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
};

KORVEL_TEST_MAIN(TestConnecter)
#include "tst_shell_connecter.moc"
