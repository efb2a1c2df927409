// The tabs of the sales frequency: per month, all time, and the margin per article.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Frequance_Vente.h"
#include "accounting/U_Frequance_Vente_Requetes.h"
#include "accounting/U_Listing_Saisie.h"
#include "accounting/U_Stat_Base.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {

// The search and its row limit of a tab.
QHBoxLayout* ligneRechercheFrequence(QWidget* p, const QString& n, QLineEdit*& recherche, QLineEdit*& top,
                                     QPushButton*& bouton) {
    auto* h = new QHBoxLayout;
    auto* l = ui::label(p, QStringLiteral("L_Recherche") + n, QStringLiteral("Recherche : "));
    recherche = ui::edit(p, QStringLiteral("Recherche") + n, 100);
    majusculesEnTapant(recherche);
    l->setBuddy(recherche);
    auto* lt = ui::label(p, QStringLiteral("L_Top_Ligne") + n, QStringLiteral("Top Ligne "));
    top = ui::edit(p, QStringLiteral("Top_Ligne") + n, 9);
    top->setValidator(new QIntValidator(0, 999999999, top));
    top->setMaximumWidth(90);
    lt->setBuddy(top);
    bouton = ui::button(
        p, n == QLatin1String("1") ? QStringLiteral("B_Recherche") : QStringLiteral("B_Recherche2"),
        QStringLiteral("Recherche"));
    for (QWidget* w : std::initializer_list<QWidget*>{l, recherche, lt, top, bouton})
        h->addWidget(w);
    return h;
}

} // namespace

QWidget* TF_Frequance_Vente::buildParMois() {
    using S = ui::SummaryKind;
    auto* page = ui::named(new QWidget(this), QStringLiteral("Tab_Par_Mois"));
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    auto* lm = ui::label(page, QStringLiteral("L_RECH"), QStringLiteral("Mois"));
    RECH = ui::named(new QComboBox(page), QStringLiteral("RECH"));
    RECH->addItems(TFrequance_Vente_Requetes::Mois());
    lm->setBuddy(RECH);
    h->addWidget(lm);
    h->addWidget(RECH);
    h->addLayout(ligneRechercheFrequence(page, QStringLiteral("1"), Recherche1, Top_Ligne1, B_Recherche));
    h->addStretch(1);
    B_Export_XLS = ui::button(page, QStringLiteral("B_Export_XLS"), QStringLiteral("Transfert"));
    h->addWidget(B_Export_XLS);
    v->addLayout(h);
    G1 = new ui::Grid(page, QStringLiteral("G1"));
    colonnesEtat(G1, QStringLiteral("G1"),
                 {{"Ref", "Ref", 't', S::Count},
                  {"Ref_OR", "Ref OR", 't'},
                  {"Ref_OX", "Ref OX", 't'},
                  {"Designation", "Designation", 't'},
                  {"Marque", "Marque", 't'},
                  {"Famille", "Famille", 't'},
                  {"Qte_Vendu", "Qte Vendu", 'q'},
                  {"Frequance", "Fréquence", 'q'},
                  {"Qte_Stock", "Qte Stock", 'q'},
                  {"Qte_Demander", "Qte Demander", 'q'},
                  {"Qte_A_Demander", "Qte A Demander", 'q'}});
    G1->setDataset(Q);
    v->addWidget(G1);
    return page;
}

QWidget* TF_Frequance_Vente::buildTous() {
    using S = ui::SummaryKind;
    auto* page = ui::named(new QWidget(this), QStringLiteral("Tab_Tous"));
    auto* v = new QVBoxLayout(page);
    QHBoxLayout* h = ligneRechercheFrequence(page, QStringLiteral("2"), Recherche2, Top_Ligne2, B_Recherche2);
    h->addStretch(1);
    v->addLayout(h);
    G2 = new ui::Grid(page, QStringLiteral("G2"));
    colonnesEtat(G2, QStringLiteral("G2"),
                 {{"Ref", "Ref", 't', S::Count},
                  {"Ref_OR", "Ref OR", 't'},
                  {"Designation", "Designation", 't'},
                  {"Marque", "Marque", 't'},
                  {"Famille", "Famille", 't'},
                  {"Qte_Vendu", "Qte Vendu", 'q'},
                  {"Frequance", "Frequance", 'q'},
                  {"Qte_Stock", "Qte Stock", 'q'},
                  {"Qte_Demander", "Qte Demander", 'q'}});
    v->addWidget(G2);
    return page;
}

QWidget* TF_Frequance_Vente::buildBenefice() {
    using S = ui::SummaryKind;
    auto* page = ui::named(new QWidget(this), QStringLiteral("Tab_Benefice"));
    auto* v = new QVBoxLayout(page);
    v->addLayout(lignePeriode(page, D1, D2, Valider));
    G_Benefice_Ref = new ui::Grid(page, QStringLiteral("G_Benefice_Ref"));
    colonnesEtat(G_Benefice_Ref, QStringLiteral("G_Benefice_Ref"),
                 {{"Ref", "Ref", 't', S::Count},
                  {"Designation", "Designation", 't'},
                  {"Qte", "Qte", 'q', S::Sum},
                  {"Qte_Stock", "Qte Stock", 'q'},
                  {"Benefice", "Benefice", 'm', S::Sum}});
    G_Benefice_Ref->setFindPanelVisible(true);
    v->addWidget(G_Benefice_Ref);
    Historique_Article = new QAction(QStringLiteral("Historique Article"), G_Benefice_Ref);
    Historique_Article->setObjectName(QStringLiteral("Historique_Article"));
    G_Benefice_Ref->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    G_Benefice_Ref->view()->addAction(Historique_Article);
    connect(Historique_Article, &QAction::triggered, this, &TF_Frequance_Vente::Historique_ArticleClick);
    return page;
}

} // namespace korvel::accounting
