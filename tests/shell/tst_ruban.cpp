#include "ShellScreens.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "data/U_Secrets.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "shell/U_PRINCIPAL_Commandes.h"
#include "shell/U_Telecharger_Mise_a_Jour.h"
#include "tests/support/AppTestMain.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::shell::TF_PRINCIPAL;

namespace {

// Every row of the ribbon: tab, group, button, caption, and what a click does:
// "tab:Class:Caption", "modal:Class", "window:Class", "mode:Class:mode", "doc:FC",
// "nav:...", "quit", "picture", "file", "question:<start of the question asked>", or "none"
// (its screen is still to come).
struct Ligne {
    const char* tab;
    int group;
    const char* name;
    const char* caption;
    const char* action;
};
const Ligne Lignes[] = {
    {"Tab_Fichier", 1, "B_Quitter", "Quitter", "quit"},
    {"Tab_Fichier", 1, "B_Changer_Utulisateur", "Changer Utilisateur", "modal:TF_User"},
    {"Tab_Fichier", 2, "B_Utilisateur", "Utilisateur  ", "modal:TF_Utilisateur"},
    {"Tab_Fichier", 2, "B_Changer_Mot_De_Passe", "Changer Mot de Passe", "modal:TF_ch_pass"},
    {"Tab_Fichier", 3, "B_Send_Mail", "Envoi Mail", "modal:TF_Send_Mail"},
    {"Tab_Fichier", 3, "B_Envoi_SMS", "Envoi SMS", "window:TF_Send_SMS"},
    {"Tab_Fichier", 3, "B_Message_SMS", "Message SMS", "modal:TF_Message_SMS"},
    {"Tab_Fichier", 3, "B_Messagerie", "Envoi Messagerie", "modal:TF_Send_Messagerie"},
    {"Tab_Fichier", 4, "B_Societe", "Société", "modal:TF_Societe"},
    {"Tab_Fichier", 4, "B_Parametres", "Paramètres", "modal:TF_Parametres"},
    {"Tab_Articles", 1, "B_Articles", "Articles (F4)", "tab:TF_Article:Les Articles"},
    {"Tab_Articles", 1, "B_Ajouter_Article", "Ajouter Article (F5)", "nav:article"},
    {"Tab_Articles", 2, "B_Rupture", "Rupture", "tab:TF_Rupture:Rupture D'Article"},
    {"Tab_Articles", 2, "B_Articles_Vendu", "Articles Vendus", "modal:TF_Articles_Vendu"},
    {"Tab_Articles", 2, "B_Frequance_Vente", "Fréquence de Vente",
     "tab:TF_Frequance_Vente:Frequance de Vente"},
    {"Tab_Articles", 2, "B_Article_Non_Vendu", "Article Non Vendu",
     "tab:TF_Article_Non_Vendu:Article Non Vendu"},
    {"Tab_Articles", 2, "B_Listing_Arivages", "Listing Arrivages", "modal:TF_Listing_Arivage"},
    {"Tab_Articles", 3, "B_Historique_Modification_Article", "Historique Modification Article",
     "modal:TF_Historique_Modification_Article"},
    {"Tab_Articles", 3, "B_Reglage_Rayon", "Réglage Rayon", "tab:TF_Reglage_Rayon:Réglage Rayon"},
    {"Tab_Articles", 4, "B_Inventaire", "Inventaire", "tab:TF_Liste_Inventaire:Liste Inventaire"},
    {"Tab_Articles", 4, "B_Dephasage", "Déphasage", "modal:TF_Dephasage"},
    {"Tab_Production", 1, "B_N_Production", "Nouvelle production", "nav:production"},
    {"Tab_Production", 1, "B_Consulter_Production", "Consulter production",
     "tab:TF_Recherche_Production:Recherche production"},
    {"Tab_Production", 1, "B_Formule_Production", "Formule production", "modal:TF_Article_Production"},
    {"Tab_Production", 2, "B_Stocks", "Stock par lot", "tab:TF_Stocks:Stock par lot"},
    {"Tab_Production", 2, "B_Peremp", "Péremption", "modal:TF_peremp"},
    {"Tab_Production", 2, "B_Import_Tolvane", "Importer depuis tolvane", "modal:QInputDialog"},
    {"Tab_Fournisseurs", 1, "B_Fournisseurs", "Fournisseurs", "tab:TF_Fournisseur_Client:Les Fournisseurs F"},
    {"Tab_Fournisseurs", 1, "B_Ajouter_Fournisseur", "Ajouter (Ctrl+F2)", "nav:partner:F"},
    {"Tab_Fournisseurs", 2, "B_N_Fournisseur_F", "Nouvelle Facture (F6)", "doc:FF"},
    {"Tab_Fournisseurs", 2, "B_N_Fournisseur_A", "Nouvel Avoir (F7)", "doc:FA"},
    {"Tab_Fournisseurs", 2, "B_N_Fournisseur_V", "Nouveau Versement", "doc:FV"},
    {"Tab_Fournisseurs", 2, "B_N_Fournisseur_C", "Nouvelle Commande", "doc:FC"},
    {"Tab_Fournisseurs", 3, "B_Fournisseur_Article", "Fournisseur Article",
     "tab:TF_Fournisseur_Article:Fournisseur Articles"},
    {"Tab_Fournisseurs", 3, "B_Facture_Achat", "Factures Déclarées", "mode:TF_Facture_de_Routes:1"},
    {"Tab_Clients", 1, "B_Clients", "Client", "tab:TF_Fournisseur_Client:Les Clients      C"},
    {"Tab_Clients", 1, "B_Ajouter_Client", "Ajouter Client (Ctrl+F1)", "nav:partner:C"},
    {"Tab_Clients", 2, "", "", ""},
    {"Tab_Clients", 3, "B_N_Client_F", "Nouvelle Facture (F1)", "doc:CF"},
    {"Tab_Clients", 3, "B_N_Client_A", "Nouvel Avoir (F2)", "doc:CA"},
    {"Tab_Clients", 3, "B_N_Client_V", "Nouveau Versement", "doc:CV"},
    {"Tab_Clients", 3, "B_N_Client_C", "Nouvelle Commande (F3)", "doc:CC"},
    {"Tab_Clients", 3, "B_N_Client_P", "Nouvelle Proforma", "doc:CP"},
    {"Tab_Clients", 4, "B_Vente_Comptoire", "Vente Comptoir (F11)",
     "tab:TF_Client_Comptoire:VENTE COMPTOIRE"},
    {"Tab_Clients", 5, "B_Consultation", "Consultation", "tab:TF_Consultation:CONSULTATION"},
    {"Tab_Clients", 5, "B_Client_Retard_Credit", "Retard Crédit",
     "tab:TF_Client_Retard_Credit:Retard Crédit"},
    {"Tab_Clients", 5, "B_Reg_Qte_Dem", "Reg Qte Dem", "tab:TF_Qte_Dem_Supp_Qte_Stock:Reg Qte Dem"},
    {"Tab_Clients", 5, "B_Facture_de_Routes", "Facture de Routes", "mode:TF_Facture_de_Routes:0"},
    {"Tab_Clients", 5, "B_Commandes_Web", "Commandes Web", "tab:TF_Commandes_Web:Commandes Web"},
    {"Tab_Recherche", 1, "B_Recherche", "Recherche (F8)", "mode:TF_Recherche_Operation:0"},
    {"Tab_Recherche", 1, "B_Consulter_Par_Numero", "Recherche Par Numéro",
     "modal:TF_Recherche_Operation_Num"},
    {"Tab_Recherche", 1, "B_Historique", "Historique (Ctrl+H)", "tab:TF_Historique:Historique"},
    {"Tab_Recherche", 2, "B_Vente_Non_Livre", "Vente Non Livré (Ctrl+F3)", "modal:TF_Vente_Non_Livre"},
    {"Tab_Recherche", 3, "B_Recherche_Historique", "Recherche Historique",
     "tab:TF_Recherche_Historique:Recherche Historique"},
    {"Tab_Recherche", 3, "B_Jounales", "Journal", "modal:TF_Jounales"},
    {"Tab_Recherche", 3, "B_Client_Marque_Famille", "Client Marque", "modal:TF_Client_Marque_Famille"},
    {"Tab_Recherche", 3, "B_Fidelite", "Carte Fidélité", "modal:TF_Fidelite"},
    {"Tab_Tresorerie", 1, "B_Les_Comptes", "Les Comptes", "modal:TF_Comptes"},
    {"Tab_Tresorerie", 2, "", "", ""},
    {"Tab_Tresorerie", 3, "B_Encaisse_Decaisse", "Encaissement Décaissement",
     "modal:TF_Encaissement_decaissement"},
    {"Tab_Tresorerie", 3, "B_Benefice", "Bénéfice", "modal:TF_Benefice"},
    {"Tab_Tresorerie", 3, "B_Credit", "Crédit ", "modal:TF_Credit"},
    {"Tab_Etats", 1, "", "", ""},
    {"Tab_Etats", 2, "B_Liste_stocks", "Liste stocks", "tab:TF_Liste_stocks:Liste de stocks"},
    {"Tab_Etats", 2, "B_Etat_Achats", "État Achats", "mode:TF_Etat_Achats:0"},
    {"Tab_Etats", 2, "B_Etat_Consomation", "État de Consommation", "mode:TF_Etat_Achats:1"},
    {"ACTIONNAIRES", 1, "B_Client_Actinnaire", "Client Actionnaire", "modal:TF_Client_Actinner"},
    {"ACTIONNAIRES", 1, "B_Actionnaire", "Actionnaire", "modal:TF_Actionner"},
    {"STATS", 1, "B_Stat_Benefice", "Stat Bénéfice", "modal:TF_Stat_Benifice"},
    {"STATS", 1, "B_Satat_Mouvement_Article", "Stat Mouvement Article", "modal:TF_Satat_Mouvement_Article"},
    {"STATS", 1, "B_TOP_TAUX_CLIENT", "TOP TAUX Four/Cli", "modal:TF_TOP_TAUX_CLIENT"},
    {"STATS", 1, "B_Stat_Vente_Utulisateur", "Stat Vente Utilisateur", "modal:TF_Stat_Vente_Utulisateur"},
    {"STATS", 1, "B_Etat_Periodique", "État Périodique", "modal:TF_Etat_Periodique"},
    {"STATS", 1, "B_Stat_Vente_Jour", "Stat Vente Jour", "modal:TF_Stat_Vente_Jour"},
    {"ARCHIVE", 1, "B_Sauvgarger_Base", "Sauvegarder la Base", "modal:QFileDialog"},
    {"ARCHIVE", 1, "B_Restore_base", "Restaurer la base", "modal:TFicheChoix"},
    {"ARCHIVE", 1, "B_Repare_Base", "Réparer Base", "question:Réparer la base "},
    {"ARCHIVE", 1, "B_Restore_Imprission", "Restaurer l'Impression", "modal:TF_Restore_Imprission"},
    {"Tab_Options", 1, "B_Changer_Global", "Changer Global", "modal:TF_Changer_Article_Global"},
    {"Tab_Options", 1, "B_Sites_Recherche", "Table Sites Recherche", "modal:TF_Sites_Recherche"},
    {"Tab_Options", 1, "B_Marque", "Marques", "modal:TF_Marque"},
    {"Tab_Options", 1, "B_interface1", "Interface", "picture"},
    {"COMPTABILITE", 1, "B_Comptabilite", "COMPTABILITÉ", "mode:TF_Comptabilite:3"},
    {"ADMINISTRATEUR", 1, "B_COMPAROSON_TALVERIN", "COMPARISON FDB", "modal:TF_COMPAROSON_TALVERIN"},
    {"ADMINISTRATEUR", 1, "B_Transfert_BASE_TO_BASE", "Transfert BASE", "modal:TF_Transfert_BASE_TO_BASE"},
    {"ADMINISTRATEUR", 1, "B_Generate_Lang", " Générer Langue", "file"},
    {"Tab_Aide", 1, "", "", ""},
    {"Tab_Aide", 2, "B_Telecharger_Mise_a_Jour", "Mise à Jour", "window:TF_Telecharger_Mise_a_Jour"},
    {"Tab_Aide", 2, "B_Raccourcis", "Raccourcis clavier", "modal:TF_Raccourcis"},
    {"Tab_Aide", 2, "B_Apropos", "A Propos", "modal:TF_A_propos"},
    {"Tab_Aide", 2, "B_Guide", "Guide", "modal:TFicheGuide"},
};

// The buttons on no group, each opening one tab of the accounting screen.
const Ligne Compta[] = {
    {nullptr, 0, "B_Etat_stock", "ÉTAT STOCKS", "mode:TF_Comptabilite:0"},
    {nullptr, 0, "B_Etat_vente", "ÉTAT VENTES", "mode:TF_Comptabilite:1"},
    {nullptr, 0, "B_Etat_104", "ÉTAT DÉTAILLÉ DES CLIENTS (104)", "mode:TF_Comptabilite:2"},
    {nullptr, 0, "B_JOURNAL_FACTURES_VENTES", "JOURNAL DES FACTURES DE VENTES", "mode:TF_Comptabilite:3"},
    {nullptr, 0, "B_JOURNAL_FACTURES_ACHATS", "JOURNAL FACTURES ACHATS", "mode:TF_Comptabilite:4"},
    {nullptr, 0, "B_JOURNAL_AVOIR_VENTES", "JOURNAL AVOIRS VENTES", "mode:TF_Comptabilite:5"},
    {nullptr, 0, "B_JOURNAL_AVOIR_ACHATS", "JOURNAL AVOIRS ACHATS", "mode:TF_Comptabilite:6"},
    {nullptr, 0, "B_BALANCE_DES_STOCKS", "BALANCE DES STOCKS PAR ARTICLE", "mode:TF_Comptabilite:7"},
};

// The screens of the shell itself: they open whatever else is built.
const QStringList DuShell = {"TF_User",
                             "TF_Utilisateur",
                             "TF_ch_pass",
                             "TF_Societe",
                             "TF_Parametres",
                             "TF_Raccourcis",
                             "TF_A_propos",
                             "QFileDialog",
                             "QInputDialog",
                             "TFicheChoix",
                             "TFicheGuide",
                             "TF_Telecharger_Mise_a_Jour",
                             "TF_Transfert_BASE_TO_BASE"};

// Stand-ins for the screens of other folders, named after their class.
class Fausse : public QDialog {
public:
    Fausse(const QString& cls, QWidget* p) : QDialog(p) {
        setProperty("classe", cls);
        setObjectName(ui::formNameOfClass(cls));
        if (cls == "TF_Send_Mail")
            for (const char* n : {"From", "Password", "Body", "Port"}) {
                auto* e = new QLineEdit(this);
                e->setObjectName(n);
            }
        if (cls == "TF_Restore_Imprission") {
            auto* l = new QListWidget(this);
            l->setObjectName("CH");
        }
    }
};
class FausseOnglet : public QWidget {
public:
    FausseOnglet(const QString& cls, QWidget* p) : QWidget(p) { setProperty("classe", cls); }
};

QString classeDe(QWidget* w) {
    if (!w) return {};
    const QString c = w->property("classe").toString();
    return c.isEmpty() ? ui::formClassName(w) : c;
}

QStringList allRights() {
    QStringList r = data::TData1::tacheNames();
    r << "B_N_Production"
      << "B_Consulter_Production"
      << "B_Formule_Production"
      << "B_Stocks"
      << "B_Peremp"
      << "B_Import_Tolvane"
      << "B_Client_Marque_Famille"
      << "B_Fidelite";
    return r;
}

} // namespace

