// The panels of the sales per user: the period, the rate and its buttons; one tab
// per way of counting.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Stat_Vente_Utulisateur.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Stat_Vente_Utulisateur::buildEntete() {
    resize(760, 520);
    auto* lay = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    auto* l1 = ui::label(this, QStringLiteral("L_D1"), QStringLiteral("Du"));
    D1 = new TDateBox(this, QStringLiteral("D1"));
    auto* l2 = ui::label(this, QStringLiteral("L_D2"), QStringLiteral("Au"));
    D2 = new TDateBox(this, QStringLiteral("D2"));
    auto* l3 = ui::label(this, QStringLiteral("L_Taux"), QStringLiteral("Taux"));
    Taux = ui::edit(this, QStringLiteral("Taux"), 20);
    Taux->setText(QStringLiteral("0.05"));
    Taux->setMaximumWidth(80);
    l1->setBuddy(D1);
    l2->setBuddy(D2);
    l3->setBuddy(Taux);
    Filter = ui::button(this, QStringLiteral("Filter"), QStringLiteral("Filter"));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    for (QWidget* w : std::initializer_list<QWidget*>{l1, D1, l2, D2, l3, Taux, Filter})
        h->addWidget(w);
    h->addStretch(1);
    h->addWidget(Fermer);
    lay->addLayout(h);
}

void TF_Stat_Vente_Utulisateur::buildGrilles() {
    using S = ui::SummaryKind;
    PAGE = ui::named(new QTabWidget(this), QStringLiteral("PAGE"));
    const auto onglet = [this](const QString& nom, const char* champ, const char* titre, db::Dataset* d) {
        auto* g = new ui::Grid(PAGE, nom);
        colonnesEtat(g, nom,
                     {{champ, titre, 't', S::Count},
                      {"Ventes", "Ventes", 'm', S::Sum},
                      {"Taux_Paiement", "Taux Paiement", 'm', S::Sum}});
        g->setDataset(d);
        return g;
    };
    G_Vente = onglet(QStringLiteral("G_Vente"), "utilisateur", "Utilisateur", Q_Vente);
    G_Verifier = onglet(QStringLiteral("G_Verifier"), "Verifier_Par", "Verifier_Par", Q_Verifier);
    PAGE->addTab(G_Vente, QStringLiteral("Vente"));
    PAGE->addTab(G_Verifier, QString::fromUtf8("Vérifier"));
    layout()->addWidget(PAGE);
}

} // namespace korvel::accounting
