// The panels of the day's sales: the day and OK, the movements grid, the payments grid.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Stat_Vente_Jour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Stat_Vente_Jour::buildEntete() {
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    L_D1 = ui::label(this, QStringLiteral("L_D1"), QStringLiteral("Date "));
    D1 = new TDateBox(this, QStringLiteral("D1"));
    L_D1->setBuddy(D1);
    Valider = ui::button(this, QStringLiteral("Valider"), QStringLiteral("OK"));
    h->addWidget(L_D1);
    h->addWidget(D1);
    h->addWidget(Valider);
    h->addStretch(1);
    lay->addLayout(h);
}

void TF_Stat_Vente_Jour::buildGrilles() {
    using S = ui::SummaryKind;
    auto* split = ui::named(new QSplitter(Qt::Vertical, this), QStringLiteral("Splitter1"));
    auto* haut = new QWidget(split);
    auto* v = new QVBoxLayout(haut);
    v->setContentsMargins(0, 0, 0, 0);
    Panel_Mouvement = ui::label(haut, QStringLiteral("Panel_Mouvement"), QStringLiteral("Mouvement"));
    v->addWidget(Panel_Mouvement);
    G_Q = new ui::Grid(haut, QStringLiteral("G_Q"));
    colonnesEtat(G_Q, QStringLiteral("G_Q"),
                 {{"Op", "Op", 't'},
                  {"Num", "N°", 'i'},
                  {"Client", "Client", 't'},
                  {"Date_Op", "Date", 'd'},
                  {"Produit", "Produit", 't'},
                  {"Qte", "Qte", 'q', S::Sum},
                  {"Prix", "Prix", 'm'},
                  {"Total", "Total", 'm'},
                  {"Net_a_payer", "Net à payer", 'm', S::Sum},
                  {"Versement", "Versement", 'm', S::Sum},
                  {"Credit", "Credit", 'm', S::Sum},
                  {"Caisse", "Caisse", 't'}});
    G_Q->setDataset(Q);
    v->addWidget(G_Q);
    auto* bas = new QWidget(split);
    auto* v2 = new QVBoxLayout(bas);
    v2->setContentsMargins(0, 0, 0, 0);
    Panel_Frais = ui::label(bas, QStringLiteral("Panel_Frais"), QStringLiteral("Frais"));
    v2->addWidget(Panel_Frais);
    G_Frais = new ui::Grid(bas, QStringLiteral("G_Frais"));
    colonnesEtat(G_Frais, QStringLiteral("G_Frais"),
                 {{"Motif", "Motif", 't', S::Count}, {"Montant", "Montant", 'm', S::Sum}});
    G_Frais->setDataset(Frais);
    v2->addWidget(G_Frais);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout()->addWidget(split);
}

} // namespace korvel::accounting
