#pragma once
// The supplier arrivals (TF_Fournisseur_Article, tab "Fournisseur Articles"): the
// articles that suppliers announce or deliver, as they write them, each matched to
// a catalogue article by its mapped reference or by the supplier's own.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace korvel::db {
class Connection;
class Dataset;
} // namespace korvel::db
namespace korvel::ui {
class Grid;
}

namespace korvel::catalogue {

class TF_Fournisseur_Article : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Fournisseur_Article(QWidget* parent = nullptr);
    ~TF_Fournisseur_Article() override;

    db::Dataset* Fournisseur_Client;
    db::Dataset* Tous;
    db::Dataset* Facture_1;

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
    QMenu* GG_Menu;

    void RefreshFor(const QString& ATable) override;

    // The chosen supplier's code, -1 without one.
    int CodeChoisi() const;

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

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildCharger();
    void buildTous();
    void buildMenu();
    void ecrireLigne(db::Dataset& d);
    bool m_shown = false;
    std::unique_ptr<db::Connection> m_lecture;
};

} // namespace korvel::catalogue
