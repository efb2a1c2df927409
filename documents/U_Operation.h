#pragma once
// The one editor of the seven document kinds (TF_Operation): sale invoices,
// returns, orders and proformas, purchases, supplier returns and supplier orders.
// It opens as a tab of the main window captioned by the kind's prefix and the
// document's number; the kind is fixed at construction, and the kind's settings
// turn the one form into that kind's screen.
#include "data/U_DATA_EV.h"
#include "data/U_Data1_Prix.h"
#include "documents/DocKind.h"
#include "documents/DocLine.h"
#include "documents/Lots.h"
#include "documents/Totals.h"
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace korvel::ui {
class SplitterBar;
} // namespace korvel::ui

namespace korvel::documents {

class TOperationRecherche;
class TPanneauArticles;
class TDocumentSession;
class TVerificationLignes;
enum class TSourceLigne;

class TF_Operation : public QWidget, public data::IRefreshable {
    Q_OBJECT
    Q_PROPERTY(QString TranslationSection READ TranslationSection)
public:
    explicit TF_Operation(QWidget* parent = nullptr);
    ~TF_Operation() override;

    // Class methods: the kind of a code, the tab caption of a document, opening one.
    static TOpMode ModeOf(const QString& AF_C, const QString& AOp);
    static QString TabCaption(const QString& AF_C, const QString& AOp, int ANum);
    static void Ouvrir(const QString& AF_C, const QString& AOp, int ANum);
    static void PrepareMode(const QString& AF_C, const QString& AOp);
    // Whether a kind is waiting for the next construction (tests read it).
    static bool modePending();

    QString TranslationSection() const;
    TOpMode opMode() const { return FOpMode; }

    // Public fields
    Money Versemeny55;
    int sh = 0;
    QString F_C, Op;
    int Num = 0;
    bool Code_Barre1 = false;
    bool VVV = false;

    // Datasets (on Data1.C1; the article list on the search connection)
    db::Dataset* Operation;
    db::Dataset* Operation_Lig;
    db::Dataset* Fournisseur_Client;
    db::Dataset* Article;
    db::Dataset* Article_Lot;
    db::Dataset* Operation_Modification;
    db::Dataset* mode_reglement;

    // Top bar
    QFrame* UpperPanel;
    QPushButton* Valider;
    QPushButton* B_Fidelite_Vente = nullptr; // CF only
    QPushButton* Recherche;
    QPushButton* B_SAISIE_AUTO;
    QCheckBox* Rapide2;
    QLabel* ADRESSE;
    QLabel* TEL;
    QLabel* Label13;
    QLabel* L_Total_Dette;
    QLabel* cxDBLabel6;
    QLabel* Panel5;

    // Header
    QFrame* P_Operation;
    QWidget* P_1;
    QDateTimeEdit* Date_Op1;
    QLabel* cxDBLabel4; // "N°"
    QLabel* cxDBLabel3; // the number
    QLabel* cxDBLabel2;
    QComboBox* Nom1;
    QLabel* E_Dernier_Visite;
    QPushButton* B_Calcul_F;
    QPushButton* B_Calcul_C;
    QPushButton* Button1;
    QLineEdit* N_Fact1;
    QCheckBox* cxDBCheckBox1;
    QWidget* Affiche_Benefice; // the profit item: caption L_Benefice, value E_Benefice
    QLabel* E_Benefice;
    QLabel* somme;

    // Lines and the supplier-order grid
    QSplitter* P_Lignes;
    ui::Grid* G1;
    ui::Grid* cxGrid1;

    // Bottom page control
    QTabWidget* secPC;
    QWidget* P_Historque;
    QWidget* P_Versement;
    QWidget* P_ART;
    ui::Grid* G_Operation_ModificationGrid;

