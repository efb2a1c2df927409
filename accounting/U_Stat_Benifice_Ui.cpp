// The panels of the profit statistics: the profit table and its chart, the receipts
// and payments table and its chart.
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Benifice.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Stat_Benifice::buildPanels() {
    using S = ui::SummaryKind;
    resize(1000, 640);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(
        ui::label(this, QStringLiteral("Panel1"), QString::fromUtf8("   Stat Bénéfice et Frais  ")));
    PAGE = ui::named(new QTabWidget(this), QStringLiteral("PAGE"));
    PV1 = new ui::Grid(PAGE, QStringLiteral("PV1"));
    colonnesEtat(PV1, QStringLiteral("PV1"),
                 {{"Libelle", "Date", 't'},
                  {"Benefice", "Bénéfice", 'm'},
                  {"Frais", "Frais", 'm'},
                  {"Reste_Benefice", "Reste", 'm'}});
    PV1->setFooterVisible(false);
    PV1->column(QStringLiteral("PV1Libelle"))->setWidth(170);
    PV1->setDataset(Q);
    Graph_Benefice = new TGraphe(PAGE, QStringLiteral("Graph_Benefice"));
    PV2 = new ui::Grid(PAGE, QStringLiteral("PV2"));
    colonnesEtat(PV2, QStringLiteral("PV2"),
                 {{"Encaissement_Decaissement", "Encaissement / Décaissement", 't', S::None},
                  {"Libelle", "Date", 't'},
                  {"Montant", "Montant", 'm'}});
    PV2->setFooterVisible(false);
    PV2->column(QStringLiteral("PV2Libelle"))->setWidth(170);
    PV2->column(QStringLiteral("PV2Encaissement_Decaissement"))->setWidth(150);
    PV2->setDataset(Frais);
    Graph_Frais = new TGraphe(PAGE, QStringLiteral("Graph_Frais"));
    PAGE->addTab(PV1, QString::fromUtf8("Bénéfice"));
    PAGE->addTab(Graph_Benefice, QString::fromUtf8("Graph Bénéfice"));
    PAGE->addTab(PV2, QStringLiteral("Frais"));
    PAGE->addTab(Graph_Frais, QStringLiteral("Graph Frais"));
    lay->addWidget(PAGE);
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    lay->addLayout(ui::buttonRow({Fermer}));
}

} // namespace korvel::accounting
