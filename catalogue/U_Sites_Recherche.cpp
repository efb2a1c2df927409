#include "catalogue/U_Sites_Recherche.h"
#include "catalogue/U_Sites_Recherche_Liste.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

TF_Sites_Recherche::TF_Sites_Recherche(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Sites_Recherche"));
    setWindowTitle(QStringLiteral("Table Sites Recherche"));
    resize(640, 480);
    auto* lay = new QVBoxLayout(this);
    Site = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Site->setObjectName(QStringLiteral("Site"));
    Site->setSQL(
        QStringLiteral("SELECT Forme, Name_Grid, Configuration FROM Sauvgarde_Grid WHERE Forme = 'Site' "
                       "ORDER BY Name_Grid"));
    Site->setUpdateTable(QStringLiteral("Sauvgarde_Grid"));
    Site->setKeyFields(QStringLiteral("Forme;Name_Grid"));

    G_Site = new ui::Grid(this, QStringLiteral("G_Site"));
    G_SiteName_Grid = G_Site->addColumn(QStringLiteral("G_SiteName_Grid"), QStringLiteral("Name_Grid"),
                                        QStringLiteral("Site WEB"));
    G_SiteName_Grid->setReadOnly(true);
    G_SiteName_Grid->setWidth(420);
    G_SiteConfiguration =
        G_Site->addColumn(QStringLiteral("G_SiteConfiguration"), QStringLiteral("Configuration"),
                          QStringLiteral("Indice De Recherche"));
    G_SiteConfiguration->setVisible(false);
    G_Site->setRowSelect(true);
    G_Site->setDataset(Site);
    connect(Site, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    Supprimer = new QAction(QStringLiteral("Supprimer"), G_Site);
    Supprimer->setObjectName(QStringLiteral("Supprimer"));
    G_Site->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    G_Site->view()->addAction(Supprimer);
    lay->addWidget(G_Site, 1);

    auto* form = new QFormLayout;
    Ref_Rechercher = new QLineEdit(TSites_Recherche::Exemple, this);
    Ref_Rechercher->setObjectName(QStringLiteral("Ref_Rechercher"));
    Ref_Rechercher->setReadOnly(true);
    URL_Resultat = new QLineEdit(this);
    URL_Resultat->setObjectName(QStringLiteral("URL_Resultat"));
    auto* l1 = new QLabel(QStringLiteral("REF A RECHERCHER"), this);
    l1->setObjectName(QStringLiteral("L_Ref_Rechercher"));
    auto* l2 = new QLabel(QStringLiteral("URL RÉSULTAT"), this);
    l2->setObjectName(QStringLiteral("L_URL_Resultat"));
    form->addRow(l1, Ref_Rechercher);
    form->addRow(l2, URL_Resultat);
    lay->addLayout(form);

    auto* h = new QHBoxLayout;
    Ajouter = new QPushButton(QStringLiteral("Ajouter Le Site Web"), this);
    Ajouter->setObjectName(QStringLiteral("Ajouter"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    for (QPushButton* b : {Ajouter, Fermer})
        b->setAutoDefault(false);
    h->addWidget(Ajouter);
    h->addStretch(1);
    h->addWidget(Fermer);
    lay->addLayout(h);

    connect(Ajouter, &QPushButton::clicked, this, &TF_Sites_Recherche::AjouterClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::close);
    connect(Supprimer, &QAction::triggered, this, &TF_Sites_Recherche::SupprimerClick);
}

void TF_Sites_Recherche::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Sites_Recherche::FormShow() {
    if (!Site->connection() || !Site->connection()->isOpen()) return;
    Site->Close();
    Site->OpenAsync();
}

void TF_Sites_Recherche::AjouterClick() {
    db::Connection* c = Site->connection();
    if (!c) return;
    const QString adresse = URL_Resultat->text().trimmed();
    if (adresse.isEmpty()) return;
    if (!TSites_Recherche::Adresse_Permise(
            TSites_Recherche::Modele(adresse).replace(TSites_Recherche::Marque, QStringLiteral("x")))) {
        ui::ShowMessage(QStringLiteral("Seules les adresses http et https sont acceptées."), this);
        URL_Resultat->setFocus();
        return;
    }
    // A site of the same name is left as it is.
    TSites_Recherche::Ajouter(*c, adresse);
    // A list still on its way is asked again, so that it holds the new site.
    if (Site->Active() && !Site->isExecuting())
        Site->Refresh();
    else
        Site->OpenAsync();
    URL_Resultat->clear();
}

void TF_Sites_Recherche::SupprimerClick() {
    if (!Site->Active() || Site->IsEmpty()) return;
    Site->Delete();
}

} // namespace korvel::catalogue