    // Payment panel
    QWidget* Panel2;
    QWidget* P_V;
    QTabWidget* PPP2;
    QLineEdit* E_Net_a_payer;
    QLineEdit* E_Versement;
    QLineEdit* E_Remise;
    QLineEdit* E_Ancien_Solde;
    QLineEdit* E_Total_G;
    QLineEdit* C_Nouveau_Solde1;
    QComboBox* Mode_Reglement_;
    QLineEdit* Taux_Remise;
    QLineEdit* N_Cheque;
    QLineEdit* Observation;
    QLineEdit* AAA;
    QLineEdit* AAAA;
    QCheckBox* Livre;
    QPushButton* B_Sauvgarder;
    QPushButton* Imprimer2;
    QPushButton* B_Ticket;
    QLabel* dxLayoutItem11; // "Versement", clickable
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label16;
    QLabel* Label17;
    QLineEdit* C_HT;
    QLineEdit* C_Remise;
    QLineEdit* C_TVA;
    QLineEdit* C_Timbre;
    QLineEdit* C_TTC;

    // Articles page
    QWidget* P_Saisie;
    QLineEdit* Recherche1;
    QLabel* Label7;
    QLineEdit* Top_Ligne;
    QCheckBox* Stock_Null;
    QCheckBox* Code_Barre;
    QCheckBox* CH_Prix;
    QLabel* Label3;
    QLineEdit* cxDBCurrencyEdit1;
    QLabel* L_Prix_Moy;
    QLineEdit* Prix_Moy;
    QSplitter* P_Articles;
    ui::Grid* GG;
    ui::Grid* G2;
    ui::Grid* G_Lot;

    // Menus
    QMenu* PopupMenu1;
    QMenu* G1_Menu;
    QMenu* GG_Menu;
    QMenu* GX_Menu_OM;
    QMenu* GX_Menu_OR;
    QMenu* GX_Menu_ORC;

    // Puts one article on the document (every line enters through here).
    void Chargement_Article(const QString& Ref_, Money Prix_Achat_, const data::TPrixVente& P,
                            const QString& Rayon_, int Num_Facture_Achat_, Money Prix_Vente_);

    TDocumentSession* session() const { return m_session; }

    // The search of the article list (runs without blocking the screen).
    TOperationRecherche* recherche() const;
    // The typing in Recherche1 waiting for its search.
    ui::SearchBinding* saisieRecherche() const;
    // Its connection is open.
    bool rechercheDisponible() const;

    void RefreshFor(const QString& ATable) override;

    // Named components of every kind: widgets, grid columns, menu entries, datasets.
    QObject* component(const QString& name) const;

public slots:
    // Validation, life cycle, keys, state display and change notifications
    // (U_Operation_Validation.cpp, U_Operation_Cycle.cpp).
    void ValiderClick();
    // Loyalty of a sale invoice (U_Operation_Fidelite.cpp).
    void Placer_Bouton_Fidelite();
    void B_Fidelite_VenteClick();
    void D_OperationDataChange();
    void DeferredRefreshTick();
    void RefreshLines();
    void Refresh1Click();
    void ApplyPartnerPriceLevel();
    void OperationAfterPost();
    // The whole days since the partner's last validated document.
    void D_Dernier_VisiteDataChange();
    // The side panel at the golden section, on its Articles page.
    void Button1Click();
    // "Bénéfice": shows or hides the profit of the document.
    void Bnfice1Click();
    // Ctrl+V / Shift+Insert in the partner box: true when the paste was the box's own.
    bool Nom1Coller(const QString& texte);
    // The tables waiting for the cell being typed to be left.
    QString tablesDifferees() const { return FTablesDiff; }
    void FormShow();
    // Article search
    void Recherche1PropertiesChange();
    void Code_BarreClick();
    void StartSearch();
    void SearchByBarcodeEnter();
    // Line entry
    void G_ArticleDblClick();
    void Charger();
    void G_Article_LotDblClick();
    // Header and payment
    void Nom1Exit();
    void Taux_RemisePropertiesValidate();
    // The current line's purchase price validated with `valeur`, as if typed in its cell.
    void Operation_Lig2Prix_AchatPropertiesValidate(const QString& valeur);
    void E_RemiseExit();
    void E_VersementExit();
    void N_ChequeExit();
    void ObservationExit();
    void B_SauvgarderClick();
    void Mode_Reglement_PropertiesChange();
    void E_Net_a_payerPropertiesChange();
    void D_OperationStateChange();
    // Layouts of the secondary grids
    void SauvgarderGrid_OMClick();
    void RestorGrid_OMClick();
    void SauvgarderGrid_ORClick();
    void RestorGrid_ORClick();
    void SauvgarderGrid_ORCClick();
    void RestorGrid_ORCClick();
    void UpdateLotVisibility();

signals:
    // A line was written and the header read again (tests and the totals wait for it).
    void lignesChanged();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class TDialogueEditeur;
    void initCycle();
    void droitsAffichage();
    void FormDestroy();
    void keyPressEvent(QKeyEvent* e) override;
    bool celluleEnEdition() const;
    bool partenaireActif() const;
    void partenaireQuitte();
    void rafraichirRequete(const QString& nom);
    QTimer* FPostRefreshTimer = nullptr;
    QString FTablesDiff;
    bool FRefreshOperationDiffere = false;
    bool m_lignesRelues = false;
    bool m_detruit = false;
    QVariant m_codeNiveau;
    // One build function per panel (U_Operation_Ui.cpp).
    void buildUpperPanel();
    void buildEntete();
    void buildLignes();
    void buildBas();
    void placerEntete();
    void buildVersement(QWidget* page);
    void buildVersementBL();
    void buildFacturation();
    void buildArticles(QWidget* page);
    void buildSaisie(QWidget* page);
    QWidget* buildPhotos(QWidget* page);
    void buildGrilleArticles(QWidget* page);
    void buildGrillesLiees();
    void buildMenus();
    void buildDatasets();
    void registerComponent(QObject* o);

