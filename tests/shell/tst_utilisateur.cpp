#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "shell/U_Ajouter_Modifier_UTILISATEUR.h"
#include "shell/U_User.h"
#include "shell/U_Utilisateur.h"
#include "shell/U_Utilisateur_Droits.h"
#include "shell/U_ch_pass.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/TableLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::data::Data1;
using korvel::shell::TF_Utilisateur;
using korvel::shell::TUtilisateur_Droits;

namespace {

const QString Vendeur = QStringLiteral("VENDEUR");

// The rights of a user as name -> valide.
QMap<QString, int> droits(db::Connection& c, const QString& user) {
    QMap<QString, int> m;
    const db::Result r = c.exec("SELECT tache::text, coalesce(valide, -1) FROM utilisateur_tache "
                                "WHERE utilisateur = :u",
                                {{"u", user}});
    for (int i = 0; i < r.rowCount(); ++i)
        m.insert(r.value(i, 0).toString(), r.value(i, 1).toInt());
    return m;
}

} // namespace

class TestUtilisateur : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<TF_Utilisateur> w;

    void openScreen() {
        w = std::make_unique<TF_Utilisateur>();
        ui::FinishForm(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->utilisateur->Active() && !w->utilisateur->isExecuting());
    }
    void selectUser(const QString& u) {
        QVERIFY(w->utilisateur->Locate("utilisateur", {u}));
        // The grid follows the record through posted events.
        QTRY_COMPARE(w->G_user1->datasetRowOfShown(w->G_user1->view()->currentIndex().row()),
                     w->utilisateur->RecNo() - 1);
    }
    // Adds a user through the dialog, as typed.
    void addUser(const QString& name, const QString& pass, const QString& copyOf = {}) {
        bool answered = false;
        test::whenModal([&](QWidget* m) {
            auto* d = qobject_cast<shell::TF_Ajouter_Modifier_UTILISATEUR*>(m);
            if (!d) return;
            answered = true;
            QCOMPARE(d->windowTitle(), QString("Ajouter UTILISATEUR"));
            d->UTILISATEUR1->setFocus();
            QTest::keyClicks(d->UTILISATEUR1, name);
            if (!pass.isEmpty()) QTest::keyClicks(d->PASS, pass);
            if (!copyOf.isEmpty()) {
                d->UTILISATEUR2->setFocus();
                d->UTILISATEUR2->setCurrentIndex(d->UTILISATEUR2->findText(copyOf));
                QTest::mouseClick(d->Charger, Qt::LeftButton, {}, QPoint(4, d->Charger->height() / 2));
            }
            QTest::mouseClick(d->OK, Qt::LeftButton);
        });
        QTest::mouseClick(w->B_Ajouter, Qt::LeftButton);
        QVERIFY(answered);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        Data1 = new data::TData1(qApp);
        Data1->Server_zoli = "127.0.0.1";
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", db->name()));
    }
    void init() {
        db->conn().exec("DELETE FROM utilisateur WHERE lower(utilisateur) <> 'admin'");
        db->conn().exec(
            "INSERT INTO utilisateur (utilisateur, pass, admin) VALUES (:u, F_Mdp_Stocker('v1'), 1)",
            {{"u", Vendeur}});
        db->conn().exec(
            "INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, 'B_Articles', 1), "
            "(:u, 'B_Clients', 0), (:u, 'Modifier_Qte', 1)",
            {{"u", Vendeur}});
        db->conn().exec("UPDATE utilisateur SET pass = F_Mdp_Stocker('adm') WHERE utilisateur = 'Admin'");
    }
    void cleanup() { w.reset(); }

    // The users held by another session: the window shows before them, and the
    // first user's rights follow once they have come.
    void usersArriveWithoutWaiting() {
        test::TableLock verrou(db->params(), {"utilisateur"});
        w = std::make_unique<TF_Utilisateur>();
        ui::FinishForm(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->utilisateur->isExecuting());
        QVERIFY(!w->utilisateur->Active());
        verrou.release();
        QTRY_VERIFY(w->utilisateur->Active() && !w->utilisateur->isExecuting());
        QVERIFY(w->utilisateur->Locate("utilisateur", {"Admin"}));
        QVERIFY(w->utilisateur_tache->Active());
    }

    void theRightListHoldsEveryName() {
        const QStringList all = TUtilisateur_Droits::toutesLesTaches();
        QCOMPARE(data::TData1::tacheNames().size(), 111);
        QCOMPARE(all.size(), 120);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 120);
    }

    void newUserWithoutCopyGetsEveryRightOff() {
        openScreen();
        addUser("NOUVEAU", "secret");
        const QMap<QString, int> d = droits(db->conn(), "NOUVEAU");
        QCOMPARE(d.size(), 120);
        for (auto it = d.cbegin(); it != d.cend(); ++it)
            QVERIFY2(it.value() == 0, qPrintable(it.key()));
        QCOMPARE(db->conn().scalar("SELECT admin FROM utilisateur WHERE utilisateur = 'NOUVEAU'").toInt(), 1);
        QCOMPARE(db->conn()
                     .scalar("SELECT F_Mdp_Valide(pass, 'secret') FROM utilisateur WHERE utilisateur = "
                             "'NOUVEAU'")
                     .toInt(),
                 1);
        // The new user is current and its rights are shown.
        QCOMPARE(w->utilisateur->FieldByName("utilisateur")->AsString(), QString("NOUVEAU"));
        QCOMPARE(w->utilisateur_tache->RecordCount(), 120);
    }

    void newUserWithCopyGetsExactlyThoseRights() {
        openScreen();
        addUser("COPIE", "x", Vendeur);
        QCOMPARE(droits(db->conn(), "COPIE"), droits(db->conn(), Vendeur));
        QCOMPARE(droits(db->conn(), "COPIE").size(), 3);
    }

    void givingAllRightsTwiceAddsNoDuplicate() {
        openScreen();
        selectUser(Vendeur);
        QTest::mouseClick(w->B_ADD_Tache, Qt::LeftButton);
        QTest::mouseClick(w->B_ADD_Tache, Qt::LeftButton);
        const QMap<QString, int> d = droits(db->conn(), Vendeur);
        QCOMPARE(d.size(), 120);
        QCOMPARE(
            db->conn()
                .scalar("SELECT count(*) FROM utilisateur_tache WHERE utilisateur = :u", {{"u", Vendeur}})
                .toInt(),
            120);
        // Rows that existed keep their valide.
        QCOMPARE(d.value("B_Articles"), 1);
        QCOMPARE(d.value("Modifier_Qte"), 1);
        QCOMPARE(d.value("Fidelite_Utiliser"), 0);
        QCOMPARE(w->utilisateur_tache->RecordCount(), 120);
    }

    void twoWorkstationsGivingAllRightsAtOnce() {
        auto c2 = std::make_unique<db::Connection>();
        auto c3 = std::make_unique<db::Connection>();
        c2->open(db->params());
        c3->open(db->params());
        int a = 0, b = 0;
        std::thread t1([&] { a = TUtilisateur_Droits::Ajouter_Taches(*c2, Vendeur); });
        std::thread t2([&] { b = TUtilisateur_Droits::Ajouter_Taches(*c3, Vendeur); });
        t1.join();
        t2.join();
        QCOMPARE(a + b, 117);
        QCOMPARE(droits(db->conn(), Vendeur).size(), 120);
    }

    void rightsToggleWithAClick() {
        openScreen();
        selectUser(Vendeur);
        QVERIFY(w->utilisateur_tache->Locate("tache", {"B_Clients"}));
        QTableView* v = w->G_TACHE->view();
        const int col = w->G_TACHE->sourceColumn("valide");
        const int row = w->G_TACHE->shownRowOfDataset(w->utilisateur_tache->RecNo() - 1);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(row, col)).center());
        QCOMPARE(droits(db->conn(), Vendeur).value("B_Clients"), 1);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(row, col)).center());
        QCOMPARE(droits(db->conn(), Vendeur).value("B_Clients"), 0);
    }

    void storedHashShowsARessaisirAndStays_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("older # form") << "#0A1B2C" + QString(42, 'F');
        QTest::newRow("slow hash") << "";
    }
    void storedHashShowsARessaisirAndStays() {
        QFETCH(QString, stored);
        if (stored.isEmpty())
            stored = db->conn().scalar("SELECT F_Mdp_Stocker('zz')").toString();
        else
            QCOMPARE(stored.size(), 49);
        db->conn().exec("UPDATE utilisateur SET pass = :p WHERE utilisateur = :u",
                        {{"p", stored}, {"u", Vendeur}});
        openScreen();
        selectUser(Vendeur);
        QTableView* v = w->G_user1->view();
        const int col = w->G_user1->sourceColumn("pass");
        const int row = w->G_user1->shownRowOfDataset(w->utilisateur->RecNo() - 1);
        const QModelIndex idx = v->model()->index(row, col);
        auto* del = qobject_cast<QStyledItemDelegate*>(v->itemDelegateForIndex(idx));
        QVERIFY(del);
        QCOMPARE(del->displayText(idx.data(), QLocale()), QString("A ressaisir"));
        QCOMPARE(w->texteMdp(w->utilisateur->RecNo() - 1), QString("A ressaisir"));
        // Another column changed and posted: the stored hash stays.
        w->utilisateur->Edit();
        w->utilisateur->FieldByName("style")->setValue("Bleu");
        w->utilisateur->Post();
        QCOMPARE(db->conn()
                     .scalar("SELECT pass FROM utilisateur WHERE utilisateur = :u", {{"u", Vendeur}})
                     .toString(),
                 stored);
        // "A ressaisir" typed back changes nothing either.
        w->utilisateur->Edit();
        w->utilisateur->FieldByName("pass")->setValue("A ressaisir");
        w->utilisateur->Post();
        QCOMPARE(db->conn()
                     .scalar("SELECT pass FROM utilisateur WHERE utilisateur = :u", {{"u", Vendeur}})
                     .toString(),
                 stored);
    }

    void passwordTypedInTheGridIsMaskedAndHashed() {
        openScreen();
        selectUser(Vendeur);
        QTableView* v = w->G_user1->view();
        const int row = w->G_user1->shownRowOfDataset(w->utilisateur->RecNo() - 1);
        const QModelIndex idx = v->model()->index(row, w->G_user1->sourceColumn("pass"));
        v->setCurrentIndex(idx);
        v->edit(idx);
        auto* e = v->findChild<QLineEdit*>("Editeur_Mdp");
        QVERIFY(e);
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        QCOMPARE(e->text(), QString());
        QTest::keyClicks(e, "Neuf-9");
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_COMPARE(
            db->conn()
                .scalar("SELECT F_Mdp_Valide(pass, 'Neuf-9') FROM utilisateur WHERE utilisateur = :u",
                        {{"u", Vendeur}})
                .toInt(),
            1);
        QVERIFY(!db->conn()
                     .scalar("SELECT pass FROM utilisateur WHERE utilisateur = :u", {{"u", Vendeur}})
                     .toString()
                     .contains("Neuf"));
    }

    void adminIsNeverDeleted_data() {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("Admin") << "Admin";
        QTest::newRow("ADMIN") << "ADMIN";
        QTest::newRow("aDmIn") << "aDmIn";
    }
    void adminIsNeverDeleted() {
        QFETCH(QString, spelling);
        db->conn().exec("UPDATE utilisateur SET utilisateur = :s WHERE lower(utilisateur) = 'admin'",
                        {{"s", spelling}});
        openScreen();
        selectUser(spelling);
        test::BoxWatcher boxes(QMessageBox::Yes);
        QTest::mouseClick(w->B_Supprimer, Qt::LeftButton);
        QTest::qWait(50); // no question may be asked meanwhile
        QCOMPARE(boxes.count, 0);
        TUtilisateur_Droits::Supprimer(db->conn(), spelling);
        QCOMPARE(
            db->conn().scalar("SELECT count(*) FROM utilisateur WHERE lower(utilisateur) = 'admin'").toInt(),
            1);
        db->conn().exec("UPDATE utilisateur SET utilisateur = 'Admin' WHERE lower(utilisateur) = 'admin'");
    }

    void deletedUserLeavesNothingToItsNamesake() {
        db->conn().exec("INSERT INTO utilisateur_famille (utilisateur, famille) VALUES (:u, 'FREINS')",
                        {{"u", Vendeur}});
        openScreen();
        selectUser(Vendeur);
        {
            test::BoxWatcher boxes(QMessageBox::Yes);
            QTest::mouseClick(w->B_Supprimer, Qt::LeftButton);
            QCOMPARE(boxes.count, 2);
            QCOMPARE(boxes.text, QString("Confirmez la Suppression ?  ") + Vendeur);
        }
        QCOMPARE(db->conn()
                     .scalar("SELECT count(*) FROM utilisateur WHERE utilisateur = :u", {{"u", Vendeur}})
                     .toInt(),
                 0);
        addUser(Vendeur, "p");
        const QMap<QString, int> d = droits(db->conn(), Vendeur);
        QCOMPARE(d.size(), 120);
        QCOMPARE(d.value("B_Articles"), 0);
        QCOMPARE(
            db->conn()
                .scalar("SELECT count(*) FROM utilisateur_famille WHERE utilisateur = :u", {{"u", Vendeur}})
                .toInt(),
            0);
    }

    void answeringNoOnceKeepsTheUser() {
        openScreen();
        selectUser(Vendeur);
        test::BoxWatcher boxes(QMessageBox::No);
        QTest::mouseClick(w->B_Supprimer, Qt::LeftButton);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(db->conn()
                     .scalar("SELECT count(*) FROM utilisateur WHERE utilisateur = :u", {{"u", Vendeur}})
                     .toInt(),
                 1);
    }

    void aFailedPostSaysWhyAndCancelsTheRow() {
        openScreen();
        const int before = w->utilisateur->RecordCount();
        test::BoxWatcher boxes;
        addUser(Vendeur.toLower(), "p"); // the same name in another case: the key refuses it
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.caption, ui::ErrorCaption);
        QVERIFY(!boxes.text.isEmpty());
        QVERIFY(!w->utilisateur->isEditing());
        QCOMPARE(w->utilisateur->RecordCount(), before);
        QCOMPARE(droits(db->conn(), Vendeur).size(), 3);
    }

    void updateTacheIsOneTransaction() {
        // A copy whose insert is refused: the delete goes back too.
        db->conn().exec(
            "INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('Admin', 'Extra', 1)");
        const auto before = droits(db->conn(), Vendeur);
        db->conn().exec(
            "CREATE FUNCTION korvel_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN IF NEW.tache = 'Extra' THEN RAISE EXCEPTION 'refus'; END IF; RETURN NEW; END$$");
        db->conn().exec("CREATE TRIGGER refuse_extra BEFORE INSERT ON utilisateur_tache FOR EACH ROW "
                        "EXECUTE FUNCTION korvel_test_refuse()");
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 TUtilisateur_Droits::Update_Tache(db->conn(), Vendeur, "Admin"));
        db->conn().exec("DROP TRIGGER refuse_extra ON utilisateur_tache");
        db->conn().exec("DROP FUNCTION korvel_test_refuse()");
        db->conn().exec("DELETE FROM utilisateur_tache WHERE tache = 'Extra'");
        QCOMPARE(droits(db->conn(), Vendeur), before);
    }

    void changePasswordMessages_data() {
        QTest::addColumn<QString>("ancien");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("valide"); // the password that opens afterwards
        QTest::newRow("wrong former") << "v2"
                                      << "n"
                                      << "n"
                                      << "Ancien Password Erreur"
                                      << "v1";
        QTest::newRow("mismatch") << "v1"
                                  << "n1"
                                  << "n2"
                                  << "Nouveau mot de passe  <>  Confirmer le mot de passe"
                                  << "v1";
        QTest::newRow("changed") << "v1"
                                 << "Nouveau"
                                 << "Nouveau"
                                 << "Changement de mot de passe OK."
                                 << "Nouveau";
        QTest::newRow("empty") << "v1"
                               << ""
                               << ""
                               << "Changement de mot de passe OK."
                               << "";
    }
    void changePasswordMessages() {
        QFETCH(QString, ancien);
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, valide);
        Data1->utilisateur->Refresh();
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {Vendeur}));
        shell::TF_ch_pass d;
        ui::FinishForm(&d);
        d.show();
        QCOMPARE(d.L_User->text(), Vendeur);
        QCOMPARE(d.findChild<QLabel*>("L_Edit1")->text(), QString("Ancien mot de passe"));
        for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3})
            QCOMPARE(e->echoMode(), QLineEdit::Password);
        QTest::keyClicks(d.Edit1, ancien);
        QTest::keyClicks(d.Edit2, nouveau);
        QTest::keyClicks(d.Edit3, confirmation);
        test::BoxWatcher boxes;
        QTest::mouseClick(d.OK, Qt::LeftButton);
        QCOMPARE(boxes.text, message);
        const bool ok = message.startsWith("Changement");
        QCOMPARE(d.isVisible(), !ok);
        if (message.startsWith("Nouveau")) {
            QCOMPARE(d.Edit2->text(), QString());
            QCOMPARE(d.Edit3->text(), QString());
        }
        QCOMPARE(db->conn()
                     .scalar("SELECT F_Mdp_Valide(pass, :m) FROM utilisateur WHERE utilisateur = :u",
                             {{"m", valide}, {"u", Vendeur}})
                     .toInt(),
                 1);
        if (ok) {
            QCOMPARE(d.Edit1->text(), QString());
            QCOMPARE(d.Edit2->text(), QString());
        }
    }

    void userDialogAcceptsOnlyTheRightPassword() {
        Data1->utilisateur->Refresh();
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}));
        {
            shell::TF_User d;
            d.show();
            QCOMPARE(d.OLD_user->text(), QString("Admin"));
            QCOMPARE(d.PASS->echoMode(), QLineEdit::Password);
            d.CH->setCurrentIndex(d.CH->findText(Vendeur));
            QCOMPARE(Data1->utilisateur->FieldByName("utilisateur")->AsString(), Vendeur);
            test::BoxWatcher boxes;
            QTest::keyClicks(d.PASS, "faux");
            QTest::keyClick(d.PASS, Qt::Key_Return);
            QVERIFY(d.isVisible());
            QCOMPARE(d.PASS->text(), QString());
            QCOMPARE(boxes.count, 0);
            // Cancel: the previous user stays current.
            QTest::mouseClick(d.Fermer, Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(Data1->utilisateur->FieldByName("utilisateur")->AsString(), QString("Admin"));
        }
        shell::TF_User d;
        d.show();
        QCOMPARE(d.Login->text(), QString("Se connecter"));
        d.CH->setCurrentIndex(d.CH->findText(Vendeur));
        QTest::keyClicks(d.PASS, "v1");
        QTest::mouseClick(d.Login, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Data1->utilisateur->FieldByName("utilisateur")->AsString(), Vendeur);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        openScreen();
        selectUser("Admin");
        w->resize(1100, 620);
        QTest::qWait(50); // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "utilisateur_" + langue);
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestUtilisateur)
#include "tst_utilisateur.moc"
