// The login window's administrator tools on the real server: F1 and F11, "CREE" with
// the new-database dialog, "DELETE" that only hides, "RÉPARER", "Scan Serveur" and
// forgetting a host; an administrator's password is asked first, and a wrong one
// does nothing.
#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "platform/db/DropDatabase.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "shell/U_CREE_DATABASE.h"
#include "shell/U_Connecter_Sonde.h"
#include "shell/U_Mdp_Admin.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <unistd.h>

using namespace korvel;
using korvel::shell::TF_Connecter;
using korvel::shell::TF_Mdp_Admin;

namespace {

QString hoteAdmin() {
    return QStringLiteral("127.0.0.1:%1").arg(test::clusterParams().port);
}

bool existe(const QString& name) {
    db::Connection c;
    c.open(test::clusterParams());
    return c.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}}).toBool();
}

void supprimer(const QString& name) {
    db::Connection c;
    c.open(test::clusterParams());
    db::dropDatabase(c, name);
}

} // namespace

class TestConnecterAdmin : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    int asked = 0;

    void answerAdmin(const QString& user, const QString& password) {
        TF_Mdp_Admin::question() = [this, user, password](QWidget*, const QString&) {
            ++asked;
            return TF_Mdp_Admin::Reponse{true, user, password};
        };
    }

    std::unique_ptr<TF_Connecter> openConnected() {
        const shell::ConnexionConfig c(TF_Connecter::ConfigFileName());
        QFile::remove(c.fileName());
        c.MergeServerDatabases(hoteAdmin(), {db->name()});
        c.SaveLastIP(hoteAdmin());
        c.SaveLastLogin(db->name(), "Admin");
        auto w = std::make_unique<TF_Connecter>();
        w->show();
        w->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(w.get())); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->PASS->isEnabled(), 30000); }();
        // The discovery lists every database of the shared cluster, the other test programs'
        // too, which come and go: the window keeps only this test's.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!w->discovering(), 30000); }();
        for (int i = w->DBList->count() - 1; i >= 0; --i)
            if (w->DBList->itemText(i) != db->name()) w->OublierBase(w->DBList->itemText(i));
        [&] { QCOMPARE(w->DBList->count(), 1); }();
        [&] { QCOMPARE(w->SelectedDatabaseName(), db->name()); }();
        return w;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        os::setArgumentsForTest({});
        qputenv("KORVEL_DATA_ROOT", QDir(dir.path()).filePath("donnees").toUtf8());
        shell::TProbeThread::cycleMs() = 200;
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        data::Data1 = new data::TData1(qApp);
    }

    void init() {
        ui::ChangeLanguage("FR");
        asked = 0;
        data::Data1->C1.close();
    }

    void f1AndF11ShowTheTools() {
        auto w = openConnected();
        const QList<QPushButton*> tools = {w->B_CREE_DATABASE, w->B_DELETE_DATABASE, w->B_SHRINK_DATABASE,
                                           w->B_Scan_Serveur};
        for (QPushButton* b : tools)
            QVERIFY(!b->isVisible());
        QTest::keyClick(w.get(), Qt::Key_F1);
        for (QPushButton* b : tools) {
            QVERIFY(b->isVisible());
            QTRY_VERIFY(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 20);
        }
        QVERIFY(!w->CONFIG_SQL->isVisible());
        QTest::keyClick(w.get(), Qt::Key_F11);
        QVERIFY(w->CONFIG_SQL->isVisible());
        QTest::qWait(50); // lets the buttons paint; nothing is checked meanwhile
        test::screenshot(w.get(), "login_admin_fr");
        QTest::keyClick(w.get(), Qt::Key_F1);
        for (QPushButton* b : tools)
            QVERIFY(!b->isVisible());
    }

    void createNeedsAnAdministrator_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("created");
        QTest::newRow("Admin, right password") << "Admin" << test::schemaTemplateAdminPassword() << true;
        QTest::newRow("Admin, wrong password") << "Admin"
                                               << "pas-le-bon" << false;
        QTest::newRow("server login") << test::clusterParams().user << test::clusterParams().password << true;
        QTest::newRow("server login, wrong password") << test::clusterParams().user << "pas-le-bon" << false;
        QTest::newRow("nobody") << "Personne" << test::schemaTemplateAdminPassword() << false;
    }
    void createNeedsAnAdministrator() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, created);
        const QString name = QStringLiteral("t_adm_login_%1").arg(::getpid());
        supprimer(name);
        auto w = openConnected();
        answerAdmin(user, password);
        bool dialogShown = false;
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* dlg = qobject_cast<shell::TF_CREE_DATABASE*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || dialogShown) return;
            dialogShown = true;
            QCOMPARE(dlg->DIR_DATABASE->text(), TF_Connecter::DossierBaseDefaut());
            QVERIFY(!dlg->CREE_NOUVELL_DATABASE->isVisible());
            QTest::keyClicks(dlg->DATABASE, QStringLiteral("t adm login %1").arg(::getpid()));
            QTest::keyClick(dlg, Qt::Key_Y, Qt::ControlModifier);
            QVERIFY(dlg->CREE_NOUVELL_DATABASE->isVisible());
            QTest::mouseClick(dlg->CREE_NOUVELL_DATABASE, Qt::LeftButton, {},
                              QPoint(6, dlg->CREE_NOUVELL_DATABASE->height() / 2));
            QVERIFY(dlg->CREE_NOUVELL_DATABASE->isChecked());
            QTest::mouseClick(dlg->OK, Qt::LeftButton);
        });
        driver.start();
        test::BoxWatcher boxes;
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::mouseClick(w->B_CREE_DATABASE, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(dialogShown, created);
        QCOMPARE(existe(name), created);
        if (created) {
            QCOMPARE(boxes.text, "Base de données Créé: " + name);
            QCOMPARE(w->SelectedDatabaseName(), name);
            QTRY_COMPARE_WITH_TIMEOUT(w->connectedTo(), hoteAdmin() + "|" + name, 30000);
            supprimer(name);
        } else {
            QVERIFY2(boxes.text.startsWith("Mot de passe refusé"), qPrintable(boxes.text));
        }
    }

    // "DELETE" and "RÉPARER" with a refused password change nothing: the database stays
    // listed, the program stays connected and no backup is made.
    void toolsRefuseAWrongPassword_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("DELETE, wrong password") << "DELETE"
                                                << "Admin"
                                                << "pas-le-bon";
        QTest::newRow("DELETE, no such user") << "DELETE"
                                              << "Personne" << test::schemaTemplateAdminPassword();
        QTest::newRow("RÉPARER, wrong password") << "RÉPARER"
                                                 << "Admin"
                                                 << "pas-le-bon";
        QTest::newRow("RÉPARER, server login, wrong password")
            << "RÉPARER" << test::clusterParams().user << "pas-le-bon";
    }
    void toolsRefuseAWrongPassword() {
        QFETCH(QString, tool);
        QFETCH(QString, user);
        QFETCH(QString, password);
        auto w = openConnected();
        QTRY_COMPARE_WITH_TIMEOUT(w->connectedTo(), hoteAdmin() + "|" + db->name(), 30000);
        const QString backups = data::TData1::DefaultBackupPath();
        const QStringList avant = QDir(backups).entryList({"*_avant_reparation_*"}, QDir::Files);
        answerAdmin(user, password);
        test::BoxWatcher boxes(QMessageBox::Yes, true);
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::mouseClick(tool == "DELETE" ? w->B_DELETE_DATABASE : w->B_SHRINK_DATABASE, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY2(boxes.text.startsWith("Mot de passe refusé"), qPrintable(boxes.texts.join(" | ")));
        QVERIFY(w->DBList->findText(db->name()) >= 0);
        QVERIFY(shell::ConnexionConfig(TF_Connecter::ConfigFileName())
                    .DatabaseList(hoteAdmin())
                    .contains(db->name()));
        QVERIFY(data::Data1->C1.isOpen());
        QCOMPARE(w->connectedTo(), hoteAdmin() + "|" + db->name());
        QCOMPARE(QDir(backups).entryList({"*_avant_reparation_*"}, QDir::Files), avant);
    }

    // "CREE" without the box, with the name of a database the server has and that was
    // hidden, lists it again; a name the server does not have is taken for an older
    // product's database to bring over, which it is not: it adds nothing.
    void createByNameShowsAHiddenDatabase() {
        auto w = openConnected();
        w->HideDatabase(db->name());
        QCOMPARE(w->DBList->findText(db->name()), -1);
        QString typed = db->name();
        // No database may be left selected to hold an administrator: the server's login.
        answerAdmin(test::clusterParams().user, test::clusterParams().password);
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* dlg = qobject_cast<shell::TF_CREE_DATABASE*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || !dlg->DATABASE->text().isEmpty()) return;
            QTest::keyClicks(dlg->DATABASE, typed);
            QTest::mouseClick(dlg->OK, Qt::LeftButton);
        });
        driver.start();
        test::BoxWatcher boxes;
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::mouseClick(w->B_CREE_DATABASE, Qt::LeftButton);
        QVERIFY2(boxes.count == 0, qPrintable(boxes.texts.join(" | ")));
        QVERIFY(w->DBList->findText(db->name()) >= 0);
        QCOMPARE(w->SelectedDatabaseName(), db->name());
        typed = QStringLiteral("t_absente_%1").arg(::getpid());
        w->B_CREE_DATABASEClick();
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text,
                 "La base " + typed + " n'est pas une base Zoli quibet ou Zoli tolvane de ce serveur.");
        QCOMPARE(w->DBList->findText(typed), -1);
        QVERIFY(!existe(typed));
    }

    void deleteOnlyHides() {
        auto w = openConnected();
        answerAdmin("Admin", test::schemaTemplateAdminPassword());
        test::BoxWatcher yes(QMessageBox::Yes, true);
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::mouseClick(w->B_DELETE_DATABASE, Qt::LeftButton);
        // Counted by their texts: a box left over from the drops of the tests before
        // (a connection lost) may show meanwhile on a loaded machine.
        QTRY_VERIFY2(yes.text.contains("elle reste sur le serveur"), qPrintable(yes.texts.join(" | ")));
        QCOMPARE(yes.texts.filter("Confirmez la Suppression de " + db->name()).size(), 1);
        QCOMPARE(yes.texts.filter("elle reste sur le serveur").size(), 1);
        QVERIFY2(yes.texts.indexOf(QRegularExpression("^Confirmez la Suppression")) <
                     yes.texts.indexOf(QRegularExpression(".*elle reste sur le serveur.*")),
                 qPrintable(yes.texts.join(" | ")));
        QCOMPARE(w->DBList->findText(db->name()), -1);
        QVERIFY(existe(db->name()));
    }

    void repairDisconnectsRepairsReconnects() {
        auto w = openConnected();
        answerAdmin("Admin", test::schemaTemplateAdminPassword());
        test::BoxWatcher boxes;
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::mouseClick(w->B_SHRINK_DATABASE, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY2(boxes.text.startsWith("Base " + db->name() + " réparée et compactée : "),
                 qPrintable(boxes.text));
        QVERIFY(boxes.text.contains("_avant_reparation_"));
        QTRY_COMPARE_WITH_TIMEOUT(w->connectedTo(), hoteAdmin() + "|" + db->name(), 30000);
        QVERIFY(data::Data1->C1.isOpen());
    }

    void scanListsAndDeleteForgets() {
        auto w = openConnected();
        TF_Connecter::scanner() = [] { return QStringList{"127.0.0.9", "127.0.0.8"}; };
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::mouseClick(w->B_Scan_Serveur, Qt::LeftButton);
        QVERIFY(!w->B_Scan_Serveur->isEnabled());
        // A second press while the scan runs does nothing.
        w->B_Scan_ServeurClick();
        QTRY_VERIFY(w->B_Scan_Serveur->isEnabled());
        QVERIFY(w->ip_List->findText("127.0.0.9") >= 0);
        QCOMPARE(w->ip_List->currentText(), QString("127.0.0.9"));
        QTRY_VERIFY(w->ip_List->view()->isVisible());
        w->ip_List->view()->setCurrentIndex(w->ip_List->model()->index(w->ip_List->findText("127.0.0.8"), 0));
        QTest::keyClick(w->ip_List->view(), Qt::Key_Delete);
        QCOMPARE(w->ip_List->findText("127.0.0.8"), -1);
        QVERIFY(!w->scanned().contains("127.0.0.8"));
    }

    void screenshotsOfTheDialog_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("fr") << "FR";
        QTest::newRow("ar") << "AR";
    }
    void screenshotsOfTheDialog() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        shell::TF_CREE_DATABASE dlg;
        ui::FinishForm(&dlg);
        dlg.DIR_DATABASE->setText(TF_Connecter::DossierBaseDefaut());
        dlg.DATABASE->setText("Ma_base");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Y, Qt::ControlModifier);
        QTest::qWait(50); // lets the shown controls paint
        test::screenshot(&dlg, "cree_database_" + lang.toLower());
        if (lang == "AR") QCOMPARE(dlg.layoutDirection(), Qt::RightToLeft);
        TF_Mdp_Admin admin;
        ui::FinishForm(&admin);
        admin.E_Utilisateur->setText("Admin");
        admin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&admin));
        test::screenshot(&admin, "mdp_admin_" + lang.toLower());
        admin.hide();
        // The login window with its tools shown, in the same language.
        auto w = openConnected();
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::keyClick(w.get(), Qt::Key_F11);
        QVERIFY(w->B_SHRINK_DATABASE->isVisible() && w->CONFIG_SQL->isVisible());
        if (lang == "AR") QCOMPARE(w->B_SHRINK_DATABASE->text(), QString("إصلاح"));
        QTest::qWait(50); // lets the buttons paint
        test::screenshot(w.get(), "login_admin_" + lang.toLower());
    }
};

KORVEL_TEST_MAIN(TestConnecterAdmin)
#include "tst_connecter_admin.moc"
