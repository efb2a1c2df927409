// The panels of the statement frame: the period and buttons, the two grids with the
// title panel of the lower one.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Base.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {
// The statements' buttons keep a margin around their text.
QPushButton* avecMarge(QPushButton* b) {
    b->setMinimumWidth(b->sizeHint().width() + 8);
    return b;
}
} // namespace

void TF_Etat_Base::buildHaut() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 6, 8, 6);
    L_Titre = new QLabel(panel);
    L_Titre->setObjectName(QStringLiteral("L_Titre"));
    L_Titre->setAlignment(Qt::AlignCenter);
    QFont f = L_Titre->font();
    f.setBold(true);
    f.setPixelSize(18);
    L_Titre->setFont(f);
    v->addWidget(L_Titre);
    auto* dates = new QWidget(panel);
    dates->setObjectName(QStringLiteral("Panel_Dates"));
    auto* h = new QHBoxLayout(dates);
    h->setContentsMargins(0, 0, 0, 0);
    L_D1 = new QLabel(QStringLiteral("Date du "), dates);
    L_D1->setObjectName(QStringLiteral("Label1"));
    D1 = new TDateBox(dates, QStringLiteral("D1"));
    L_D2 = new QLabel(QStringLiteral("Date Au "), dates);
    L_D2->setObjectName(QStringLiteral("Label2"));
    D2 = new TDateBox(dates, QStringLiteral("D2"));
    L_D1->setBuddy(D1);
    L_D2->setBuddy(D2);
    Valider = avecMarge(ui::button(dates, QStringLiteral("Valider"), QStringLiteral("OK")));
    B_Imprime = avecMarge(ui::button(dates, QStringLiteral("B_Imprime"), QStringLiteral("Imprimer")));
    B_Excel = avecMarge(ui::button(dates, QStringLiteral("B_Excel"), QStringLiteral("Excel")));
    Fermer = avecMarge(ui::button(dates, QStringLiteral("Fermer"), QStringLiteral("Fermer")));
    for (QWidget* w : std::initializer_list<QWidget*>{L_D1, D1, L_D2, D2, Valider})
        h->addWidget(w);
    h->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{B_Imprime, B_Excel, Fermer})
        h->addWidget(w);
    v->addWidget(dates);
    lay->addWidget(panel);
}

void TF_Etat_Base::buildGrilles() {
    auto* zone = new QWidget(this);
    zone->setObjectName(QStringLiteral("P_Grilles"));
    auto* v = new QVBoxLayout(zone);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    G1 = new ui::Grid(zone, QStringLiteral("G1"));
    v->addWidget(G1, 65);
    auto* titre = new QWidget(zone);
    titre->setObjectName(QStringLiteral("Panel_G2"));
    auto* h = new QHBoxLayout(titre);
    h->setContentsMargins(8, 4, 8, 4);
    L_Titre2 = new QLabel(titre);
    L_Titre2->setObjectName(QStringLiteral("L_Titre2"));
    QFont f = L_Titre2->font();
    f.setBold(true);
    L_Titre2->setFont(f);
    cxButton1 = avecMarge(ui::button(titre, QStringLiteral("cxButton1"), QStringLiteral("Excel")));
    h->addStretch(1);
    h->addWidget(L_Titre2);
    h->addStretch(1);
    h->addWidget(cxButton1);
    v->addWidget(titre);
    G2 = new ui::Grid(zone, QStringLiteral("G2"));
    v->addWidget(G2, 35);
    layout()->addWidget(zone);
}

} // namespace korvel::accounting
