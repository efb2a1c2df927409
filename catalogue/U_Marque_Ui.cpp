// The brand list's panels: the search line, the grid, the bottom bar.
#include "catalogue/U_Marque.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Marque::buildRecherche() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Recherche"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 8, 8, 4);
    L_Recherche = new QLabel(QStringLiteral("Rechercher :"), panel);
    L_Recherche->setObjectName(QStringLiteral("L_Recherche"));
    Recherche = new QLineEdit(panel);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setClearButtonEnabled(true);
    L_Recherche->setBuddy(Recherche);
    h->addWidget(L_Recherche);
    h->addWidget(Recherche, 1);
    layout()->addWidget(panel);
}

void TF_Marque::buildGrille() {
    G_Marque = new ui::Grid(this, QStringLiteral("G_Marque"));
    G_MarqueMarque = G_Marque->addColumn(QStringLiteral("G_MarqueMarque"), QStringLiteral("Marque"),
                                         QStringLiteral("Marque"));
    G_MarqueMarque->setReadOnly(true);
    G_MarqueMarque->setWidth(260);
    G_MarqueMarque->setSummary(ui::SummaryKind::Count);
    G_MarquePhoto = G_Marque->addColumn(QStringLiteral("G_MarquePhoto"), QStringLiteral("Photo"),
                                        QStringLiteral("Photo"));
    G_MarquePhoto->setImage(true);
    G_MarquePhoto->setReadOnly(true);
    G_MarquePhoto->setWidth(180);
    G_Marque->setRowHeight(64);
    G_Marque->setRowSelect(true);
    G_Marque->setFooterVisible(true);
    G_Marque->view()->installEventFilter(this);

    // The picture's commands, on the grid's menu.
    auto action = [this](const QString& name, const QString& text) {
        return ui::gridAction(G_Marque, name, text);
    };
    Photo_Charger = action(QStringLiteral("Photo_Charger"), QStringLiteral("Charger une Photo..."));
    Photo_Coller = action(QStringLiteral("Photo_Coller"), QStringLiteral("Coller la Photo"));
    Photo_Effacer = action(QStringLiteral("Photo_Effacer"), QStringLiteral("Effacer la Photo"));
    layout()->addWidget(G_Marque);
}

void TF_Marque::buildBas() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Bas"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 4, 8, 8);
    Fermer = ui::button(panel, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    h->addStretch(1);
    h->addWidget(Fermer);
    layout()->addWidget(panel);
}

} // namespace korvel::catalogue