class TestRuban : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<TF_PRINCIPAL> w;
    QStringList calls;
    QString pictureFile;

    void logIn() {
        db->conn().exec("DELETE FROM utilisateur_tache WHERE utilisateur = 'Admin'");
        for (const QString& t : allRights())
            db->conn().exec(
                "INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES ('Admin', :t, 1)",
                {{"t", t}});
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}));
        w = std::make_unique<TF_PRINCIPAL>();
        shell::F_PRINCIPAL = w.get();
        w->LoggedIn = true;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Clicks a button and tells what came of it, in the words of the table.
    QString clic(const QString& name) {
        QString seen;
        calls.clear();
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [&seen] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                if (seen.isEmpty()) seen = "message:" + ui::messageText(box);
                if (!ui::answerMessageBox(box, QMessageBox::No)) ui::answerMessageBox(box, QMessageBox::Ok);
                return;
            }
            if (seen.isEmpty()) seen = "modal:" + classeDe(m);
            static_cast<QDialog*>(m)->reject();
        });
        t.start();
        QToolButton* b = w->bouton(name);
        if (!b) return "missing";
        b->click();
        t.stop();
        if (!calls.isEmpty() && (seen.isEmpty() || calls.first().startsWith("mode:TF_Facture_de_Routes")))
            return calls.first();
        if (!seen.isEmpty()) return seen;
        if (w->PAGE_PR->count() > 0) {
            const int i = w->PAGE_PR->currentIndex();
            const QString r = "tab:" + classeDe(w->PAGE_PR->formAt(i)) + ":" + w->PAGE_PR->tabText(i);
            while (w->PAGE_PR->count() > 0)
                w->PAGE_PR->closeTabDirect(0);
            return r;
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible() &&
                (!top->property("classe").toString().isEmpty() ||
                 qobject_cast<shell::TF_Telecharger_Mise_a_Jour*>(top))) {
                top->close();
                return "window:" + classeDe(top);
            }
        return "nothing";
    }

    // What a row should show: the screens of other folders say "not built" until registered.
    QString attendu(const Ligne& l, bool autres) {
        const QString a = l.action;
        const QString nonFait = "message:" + TF_PRINCIPAL::TexteNonDisponible();
        if (a == "none") return nonFait;
        if (a == "quit") return "modal:TF_Confirmer";
        if (a.startsWith("question:")) return "message:" + a.mid(9);
        if (a == "picture") return "picture";
        if (a == "file") return "file";
        const QString cls = a.section(':', 1, 1);
        if (!autres && !DuShell.contains(cls)) return nonFait;
        if (a.startsWith("doc:")) {
            const QString code = a.mid(4);
            return code.endsWith('V') ? "versement:" + code : "operation:" + code;
        }
        if (a.startsWith("nav:")) return a;
        return a;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(dir, true);
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        Data1 = new data::TData1(qApp);
        Data1->exitProcess = [](int) {};
        Data1->Server_zoli = "127.0.0.1";
        db->conn().exec("UPDATE societe_parametres SET menu_fixe = 1, solde_ttc = 0");
        QImage big(3200, 1000, QImage::Format_ARGB32);
        big.fill(QColor(200, 30, 30, 128));
        pictureFile = dir.filePath("interface.png");
        QVERIFY(big.save(pictureFile));
        TF_PRINCIPAL::choisirImage() = [this](QWidget*) {
            calls << "picture";
            return pictureFile;
        };
        QDir::setCurrent(dir.path());
        TF_PRINCIPAL::modeleIntegre() = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    }
    void cleanup() { w.reset(); }

    void theRibbonHoldsEveryRowOfTheTable() {
        logIn();
        QCOMPARE(int(std::size(Lignes)), 91);
        for (const Ligne& l : Lignes) {
            auto* g = w->dxRibbon1->findChild<ui::RibbonGroup*>(QString("%1_G%2").arg(l.tab).arg(l.group));
            QVERIFY2(g, qPrintable(QString("%1 %2").arg(l.tab).arg(l.group)));
            if (!*l.name) {
                QVERIFY2(g->findChildren<QToolButton*>().isEmpty(), qPrintable(g->objectName()));
                continue;
            }
            QToolButton* b = w->bouton(l.name);
            QVERIFY2(b, l.name);
            QCOMPARE(b->text(), QString::fromUtf8(l.caption));
            // The repair button is never shown; every other sits in its group.
            if (QString(l.name) != "B_Repare_Base") QVERIFY2(g->isAncestorOf(b), l.name);
        }
        for (const Ligne& l : Compta) {
            QToolButton* b = w->bouton(l.name);
            QVERIFY2(b, l.name);
            QCOMPARE(b->text(), QString::fromUtf8(l.caption));
            QVERIFY(!b->isVisibleTo(w.get()));
        }
    }

    // Before the screens of the other folders exist, their rows say so.
    void walkWithTheShellAlone() {
        logIn();
        for (const Ligne& l : Lignes) {
            if (!*l.name) continue;
            const QString expected = attendu(l, false);
            const QString got = clic(l.name);
            if (expected == "file") {
                // Written beside the site's language files, not into the current folder, and said so.
                const QString file = QDir(os::dataRoot()).filePath("FR.ini");
                QVERIFY(QFile::exists(file));
                QVERIFY(QDir(os::dataRoot()) != QDir::current());
                QVERIFY(!QFile::exists(QDir::current().filePath("FR.ini")));
                QCOMPARE(got, QString::fromUtf8("message:Modèle de langue écrit : ") +
                                  QDir::toNativeSeparators(file));
                continue;
            }
            if (QString(l.action).startsWith("question:"))
                QVERIFY2(got.startsWith(expected), qPrintable(got));
            else
                QCOMPARE(got, expected);
        }
        for (const Ligne& l : Compta)
            QCOMPARE(clic(l.name), attendu(l, false));
        QVERIFY(w->isVisible());
    }

    // With every screen registered, each row opens its own.
    void walkWithEveryScreen() {
        for (const Ligne& l : Lignes) {
            const QString a = l.action;
            const QString cls = a.section(':', 1, 1);
            if (!cls.startsWith("TF_") || DuShell.contains(cls) || ui::isFormClassRegistered(cls)) continue;
            if (a.startsWith("mode:")) {
                shell::registerOuvreurMode(cls, [this, cls](int mode, QWidget* owner) -> QWidget* {
                    calls << QString("mode:%1:%2").arg(cls).arg(mode);
                    return cls == "TF_Facture_de_Routes" ? new Fausse(cls, owner) : nullptr;
                });
                continue;
            }
            const bool onglet = a.startsWith("tab:");
            ui::registerFormClass(cls, [cls, onglet](QWidget* p) -> QWidget* {
                if (onglet) return new FausseOnglet(cls, p);
                return new Fausse(cls, p);
            });
        }
        shell::registerOuvreurMode("TF_Comptabilite", [this](int mode, QWidget*) -> QWidget* {
            calls << QString("mode:TF_Comptabilite:%1").arg(mode);
            return nullptr;
        });
        data::Navigation& nav = data::navigation();
        nav.ouvrirOperation = [this](const QString& f, const QString& o, int) {
            calls << "operation:" + f + o;
        };
        nav.appelVersement = [this](const QString& f, const QString& o, int) {
            calls << "versement:" + f + o;
        };
        nav.ajouterModifierArticle = [this](bool, const QString&, const QString&, const QString&,
                                            const QString&) { calls << "nav:article"; };
        nav.ajouterModifierFournisseurClient = [this](bool, const QString& fc, int) {
            calls << "nav:partner:" + fc;
        };
        nav.ouvrirProduction = [this](int) { calls << "nav:production"; };
        logIn();
        const int documents = db->conn().scalar("SELECT count(*) FROM operation").toInt();
        for (const Ligne& l : Lignes) {
            if (!*l.name || QString(l.action) == "file") continue;
            const QString got = clic(l.name);
            if (QString(l.action).startsWith("question:"))
                QVERIFY2(got.startsWith(attendu(l, true)), qPrintable(got));
            else
                QCOMPARE(got, attendu(l, true));
        }
        for (const Ligne& l : Compta)
            QCOMPARE(clic(l.name), attendu(l, true));
        // The nine new-document buttons made their documents.
        QCOMPARE(db->conn().scalar("SELECT count(*) FROM operation").toInt(), documents + 9);
        // The picture was stored as a JPEG of at most 1600 pixels.
        const QByteArray stored = db->conn().scalar("SELECT interface FROM societe_parametres").toByteArray();
        QImage back;
        QVERIFY(back.loadFromData(stored, "JPEG"));
        QCOMPARE(back.size(), QSize(1600, 500));
    }

    void counterSaleFollowsSoldeTtc_data() {
        QTest::addColumn<int>("solde");
        QTest::addColumn<QString>("result");
        QTest::newRow("SOLDE_TTC = 1") << 1 << "nothing";
        QTest::newRow("SOLDE_TTC = 0") << 0 << "tab:TF_Client_Comptoire:VENTE COMPTOIRE";
    }
    void counterSaleFollowsSoldeTtc() {
        QFETCH(int, solde);
        QFETCH(QString, result);
        db->conn().exec("UPDATE societe_parametres SET solde_ttc = :s", {{"s", solde}});
        logIn();
        QCOMPARE(clic("B_Vente_Comptoire"), result);
        // The F11 key does the same.
        QTest::keyClick(w.get(), Qt::Key_F11);
        QCOMPARE(w->PAGE_PR->count(), solde == 1 ? 0 : 1);
        db->conn().exec("UPDATE societe_parametres SET solde_ttc = 0");
    }

    void interfacePicture_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("wide") << QSize(3200, 1000) << QSize(1600, 500);
        QTest::newRow("tall") << QSize(901, 2403) << QSize(600, 1600);
        QTest::newRow("small") << QSize(640, 480) << QSize(640, 480);
        QTest::newRow("thin") << QSize(4000, 1) << QSize(1600, 1);
    }
    void interfacePicture() {
        QFETCH(QSize, source);
        QFETCH(QSize, stored);
        QImage src(source, QImage::Format_ARGB32);
        src.fill(Qt::transparent);
        const QByteArray jpeg = shell::ImageInterface(src);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QImage back;
        QVERIFY(back.loadFromData(jpeg, "JPEG"));
        QCOMPARE(back.size(), stored);
        // Transparent parts come out white.
        QVERIFY(qGray(back.pixel(0, 0)) > 245);
        QVERIFY(shell::ImageInterface(QImage()).isEmpty());
    }

    void mailWindowGetsTheAccountAndItsPassword() {
        db->conn().exec("UPDATE societe_parametres SET gmail_user = 'shop@example.org', port_email = 465, "
                        "gmail_password = :p",
                        {{"p", data::ChiffrerSecret("app-secret")}});
        logIn();
        QString from, pass, port;
        test::whenModal([&](QWidget* m) {
            from = m->findChild<QLineEdit*>("From")->text();
            pass = m->findChild<QLineEdit*>("Password")->text();
            port = m->findChild<QLineEdit*>("Port")->text();
            static_cast<QDialog*>(m)->reject();
        });
        w->bouton("B_Send_Mail")->click();
        QCOMPARE(from, QString("shop@example.org"));
        QCOMPARE(pass, QString("app-secret"));
        QCOMPARE(port, QString("465"));
    }

    void templateResetRebuildsTheCheckedOnes() {
        db->conn().exec("DELETE FROM sauvgarde_grid WHERE forme = 'Impression'");
        db->conn().exec("INSERT INTO sauvgarde_grid (forme, name_grid, configuration) VALUES "
                        "('Impression', 'R_A', 'ancien A'), ('Impression', 'R_B', 'ancien B')");
        TF_PRINCIPAL::modeleIntegre() = [](const QString& n) -> std::optional<QString> {
            if (n == "R_C") return std::nullopt;
            return "<integre " + n + ">";
        };
        logIn();
        QStringList said;
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, [&said] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                said << ui::messageText(box);
                ui::answerMessageBox(box, QMessageBox::Ok);
            } else if (m && m->isVisible()) {
                auto* l = m->findChild<QListWidget*>("CH");
                for (const char* n : {"R_A", "R_B", "R_C", "R_D"}) {
                    auto* it = new QListWidgetItem(n, l);
                    it->setCheckState(QString(n) == "R_B" ? Qt::Unchecked : Qt::Checked);
                }
                static_cast<QDialog*>(m)->accept();
            }
        });
        t.start();
        w->bouton("B_Restore_Imprission")->click();
        t.stop();
        auto conf = [this](const char* n) {
            return db->conn()
                .scalar(
                    "SELECT configuration FROM sauvgarde_grid WHERE forme = 'Impression' AND name_grid = :n",
                    {{"n", n}})
                .toString();
        };
        QCOMPARE(conf("R_A"), QString("<integre R_A>"));
        QCOMPARE(conf("R_B"), QString("ancien B"));
        QCOMPARE(conf("R_D"), QString("<integre R_D>"));
        QCOMPARE(said, QStringList{"Le modèle R_C n'a pas pu être reconstruit."});
    }
};

KORVEL_TEST_MAIN(TestRuban)
#include "tst_ruban.moc"
