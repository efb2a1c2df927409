#pragma once
// The supplier arrivals (TF_Fournisseur_Article, tab "Fournisseur Articles"): the
// articles that suppliers announce or deliver, as they write them, each matched to
// a catalogue article by its mapped reference or by the supplier's own.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>
#include <memory>

class QBoxLayout;

namespace korvel::catalogue {

class TF_Fournisseur_Article : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Fournisseur_Article(QWidget* parent = nullptr);
    ~TF_Fournisseur_Article() override;

    db::Dataset* Fournisseur_Client;
    db::Dataset* Tous;
    db::Dataset* Facture_1;
    // The focused row's matched article: its equivalents, supplier and client
    // invoice lines, and the supplier orders of the ordered reference.
    db::Dataset* Article_OR;
    db::Dataset* FF;
    db::Dataset* CF;
    db::Dataset* Commande_Existe;

    QTabWidget* PC;
    QWidget* TS_Tous;
    QWidget* TS_Charger;
    // "Charger Arrivage"
    QComboBox* Nom1;
    QPushButton* OK;
    QPushButton* PERLION;
    QPushButton* Vider;
    QLineEdit* Recherche2;
    QCheckBox* Stock_Null2;
    ui::Grid* G_Facture;
    // "Tous"
    ui::Grid* G_Tous;
    QLineEdit* Recherche1;
    QCheckBox* Stock_Null;
    QLineEdit* Top_Ligne;
    ui::Grid* G_Article_OR; // "Ref OR"
    ui::Grid* G_FF;         // "Facture Fournisseur"
    ui::Grid* G_CF;         // "Facture Client"
    QMenu* GG_Menu;
    QAction *Commander, *Historique_Article, *Derniere_Entree, *Photo, *Ajouter_Modifier_Article,
        *Sauvegarder_Grid, *Restaurer_Grid, *Rechercher_Google, *Exporter_Excel, *GO_G2;
    QMenu* Grid;
    // The search sites' entries, after "Rechercher sur Google".
    QList<QAction*> Sites;

    void RefreshFor(const QString& ATable) override;

    // The chosen supplier's code, -1 without one.
    int CodeChoisi() const;
    // The reference "Commander" orders for the focused row of "Tous", empty without row.
    QString RefACommander() const;
    // The matched article's reference the side lists show, empty when none.
    QString RefDetails() const { return m_refDetails; }

public slots:
    void FormShow();
    void OKClick();
    void PERLIONClick();
    void ViderClick();
    void RechercherTous();
    void RechercherFacture();
    void Top_LigneChange();
    void CommanderClick();
    void Ajouter_Modifier_ArticleClick();
    void ExporterClick();
    void Historique_ArticleClick();
    void Derniere_EntreeClick();
    void PhotoClick();
    void Sauvegarder_GridClick();
    void Restaurer_GridClick();
    void Rechercher_GoogleClick();
    void SiteClick(const QString& Name_Grid);
    void GO_G2Click();
    // Reads the side lists for the focused row of "Tous" (after a pause in scrolling).
    void OuvrirDetails();

signals:
    // The side lists of the focused row are there.
    void detailsOuverts();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildCharger();
    void creerDetails();
    void connecter();
    void buildTous();
    void buildMenu();
    void buildCotes(QWidget* parent, QBoxLayout* lay);
    void chargerSites();
    bool eventFilter(QObject* o, QEvent* e) override;
    QTimer* m_detailsTimer = nullptr;
    QString m_refDetails;
    QString m_refCommande;
    int m_detailsAttendus = 0;
    QAction* m_finSites = nullptr;
    void ecrireLigne(db::Dataset& d);
    bool m_shown = false;
    std::unique_ptr<db::Connection> m_lecture;
};

} // namespace korvel::catalogue