    // The constructor's parts.
    void connecterBoutons();
    void connecterPartenaires();
    void connecterDispositions();
    void connecterRecherche();
    void installerCellules(); // U_Operation_Saisie.cpp
    void regrouperEntete();
    // U_Operation_Entete.cpp: the payment box left, the search box's keys.
    bool sortieChamp(QObject* o);
    std::optional<bool> toucheRecherche(int key, bool entree);
    static inline const QString kL = QStringLiteral("Operation_Lig1");

    void ApplyMode();
    void SetupLots();
    void ProprietesDuType();
    void FitTitlePanel();
    // FF, FC: the price levels after the fourth, in use or not, in the lines.
    void Placer_Prix_Plus();
    static TOpMode ModeFromActivePage();

    void ouvrirDocument();
    void afficherEntete();
    void relireEntete();
    void focusQuantite();
    void validerCellule(const QString& column, const QString& text, const DocLine& editee);
    void ligneEcrite();
    // The article list's current row bought: its purchase price, no sale price.
    void chargerAchat();
    static bool lireModeLots();
    bool celluleVerifiee(const QString& column) const;
    void ecrireEntete(const QString& field, const QString& text);
    void montantSaisi(QLineEdit* box, const QString& field);
    HeaderFigures figures() const;
    // The figures with the discount the box shows, saved or not.
    HeaderFigures figuresAffichees() const;
    QString categorie() const;
    void grilleLayout(ui::Grid* g, bool sauver, bool original);
    bool lotGridWanted() const;

