#pragma once
// The article list (TF_Article), the tab "Les Articles": a search bar whose words
// search the catalogue on the server (60 ms after the last key, the running search
// cancelled), a grid that reads only the rows it shows, the equivalents, lots and
// quantity-break prices of the current article, and the article commands (add,
// modify, delete, group under the OEM reference, history, reorder, labels).
#include "catalogue/U_Article_Liste.h"
#include "data/U_DATA_EV.h"
#include "data/U_Recherche.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QPointer>
#include <QWidget>
#include <memory>

namespace korvel::ui {
class SplitterBar;
} // namespace korvel::ui

namespace korvel::catalogue {

class TF_Article : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Article(QWidget* parent = nullptr);
    ~TF_Article() override;

    static constexpr int DelaiRechercheMs = 60;
    static constexpr int DelaiTopLigneMs = 250;
    static constexpr int DelaiEquivalentsMs = 250;
    static constexpr int LignesParPage = 100;

    // Datasets on C1: the current article, its equivalents, lots and quantity-break prices.
    db::Dataset* Article;
    db::Dataset* Article_OR;
    db::Dataset* Article_Lot;
    db::Dataset* Article_Prix_Qte;
    db::Dataset* Prix_Vente; // in memory: the price choices of the stock printout

    ui::Grid* G_Article;
    ui::Grid* G2; // G_Article_OR
    ui::Grid* G_Lot;
    ui::Grid* GG2; // Article_Prix_Qte1
    QLineEdit* Recherche1;
    QCheckBox* Code_Barre;
    QCheckBox* Stock_Null;
    QLineEdit* Top_Ligne;
    QPushButton* Ajoutter;
    QPushButton* Supprimer;
    QPushButton* Modifier;
    QPushButton* B_Historique;
    QPushButton* Image;
    QPushButton* B_Export_XLS;
    QPushButton* Imprimer;
    QComboBox* L_Prix_Vente;
    QPushButton* cxButton2; // "Ajouter" a quantity-break price
    QPushButton* cxButton4; // "Supprimer" it
    QMenu* GG_Menu;
    QAction *Commander, *Historique_Article, *Derniere_Entree, *Photo, *Ajouter_Article, *Modifier_Article,
        *Sauvegarder_Grid, *Restaurer_Grid, *Rechercher_Google, *Exporter_Excel, *Imprimer_Code_Barre,
        *Imprimer_Code_Barre_G, *Imprimer_Colis, *Grouper, *Grouper_Avec_Photo;
    QMenu* Rechercher_Google_Menu; // "Rechercher sur Google" and the search sites
    QList<QAction*> Sites;

    bool Code_Barre1 = false; // barcode mode

    void RefreshFor(const QString& ATable) override;
    bool EnterPassesThrough() const override;

    // The Ref of the grid's current row; empty when none.
    QString RefCourante() const;
    // The Refs of the selected rows the grid holds.
    QStringList RefsSelectionnees() const;
    // The grid's reading connection.
    db::Connection* lecture() const { return m_lecture.get(); }
    // A search is running (its first rows have not arrived).
    bool rechercheEnCours() const { return m_enCours; }
    qint64 recherchesLancees() const { return m_lancees; }

public slots:
    void FormShow();
    void Recherche1Change();
    void Rechercher();
    void Top_LigneChange();
    void Code_BarreClick();
    void Stock_NullClick();
    void AjoutterClick();
    void ModifierClick();
    void SupprimerClick();
    void B_HistoriqueClick();
    void CommanderClick();
    void Derniere_EntreeClick();
    void ImageClick();
    void Sauvegarder_GridClick();
    void Restaurer_GridClick();
    void Rechercher_GoogleClick();
    void SiteClick(const QString& Name_Grid);
    void B_Export_XLSClick();
    void Exporter_ExcelClick();
    void Imprimer_ColisClick();
    // Ctrl+G: the equivalents' grid shown or hidden, for every screen.
    void Basculer_G2();
    void GrouperClick();
    void Grouper_Avec_PhotoClick();
    void Imprimer_Code_BarreClick();
    void Imprimer_Code_Barre_GClick();
    void ImprimerClick();
    void cxButton2Click();
    void cxButton4Click();
    // Double-click on a lot: "Modifier le lot".
    void G_LotDblClick();
    // Brings Article to the grid's current row now.
    void Synchroniser();

signals:
    // The rows of the latest search are there.
    void rechercheTerminee(int lignes);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void connecterBoutons();
    // One build function per panel (U_Article_Ui.cpp).
    void buildRecherche();
    void buildGrilles();
    void buildGrilleArticles(QWidget* parent);
    void buildGrillesLiees(QWidget* parent);
    QWidget* buildPrixQte();
    void buildBoutons();
    void buildMenu();

    void lancer(bool equivalents);
    void premieresLignes();
    void equivalentsTimer();
    void ouvrirDetails();
    void grouper(bool avecPhoto);
    void etiquette(bool grande);
    void chargerSites();
    void exporter(const QString& nom);
    qint64 topLigne() const;

    std::unique_ptr<db::Connection> m_lecture;
    data::TSmartSearch FSearch;
    data::TRechRefOR m_refOR;
    ui::SearchBinding* m_saisieRecherche; // the typing in Recherche1
    QTimer* FTopLigneTimer;
    QTimer* FArticleORTimer;
    QString FArticleORBaseSQL;
    bool FOpeningLoad = false;
    bool m_shown = false;
    bool m_enCours = false;
    bool m_modeLots = false;
    qint64 m_ticket = 0;
    qint64 m_lancees = 0;
    QString m_refDetails;      // the Ref the details were opened for
    db::QueryPart m_recherche; // the latest search, which the stock printout lists
    QPointer<ui::SplitterBar> FSepLot;
};

} // namespace korvel::catalogue
