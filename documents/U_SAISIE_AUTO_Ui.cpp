#include "documents/U_SAISIE_AUTO.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {

QDoubleSpinBox* montantSaisie(QWidget* parent, const char* nom) {
    auto* s = ui::named(new QDoubleSpinBox(parent), QString::fromLatin1(nom));
    s->setRange(-1e12, 1e12);
    s->setDecimals(2);
    s->setValue(0);
    s->setMinimumWidth(120);
    return s;
}

} // namespace

void TF_SAISIE_AUTO::buildEntete() {
    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    auto* haut = new QHBoxLayout;
    B_Transfer = ui::button(this, QStringLiteral("B_Transfer"), QStringLiteral("Transférer"));
    B_Integrer_Tous = ui::button(this, QStringLiteral("B_Integrer_Tous"), QStringLiteral("Ajouter Tous"));
    B_Vider = ui::button(this, QStringLiteral("B_Vider"), QStringLiteral("Vider"));
    Perlion = ui::button(this, QStringLiteral("Perlion"), QStringLiteral("Perlion"));
    Avec_Taux1 =
        ui::named(new QCheckBox(QStringLiteral("Avec les Prix"), this), QStringLiteral("Avec_Taux1"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Perlion, B_Integrer_Tous, B_Transfer, B_Vider, Avec_Taux1})
        haut->addWidget(w);
    haut->addStretch(1);
    haut->addWidget(ui::label(this, QStringLiteral("L_NET_A_PAYER"), QStringLiteral("Net à payer")));
    NET_A_PAYER = montantSaisie(this, "NET_A_PAYER");
    haut->addWidget(NET_A_PAYER);
    haut->addWidget(ui::label(this, QStringLiteral("L_Remise"), QStringLiteral("Remise")));
    Remise = montantSaisie(this, "Remise");
    haut->addWidget(Remise);
    DIFF = ui::label(this, QStringLiteral("DIFF"), QStringLiteral("0.00"));
    DIFF->setMinimumWidth(110);
    DIFF->setAlignment(Qt::AlignCenter);
    haut->addWidget(DIFF);
    lay->addLayout(haut);
    auto* recherche = new QHBoxLayout;
    Recherche1 = ui::edit(this, QStringLiteral("Recherche1"));
    Recherche1->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Stock_Null = ui::named(new QCheckBox(QStringLiteral("Stock Null"), this), QStringLiteral("Stock_Null"));
    recherche->addWidget(Recherche1, 1);
    recherche->addWidget(Stock_Null);
    lay->addLayout(recherche);
}

void TF_SAISIE_AUTO::buildGrille() {
    G_Facture = new ui::Grid(this, QStringLiteral("G_Facture"));
    ui::column(G_Facture, QStringLiteral("G_FactureRef_Four"), QStringLiteral("Ref_Four"),
               QStringLiteral("Ref Four"), 120)
        ->setSummary(ui::SummaryKind::Count, QStringLiteral("#####"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureDesignation_Four"),
                       QStringLiteral("Designation_Four"), QStringLiteral("Désignation Four"), 200);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureMarque_Four"), QStringLiteral("Marque_Four"),
                       QStringLiteral("Marque Four"), 80);
    ui::column(G_Facture, QStringLiteral("G_FactureQte_Four"), QStringLiteral("Qte_Four"),
               QStringLiteral("Qte"), 60);
    ui::column(G_Facture, QStringLiteral("G_FacturePrix_Achat_Four"), QStringLiteral("Prix_Achat_Four"),
               QStringLiteral("Prix Achat"), 90);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureMontant"), QStringLiteral("Montant"),
                       QStringLiteral("Montant"), 100, true)
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureN_Lot"), QStringLiteral("N_Lot"),
                       QStringLiteral("N° LOT"), 80);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureTaxe_tva"), QStringLiteral("Taxe_tva"),
                       QStringLiteral("TVA %"), 60);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureRef"), QStringLiteral("Ref"),
                       QStringLiteral("Ref"), 110);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureDesignation"), QStringLiteral("Designation"),
                       QStringLiteral("Désignation"), 200);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureQte_Stock"), QStringLiteral("Qte_Stock"),
                       QStringLiteral("Qte Stock"), 70);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FacturePrix_Achat_Stock"),
                       QStringLiteral("Prix_Achat_Stock"), QStringLiteral("Prix Stock"), 90, true);
    G_Facture->setFooterVisible(true);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(G_Facture, 1);
}

} // namespace korvel::documents