    TOpMode FOpMode;
    bool m_shown = false;
    bool m_inEntete = false;
    bool m_modeLots = false;
    bool m_lotsVus = false; // the lot columns shown, while the method stays "Lot"
    bool m_premiereRecherche = false;
    int m_qteValidateCount = 0;
    bool m_inQteValidate = false;
    TDocumentSession* m_session = nullptr;
    std::unique_ptr<TVerificationLignes> m_verification;
    TSourceLigne m_source;
    QHash<QString, QPointer<QObject>> m_components;
    std::unique_ptr<TPanneauArticles> m_articles; // the article list, its lots and the search
    QPointer<ui::SplitterBar> FSepLot;
    // ---- Printing, conversions and numbering, commands and side windows ----
public:
    // The side windows' data source follows the grid with the focus ("Lignes", "Article_OR",
    // "Article"); empty before any grid had it.
    QString sourceFenetresLaterales() const { return m_sourceLaterale; }
    // The kind's form name under which its grid layouts are stored.
    QString KindFormName() const;
    // The footer sum of a numeric field over the lines.
    Money LinesFooterTotal(const QString& field) const;

public slots:
    // Printing
    void ImprimerClick();
    void RechercheClick();
    void Imprimer_BLClick();
    void Imprimer_BL_CF_NSClick();
    void Imprimer_BL_Son_RefClick();
    void Imprimer_DestockageClick();
    void Imprimer_Facture_RouteClick();
    void Imprimer_FactureClick();
    void Imprimer_Facture_Son_RefClick();
    void Ticket_CommandClick();
    void Imprimer_TicketClick();
    void Imprimer_Ticket_Avec_SoldeClick();
    void Imprimer_Ticket_Sans_SoldeClick();
    void B_TicketClick();
    void ImprimerCodeBarre1Click();
    void ImprimerCodeBarreG1Click();
    void ImprimerCodeBarre2Click();
    void ImprimerCodeBarreG2Click();
    void Imprimer_roul_CodeBarre1Click();
    void ImprimerCodeBarreGClick();
    // Conversions and numbering
    void TransfertVertProforma1Click();
    void TransfertVertVente1Click();
    void TransfertAchat1Click();
    void Facture1Click();
    void Facture_ManquantClick();
    // Commands and side windows
    void G1Enter();
    void cxGrid1Enter();
    void G2Enter();
    void GGEnter();
    void G1Exit();
    void GOG21Click();
    void Photo1Click();
    void Photo2Click();
    void Photo11Click();
    void Caluculateur1Click();
    void Historique1Click();
    void Historique2Click();
    void HistoriqueArticle1Click();
    void HistoriqueArticle2Click();
    void DernireEntree1Click();
    void DernireEntree2Click();
    void Commander1Click();
    void Commander2Click();
    void ClientComonder1Click();
    void AjouterArticle1Click();
    void ModifierArticle1Click();
    void ModifierArticle2Click();
    void ExportExcel1Click();
    void ExportExcel2Click();
    void RechrcheSites1Click();
    void G1_MenuPopup();
    void GG_MenuPopup();
    void MyPopup(const QString& caption);
    void SauvgarderGrid1Click();
    void SauvgarderGrid2Click();
    void SauvgarderGrid3Click();
    void SauvgarderGrid4Click();
    void RestorGrid1Click();
    void RestorGrid2Click();
    void SupprimerBon1Click();
    void B_SAISIE_AUTOClick();
    void Grouper1Click();
    void GrouperAvecPhoto1Click();
    // The linked articles of the current article, 250 ms after it stops moving.
    void ScheduleLinkedArticles();
    void OpenLinkedArticles();
    // "Charger Auto": fills the document up to the calculator's amount.
    void B_Calcul_FClick();
    void B_Calcul_CClick();

signals:
    // The linked-article list was asked for again (tests count them).
    void linkedArticlesOpened();

private:
    void connecterImpression();
    void connecterLies();
    void chargerAuto();
    // Puts the article list's current row on the document as that way of adding says
    // (an EntrySource).
    void ajouterDepuis(int source);
    std::vector<DocLine> lignesDocument() const;
    void connecterCommandes();
    void connecterTouches();
    void connecterFocus();
    void imprimerMenu(const QString& procedure);
    void ticket(const QString& modele, bool direct, const QString& imprimante);
    void etiquettes(bool grand, bool depuisLigne, bool parLigne);
    void convertirVers(TOpMode cible);
    void fermerMonOnglet();
    QString refLigne() const;
    QString refArticle() const;
    void lierFenetresLaterales(const QString& source);
    void grouper(bool avecPhoto);
    void ouvrirSites(const QString& caption);
    QString m_sourceLaterale;
    QMenu* m_sites = nullptr;
    bool m_autoFill = false;
    Money m_autoFillStep;
};

} // namespace korvel::documents
