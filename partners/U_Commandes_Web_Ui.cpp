// The tabs of the web orders: the list with its search and status, and the focused
// order's card with its lines.
#include "partners/U_Commandes_Web.h"
#include "partners/U_Commandes_Web_Regles.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::partners {

QWidget* TF_Commandes_Web::buildCommandes() {
    auto* page = ui::named(new QWidget(this), QStringLiteral("Tab_Commandes"));
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    auto* lr = ui::label(page, QStringLiteral("L_Rechercher"), QStringLiteral("Rechercher"));
    Rechercher = ui::edit(page, QStringLiteral("Rechercher"), 100);
    Rechercher->setPlaceholderText(QString::fromUtf8("Client, référence web, n° de commande..."));
    lr->setBuddy(Rechercher);
    auto* ls = ui::label(page, QStringLiteral("L_Statut_Filtre"), QStringLiteral("Statut"));
    Statut = ui::named(new QComboBox(page), QStringLiteral("Statut"));
    Statut->addItems({QStringLiteral("Toutes"), QString::fromUtf8("Validées"), QStringLiteral("En attente")});
    ls->setBuddy(Statut);
    Actualiser = ui::button(page, QStringLiteral("Actualiser"), QStringLiteral("Actualiser"));
    for (QWidget* w : std::initializer_list<QWidget*>{lr, Rechercher, ls, Statut, Actualiser})
        h->addWidget(w);
    h->addStretch(1);
    v->addLayout(h);
    G_Commandes = new ui::Grid(page, QStringLiteral("G_Commandes"));
    G_Commandes->view()->setObjectName(QStringLiteral("G_Commandes"));
    ui::readOnlyColumn(G_Commandes, QStringLiteral("G_CommandesNum"), QStringLiteral("Num"),
                       QString::fromUtf8("N°"), 70);
    ui::readOnlyColumn(G_Commandes, QStringLiteral("G_CommandesDate_Op"), QStringLiteral("Date_Op"),
                       QStringLiteral("Date"), 140);
    ui::readOnlyColumn(G_Commandes, QStringLiteral("G_CommandesClient_Nom"), QStringLiteral("Client_Nom"),
                       QStringLiteral("Client"), 200);
    ui::readOnlyColumn(G_Commandes, QStringLiteral("G_CommandesTotal_Vente"), QStringLiteral("Total_Vente"),
                       QStringLiteral("Total"), 110, true);
    ui::GridColumn* st = ui::readOnlyColumn(G_Commandes, QStringLiteral("G_CommandesValide"),
                                            QStringLiteral("Valide"), QStringLiteral("Statut"), 100);
    st->setLookupItems({{1, TCommandes_Web_Regles::Statut(1)}, {0, TCommandes_Web_Regles::Statut(0)}});
    st->setAlignment(Qt::AlignCenter);
    ui::readOnlyColumn(G_Commandes, QStringLiteral("G_CommandesObservation"), QStringLiteral("Observation"),
                       QString::fromUtf8("Référence web"), 220);
    G_Commandes->setDataset(Q_Commandes);
    v->addWidget(G_Commandes);
    return page;
}

QWidget* TF_Commandes_Web::buildDetails() {
    auto* page = ui::named(new QWidget(this), QStringLiteral("Tab_Details"));
    auto* v = new QVBoxLayout(page);
    auto* carte = new QFormLayout;
    L_Client = ui::label(page, QStringLiteral("L_Client"), QStringLiteral("-"));
    L_Date = ui::label(page, QStringLiteral("L_Date"), QStringLiteral("-"));
    L_Total = ui::label(page, QStringLiteral("L_Total"), QStringLiteral("-"));
    L_Statut = ui::label(page, QStringLiteral("L_Statut"), QStringLiteral("-"));
    carte->addRow(ui::label(page, QStringLiteral("T_Client"), QStringLiteral("CLIENT")), L_Client);
    carte->addRow(ui::label(page, QStringLiteral("T_Date"), QStringLiteral("DATE")), L_Date);
    carte->addRow(ui::label(page, QStringLiteral("T_Total"), QStringLiteral("TOTAL")), L_Total);
    carte->addRow(ui::label(page, QStringLiteral("T_Statut"), QStringLiteral("STATUT")), L_Statut);
    v->addLayout(carte);
    auto* h = new QHBoxLayout;
    B_Retour = ui::button(page, QStringLiteral("B_Retour"), QString::fromUtf8("Retour à la liste"));
    B_Transformer =
        ui::button(page, QStringLiteral("B_Transformer"), QStringLiteral("Transformer en Vente/Facture"));
    h->addWidget(B_Retour);
    h->addStretch(1);
    h->addWidget(B_Transformer);
    v->addLayout(h);
    G_Lignes = new ui::Grid(page, QStringLiteral("G_Lignes"));
    G_Lignes->view()->setObjectName(QStringLiteral("G_Lignes"));
    ui::readOnlyColumn(G_Lignes, QStringLiteral("G_LignesRef"), QStringLiteral("Ref"),
                       QString::fromUtf8("Référence"), 120);
    ui::readOnlyColumn(G_Lignes, QStringLiteral("G_LignesDesignation"), QStringLiteral("Designation"),
                       QString::fromUtf8("Désignation"), 260);
    ui::readOnlyColumn(G_Lignes, QStringLiteral("G_LignesQte"), QStringLiteral("Qte"),
                       QString::fromUtf8("Qté"), 80, true);
    ui::readOnlyColumn(G_Lignes, QStringLiteral("G_LignesPrix_Vente"), QStringLiteral("Prix_Vente"),
                       QStringLiteral("Prix unitaire"), 110, true);
    ui::readOnlyColumn(G_Lignes, QStringLiteral("G_LignesTotal_Vente"), QStringLiteral("Total_Vente"),
                       QStringLiteral("Total"), 110, true);
    G_Lignes->setDataset(Q_Lignes);
    v->addWidget(G_Lignes);
    return page;
}

} // namespace korvel::partners
