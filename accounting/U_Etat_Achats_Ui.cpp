// The panels of the purchase statement: the mode, the period and its buttons; the grid.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Achats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Etat_Achats::buildEntete() {
    resize(1000, 620);
    auto* lay = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    C_Mode = ui::named(new QComboBox(this), QStringLiteral("C_Mode"));
    // Wide enough for the longer of its two headings.
    C_Mode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label1 = ui::label(this, QStringLiteral("Label1"), QStringLiteral("État achats entre "));
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    auto* l1 = ui::label(this, QStringLiteral("L_D1"), QStringLiteral("Date du "));
    D1 = new TDateBox(this, QStringLiteral("D1"));
    auto* l2 = ui::label(this, QStringLiteral("L_D2"), QStringLiteral("Date au "));
    D2 = new TDateBox(this, QStringLiteral("D2"));
    l1->setBuddy(D1);
    l2->setBuddy(D2);
    for (TDateBox* d : {D1, D2})
        d->setMinimumWidth(100);
    Valider = ui::button(this, QStringLiteral("Valider"), QStringLiteral("OK"));
    Imprimer = ui::button(this, QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    B_Export_XLS = ui::button(this, QStringLiteral("B_Export_XLS"), QStringLiteral("Transfert"));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    for (QWidget* w : std::initializer_list<QWidget*>{C_Mode, Label1, l1, D1, l2, D2, Valider})
        h->addWidget(w);
    h->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{Imprimer, B_Export_XLS, Fermer})
        h->addWidget(w);
    lay->addLayout(h);
}

void TF_Etat_Achats::buildGrille() {
    using S = ui::SummaryKind;
    G_Etat_Achats = new ui::Grid(this, QStringLiteral("G_Etat_Achats"));
    colonnesEtat(G_Etat_Achats, QStringLiteral("G_Etat_Achats"),
                 {{"Ref", "Ref", 't', S::Count},
                  {"Produit", "Produit", 't'},
                  {"Qantité", "Qantité", 'q', S::Sum, "Qantite"},
                  {"Prix_Achat_HT", "Prix achat HT", 'm'},
                  {"Total_HT", "Total HT", 'm', S::Sum}});
    G_Etat_Achats->setFindPanelVisible(true);
    G_Etat_Achats->setDataset(Etat_Achats);
    layout()->addWidget(G_Etat_Achats);
}

} // namespace korvel::accounting
