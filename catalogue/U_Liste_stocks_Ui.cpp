// The stock list's panels: the grid and the bottom bar.
#include "catalogue/U_Liste_stocks.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Liste_stocks::buildGrille() {
    G_Liste_stocks = new ui::Grid(this, QStringLiteral("G_Liste_stocks"));
    const QString v = G_Liste_stocks->objectName();
    for (const auto& [champ, titre] :
         QList<QPair<QString, QString>>{{QStringLiteral("Ref"), QStringLiteral("Ref")},
                                        {QStringLiteral("Produit"), QStringLiteral("Produit")},
                                        {QStringLiteral("Qantité"), QStringLiteral("Qantité")},
                                        {QStringLiteral("Prix_Achat_HT"), QStringLiteral("Prix Achat HT")},
                                        {QStringLiteral("Total_HT"), QStringLiteral("Total HT")}})
        G_Liste_stocks->addColumn(v + champ, champ, titre)->setReadOnly(true);
    G_Liste_stocks->columnOfField(QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_Liste_stocks->columnOfField(QStringLiteral("Qantité"))->setSummary(ui::SummaryKind::Sum);
    G_Liste_stocks->columnOfField(QStringLiteral("Total_HT"))->setSummary(ui::SummaryKind::Sum);
    G_Liste_stocks->columnOfField(QStringLiteral("Produit"))->setWidth(300);
    G_Liste_stocks->setFooterVisible(true);
    G_Liste_stocks->setRowSelect(true);
    layout()->addWidget(G_Liste_stocks);
}

void TF_Liste_stocks::buildBas() {
    Imprimer = ui::button(this, QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    Transfert = ui::button(this, QStringLiteral("Transfert"), QStringLiteral("Transfert"));
    static_cast<QVBoxLayout*>(layout())->addLayout(ui::buttonRow({Imprimer, Transfert}));
}

} // namespace korvel::catalogue
