// The editor's printing, conversions and commands on real widgets and the real
// server: the print dialog's choices of each kind, a delivery note refused over the
// credit limit, numbered tickets, a conversion opening the new document, "Supprimer
// Bon" closing its own tab, the search sites and the screens not built yet.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Fidelite_Lien.h"
#include "data/U_Impression_Module.h"
#include "data/U_Navigation.h"
#include "documents/Commandes.h"
#include "documents/Module.h"
#include "documents/U_Calcul_TTC.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabArea.h"
#include "printing/Module.h"
#include "shell/U_Confirmer.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ProgramLogin.h"
#include "tests/support/SurModal.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("VENDEUR");

QStringList items(QWidget* dlg) {
    return dlg->findChild<QObject*>("ss")->property("Items").toStringList();
}

} // namespace

class TestOperationCommandes : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    db::Connection& c() { return m_db->conn(); }

    void logIn() {
        test::logInProgram(*m_db, User, m_w);
        data::Creer_Module_Impression();
        QVERIFY(data::Data_Imprission_Lien());
    }

    int document(const QString& fc, const QString& op, int code = 1) {
        const int n =
            c().scalar("SELECT Insert_Operation(:f, :o, 'VENDEUR')", {{"f", fc}, {"o", op}}).toInt();
        c().exec("UPDATE Operation SET Code = :c WHERE F_C = :f AND Op = :o AND Num = :n",
                 {{"c", code}, {"f", fc}, {"o", op}, {"n", n}});
        return n;
    }

    void ligne(const QString& fc, const QString& op, int num, const QString& ref, const QString& qte,
               const QString& prix) {
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Prix_01, Stocker) VALUES (:f, :o, :n, 0, :r, CAST(:q AS numeric), 10, CAST(:p AS numeric), "
            "CAST(:p "
            "AS numeric), 0)",
            {{"f", fc}, {"o", op}, {"n", num}, {"r", ref}, {"q", qte}, {"p", prix}});
    }

    void validate(const QString& kind, int n) {
        data::ValiderDocument(c(), kind.left(1), kind.mid(1), n);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n",
                            {{"f", kind.left(1)}, {"o", kind.mid(1)}, {"n", n}})
                     .toInt(),
                 1);
    }

    static bool ready(TF_Operation* f) {
        for (db::Dataset* d :
             {f->Operation, f->Operation_Lig, f->Fournisseur_Client, f->Operation_Modification})
            if (!d->Active() || d->isExecuting()) return false;
        return f->rechercheDisponible() && !f->recherche()->searching() && !f->Article->isExecuting();
    }

    TF_Operation* open(const QString& fc, const QString& op, int num) {
        TF_Operation::Ouvrir(fc, op, num);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption(fc, op, num));
        if (i < 0) return nullptr;
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        if (!f || !QTest::qWaitFor([f] { return ready(f); }, 10000)) return nullptr;
        return f;
    }

    void setLotMode(bool on) {
        c().exec("UPDATE Societe_Parametres SET methode_prix_achat = :m",
                 {{"m", on ? QString("Lot") : QString("Dernier Prix")}});
        Data1->Societe_Parametres->Refresh();
    }

    // Clicks the button when the kind shows it, else the document menu's item.
    static void imprimer(TF_Operation* f) {
        if (f->Imprimer2->isVisibleTo(f) && f->Imprimer2->isEnabled())
            QTest::mouseClick(f->Imprimer2, Qt::LeftButton);
        else
            f->findChild<QAction*>("Imprimer")->trigger();
    }

    static void choisir(QWidget* dlg, int i) {
        auto* b = dlg->findChild<QRadioButton*>(QString("ss_%1").arg(i));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QCOMPARE(dlg->findChild<QObject*>("ss")->property("ItemIndex").toInt(), i);
        // To the preview rather than the printer.
        auto* direct = dlg->findChild<QCheckBox*>("Imprimer_Direct");
        if (direct->isChecked())
            QTest::mouseClick(direct, Qt::LeftButton, {}, QPoint(6, direct->height() / 2));
        QTest::mouseClick(dlg->findChild<QPushButton*>("Valider"), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        printing::registerModule();
    }

    // The rows every case starts from, written once into the program's own template.
    static void fixture(db::Connection& c) {
        test::addUser(c, User, [](const QString&) { return true; });
        c.exec("UPDATE societe_parametres SET menu_fixe = 1, nombre_prix = 4");
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie, Solde_Max) VALUES "
               "('C', 1, 'DUPONT SARL', 'Prix_01', 1000), ('F', 1, 'GROSSISTE NORD', NULL, 0)");
        c.exec("INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Code_Barre, Ref_OR, "
               "Qte_Vente_Max) VALUES ('A1', 'VIS 6MM', 'KORV', 100, 10, 15, '111', 'OR-9', 1000), ('A2', "
               "'BOULON', 'KORV', 50, 20, 30, '222', NULL, 1000)");
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(
            test::fixtureTemplate("commandes", test::schemaTemplate(), fixture));
        logIn();
    }

    void cleanup() {
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        QTest::qWait(1); // the closed tabs' posted events run before the window goes
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        ouvrirPageWeb() = [](const QUrl& u) { QDesktopServices::openUrl(u); };
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The print dialog offers the kind's layouts in order; lot mode adds the special invoice.
    void printChoices_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QString>("panel"); // shown for this kind
        const QStringList cf{
            "BL", "BL Sans Solde", "BL Son Ref", "Destockage", "Facture Route", "Bon de Commande", "Facture"};
        QTest::newRow("CF") << "CF" << false << cf << "";
        QTest::newRow("CF lots") << "CF" << true << (cf + QStringList{QString::fromUtf8("Facture Spéciale")})
                                 << "";
        QTest::newRow("CA") << "CA" << true << QStringList{"Avoir", "Destockage"} << "";
        QTest::newRow("CC") << "CC" << false << QStringList{"Commende Client"} << "";
        QTest::newRow("CP") << "CP" << false << QStringList{"PROFORMA"} << "PP";
        QTest::newRow("FF") << "FF" << false
                            << QStringList{"BL Fournisseur", "BL Fournisseur Son Ref", "Destockage",
                                           "Facture"}
                            << "";
        QTest::newRow("FA") << "FA" << false << QStringList{"Avoir Fournisseur"} << "";
        QTest::newRow("FC") << "FC" << false << QStringList{"Commande Fournisseur"}
                            << "PP_Imprimer_Prix_Achat";
    }
    void printChoices() {
        QFETCH(QString, kind);
        QFETCH(bool, lots);
        QFETCH(QStringList, wanted);
        QFETCH(QString, panel);
        setLotMode(lots);
        const int n = document(kind.left(1), kind.mid(1));
        // A document prints once validated; one without lines always validates.
        validate(kind, n);
        TF_Operation* f = open(kind.left(1), kind.mid(1), n);
        QVERIFY(f);
        QStringList shown;
        int index = -2;
        bool panelShown = false, moduleOpen = false;
        test::SurModal modal(test::SurModal::UneFoisParFenetre, [&](QWidget* w) {
            if (w->objectName() != "F_Imprimer") return false;
            shown = items(w);
            index = w->findChild<QObject*>("ss")->property("ItemIndex").toInt();
            if (!panel.isEmpty()) panelShown = w->findChild<QWidget*>(panel)->isVisibleTo(w);
            moduleOpen = data::Data_Imprission_Lien()->Operation()->Active();
            QTest::mouseClick(w->findChild<QPushButton*>("Fermer"), Qt::LeftButton);
            return true;
        });
        imprimer(f);
        QCOMPARE(shown, wanted);
        QVERIFY(moduleOpen);
        if (kind == "CP") QCOMPARE(index, 0);
        if (!panel.isEmpty()) QVERIFY(panelShown);
        QVERIFY(!data::Data_Imprission_Lien()->Operation()->Active());
        QVERIFY(!data::Data_Imprission_Lien()->Operation_Lig()->Active());
    }

    // What a choice prints: its template in the preview; "BL" over the credit limit prints nothing.
    void choicePrints_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("prix");   // of the one line, and the client's balance
        QTest::addColumn<QString>("modele"); // empty: refused
        QTest::newRow("BL sous la limite") << "CF" << 0 << "900"
                                           << "R_Client_F";
        QTest::newRow("BL au-dessus") << "CF" << 0 << "1000.01"
                                      << "";
        QTest::newRow("BL Sans Solde au-dessus") << "CF" << 1 << "1500"
                                                 << "";
        QTest::newRow("Facture au-dessus") << "CF" << 6 << "1500"
                                           << "R_Facture_Route";
        QTest::newRow("Destockage") << "CF" << 3 << "10"
                                    << "R_Client_Stockage";
        QTest::newRow("FF Facture") << "FF" << 3 << "10"
                                    << "R_Facture_Route";
        QTest::newRow("FF BL Fournisseur") << "FF" << 0 << "10"
                                           << "R_Fournisseur_F";
        QTest::newRow("CC") << "CC" << 0 << "10"
                            << "R_Client_C";
    }
    void choicePrints() {
        QFETCH(QString, kind);
        QFETCH(int, choice);
        QFETCH(QString, prix);
        QFETCH(QString, modele);
        const int n = document(kind.left(1), kind.mid(1));
        ligne(kind.left(1), kind.mid(1), n, "A1", "1", prix);
        setLotMode(false);
        validate(kind, n);
        TF_Operation* f = open(kind.left(1), kind.mid(1), n);
        QVERIFY(f);
        QString printed;
        test::BoxWatcher boxes;
        test::SurModal modal(test::SurModal::UneFoisParFenetre, [&](QWidget* w) {
            if (auto* pv = qobject_cast<report::ReportPreview*>(w)) {
                printed = Data1->Imprission_Name;
                pv->reject();
                return true;
            }
            if (w->objectName() == "F_Imprimer") {
                choisir(w, choice);
            }
            return false;
        });
        imprimer(f);
        QTRY_VERIFY_WITH_TIMEOUT(!printed.isEmpty() || boxes.count > 0, 10000);
        QCOMPARE(printed, modele);
        if (modele.isEmpty()) QCOMPARE(boxes.text, QString::fromUtf8("Solde Max Dépassé 1 000.00"));
    }

    // "Imprimer Ticket" with the count 3: tickets 1, 2 and 3 of 3, none left after.
    void numberedTickets() {
        setLotMode(false);
        const int n = document("C", "F");
        ligne("C", "F", n, "A1", "2", "15");
        validate("CF", n);
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        data::IData_Imprission* m = data::Data_Imprission_Lien();
        QStringList rows;
        QString printed;
        test::SurModal modal(test::SurModal::UneFoisParFenetre, [&](QWidget* w) {
            if (auto* pv = qobject_cast<report::ReportPreview*>(w)) {
                printed = Data1->Imprission_Name;
                db::Dataset* t = m->Client_Ticket();
                for (t->First(); !t->Eof(); t->Next())
                    rows << t->FieldByName("Num")->AsString() + "/" + t->FieldByName("Total_Num")->AsString();
                pv->reject();
                return true;
            }
            if (w->objectName() == "F_Nombre_Ticket") {
                auto* nbr = w->findChild<QLineEdit*>("Nbr");
                nbr->clear();
                QTest::keyClicks(nbr, "3");
                QTest::mouseClick(w->findChild<QPushButton*>("Valider"), Qt::LeftButton);
            }
            return false;
        });
        f->findChild<QAction*>("Imprimer_Ticket")->trigger();
        QCOMPARE(printed, QString("R_Client_Ticket"));
        QCOMPARE(rows, (QStringList{"1/3", "2/3", "3/3"}));
        QCOMPARE(m->Client_Ticket()->RecordCount(), 0);
        QVERIFY(!m->Operation()->Active());
    }

    // An order becomes the year's first invoice, in its own tab; the order's tab goes.
    void conversionOpensTheInvoice() {
        const int n = document("C", "C");
        ligne("C", "C", n, "A1", "2", "15");
        TF_Operation* f = open("C", "C", n);
        QVERIFY(f);
        const QString cc = TF_Operation::TabCaption("C", "C", n);
        f->findChild<QAction*>("TransfertVertVente1")->trigger();
        const QString cf = TF_Operation::TabCaption("C", "F", 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_w->PAGE_PR->indexOfCaption(cf) >= 0, 10000);
        QCOMPARE(m_w->PAGE_PR->indexOfCaption(cc), -1);
        QCOMPARE(
            c().scalar("SELECT Num_Annee::text || ' ' || Num_Fact || ' ' || (SELECT count(*) FROM "
                       "Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = 1) FROM Operation WHERE F_C = "
                       "'C' AND Op = 'F' AND Num = 1")
                .toString(),
            QString("1 %1/00001 1").arg(QDate::currentDate().year()));
    }

    // "Supprimer Bon" closes the editor's own tab even when another tab is active.
    void deleteClosesItsOwnTab() {
        const int a = document("C", "F");
        const int b = document("C", "F");
        TF_Operation* fa = open("C", "F", a);
        QVERIFY(fa);
        QVERIFY(open("C", "F", b));
        const QString ca = TF_Operation::TabCaption("C", "F", a), cb = TF_Operation::TabCaption("C", "F", b);
        QCOMPARE(m_w->PAGE_PR->tabText(m_w->PAGE_PR->currentIndex()), cb);
        QString question;
        test::SurModal modal(test::SurModal::UneFoisParFenetre, [&](QWidget* w) {
            auto* conf = qobject_cast<shell::TF_Confirmer*>(w);
            if (!conf) return false;
            question = conf->Message1->text();
            QTest::mouseClick(conf->Valider, Qt::LeftButton);
            return true;
        });
        fa->findChild<QAction*>("SupprimerBon1")->trigger();
        QCOMPARE(question, QString::fromUtf8("Êtes-vous sûr de Supprimer Le Bon ? "));
        QTRY_COMPARE(m_w->PAGE_PR->indexOfCaption(ca), -1);
        QVERIFY(m_w->PAGE_PR->indexOfCaption(cb) >= 0);
        QCOMPARE(c().scalar("SELECT string_agg(Num::text, ',') FROM Operation WHERE F_C = 'C' AND Op = 'F'")
                     .toString(),
                 QString::number(b));
    }

    void deleteRefusedWithPostedLine() {
        const int a = document("C", "F");
        ligne("C", "F", a, "A1", "1", "15");
        c().exec("UPDATE Operation_Lig SET Stocker = 1 WHERE Num = :n", {{"n", a}});
        TF_Operation* f = open("C", "F", a);
        QVERIFY(f);
        test::BoxWatcher boxes;
        f->findChild<QAction*>("SupprimerBon1")->trigger();
        QCOMPARE(boxes.text, QString("Produit Non Supprimer"));
        QVERIFY(m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption("C", "F", a)) >= 0);
        QCOMPARE(c().scalar("SELECT count(*) FROM Operation WHERE Num = :n", {{"n", a}}).toInt(), 1);
    }

    // The saved sites under the image search: the reference, then Ref_OR, percent-encoded.
    void searchSites() {
        c().exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration) VALUES ('Site', 'Catalogue', "
                 "'https://cat.example/find?ref=REF_RECHERCHER&x=ref_rechercher'), ('Site', 'Local', "
                 "'file:///tmp/REF_RECHERCHER')");
        const int n = document("C", "F");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        QVERIFY(f->Article->Locate("Ref", {"A1"}));
        QList<QUrl> pages;
        ouvrirPageWeb() = [&](const QUrl& u) { pages << u; };
        f->GG_Menu->popup(QPoint(10, 10));
        QMenu* sites = f->findChild<QMenu*>("RechrcheSites1_Sites");
        QVERIFY(sites);
        QStringList captions;
        for (QAction* a : sites->actions())
            captions << a->text();
        f->GG_Menu->hide();
        QCOMPARE(captions, (QStringList{"Catalogue", "Local"}));
        sites->actions().at(0)->trigger();
        QTRY_COMPARE(pages.size(), 2);
        QCOMPARE(pages[0].toString(QUrl::FullyEncoded), QString("https://cat.example/find?ref=A1&x=A1"));
        QCOMPARE(pages[1].toString(QUrl::FullyEncoded), QString("https://cat.example/find?ref=OR-9&x=OR-9"));
        sites->actions().at(1)->trigger();
        QTest::qWait(150);         // no page may open meanwhile
        QCOMPARE(pages.size(), 2); // never a file
        f->findChild<QAction*>("RechrcheSites1")->trigger();
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[2].toString(QUrl::FullyEncoded),
                 QString("https://www.google.com/search?q=A1&tbs=itp:photo&udm=2"));
    }

    // Every key the shortcut list promises for the document editor, and the purchase-price
    // key that works everywhere, pressed where the user presses it: each does what the
    // list says (a command whose screen is not in this program says so, naming it).
    void shortcutListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("effect");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("F12 Valider") << int(Qt::Key_F12) << 0 << "GG"
                                     << "valider";
        QTest::newRow("F10 Historique") << int(Qt::Key_F10) << 0 << "G1"
                                        << "ecran:TF_Historiquie_Article_FC";
        QTest::newRow("Echap") << int(Qt::Key_Escape) << 0 << "E_Versement"
                               << "recherche";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "GG"
                                << "stock_null";
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << ctrl << "GG"
                                << "equivalents";
        QTest::newRow("Ctrl+Entree") << int(Qt::Key_Return) << ctrl << "GG"
                                     << "g2";
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << "GG"
                                << "versement";
        QTest::newRow("Ctrl+Z articles") << int(Qt::Key_Z) << ctrl << "GG"
                                         << "ecran:TF_Commande_Fournisseur_Existe";
        QTest::newRow("Ctrl+Z lignes") << int(Qt::Key_Z) << ctrl << "G1"
                                       << "ecran:TF_Commande_Fournisseur_Existe";
        QTest::newRow("Ctrl+E articles") << int(Qt::Key_E) << ctrl << "GG"
                                         << "ecran:TF_Derniere_Entree";
        QTest::newRow("Ctrl+E lignes") << int(Qt::Key_E) << ctrl << "G1"
                                       << "ecran:TF_Derniere_Entree";
        QTest::newRow("Ctrl+P articles") << int(Qt::Key_P) << ctrl << "GG"
                                         << "ecran:TF_Info_Article";
        QTest::newRow("Ctrl+P lignes") << int(Qt::Key_P) << ctrl << "G1"
                                       << "ecran:TF_Info_Article";
        QTest::newRow("Ctrl+A articles") << int(Qt::Key_A) << ctrl << "GG"
                                         << "article:A1";
        QTest::newRow("Ctrl+A lignes") << int(Qt::Key_A) << ctrl << "G1"
                                       << "article:A2";
        QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl << "Recherche1"
                                << "calculateur";
        QTest::newRow("Ctrl+F articles") << int(Qt::Key_F) << ctrl << "GG"
                                         << "fidelite";
        QTest::newRow("Ctrl+F recherche") << int(Qt::Key_F) << ctrl << "Recherche1"
                                          << "fidelite";
        QTest::newRow("Ctrl+C avec le droit") << int(Qt::Key_C) << ctrl << "Recherche1"
                                              << "prix_achat:1";
        QTest::newRow("Ctrl+C sans le droit") << int(Qt::Key_C) << ctrl << "Recherche1"
                                              << "prix_achat:0";
    }
    void shortcutListKeys() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, focus);
        QFETCH(QString, effect);
        if (effect.startsWith("ecran:") && ui::isFormClassRegistered(effect.mid(6)))
            QSKIP("the screen exists now");
        const int n = document("C", "F");
        ligne("C", "F", n, "A2", "1", "30");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        QVERIFY(f->Article->Locate("Ref", {"A1"}));
        QCOMPARE(f->Operation_Lig->FieldByName("Ref")->AsString(), QString("A2"));
        // What the commands reach outside the editor, recorded.
        QStringList articles;
        int fidelite = 0;
        Data1->Ajouter_Modifier_Article1 = 1;
        const auto ancien = data::navigation().ajouterModifierArticle;
        const auto ancienneCarte = data::lienFidelite().showLoyaltySale;
        data::navigation().ajouterModifierArticle = [&](bool nouveau, const QString& ref, const QString&,
                                                        const QString&, const QString&) {
            articles << (nouveau ? QString("+") : QString()) + ref;
        };
        data::lienFidelite().showLoyaltySale = [&](int num, bool comptoir) {
            if (num == n && !comptoir) ++fidelite;
            return false;
        };
        auto retablir = qScopeGuard([ancien, ancienneCarte] {
            data::navigation().ajouterModifierArticle = ancien;
            data::lienFidelite().showLoyaltySale = ancienneCarte;
        });
        QDialog prix(m_w.get(), Qt::Tool);
        prix.setObjectName("F_Prix_ACHAT");
        Data1->Afficher_Prix_Achat = effect != "prix_achat:0";
        if (effect == "g2") f->G2->setVisible(true);

        QWidget* cible = focus == "GG"            ? f->GG->view()
                         : focus == "G1"          ? f->G1->view()
                         : focus == "E_Versement" ? static_cast<QWidget*>(f->E_Versement)
                                                  : f->Recherche1;
        if (focus == "E_Versement") f->secPC->setCurrentWidget(f->P_Versement);
        if (focus == "Recherche1") {
            f->Recherche1->setText("VIS");
            f->Recherche1->selectAll();
        }
        cible->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(cible->hasFocus());
        const bool stockNull = f->Stock_Null->isChecked();
        const bool g2 = f->G2->isVisible();
        QSignalSpy valider(f->Valider, &QPushButton::clicked);
        test::BoxWatcher boxes;
        // What a key opens on top is dismissed; the effect is what the test looks at.
        test::SurModal fermer(test::SurModal::UneFoisParFenetre, [](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w); d && !qobject_cast<QMessageBox*>(w)) d->reject();
            return false;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));

        if (effect == "valider") {
            QCOMPARE(valider.count(), 1);
        } else if (effect.startsWith("ecran:")) {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, MessageEcranAbsent(effect.mid(6)));
        } else if (effect.startsWith("article:")) {
            QCOMPARE(articles, QStringList{effect.mid(8)});
        } else if (effect == "recherche") {
            QCOMPARE(f->secPC->currentWidget(), f->P_ART);
            QTRY_VERIFY(f->Recherche1->hasFocus());
        } else if (effect == "stock_null") {
            QCOMPARE(f->Stock_Null->isChecked(), !stockNull);
        } else if (effect == "equivalents") {
            QCOMPARE(f->G2->isVisible(), !g2);
        } else if (effect == "g2") {
            QTRY_VERIFY(f->G2->view()->hasFocus());
        } else if (effect == "versement") {
            QCOMPARE(f->secPC->currentWidget(), f->P_Versement);
            QTRY_VERIFY(f->E_Versement->hasFocus());
        } else if (effect == "calculateur") {
            TF_Calcul_TTC* calc = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* x = qobject_cast<TF_Calcul_TTC*>(w)) calc = x;
            QVERIFY(calc);
            std::unique_ptr<QWidget> fermer(calc);
            QVERIFY(calc->isVisible());
            QCOMPARE(calc->D(), f->Operation);
        } else if (effect == "fidelite") {
            QCOMPARE(fidelite, 1);
        } else if (effect.startsWith("prix_achat:")) {
            const bool droit = effect.endsWith('1');
            QCOMPARE(prix.isVisible(), droit);
            // The key still copies the selected text.
            QCOMPARE(QApplication::clipboard()->text(), QString("VIS"));
            if (droit) {
                f->Recherche1->setFocus();
                QTRY_VERIFY(f->Recherche1->hasFocus());
                QTest::keyClick(f->Recherche1, Qt::Key_C, Qt::ControlModifier);
                QVERIFY(!prix.isVisible());
            }
        } else {
            QFAIL(qPrintable("unknown effect " + effect));
        }
        if (!effect.startsWith("ecran:") && effect != "valider") QCOMPARE(boxes.count, 0);
    }

    // Commands whose screens are not part of the program yet say so.
    void missingScreensSaySo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("screen");
        QTest::newRow("Historique") << "CF"
                                    << "Historique1"
                                    << "TF_Historiquie_Article_FC";
        QTest::newRow("Historique Article") << "CF"
                                            << "HistoriqueArticle2"
                                            << "TF_Article_Operation";
        QTest::newRow("Derniere Entree") << "CF"
                                         << "DernireEntree1"
                                         << "TF_Derniere_Entree";
        QTest::newRow("Client Commander") << "CC"
                                          << "ClientComonder1"
                                          << "TF_Commande_Demander";
        QTest::newRow("Commander") << "FF"
                                   << "Commander2"
                                   << "TF_Commande_Fournisseur_Existe";
    }
    void missingScreensSaySo() {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QString, screen);
        if (ui::isFormClassRegistered(screen)) QSKIP("the screen exists now");
        const int n = document(kind.left(1), kind.mid(1));
        ligne(kind.left(1), kind.mid(1), n, "A1", "1", "15");
        TF_Operation* f = open(kind.left(1), kind.mid(1), n);
        QVERIFY(f);
        QVERIFY(f->Article->Locate("Ref", {"A1"}));
        test::BoxWatcher boxes;
        f->findChild<QAction*>(action)->trigger();
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, MessageEcranAbsent(screen));
    }

    // The side windows' source follows the grid that takes the focus.
    void sideWindowsFollowTheFocus() {
        const int n = document("C", "F");
        ligne("C", "F", n, "A1", "1", "15");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        f->GG->view()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(f->sourceFenetresLaterales(), QString("Article"));
        f->G1->view()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(f->sourceFenetresLaterales(), QString("Lignes"));
        f->cxGrid1->view()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(f->sourceFenetresLaterales(), QString("Article_OR"));
        QCOMPARE(f->KindFormName(), QString("F_Client_F"));
        QCOMPARE(f->LinesFooterTotal("Qte"), Money::fromInt(1));
    }

    // The linked list follows the article list once it stops moving: one request for a burst.
    void linkedArticlesFollowTheList() {
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_01, Ref_OR, Qte_Vente_Max) VALUES ('A3', "
                 "'VIS 6MM INOX', 5, 18, 'OR-9', 1000), ('A4', 'VIS 6MM ZINC', 5, 18, 'OR-9', 1000)");
        Data1->G2_Ref_OR = true;
        const int n = document("C", "F");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        // The list the opening reads has come, and its linked list with it.
        auto* timer = f->findChild<QTimer*>("FArticleORTimer");
        QVERIFY(timer);
        QTRY_VERIFY_WITH_TIMEOUT(f->Article->Active() && !f->Article->isExecuting() && f->G2->dataset() &&
                                     !timer->isActive(),
                                 10000);
        QSignalSpy spy(f, &TF_Operation::linkedArticlesOpened);
        for (int i = 0; i < 3; ++i)
            for (int r = 1; r <= f->Article->RecordCount(); ++r)
                f->Article->setRecNo(r);
        QVERIFY(f->Article->Locate("Ref", {"A1"}));
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QTest::qWait(300); // no second request may go meanwhile
        QCOMPARE(spy.count(), 1);
        db::Dataset* lies = f->G2->dataset();
        QVERIFY(lies);
        QVERIFY(lies->Active());
        QStringList refs;
        for (lies->First(); !lies->Eof(); lies->Next())
            refs << lies->FieldByName("Ref")->AsString();
        refs.sort();
        QCOMPARE(refs, (QStringList{"A1", "A3", "A4"}));
        Data1->G2_Ref_OR = false;
    }

    // "Charger Auto" fills up to the calculator's amount and always ends.
    void automaticFilling_data() {
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("message");
        QTest::newRow("atteint") << "200" << QString::fromUtf8("Terminé.");
        QTest::newRow("stock epuise")
            << "1000000" << QString::fromUtf8("Aucun article ne peut plus être ajouté.");
    }
    void automaticFilling() {
        QFETCH(QString, cible);
        QFETCH(QString, message);
        setLotMode(false);
        const int n = document("C", "F");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        // The calculator of the document ("Calculateur"): what is left to fill before tax.
        f->findChild<QAction*>("Caluculateur1")->trigger();
        TF_Calcul_TTC* calc = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<TF_Calcul_TTC*>(w)) calc = x;
        QVERIFY(calc && calc->isVisible());
        QCOMPARE(calc->D(), f->Operation);
        struct Fermer {
            QWidget* w;
            ~Fermer() { delete w; }
        } fermer{calc};
        calc->Montant->clear();
        QTest::keyClicks(calc->Montant, cible);
        QTest::mouseClick(calc->B_Calcul, Qt::LeftButton);
        QCOMPARE(calc->restHT(), Money::parse(cible));
        test::BoxWatcher boxes;
        QVERIFY(f->B_Calcul_F->isVisibleTo(f));
        QTest::mouseClick(f->B_Calcul_F, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.count, 1, 20000);
        QCOMPARE(boxes.text, message);
        const Money total =
            Money::fromVariant(c().scalar("SELECT coalesce(sum(Qte * Prix_Vente), 0) FROM Operation_Lig "
                                          "WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                                          {{"n", n}}));
        QVERIFY(total <= Money::parse(cible));
        QVERIFY(total > Money());
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Operation_Lig WHERE Num = :n AND Qte <= 0", {{"n", n}}).toInt(),
            0);
        // Never more than the stock of an article.
        QCOMPARE(
            c().scalar(
                   "SELECT count(*) FROM Operation_Lig l JOIN Article a ON a.Ref = l.Ref WHERE l.Num = :n "
                   "AND l.Qte > a.Qte",
                   {{"n", n}})
                .toInt(),
            0);
    }

    void automaticFillingNeedsAClient() {
        const int n = document("C", "F", 0);
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        test::BoxWatcher boxes;
        // Through the event loop, whose error boundary ends the refused action.
        QMetaObject::invokeMethod(f, "B_Calcul_FClick", Qt::QueuedConnection);
        QTRY_COMPARE(boxes.text, QString("Charger le Client"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Operation_Lig WHERE Num = :n", {{"n", n}}).toInt(), 0);
    }

    // A scanned article in lot mode takes the first lot still available on this document.
    void scanTakesTheFirstAvailableLot() {
        setLotMode(true);
        c().exec(
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Code_Barre, Qte_Vente_Max) "
            "VALUES ('L9', 'SIROP', 0, 4, 9, '999', 1000)");
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                 "('L9', 'L2', '2025-06-01', 4, 0, 5), ('L9', 'L1', '2025-01-01', 4, 0, 1)");
        c().exec("UPDATE Article SET Qte = 6 WHERE Ref = 'L9'");
        const int n = document("C", "F");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        QVERIFY(f->G_Lot->isVisibleTo(f));
        f->Code_Barre->setFocus();
        QTest::keyClick(f->Code_Barre, Qt::Key_Space);
        QVERIFY(f->Code_Barre1);
        QTRY_VERIFY(f->Recherche1->hasFocus());
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(f->Recherche1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f->Recherche1, "999");
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
            QTRY_VERIFY(!f->recherche()->searching() && !f->Article->isExecuting());
            QTRY_COMPARE(f->Recherche1->text(), QString());
        }
        QTRY_COMPARE(c().scalar("SELECT string_agg(N_Lot || ':' || Qte::int, ' ' ORDER BY Peremp) FROM "
                                "Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                                {{"n", n}})
                         .toString(),
                     QString("L1:1 L2:1"));
    }

    // In lot mode a sale takes the price the lot holds at the client's level when prices
    // are held per lot (a level the lot leaves empty follows the article); otherwise the
    // article's price.
    void saleTakesTheLotPrice_data() {
        QTest::addColumn<int>("parLot");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("prix par lot") << 1 << "77.0000 77.0000 25.0000";
        QTest::newRow("prix de l'article") << 0 << "15.0000 15.0000 25.0000";
    }
    void saleTakesTheLotPrice() {
        QFETCH(int, parLot);
        QFETCH(QString, attendu);
        c().exec("UPDATE Article SET Prix_02 = 25 WHERE Ref = 'A1'");
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte, Prix_01) VALUES "
                 "('A1', 'L1', '2030-01-01', 10, 0, 100, 77)");
        c().exec("UPDATE Societe_Parametres SET PRIX_VENTE_PAR_LOT = :p", {{"p", parLot}});
        setLotMode(true);
        const int n = document("C", "F");
        TF_Operation* f = open("C", "F", n);
        QVERIFY(f);
        f->Code_Barre->setFocus();
        QTest::keyClick(f->Code_Barre, Qt::Key_Space);
        QVERIFY(f->Code_Barre1);
        QTRY_VERIFY(f->Recherche1->hasFocus());
        QTest::keyClicks(f->Recherche1, "111");
        QTest::keyClick(f->Recherche1, Qt::Key_Return);
        QTRY_COMPARE(c().scalar("SELECT string_agg(Prix_Vente || ' ' || Prix_01 || ' ' || Prix_02, ',') FROM "
                                "Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n AND Ref = 'A1'",
                                {{"n", n}})
                         .toString(),
                     attendu);
    }

    // A return line names its origin invoice and takes its lot, so that it validates.
    void returnLineNamesItsInvoice() {
        setLotMode(false);
        const int cf = document("C", "F");
        ligne("C", "F", cf, "A1", "3", "15");
        data::ValiderDocument(c(), "C", "F", cf);
        const int ca = document("C", "A");
        TF_Operation* f = open("C", "A", ca);
        QVERIFY(f);
        f->Recherche1->setFocus();
        QTest::keyClicks(f->Recherche1, "VIS");
        QTRY_VERIFY_WITH_TIMEOUT(!f->recherche()->searching() && !f->Article->isExecuting() &&
                                     f->Article->Active() && f->Article->Locate("Ref", {"A1"}),
                                 10000);
        f->GG->view()->setFocus();
        QTest::keyClick(f->GG->view(), Qt::Key_Return);
        QTRY_COMPARE(
            c().scalar("SELECT string_agg(Ref || ':' || Num_Achat_Vente, ' ') FROM Operation_Lig WHERE "
                       "F_C = 'C' AND Op = 'A' AND Num = :n",
                       {{"n", ca}})
                .toString(),
            QString("A1:%1").arg(cf));
        // The quantity cell the new line opened is left without a change.
        if (QWidget* e = QApplication::focusWidget(); e && e->objectName().endsWith("_Editeur"))
            QTest::keyClick(e, Qt::Key_Escape);
        c().exec("UPDATE Operation_Lig SET Qte = 1 WHERE F_C = 'C' AND Op = 'A' AND Num = :n", {{"n", ca}});
        data::ValiderDocument(c(), "C", "A", ca);
        QCOMPARE(
            c().scalar("SELECT Valide FROM Operation WHERE F_C = 'C' AND Op = 'A' AND Num = :n", {{"n", ca}})
                .toInt(),
            1);
    }
};

KORVEL_TEST_MAIN(TestOperationCommandes)
#include "tst_operation_commandes.moc"
