#pragma once
// The inventory screen (TF_Liste_Inventaire, tab "Liste Inventaire"): dated
// inventories, the articles (or lots) to count with their marks, the counted lines
// and their totals. Counts go through the entry dialog TF_Saisie_Inventaire; each
// changes the stock at once. Only one inventory is open at a time.
#include "data/U_DATA_EV.h"
#include "data/U_SmartSearch.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"

#include <QDateTime>
#include <QWidget>
#include <memory>

namespace korvel::catalogue {

class TF_Liste_Inventaire : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Liste_Inventaire(QWidget* parent = nullptr);
    ~TF_Liste_Inventaire() override;

    static constexpr int DelaiRechercheMs = 80;

    db::Dataset* Liste_Inventaire;
    db::Dataset* Liste_Inventaire_Lig;
    db::Dataset* Article;

    QTabWidget* secPC;
    QWidget* Liste_Inventaires; // first tab
    QWidget* Inventaire;        // second tab
    ui::Grid* G_Liste_Inventaire;
    QPushButton* B_Ouvrir;
    QPushButton* B_Nouvel;
    QLineEdit* Recherche1;
    QCheckBox* Stock_Null;
    QLineEdit* Top_Ligne;
    QPushButton* B_Saisie;
    QPushButton* B_Cloture_Inventaire;
    QPushButton* B_Supprimer_Inventaire;
    QPushButton* B_Tous;
    QPushButton* B_Non_Inv;
    QPushButton* B_Excel;
    QLabel* invDate;
    ui::Grid* G_Article;
    QLabel* Stats;
    QPushButton* B_Excel_Stats;
    ui::Grid* G_Liste_Inventaire_Lig;
    QMenu* Menu_Article;
    QMenu* Menu_Lig;

    bool FLots = false;
    bool FBusy = false;
    bool FSearching = false;
    bool FSearchAborted = false;
    ui::SearchBinding* saisieRecherche; // the typing in Recherche1
    data::TSmartSearch FSearch;

    void RefreshFor(const QString& ATable) override;
    bool EnterPassesThrough() const override;

    // The current inventory's key; invalid without one.
    QDateTime DatepCourant() const;
    bool InventaireOuvert() const;
    // Reads the three lists again after a change of this workstation.
    void Relire();

public slots:
    void FormShow();
    void NouvelClick();
    void OuvrirClick();
    void SaisieClick();
    void ClotureClick();
    void SupprimerClick();
    void TousClick();
    void NonInvClick();
    void ExcelClick();
    void ExcelStatsClick();
    void Recherche1Change();
    void FSearchTimerTimer();
    void Stock_NullClick();
    void Top_LigneChange();
    void MAJ_Stats();
    void Liste_InventaireAfterScroll();
    void ArticleAfterScroll();
    void CommanderClick();
    void Derniere_EntreeClick();
    void PhotoClick();
    void HistoriqueClick();
    void AjouterArticleClick();
    void ModifierArticleClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildListe();
    void buildInventaire();
    QWidget* buildBarre(QWidget* parent);
    void buildGrilleArticles(QWidget* parent);
    QWidget* buildLignes(QWidget* parent);
    void ajouterColonnesLots();
    void connecter();
    void buildMenus();
    void ouvrirLignes();
    void rechercher();
    void ouvrirArticles(const QString& sql);
    void appliquerEtat();
    void placerLigne();
    QString refCourante(bool lignes) const;
    QString topTexte() const;

    bool m_shown = false;
    // The inventory to stand on once the list is read again; invalid: the latest.
    QDateTime m_datepVoulu;
    // The lists read on a connection of their own, never waiting for C1.
    std::unique_ptr<db::Connection> m_lecture;
    bool m_ordreCodePoint = false;
};

} // namespace korvel::catalogue
