#pragma once
// The counter sale: one open client invoice on the counter client at a time, filled
// by the article search or a barcode scanner, validated with F12, after which the
// next sale is ready at once. Lines enter and are checked by the editor's own
// rules (line entry plan, cell rules, line check) with the counter's policy.
#include "data/U_DATA_EV.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Recherche.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QStringList>
#include <QWidget>
#include <memory>

namespace korvel::db {
class DbError;
} // namespace korvel::db
namespace korvel::ui {
class ScannerInput;
} // namespace korvel::ui

namespace korvel::documents {

class TOperationRecherche;
class TPanneauArticles;
class TVenteComptoir;

class TF_Client_Comptoire : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Client_Comptoire(QWidget* parent = nullptr);
    ~TF_Client_Comptoire() override;

    static QString TabCaption() { return QStringLiteral("VENTE COMPTOIRE"); }

    QString F_C = QStringLiteral("C");
    QString Op = QStringLiteral("F");
    int Num = 0;
    int sh = 0;
    bool Code_Barre1 = false;
    bool FRetourQte = false;
    QString FMsgQte;
    QString FTablesDiff;

    // Header.
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* P_Saisie;
    QLabel* cxDBLabel2; // the shown number
    QLabel* L_Date_Op;
    QLabel* somme; // Net_a_payer, very large
    QPushButton* Valider;
    QPushButton* B_Imprimer_CF;
    QPushButton* B_Ticket;
    QPushButton* B_Fidelite_Vente;
    QCheckBox* Rapide2;
    // Lines and search.
    ui::Grid* G1; // view Operation_Lig1
    QTabWidget* secPC;
    QWidget* Vente;
    QWidget* Liste_Vente;
    QLineEdit* Recherche1;
    QCheckBox* Stock_Null;
    QCheckBox* Code_Barre;
    QLineEdit* Top_Ligne;
    ui::Grid* GG;    // view G_Article
    ui::Grid* G2;    // view G_Article_OR
    ui::Grid* G_Lot; // view G_Article_Lot
    // The article list's and the lines' menus; their items are also the views' actions,
    // so their shortcuts work from the grid.
    QMenu* GG_Menu;
    QMenu* G1_Menu;
    // List of the day's sales.
    ui::Grid* G_Operation_Grid; // view G_Operation
    QDateTimeEdit* D1;
    QDateTimeEdit* D2;
    QPushButton* OK;

    // Datasets (the header and the lines are the document session's).
    db::Dataset* Operation;
    db::Dataset* Operation_Lig;
    db::Dataset* Fournisseur_Client; // the counter client
    db::Dataset* Article;
    db::Dataset* Article_Lot;
    db::Dataset* Article_OR;
    db::Dataset* Operation_all;

