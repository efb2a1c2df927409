#pragma once
// "Table Sites Recherche": the web sites on which a reference can be looked up.
// The user looks the sample reference up on a site and pastes the address of the
// result page; the site is stored under its name with the reference marked.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {

class TF_Sites_Recherche : public QDialog {
    Q_OBJECT
public:
    explicit TF_Sites_Recherche(QWidget* parent = nullptr);

    db::Dataset* Site;
    ui::Grid* G_Site;
    ui::GridColumn* G_SiteName_Grid;
    ui::GridColumn* G_SiteConfiguration;
    QLineEdit* Ref_Rechercher; // "REF A RECHERCHER"
    QLineEdit* URL_Resultat;   // "URL RÉSULTAT"
    QPushButton* Ajouter;
    QPushButton* Fermer;
    QAction* Supprimer;

public slots:
    void FormShow();
    void AjouterClick();
    void SupprimerClick();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace korvel::catalogue
