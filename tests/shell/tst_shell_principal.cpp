#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "data/U_Nombres.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "shell/U_Confirmer.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/EscapeCloses.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::shell::TF_PRINCIPAL;

namespace {

// A screen standing in for those of later modules.
class TF_Article : public QWidget {
    Q_OBJECT
public:
    explicit TF_Article(QWidget* p = nullptr) : QWidget(p) {
        setObjectName("F_Article");
        auto* v = new QVBoxLayout(this);
        auto* e = new QLineEdit(this);
        e->setObjectName("Recherche");
        v->addWidget(e);
    }
};

class TF_Rupture : public QWidget {
    Q_OBJECT
public:
    explicit TF_Rupture(QWidget* p = nullptr) : QWidget(p) { setObjectName("F_Rupture"); }
};

const QString User = QStringLiteral("VENDEUR");

void setRights(db::Connection& c, const QStringList& held) {
    c.exec("DELETE FROM utilisateur_tache WHERE utilisateur = :u", {{"u", User}});
    for (const QString& t : data::TData1::tacheNames())
        c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, :t, :v)",
               {{"u", User}, {"t", t}, {"v", held.contains(t) ? 1 : 0}});
}

} // namespace

class TestPrincipal : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<TF_PRINCIPAL> w;
    int exits = 0;

    void logIn(const QStringList& rights) {
        setRights(db->conn(), rights);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {User}));
        w = std::make_unique<TF_PRINCIPAL>();
        shell::F_PRINCIPAL = w.get();
        w->LoggedIn = true;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    QStringList enabledRightButtons() const {
        QStringList on;
        for (const QString& t : data::TData1::tacheNames())
            if (QToolButton* b = w->bouton(t); b && b->isEnabled()) on << t;
        on.sort();
        return on;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        os::setArgumentsForTest({"-selftest"});
        ui::registerFormClass("TF_Article", [](QWidget* p) { return new TF_Article(p); });
        ui::registerFormClass("TF_Rupture", [](QWidget* p) { return new TF_Rupture(p); });
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db->conn().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", User}});
        Data1 = new data::TData1(qApp);
        Data1->exitProcess = [this](int) { ++exits; };
        Data1->Server_zoli = "127.0.0.1";
        // The ribbon shows its groups all the time.
        db->conn().exec("UPDATE societe_parametres SET menu_fixe = 1");
    }

    void foldedRibbonOpensOnClick() {
        db->conn().exec("UPDATE societe_parametres SET menu_fixe = 0");
        logIn({"B_Articles"});
        db->conn().exec("UPDATE societe_parametres SET menu_fixe = 1");
        QVERIFY(!w->dxRibbon1->groupsShown());
        const int folded = w->dxRibbon1->height();
        QTest::mouseClick(w->dxRibbon1->tabBar(), Qt::LeftButton, {},
                          w->dxRibbon1->tabBar()->tabRect(1).center());
        QVERIFY(w->dxRibbon1->groupsShown());
        QVERIFY(w->dxRibbon1->height() > folded);
        QTest::mouseClick(w->bouton("B_Articles"), Qt::LeftButton);
        QVERIFY(!w->dxRibbon1->groupsShown());
        QCOMPARE(w->dxRibbon1->height(), folded);
    }

    void cleanup() {
        w.reset();
        ui::ChangeLanguage("FR");
    }

    void everyButtonOfTheRibbonExists() {
        logIn({});
        for (const char* n : {"B_Quitter", "B_Articles", "B_N_Client_F", "B_Vente_Comptoire",
                              "B_Comptabilite", "B_Etat_stock", "B_BALANCE_DES_STOCKS", "B_Generate_Lang",
                              "B_Apropos", "B_Repare_Base", "B_Consulter_Par_Date"})
            QVERIFY2(w->bouton(n), n);
        QVERIFY(!w->dxRibbon1->isTabVisible(w->dxRibbon1->indexOf(w->dxRibbon1->tab("ADMINISTRATEUR"))));
        // Every right that names a button of the ribbon finds it.
        QVERIFY(w->bouton("B_Societe"));
        QCOMPARE(w->windowTitle(), QString("ZOLI KORVEL - Gestionnaire de Pièces Auto"));
    }

    // The keys the shortcut list gives for everywhere click the ribbon button they name
    // (what that button opens is dismissed: the screens have their own tests).
    void everywhereKeysOfTheShortcutList_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("button");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "B_N_Client_F";
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "B_N_Client_A";
        QTest::newRow("F3") << int(Qt::Key_F3) << 0 << "B_N_Client_C";
        QTest::newRow("F4") << int(Qt::Key_F4) << 0 << "B_Articles";
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "B_Ajouter_Article";
        QTest::newRow("F6") << int(Qt::Key_F6) << 0 << "B_N_Fournisseur_F";
        QTest::newRow("F7") << int(Qt::Key_F7) << 0 << "B_N_Fournisseur_A";
        QTest::newRow("F8") << int(Qt::Key_F8) << 0 << "B_Consulter_Par_Date";
        QTest::newRow("F9") << int(Qt::Key_F9) << 0 << "B_Consulter_Par_Nom";
        QTest::newRow("F11") << int(Qt::Key_F11) << 0 << "B_Vente_Comptoire";
        QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << "B_Ajouter_Client";
        QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << ctrl << "B_Ajouter_Fournisseur";
        QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << ctrl << "B_Vente_Non_Livre";
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << "B_Historique";
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << "B_N_Client_V";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << "B_Parametres";
    }
    void everywhereKeysOfTheShortcutList() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, button);
        logIn({button});
        QToolButton* b = w->bouton(button);
        QVERIFY(b && b->isEnabled());
        QSignalSpy clicked(b, &QToolButton::clicked);
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(m))
                ui::answerMessageBox(box, QMessageBox::Ok);
            else if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
        });
        t.start();
        QTest::keyClick(w.get(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(clicked.count(), 1);
    }

    // Enter moves on to the next field of the screen in its tab, as Tab does; not while
    // the observation field wants its new lines.
    void enterOfTheShortcutListMovesOn_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("observation");
        QTest::addColumn<bool>("movesOn");
        QTest::newRow("Entree") << int(Qt::Key_Return) << false << true;
        QTest::newRow("Entree pave") << int(Qt::Key_Enter) << false << true;
        QTest::newRow("Entree observation") << int(Qt::Key_Return) << true << false;
    }
    void enterOfTheShortcutListMovesOn() {
        QFETCH(int, key);
        QFETCH(bool, observation);
        QLineEdit *premier = nullptr, *second = nullptr;
        logIn({});
        w->PAGE_PR->Afficher("Saisie", [&](QWidget* page) {
            auto* f = new QWidget(page);
            auto* v = new QVBoxLayout(f);
            v->addWidget(premier = new QLineEdit(f));
            v->addWidget(second = new QLineEdit(f));
            return f;
        });
        QVERIFY(premier && second);
        w->edit_observation_P = observation;
        premier->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(premier->hasFocus());
        QTest::keyClick(premier, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        w->edit_observation_P = false;
        QFETCH(bool, movesOn);
        QTRY_COMPARE(second->hasFocus(), movesOn);
        QCOMPARE(premier->hasFocus(), !movesOn);
    }

    // The other windows close on Escape, from wherever the focus stands in them.
    void escapeClosesTheOtherWindows_data() {
        QTest::addColumn<QString>("classe");
        for (const char* n : {"TF_A_propos", "TF_Raccourcis", "TF_Confirmer", "TF_ch_pass", "TF_Utilisateur",
                              "TF_Ajouter_Modifier_UTILISATEUR", "TF_Ajouter_Modifier_Famille",
                              "TF_Parametres", "TF_Societe"})
            QTest::newRow(n) << QString(n);
    }
    void escapeClosesTheOtherWindows() {
        QFETCH(QString, classe);
        logIn({});
        QVERIFY(test::escapeCloses(classe));
    }

    void sayingsLineFollowsCtrlShiftS() {
        logIn({});
        const bool shown = w->Proverbe->isVisible();
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->Proverbe->isVisible(), !shown);
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->Proverbe->isVisible(), shown);
    }

    // Another user takes the program: the window keeps its one title, in every language.
    void changingUserKeepsTheTitle_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void changingUserKeepsTheTitle() {
        QFETCH(QString, langue);
        db->conn().exec("UPDATE utilisateur SET pass = F_Mdp_Stocker('v1') WHERE utilisateur = :u",
                        {{"u", User}});
        logIn({"B_Changer_Utulisateur"});
        ui::ChangeLanguage(langue);
        const QString title = w->windowTitle();
        QVERIFY(!title.isEmpty());
        QTimer t;
        t.setInterval(10);
        bool answered = false;
        connect(&t, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || answered || d->objectName() != "F_User") return;
            answered = true;
            auto* pass = d->findChild<QLineEdit*>("PASS");
            QTest::keyClicks(pass, "v1");
            QTest::keyClick(pass, Qt::Key_Return);
        });
        t.start();
        w->Changer_Utilisateur();
        t.stop();
        QVERIFY(answered);
        QCOMPARE(w->windowTitle(), title);
        ui::ChangeLanguage("FR");
        QCOMPARE(w->windowTitle(), QString("ZOLI KORVEL - Gestionnaire de Pièces Auto"));
    }

    void rightsEnableExactlyTheirButtons_data() {
        QTest::addColumn<QStringList>("held");
        QTest::newRow("articles, clients") << QStringList{"B_Articles", "B_Clients"};
        QTest::newRow("settings, counter") << QStringList{"B_Parametres", "B_Vente_Comptoire"};
        QTest::newRow("stock report") << QStringList{"B_Etat_stock", "B_Consulter_Par_Nom"};
    }
    void rightsEnableExactlyTheirButtons() {
        QFETCH(QStringList, held);
        logIn(held);
        QStringList expected = held;
        expected.sort();
        QCOMPARE(enabledRightButtons(), expected);
        // Two buttons follow others: the accounting screen and the search.
        QCOMPARE(w->bouton("B_Comptabilite")->isEnabled(), held.contains("B_Etat_stock"));
        QCOMPARE(w->bouton("B_Recherche")->isEnabled(), held.contains("B_Consulter_Par_Nom"));
        QCOMPARE(Data1->B_Clients, held.contains("B_Clients"));
        // Buttons that no right names keep their first state.
        QVERIFY(w->bouton("B_Quitter")->isEnabled());
        QVERIFY(w->bouton("B_Apropos")->isEnabled());
    }

    void repairOnlyOnTheServerItself_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("localhost") << "localhost" << false;
        QTest::newRow("other") << "192.168.1.20" << false;
    }
    void repairOnlyOnTheServerItself() {
        QFETCH(QString, server);
        Data1->Server_zoli = server;
        logIn({"B_Repare_Base"});
        Data1->Server_zoli = "127.0.0.1";
        QTEST(w->bouton("B_Repare_Base")->isEnabled(), "enabled");
    }

    void fieldRightsSetTheDataModule() {
        db->conn().exec("DELETE FROM utilisateur_famille WHERE utilisateur = :u", {{"u", User}});
        db->conn().exec(
            "INSERT INTO utilisateur_famille (utilisateur, famille) VALUES (:u, 'FREINS'), (:u, 'L''HUILE')",
            {{"u", User}});
        logIn({"Modifier_Prix_Achat", "Ajouter_Modifier_Article", "Afficher_Totaux"});
        QVERIFY(Data1->Modifier_Prix_Achat);
        QVERIFY(Data1->Afficher_Totaux);
        QVERIFY(!Data1->Modifier_Qte);
        QCOMPARE(Data1->Ajouter_Modifier_Article1, 1);
        QCOMPARE(Data1->Modifier_Operation_hore_limite, 0);
        QCOMPARE(Data1->Filter_Article_user, QString("Famille='FREINS' OR Famille='L''HUILE'"));
    }

    void screensOpenOnceAndEscapeCloses() {
        logIn({"B_Articles", "B_Rupture"});
        QCOMPARE(w->Zone->currentWidget(), w->P_Principal);
        QTest::mouseClick(w->bouton("B_Articles"), Qt::LeftButton);
        QCOMPARE(w->PAGE_PR->count(), 1);
        QCOMPARE(w->PAGE_PR->tabText(0), QString("Les Articles"));
        QCOMPARE(w->Zone->currentWidget(), w->PAGE_PR);
        QTest::mouseClick(w->bouton("B_Rupture"), Qt::LeftButton);
        QCOMPARE(w->PAGE_PR->count(), 2);
        QCOMPARE(w->PAGE_PR->tabText(w->PAGE_PR->currentIndex()), QString("Rupture D'Article"));
        QTest::keyClick(w.get(), Qt::Key_F4); // the same screen again
        QCOMPARE(w->PAGE_PR->count(), 2);
        QCOMPARE(w->PAGE_PR->tabText(w->PAGE_PR->currentIndex()), QString("Les Articles"));
        auto* edit = w->PAGE_PR->formAt(w->PAGE_PR->currentIndex())->findChild<QLineEdit*>("Recherche");
        edit->setFocus();
        // Ctrl+X moves to the next tab even from a text box, Ctrl+W back.
        QCOMPARE(w->PAGE_PR->currentIndex(), 0);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w->PAGE_PR->currentIndex(), 1);
        QTest::keyClick(w.get(), Qt::Key_X, Qt::ControlModifier); // already the last
        QCOMPARE(w->PAGE_PR->currentIndex(), 1);
        QTest::keyClick(w.get(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(w->PAGE_PR->currentIndex(), 0);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_COMPARE(w->PAGE_PR->count(), 1);
        QCOMPARE(w->PAGE_PR->tabText(0), QString("Rupture D'Article"));
        QTest::keyClick(w.get(), Qt::Key_Space, Qt::ControlModifier);
        QTRY_COMPARE(w->PAGE_PR->count(), 0);
        QTRY_COMPARE(w->Zone->currentWidget(), w->P_Principal);
    }

    void administratorTabShowsWithFourKeys() {
        logIn({});
        const int admin = w->dxRibbon1->indexOf(w->dxRibbon1->tab("ADMINISTRATEUR"));
        QVERIFY(!w->dxRibbon1->isTabVisible(admin));
        const auto mods = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyPress(w.get(), Qt::Key_F11, mods);
        QVERIFY(!w->dxRibbon1->isTabVisible(admin)); // F12 is not held yet
        QTest::keyPress(w.get(), Qt::Key_F12, mods);
        QVERIFY(w->dxRibbon1->isTabVisible(admin));
        QTest::keyRelease(w.get(), Qt::Key_F12, mods);
        QTest::keyRelease(w.get(), Qt::Key_F11, mods);
        QTest::keyClick(w.get(), Qt::Key_F12, mods);
        QVERIFY(w->dxRibbon1->isTabVisible(admin));
    }

    void keysClickOnlyEnabledButtons() {
        logIn({"B_Rupture", "B_Les_Comptes"});
        QTest::keyClick(w.get(), Qt::Key_F4); // B_Articles is not held
        QCOMPARE(w->PAGE_PR->count(), 0);
        // Screens of later modules are not there yet: their buttons say so.
        QVERIFY(w->bouton("B_Les_Comptes")->isEnabled());
        QString said;
        test::whenModal([&said](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            said = box ? ui::messageText(box) : QString();
            if (box) ui::answerMessageBox(box, QMessageBox::Ok);
        });
        QTest::mouseClick(w->bouton("B_Les_Comptes"), Qt::LeftButton);
        QCOMPARE(said, QString("Écran non disponible dans cette version."));
        QCOMPARE(w->lastOpened(), QString());
        // A registered window opens modally.
        QString shown;
        test::whenModal([&shown](QWidget* m) {
            shown = korvel::ui::formClassName(m);
            static_cast<QDialog*>(m)->reject();
        });
        QTest::mouseClick(w->bouton("B_Apropos"), Qt::LeftButton);
        QCOMPARE(shown, QString("TF_A_propos"));
    }

    // Commands with no screen in this release, through a click or their key.
    void missingScreensSaySo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        const QString fr = "Écran non disponible dans cette version.";
        const QString ar = "هذه الشاشة غير متوفرة في هذا الإصدار.";
        QTest::newRow("screen class, FR") << "B_Les_Comptes" << 0 << "FR" << fr;
        QTest::newRow("action, FR") << "B_Dephasage" << 0 << "FR" << fr;
        QTest::newRow("new document, F1") << "B_N_Client_F" << int(Qt::Key_F1) << "FR" << fr;
        QTest::newRow("search by date, F8") << "B_Consulter_Par_Date" << int(Qt::Key_F8) << "FR" << fr;
        QTest::newRow("new article, F5, AR") << "B_Ajouter_Article" << int(Qt::Key_F5) << "AR" << ar;
        QTest::newRow("SMS window, FA") << "B_Envoi_SMS" << 0 << "FA" << fr + "\n" + ar;
    }
    void missingScreensSaySo() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, language);
        QFETCH(QString, text);
        const QStringList held = {"B_Les_Comptes",        "B_Dephasage",       "B_N_Client_F",
                                  "B_Consulter_Par_Date", "B_Ajouter_Article", "B_Envoi_SMS"};
        logIn(held);
        QVERIFY(w->bouton(button)->isEnabled()); // the rights still decide
        ui::ChangeLanguage(language);
        QString said;
        test::whenModal([&said](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            said = box ? ui::messageText(box) : QString("(no message box)");
            if (box) ui::answerMessageBox(box, QMessageBox::Ok);
        });
        if (key)
            QTest::keyClick(w.get(), Qt::Key(key));
        else
            w->bouton(button)->click();
        ui::ChangeLanguage("FR");
        QCOMPARE(said, text);
        QCOMPARE(w->PAGE_PR->count(), 0);
        QCOMPARE(db->conn().scalar("SELECT count(*) FROM operation").toInt(), 0);
    }

    void missingScreenButtonsFollowRights() {
        logIn({});
        for (const char* n : {"B_Les_Comptes", "B_Sauvgarger_Base", "B_N_Client_F", "B_Consulter_Par_Date"})
            QVERIFY2(!w->bouton(n)->isEnabled(), n);
        // A disabled button's key shows nothing.
        bool shown = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = true;
                ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        watch.start();
        QTest::keyClick(w.get(), Qt::Key_F1);
        QTest::keyClick(w.get(), Qt::Key_F8);
        QTest::qWait(100); // no box may show meanwhile
        QVERIFY(!shown);
    }

    void unvalidatedDocumentTabAsks() {
        db->conn().exec("INSERT INTO operation (f_c, op, num, code, valide, utilisateur, date_op) "
                        "VALUES ('C', 'F', 12, 0, 0, :u, now()), ('C', 'F', 13, 0, 1, :u, now())",
                        {{"u", User}});
        logIn({});
        for (const QString& cap : {QString("Vente Facture N° 12"), QString("Vente Facture N° 13")})
            w->PAGE_PR->Afficher(cap, [](QWidget* p) { return new QWidget(p); });
        QString asked;
        test::whenModal([&asked](QWidget* m) {
            auto* c = qobject_cast<shell::TF_Confirmer*>(m);
            asked = c ? c->Message1->text() : QString();
            QTest::mouseClick(c->Fermer, Qt::LeftButton);
        });
        QVERIFY(!w->PAGE_PR->requestClose(w->PAGE_PR->indexOfCaption("Vente Facture N° 12")));
        QCOMPARE(asked, QString("Fermer Vente Facture N° 12 . "));
        QVERIFY(w->PAGE_PR->requestClose(w->PAGE_PR->indexOfCaption("Vente Facture N° 13")));
        QCOMPARE(w->PAGE_PR->captions(), QStringList{"Vente Facture N° 12"});
    }

    void quitWithNoKeepsRunning() {
        logIn({});
        const int before = exits;
        test::whenModal([](QWidget* m) {
            auto* c = qobject_cast<shell::TF_Confirmer*>(m);
            QVERIFY(c);
            QCOMPARE(c->Message1->text(), QString("Êtes-vous sûr de quitter ? "));
            QTest::mouseClick(c->Fermer, Qt::LeftButton);
        });
        QTest::mouseClick(w->bouton("B_Quitter"), Qt::LeftButton);
        QCOMPARE(exits, before);
        QVERIFY(w->isVisible());
    }

    // "Archiver et Quitter " is offered only when a backup can be made.
    void archiveAndQuitOnlyWithABackup_data() {
        QTest::addColumn<bool>("backup");
        QTest::newRow("no backup") << false;
        QTest::newRow("backup") << true;
    }
    void archiveAndQuitOnlyWithABackup() {
        QFETCH(bool, backup);
        logIn({});
        // Without a data layer to back up with, nothing is offered.
        const auto handler = shell::TF_Confirmer::ArchiveHandler;
        shell::TF_Confirmer::ArchiveHandler = {};
        if (backup) shell::TF_Confirmer::ArchiveHandler = [] {};
        bool offered = !backup;
        test::whenModal([&offered](QWidget* m) {
            auto* c = qobject_cast<shell::TF_Confirmer*>(m);
            offered = c && c->SAVE1->isVisible();
            if (c) QTest::mouseClick(c->Fermer, Qt::LeftButton);
        });
        QTest::mouseClick(w->bouton("B_Quitter"), Qt::LeftButton);
        shell::TF_Confirmer::ArchiveHandler = handler;
        QCOMPARE(offered, backup);
    }

    void quitDeletesOnlyEmptyDocuments() {
        auto& c = db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('AUTRE', 0) ON CONFLICT DO NOTHING");
        c.exec("INSERT INTO operation (f_c, op, num, code, valide, utilisateur, date_op) VALUES "
               "('C', 'F', 101, 0, 0, :u, now()), ('C', 'A', 102, 0, 0, :u, now()), "
               "('C', 'F', 103, 0, 0, 'AUTRE', now()), ('C', 'C', 104, 0, 0, :u, now()), "
               "('F', 'F', 105, 0, 0, :u, now())",
               {{"u", User}});
        // A zero total is not enough: a document with a free line keeps its line.
        c.exec("INSERT INTO article (ref, designation) VALUES ('CADEAU', 'Porte-clés offert')");
        c.exec("INSERT INTO operation (f_c, op, num, code, valide, utilisateur, date_op) "
               "VALUES ('C', 'F', 106, 0, 0, :u, now())",
               {{"u", User}});
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente) "
               "VALUES ('C', 'F', 106, 1, 'CADEAU', 1, 0)");
        QCOMPARE(c.scalar("SELECT net_a_payer FROM operation WHERE num = 106").toDouble(), 0.0);
        logIn({});
        const int before = exits;
        test::whenModal([](QWidget* m) {
            QTest::mouseClick(qobject_cast<shell::TF_Confirmer*>(m)->Valider, Qt::LeftButton);
        });
        w->close();
        QCOMPARE(exits, before + 1);
        const QString left = c.scalar("SELECT string_agg(num::text, ',' ORDER BY num) FROM operation WHERE "
                                      "num BETWEEN 101 AND 106")
                                 .toString();
        QCOMPARE(left, QString("103,104,105,106"));
    }

    void defaultPictureIsFullSize() {
        db->conn().exec("UPDATE societe_parametres SET interface = NULL");
        logIn({});
        QCOMPARE(w->background->pixmap().size(), QSize(1600, 900));
    }

    // The setting said to apply after a restart does apply at the next login.
    void loginLoadsTheDecimalPlaces() {
        db->conn().exec("UPDATE societe_parametres SET nb_decimales = 4");
        data::setNbDecimales(2);
        logIn({});
        const int loaded = data::NbDecimales();
        db->conn().exec("UPDATE societe_parametres SET nb_decimales = 2");
        data::setNbDecimales(2);
        QCOMPARE(loaded, 4);
    }

    void quitRepairsAmountsAndDefaults() {
        auto& c = db->conn();
        c.exec("INSERT INTO operation (f_c, op, num, code, valide, utilisateur, date_op, mode_reglement) "
               "VALUES ('F', 'F', 701, 0, 0, :u, now(), 'Espèce')",
               {{"u", User}});
        c.exec("UPDATE operation SET versement = NULL, remise = NULL WHERE f_c = 'F' AND num = 701");
        c.exec("INSERT INTO article (ref, designation, qte_min, bloque) VALUES ('NUL701', NULL, NULL, 7)");
        logIn({});
        QCOMPARE(Data1->Test_Montants_Operation(), 1);
        QCOMPARE(Data1->Test_Article_Four_Cli(), 1);
        const int before = exits;
        test::whenModal([](QWidget* m) {
            QTest::mouseClick(qobject_cast<shell::TF_Confirmer*>(m)->Valider, Qt::LeftButton);
        });
        w->close();
        QCOMPARE(exits, before + 1);
        QCOMPARE(
            c.scalar("SELECT versement::text || '/' || remise::text || '/' || mode_reglement FROM operation "
                     "WHERE f_c = 'F' AND num = 701")
                .toString(),
            QString("0.0000/0.0000/Espece"));
        QCOMPARE(
            c.scalar(
                 "SELECT designation || '/' || qte_min::int || '/' || bloque || '/' || unite1 FROM article "
                 "WHERE ref = 'NUL701'")
                .toString(),
            QString("_/10/0/U"));
        QCOMPARE(Data1->Test_Montants_Operation(), 0);
        QCOMPARE(Data1->Test_Article_Four_Cli(), 0);
        c.exec("DELETE FROM operation WHERE f_c = 'F' AND num = 701");
        c.exec("DELETE FROM article WHERE ref = 'NUL701'");
    }

    void languageFlipsOpenScreens() {
        logIn({"B_Articles", "B_Rupture", "B_Changer_Utulisateur", "B_Utilisateur", "B_Changer_Mot_De_Passe",
               "B_Societe", "B_Parametres", "B_Send_Mail", "B_Inventaire", "B_Reglage_Rayon",
               "B_Articles_Vendu"});
        QTest::mouseClick(w->bouton("B_Articles"), Qt::LeftButton);
        QWidget* article = w->PAGE_PR->formAt(0);
        QTest::qWait(100); // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "principal_fr");
        QToolButton* ar = w->SelLangue->findChild<QToolButton*>("SelLangue_AR");
        QTest::mouseClick(ar, Qt::LeftButton);
        QCOMPARE(ui::CurrentLanguage(), QString("AR"));
        QVERIFY(ar->isChecked());
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(article->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->bouton("B_Articles")->text(), QString("السلع (F4)"));
        QCOMPARE(w->bouton("B_Quitter")->text(), QString("خروج"));
        QCOMPARE(w->dxRibbon1->tabText(0), QString("ملف"));
        QVERIFY(w->SERVER->text().contains("VENDEUR")); // data texts survive the translation
        QVERIFY(!w->Proverbe->text().isEmpty());
        // A screen opened now comes up in Arabic too.
        QTest::mouseClick(w->bouton("B_Rupture"), Qt::LeftButton);
        QCOMPARE(w->PAGE_PR->formAt(w->PAGE_PR->currentIndex())->layoutDirection(), Qt::RightToLeft);
        w->PAGE_PR->closeTabDirect(w->PAGE_PR->currentIndex());
        w->PAGE_PR->closeTabDirect(0);
        QTRY_COMPARE(w->Zone->currentWidget(), w->P_Principal);
        QTest::mouseClick(w->dxRibbon1->tabBar(), Qt::LeftButton, {},
                          w->dxRibbon1->tabBar()->tabRect(1).center());
        QTest::qWait(100); // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "principal_ar");

        QTest::mouseClick(w->SelLangue->findChild<QToolButton*>("SelLangue_FA"), Qt::LeftButton);
        QCOMPARE(w->bouton("B_Articles")->text(), QString("Articles (F4)\nالسلع (F4)"));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QTest::qWait(100); // lets the screen paint before the shot; nothing is checked
        test::screenshot(w.get(), "principal_fa");

        QTest::mouseClick(w->SelLangue->findChild<QToolButton*>("SelLangue_FR"), Qt::LeftButton);
        QCOMPARE(w->bouton("B_Articles")->text(), QString("Articles (F4)"));
        QCOMPARE(w->dxRibbon1->tabText(0), QString("Fichier"));
        QCOMPARE(w->layoutDirection(), Qt::LeftToRight);
    }

    void sayingsLineIsRemembered() {
        logIn({});
        QVERIFY(w->Proverbe->isVisible());
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w->Proverbe->isVisible());
        w.reset();
        logIn({});
        QVERIFY(!w->Proverbe->isVisible());
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w->Proverbe->isVisible());
    }
};

KORVEL_TEST_MAIN(TestPrincipal)
#include "tst_shell_principal.moc"