    TDocumentSession* session() const { return m_session; }
    TOperationRecherche* recherche() const;
    // The sale is open and the search connection ready.
    bool pret() const;
    bool modeLots() const { return m_modeLots; }

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void FormDestroy();
    void ValiderClick();
    void B_Fidelite_VenteClick();
    void B_Imprimer_CFClick();
    void B_TicketClick();
    void OKClick();
    void G_OperationDblClick();
    void Recherche1PropertiesChange();
    void Recherche1KeyDown(int key);
    void Code_BarreClick();
    void Top_LigneChange();
    // The equivalents of the article list's current row, in the grid G2 when it shows.
    void OpenLinkedArticles();
    void StartSearch();
    void SearchByBarcode(const QString& text);
    // A code from the scanner, wherever the focus was: never a quantity nor a search text.
    void codeScanne(const QString& code);
    void G_ArticleDblClick();
    void G_Article_ORDblClick();
    void G_Article_LotDblClick();
    void Chargement_Article(const QString& Ref_, korvel::Money Prix_Achat_, const korvel::data::TPrixVente& P,
                            const QString& Rayon_, int Num_Facture_Achat_, korvel::Money Prix_Vente_);
    void Operation_Lig1QtePropertiesValidate(const QString& text);
    void Operation_Lig1Prix_VentePropertiesValidate(const QString& text);
    void D_OperationDataChange();
    void DeferredRefreshTick();
    // Lot mode follows the company's costing method, looked at again at each change of line.
    void Synchroniser_Lots();
    // Menus of the article list (…2) and of the lines (…1).
    void Commander1Click();
    void Commander2Click();
    void HistoriqueArticle1Click();
    void HistoriqueArticle2Click();
    void Historique1Click();
    void Historique2Click();
    void DernireEntree1Click();
    void DernireEntree2Click();
    void Photo1Click();
    void Photo2Click();
    void AjouterArticle1Click();
    void ModifierArticle1Click();
    void ModifierArticle2Click();
    void RechrcheSites1Click();
    void GOG21Click();
    void GG_MenuPopup();
    void MyPopup(const QString& caption);

signals:
    // The sale's lines or header were written (tests and the self-test wait on it).
    void venteChangee();
    // A new sale is the open one.
    void venteOuverte(int num);
    // Every scanned code has been looked up.
    void scansTermines();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // U_Client_Comptoire_Ui.cpp
    void buildEntete();
    void buildLignes();
    void buildOnglets();
    void buildRecherche(QWidget* page);
    void buildListe(QWidget* page);
    void buildMenus();
    // The main window's article and purchase-price side windows follow the grid entered.
    void lierFenetresLaterales(db::Dataset* ds, const QString& champQte);
    // The lot columns of the lines and the lot grid, shown in lot mode only.
    void montrerColonnesLot();

    // U_Client_Comptoire.cpp: the constructor's parts.
    void creerDonnees();
    void connecterGrilles();
    void creerMinuteries();
    void connecterBoutons();
    void connecterSession();
    void connecterRecherche();
    void afficherNiveauxPrix();
    void afficherNiveauClient();
    void ouvrirConnexionRecherche();
    // U_Client_Comptoire_Saisie.cpp: the checked quantity and price cells.
    void installerCellules();

    bool rechercheDisponible() const;
    qint64 topLignes() const; // the row limit typed, 0 when none
    void scanSuivant();
    void ouvrirVente(int num);
    void relire();
    void ouvrirListe();
    void restaurerDispositions();
    void ouvrirLotsArticle();
    void relireLignesLot();
    void ajouterArticle(db::Dataset* source, bool scan);
    void choisirLotAuto(const QString& ref);
    QString categorie() const;
    void focusQte();
    bool celluleEnEdition() const;
    void poster();
    void validerCellule(const QString& column, const QString& text, int sens);
    // A refused number is said naming its cell, which opens again; the line keeps its values.
    void refuserCellule(bool qte, const db::DbError& refus);
    // Writes the typed cell's line; false when the server refuses the number typed, said so.
    bool modifierLigneSaisie(const QVariantMap& valeurs, bool qte, const QString& text);
    void focusPrix(int row);

    db::Connection* m_c1;
    bool m_modeLots = false;
    bool m_lignesLots = false; // the lines' text is the lot mode's (per-lot stock)
    bool m_detruit = false;
    bool m_scan = false;      // a scanned code is being looked up or added
    bool m_ajoutScan = false; // the article being added comes from a scanned code
    ui::ScannerInput* m_scanner = nullptr;
    QStringList m_commandes; // references whose order is offered once the sale is validated
    void proposerCommandes();
    bool m_premiereRecherche = false;
    bool m_ouverture = false; // the sale's datasets are opening
    QString m_categorie;      // the counter client's, read before the sale opens
    QStringList m_scans;      // codes scanned, waiting their turn
    int m_qteValidateCount = 0;
    bool m_inQteValidate = false;
    TDocumentSession* m_session = nullptr;
    std::unique_ptr<TVerificationLignes> m_verification;
    std::unique_ptr<TVenteComptoir> m_vente;
    std::unique_ptr<TPanneauArticles> m_articles; // the article, lot and equivalent lists
    QTimer* FTopLigneTimer;
    data::TRechRefOR m_refOR;
    QTimer* FPostRefreshTimer;
    QMenu* m_sites = nullptr; // the search sites under "Rechercher sur Google"
};

} // namespace korvel::documents
