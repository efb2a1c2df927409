// The credit pivot's panels: the pivot and the bottom bar.
#include "partners/U_Credit.h"
#include "partners/U_Credit_Requetes.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace korvel::partners {

void TF_Credit::buildPivot() {
    G_Pivot = new QTreeView(this);
    G_Pivot->setObjectName(QStringLiteral("G_Pivot"));
    G_Pivot->setModel(Pivot);
    G_Pivot->setAlternatingRowColors(true);
    G_Pivot->setUniformRowHeights(true);
    G_Pivot->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < TCredit_Pivot::NbColonnes; ++c)
        G_Pivot->header()->resizeSection(c, c >= TCredit_Pivot::Credit ? 130 : 90);
    layout()->addWidget(G_Pivot);
    // The same rows flat, as the workbook receives them.
    G_Credit = new ui::Grid(this, QStringLiteral("G_Credit"));
    const char* champs[][2] = {{"F_C", "F_C"},
                               {"Nom", "Nom"},
                               {"Code", "Code"},
                               {"Code_Relation", "Code Relation"},
                               {"Credit", "Credit"},
                               {"Credit_Relation", "Crédit Relation"},
                               {"Credit_Resultat", "Crédit Résultat"}};
    for (const auto& c : champs)
        G_Credit
            ->addColumn(QStringLiteral("G_Credit") + QString::fromLatin1(c[0]), QString::fromLatin1(c[0]),
                        QString::fromUtf8(c[1]))
            ->setReadOnly(true);
    G_Credit->setDataset(Q_Credit);
    G_Credit->hide();
}

void TF_Credit::buildBas() {
    auto* bas = new QWidget(this);
    auto* h = new QHBoxLayout(bas);
    Excel = new QPushButton(QStringLiteral("Excel"), bas);
    Excel->setObjectName(QStringLiteral("Excel"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), bas);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    for (QPushButton* b : {Excel, Fermer})
        b->setAutoDefault(false);
    h->addWidget(Excel);
    h->addStretch(1);
    h->addWidget(Fermer);
    layout()->addWidget(bas);
}

} // namespace korvel::partners
