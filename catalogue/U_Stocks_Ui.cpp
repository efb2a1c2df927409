// The stock per lot's panels: the grid and the bottom bar.
#include "catalogue/U_Stocks.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Stocks::buildGrille() {
    G_Stocks = new ui::Grid(this, QStringLiteral("G_Stocks"));
    auto col = [this](const QString& champ, const QString& titre) {
        ui::GridColumn* c = G_Stocks->addColumn(QStringLiteral("G_Stocks") + champ, champ, titre);
        c->setReadOnly(true);
        return c;
    };
    col(QStringLiteral("Ref"), QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    col(QStringLiteral("Designation"), QStringLiteral("Designation"))->setWidth(240);
    col(QStringLiteral("N_Lot"), QStringLiteral("N° lot"));
    col(QStringLiteral("Peremp"), QStringLiteral("Péremption"));
    col(QStringLiteral("Taxe_tva"), QStringLiteral("Taxe TVA"));
    col(QStringLiteral("Prix_Achat"), QStringLiteral("Prix achat"));
    G_StocksQte = col(QStringLiteral("Qte"), QStringLiteral("Qte"));
    G_StocksQte->setSummary(ui::SummaryKind::Sum);
    for (int i = 0; i < 10; ++i) {
        const QString champ = QStringLiteral("Prix_%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        G_StocksPrix[i] = G_Stocks->addColumn(QStringLiteral("G_StocksPrix_%1").arg(i + 1), champ, champ);
        G_StocksPrix[i]->setReadOnly(true);
    }
    col(QStringLiteral("Total_Achat"), QStringLiteral("Total achat"))->setSummary(ui::SummaryKind::Sum);
    G_Stocks->setFooterVisible(true);
    layout()->addWidget(G_Stocks);
}

void TF_Stocks::buildBas() {
    Transfert = ui::button(this, QStringLiteral("Transfert"), QStringLiteral("Transfert"));
    static_cast<QVBoxLayout*>(layout())->addLayout(ui::buttonRow({Transfert}));
}

} // namespace korvel::catalogue
