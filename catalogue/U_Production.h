#pragma once
// A production order (TF_Production), shown as the tab "Production N° " + number of
// the main window: the formula and the quantity, the product and material lines
// loaded from the formula, the lots each material is taken from, and validation,
// which the database does (P_Production_Valider) with the state this screen last
// saw. Closing the tab of an unvalidated order without lots deletes it; when products
// and materials were loaded it asks first.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QPointer>
#include <QWidget>

namespace korvel::catalogue {

class TF_Production : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Production(QWidget* parent = nullptr);
    ~TF_Production() override;

    // The order shown, read at show from the tab caption.
    qint64 Num_Pro = 0;

    db::Dataset* Article_Production;
    db::Dataset* Article_Production_Lig;
    db::Dataset* Production;
    db::Dataset* Production_Pro;
    db::Dataset* Production_Des;
    db::Dataset* Production_Des_Lig;
    db::Dataset* Count1;

    QWidget* P_Titre;
    QPushButton* Valider;
    QToolButton* Recherche;
    QMenu* Menu_Production;
    QAction* Supprimer_Production;
    QAction* Rafraichir;
    QWidget* P_1;
    QDateTimeEdit* Date_Op;
    QLineEdit* Num;
    QComboBox* Designation_Pro;
    QLineEdit* Qte_Pro;
    QLineEdit* Total_Cout;
    QLineEdit* Frais;
    QLineEdit* Frais_Pro;
    QPushButton* B_Charger;
    ui::Grid* G_D_Production_Pro;
    ui::GridColumn* G_D_Production_ProN_Lot;
    ui::GridColumn* G_D_Production_ProPeremp;
    ui::Grid* G_Production_Des;
    ui::Grid* G_Production_Des_Lig;
    ui::GridColumn* G_Production_Des_LigN_Lot;
    ui::GridColumn* G_Production_Des_LigPeremp;
    QPushButton* B_Ajoutter_Article_Production;
    QPushButton* B_Suppriner_Article_Production;

    void RefreshFor(const QString& ATable) override;
    bool validee() const;
    int nombreLots() const; // count1

public slots:
    void FormShow();
    void B_ChargerClick();
    void B_Ajoutter_Article_ProductionClick();
    void B_Suppriner_Article_ProductionClick();
    void ValiderClick();
    void Supprimer_ProductionClick();
    void RechercheClick();
    void RafraichirClick();
    // The tab area asks before closing the tab; false keeps it open.
    bool FormCloseQuery();
    // Posts the header row from its boxes (leaving the date, the formula or the quantity).
    void PosterEntete();
    // Recalculer_Cout, then the order and products shown again.
    void Recalculer_Cout();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Production_Ui.cpp).
    void buildDatasets();
    void buildTitre();
    void buildEntete();
    void buildProduits();
    void buildMatieres();

    db::Connection* connexion() const;
    void ouvrirTout();
    void connecterOuverture();
    // The materials' statement takes the quantity the current production makes.
    void lierQteProduction();
    void ouvrirMatieres();
    void rafraichirTout();
    void afficherEntete();
    void afficherEtat();
    void choisirLotsAuto();
    void choisirLotsFenetre();
    bool modeLots() const;
    // Deletes the order when it is unvalidated and has no lot line (errors ignored).
    void supprimerSiVide();

    bool m_shown = false;
    bool m_affichage = false;
    int m_enAttente = 0; // lists of the opening's current step still to come
    bool m_fermetureAcceptee = false;
};

} // namespace korvel::catalogue
