// The panels of "Reg Qte Dem": the tool bar, the article list beside the demand lines,
// the document's lines below.
#include "catalogue/U_Qte_Dem_Supp_Qte_Stock.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

ui::GridColumn* colonneQteDem(ui::Grid* g, const QString& champ, const QString& titre, int largeur,
                              bool lecture = true) {
    ui::GridColumn* c = g->addColumn(g->viewName() + champ, champ, titre);
    c->setWidth(largeur);
    c->setReadOnly(lecture);
    return c;
}

} // namespace

void TF_Qte_Dem_Supp_Qte_Stock::buildBarre() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Haut"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 6, 8, 4);
    CK_Ref = new QCheckBox(QStringLiteral("Qte < Qte Non Valide"), panel);
    CK_Ref->setObjectName(QStringLiteral("CK_Ref"));
    CK_Ref->setChecked(true);
    B_Actualiser = ui::button(panel, QStringLiteral("B_Actualiser"), QStringLiteral("Actualiser"));
    B_Excel = ui::button(panel, QStringLiteral("B_Excel"), QStringLiteral("Excel"));
    h->addWidget(CK_Ref);
    h->addStretch(1);
    h->addWidget(B_Actualiser);
    h->addWidget(B_Excel);
    layout()->addWidget(panel);
}

void TF_Qte_Dem_Supp_Qte_Stock::buildGrilles() {
    auto* vertical = new QSplitter(Qt::Vertical, this);
    vertical->setObjectName(QStringLiteral("Split_Bas"));
    auto* haut = new QSplitter(Qt::Horizontal, vertical);
    haut->setObjectName(QStringLiteral("Split_Haut"));

    G_Q = new ui::Grid(haut, QStringLiteral("G_Q"));
    G_Q->setObjectName(QStringLiteral("G_Q"));
    colonneQteDem(G_Q, QStringLiteral("Ref"), QStringLiteral("Ref"), 110)->setSummary(ui::SummaryKind::Count);
    colonneQteDem(G_Q, QStringLiteral("Designation"), QStringLiteral("Designation"), 220);
    colonneQteDem(G_Q, QStringLiteral("Famille"), QStringLiteral("Famille"), 100);
    colonneQteDem(G_Q, QStringLiteral("Marque"), QStringLiteral("Marque"), 100);
    colonneQteDem(G_Q, QStringLiteral("Qte_Stock"), QStringLiteral("Qte Stock"), 80);
    colonneQteDem(G_Q, QStringLiteral("Qte_Non_Valide"), QStringLiteral("Qte Dem"), 80);
    G_Q->setRowSelect(true);
    G_Q->setFooterVisible(true);

    G_Q1 = new ui::Grid(haut, QStringLiteral("G_Q1"));
    G_Q1->setObjectName(QStringLiteral("G_Q1"));
    colonneQteDem(G_Q1, QStringLiteral("Op"), QStringLiteral("Op"), 40)->setSummary(ui::SummaryKind::Count);
    colonneQteDem(G_Q1, QStringLiteral("Num"), QStringLiteral("Num"), 60);
    colonneQteDem(G_Q1, QStringLiteral("Code_Client"), QStringLiteral("Code Client"), 70);
    colonneQteDem(G_Q1, QStringLiteral("Client"), QStringLiteral("Client"), 160);
    colonneQteDem(G_Q1, QStringLiteral("Qte"), QStringLiteral("Qte"), 70, false)
        ->setSummary(ui::SummaryKind::Sum);
    colonneQteDem(G_Q1, QStringLiteral("Prix_Vente"), QStringLiteral("Prix Vente"), 90, false);
    G_Q1->setFooterVisible(true);
    G_Q1->view()->installEventFilter(this);

    G_Q2 = new ui::Grid(vertical, QStringLiteral("G_Q2"));
    G_Q2->setObjectName(QStringLiteral("G_Q2"));
    colonneQteDem(G_Q2, QStringLiteral("Ref"), QStringLiteral("Ref"), 110)
        ->setSummary(ui::SummaryKind::Count);
    colonneQteDem(G_Q2, QStringLiteral("Designation"), QStringLiteral("Designation"), 240);
    colonneQteDem(G_Q2, QStringLiteral("Qte"), QStringLiteral("Qte"), 70)->setSummary(ui::SummaryKind::Sum);
    colonneQteDem(G_Q2, QStringLiteral("Prix_Vente"), QStringLiteral("Prix Vente"), 90);
    colonneQteDem(G_Q2, QStringLiteral("Total_Vente"), QStringLiteral("Total Vente"), 100)
        ->setSummary(ui::SummaryKind::Sum);
    G_Q2->setRowSelect(true);
    G_Q2->setFooterVisible(true);

    haut->setStretchFactor(0, 3);
    haut->setStretchFactor(1, 2);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    layout()->addWidget(vertical);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(vertical, 1);
}

} // namespace korvel::catalogue
