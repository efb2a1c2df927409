// The panels of the top partners: one tab per side, each with its grid, its chart
// and its workbook button.
#include "accounting/U_Graphe.h"
#include "accounting/U_TOP_TAUX_CLIENT.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_TOP_TAUX_CLIENT::buildPanels() {
    resize(1100, 680);
    auto* lay = new QVBoxLayout(this);
    PAGE = ui::named(new QTabWidget(this), QStringLiteral("PAGE"));
    PAGE->addTab(buildOnglet(QStringLiteral("Cli"), G_Cli, Graph_Cli, B_Export_Cli, "Ventes"),
                 QStringLiteral("Client"));
    PAGE->addTab(buildOnglet(QStringLiteral("Four"), G_Four, Graph_Four, B_Export_Four, "Achats"),
                 QStringLiteral("Fournisseur"));
    PAGE->widget(0)->setObjectName(QStringLiteral("Tab_Client"));
    PAGE->widget(1)->setObjectName(QStringLiteral("Tab_Fournisseur"));
    G_Cli->setDataset(Q_Cli);
    G_Four->setDataset(Q_Four);
    lay->addWidget(PAGE);
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    lay->addLayout(ui::buttonRow({Fermer}));
}

QWidget* TF_TOP_TAUX_CLIENT::buildOnglet(const QString& suffixe, ui::Grid*& g, TGraphe*& graphe,
                                         QPushButton*& exporter, const char* ventes) {
    using S = ui::SummaryKind;
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    exporter = ui::button(page, QStringLiteral("B_Export_") + suffixe, QStringLiteral("Transfert"));
    h->addWidget(exporter);
    v->addLayout(h);
    auto* split = ui::named(new QSplitter(Qt::Horizontal, page), QStringLiteral("Splitter_") + suffixe);
    g = new ui::Grid(split, QStringLiteral("G_") + suffixe);
    colonnesEtat(g, QStringLiteral("G_") + suffixe,
                 {{"Annee", "Annee", 'i'},
                  {"Client", "Client", 't', S::Count},
                  {"Ventes", ventes, 'm', S::Sum},
                  {"Benefices", "Benefices", 'm', S::Sum}});
    graphe = new TGraphe(split, QStringLiteral("Graph_") + suffixe);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    v->addWidget(split);
    return page;
}

} // namespace korvel::accounting
