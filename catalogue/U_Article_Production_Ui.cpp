// The formula screen's panels: the formulas with their buttons, the lines with theirs.
#include "catalogue/U_Article_Production.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Article_Production::buildFormules() {
    auto* lay = new QVBoxLayout(this);
    G_Article_Production = new ui::Grid(this, QStringLiteral("G_Article_Production"));
    auto col = [this](const char* field, const QString& caption) {
        ui::GridColumn* c = G_Article_Production->addColumn(QStringLiteral("G_Article_Production") +
                                                                QString::fromLatin1(field),
                                                            QString::fromLatin1(field), caption);
        c->setReadOnly(true);
        return c;
    };
    col("Designation_Pro", QStringLiteral("Désignation"))->setSummary(ui::SummaryKind::Count);
    col("Ref_Pro", QStringLiteral("Ref pro"));
    col("Ref_Dec", QStringLiteral("Ref dec"));
    col("Taux_Dec", QStringLiteral("Taux dec"));
    col("Qte_Production", QStringLiteral("Qte Production"));
    col("Valide", QStringLiteral("Valide"))
        ->setLookupItems({{0, QStringLiteral("☐")}, {1, QStringLiteral("☑")}});
    col("Frais", QStringLiteral("Frais"));
    G_Article_Production->setFooterVisible(true);
    G_Article_Production->setRowSelect(true);
    G_Article_Production->RowStyle = [this](int row) -> const ui::GridStyle* {
        const int i = Article_Production->fieldNames().indexOf(QStringLiteral("Valide"));
        if (i < 0 || row < 0 || row >= Article_Production->RecordCount()) return nullptr;
        return Article_Production->valueAt(row, i).toInt() == 1
                   ? ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"))
                   : nullptr;
    };
    G_Article_Production->setDataset(Article_Production);
    lay->addWidget(G_Article_Production, 1);
    auto* h = new QHBoxLayout;
    B_Ajouter = ui::button(this, "B_Ajouter", QStringLiteral("Ajouter"));
    B_Modifier = ui::button(this, "B_Modifier", QStringLiteral("Modifier"));
    B_Supprimer = ui::button(this, "B_Supprimer", QStringLiteral("Supprimé"));
    B_Valider = ui::button(this, "B_Valider", QStringLiteral("Valider"));
    for (QPushButton* b : {B_Ajouter, B_Modifier, B_Supprimer, B_Valider})
        h->addWidget(b);
    h->addStretch(1);
    lay->addLayout(h);
}

void TF_Article_Production::buildLignes() {
    auto* titre = new QLabel(QStringLiteral("Lignes de la formule"), this);
    titre->setObjectName(QStringLiteral("L_Lignes"));
    layout()->addWidget(titre);
    G_Article_Production_Lig = new ui::Grid(this, QStringLiteral("G_Article_Production_Lig"));
    auto col = [this](const char* field, const QString& caption) {
        ui::GridColumn* c = G_Article_Production_Lig->addColumn(QStringLiteral("G_Article_Production_Lig") +
                                                                    QString::fromLatin1(field),
                                                                QString::fromLatin1(field), caption);
        c->setReadOnly(true);
        return c;
    };
    col("Ref", QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    col("Designation", QStringLiteral("Designation"));
    col("Qte_Prem", QStringLiteral("Qte prem"))
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    col("Qte_Acce", QStringLiteral("Qte acce"))
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    G_Article_Production_Lig->setFooterVisible(true);
    G_Article_Production_Lig->setRowSelect(true);
    G_Article_Production_Lig->setDataset(Article_Production_Lig);
    layout()->addWidget(G_Article_Production_Lig);
    auto* h = new QHBoxLayout;
    B_Ajouter_Lig = ui::button(this, "B_Ajouter_Lig", QStringLiteral("Ajouter"));
    B_Modifier_Lig = ui::button(this, "B_Modifier_Lig", QStringLiteral("Modifier"));
    B_Supprimer_Lig = ui::button(this, "B_Supprimer_Lig", QStringLiteral("Supprimé"));
    for (QPushButton* b : {B_Ajouter_Lig, B_Modifier_Lig, B_Supprimer_Lig})
        h->addWidget(b);
    h->addStretch(1);
    auto* l = new QLabel(QStringLiteral("Reste"), this);
    l->setObjectName(QStringLiteral("L_Rest"));
    Rest = new QLineEdit(this);
    Rest->setObjectName(QStringLiteral("Rest"));
    Rest->setReadOnly(true);
    Rest->setAlignment(Qt::AlignRight);
    Rest->setMaximumWidth(140);
    h->addWidget(l);
    h->addWidget(Rest);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

} // namespace korvel::catalogue
