// The panels of the unsold articles: the date and its buttons, the display options,
// the filters, and the grid with its footer.
#include "accounting/U_Article_Non_Vendu.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Base.h"
#include "accounting/U_Listing_Saisie.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"
#include "printing/U_RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {

QCheckBox* caseNonVendu(QWidget* p, const char* nom, const QString& texte) {
    return ui::named(new QCheckBox(texte, p), QString::fromLatin1(nom));
}

QComboBox* choixNonVendu(QWidget* p, const char* nom) {
    auto* c = ui::named(new QComboBox(p), QString::fromLatin1(nom));
    c->setMinimumWidth(180);
    return c;
}

} // namespace

void TF_Article_Non_Vendu::buildEntete() {
    auto* lay = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* gauche = new QVBoxLayout;
    auto* h = new QHBoxLayout;
    auto* l1 = ui::label(this, QStringLiteral("L_D1"), QStringLiteral("  Inférieur de"));
    D1 = new TDateBox(this, QStringLiteral("D1"));
    l1->setBuddy(D1);
    Valider = ui::button(this, QStringLiteral("Valider"), QStringLiteral("OK"));
    Imprimer = ui::button(this, QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    for (QWidget* w : std::initializer_list<QWidget*>{l1, D1, Valider, Imprimer})
        h->addWidget(w);
    h->addStretch(1);
    gauche->addLayout(h);
    G_Favori = ui::named(new printing::TRadioGroup(this, 3), QStringLiteral("G_Favori"));
    G_Favori->setTitle(QStringLiteral(" Clients : "));
    G_Favori->setItems({QStringLiteral("Tous"), QStringLiteral("Favori"), QStringLiteral("Non Favori")});
    G_Favori->setItemIndex(0);
    gauche->addWidget(G_Favori);
    // Never ticked here: the unsold articles are neither the whole stock nor break prices.
    auto* cache = ui::named(new QWidget(this), QStringLiteral("Panel_Cache"));
    auto* hc = new QHBoxLayout(cache);
    Tous_Stock = caseNonVendu(cache, "Tous_Stock", QStringLiteral("Tous Le Stock"));
    C_Prix_Qte = caseNonVendu(cache, "C_Prix_Qte", QStringLiteral("Prix Qte"));
    hc->addWidget(Tous_Stock);
    hc->addWidget(C_Prix_Qte);
    cache->setVisible(false);
    gauche->addWidget(cache);
    gauche->addStretch(1);
    haut->addLayout(gauche);
    G_Affichage =
        ui::named(new QGroupBox(QStringLiteral(" Affichage : "), this), QStringLiteral("G_Affichage"));
    buildAffichage(G_Affichage);
    haut->addWidget(G_Affichage);
    G_Filtrer = ui::named(new QGroupBox(QStringLiteral(" Filtrer : "), this), QStringLiteral("G_Filtrer"));
    buildFiltres(G_Filtrer);
    haut->addWidget(G_Filtrer, 1);
    lay->addLayout(haut);
}

void TF_Article_Non_Vendu::buildAffichage(QWidget* p) {
    auto* g = new QGridLayout(p);
    auto* lo = ui::label(p, QStringLiteral("L_Order"), QStringLiteral("Order :"));
    LOK_Order = choixNonVendu(p, "LOK_Order");
    LOK_Order->setMinimumWidth(120);
    LOK_Order->addItems({QStringLiteral("Designation"), QStringLiteral("Ref"), QStringLiteral("Marque"),
                         QStringLiteral("Famille")});
    auto* lq = ui::label(p, QStringLiteral("L_Qte_AF"), QStringLiteral("Qte >  à :"));
    Qte_AF = ui::named(new QSpinBox(p), QStringLiteral("Qte_AF"));
    Qte_AF->setRange(-1, 999999);
    Qte_AF->setValue(0);
    CK_Marque = caseNonVendu(p, "CK_Marque", QStringLiteral("Marque"));
    CK_Photo = caseNonVendu(p, "CK_Photo", QStringLiteral("Photo"));
    CK_Bloque = caseNonVendu(p, "CK_Bloque", QStringLiteral("Article Bloqué"));
    CK_Prix_Vente = caseNonVendu(p, "CK_Prix_Vente", QStringLiteral("Prix"));
    L_Prix_Vente = choixNonVendu(p, "L_Prix_Vente");
    L_Prix_Vente->setVisible(false);
    CK_Ref_OR = caseNonVendu(p, "CK_Ref_OR", QStringLiteral("Ref OR"));
    CK_Ref = caseNonVendu(p, "CK_Ref", QStringLiteral("Réf"));
    CK_Qte_Stock = caseNonVendu(p, "CK_Qte_Stock", QStringLiteral("Qte Stock"));
    g->addWidget(lo, 0, 0);
    g->addWidget(LOK_Order, 0, 1);
    g->addWidget(lq, 1, 0);
    g->addWidget(Qte_AF, 1, 1);
    g->addWidget(CK_Marque, 2, 0);
    g->addWidget(CK_Photo, 2, 1);
    g->addWidget(CK_Bloque, 3, 0);
    g->addWidget(CK_Ref_OR, 3, 1);
    g->addWidget(CK_Ref, 4, 0);
    g->addWidget(CK_Qte_Stock, 4, 1);
    g->addWidget(CK_Prix_Vente, 5, 0);
    g->addWidget(L_Prix_Vente, 5, 1);
    g->setRowStretch(6, 1);
}

void TF_Article_Non_Vendu::buildFiltres(QWidget* p) {
    auto* g = new QGridLayout(p);
    C_Designation = caseNonVendu(p, "C_Designation", QStringLiteral("Désignation"));
    Designation1 = ui::edit(p, QStringLiteral("Designation1"));
    majusculesEnTapant(Designation1);
    C_Fournisseur = caseNonVendu(p, "C_Fournisseur", QStringLiteral("Fournisseur"));
    Fournisseur1 = choixNonVendu(p, "Fournisseur1");
    C_Client = caseNonVendu(p, "C_Client", QStringLiteral("Client"));
    Client1 = choixNonVendu(p, "Client1");
    Categorie_Prix = ui::edit(p, QStringLiteral("Categorie_Prix"));
    Categorie_Prix->setReadOnly(true);
    Categorie_Prix->setMaximumWidth(100);
    C_Recherche = caseNonVendu(p, "C_Recherche", QStringLiteral("Recherche"));
    E_Recherche = ui::edit(p, QStringLiteral("E_Recherche"));
    majusculesEnTapant(E_Recherche);
    C_Marque = caseNonVendu(p, "C_Marque", QStringLiteral("Marque"));
    Marque1 = choixNonVendu(p, "Marque1");
    C_Famille = caseNonVendu(p, "C_Famille", QStringLiteral("Famille"));
    Famille1 = choixNonVendu(p, "Famille1");
    C_Classe = caseNonVendu(p, "C_Classe", QStringLiteral("Classe"));
    Classe1 = choixNonVendu(p, "Classe1");
    const QList<QPair<QCheckBox*, QWidget*>> lignes{{C_Designation, Designation1},
                                                    {C_Fournisseur, Fournisseur1},
                                                    {C_Client, Client1},
                                                    {C_Recherche, E_Recherche},
                                                    {C_Marque, Marque1},
                                                    {C_Famille, Famille1},
                                                    {C_Classe, Classe1}};
    int r = 0;
    for (const auto& [c, w] : lignes) {
        g->addWidget(c, r, 0);
        g->addWidget(w, r, 1);
        if (c == C_Client) g->addWidget(Categorie_Prix, r, 2);
        ++r;
    }
    g->setColumnStretch(1, 1);
    g->setRowStretch(r, 1);
}

void TF_Article_Non_Vendu::buildGrille() {
    using S = ui::SummaryKind;
    G = new ui::Grid(this, QStringLiteral("G"));
    colonnesEtat(G, QStringLiteral("G"),
                 {{"Ref", "Ref", 't', S::Count},
                  {"Ref_OR", "Ref OR", 't'},
                  {"Designation", "Designation", 't'},
                  {"Famille", "Famille", 't'},
                  {"Marque", "Marque", 't'},
                  {"Classe", "Classe", 't'},
                  {"Prix_Achat", "Prix Achat", 'm'},
                  {"Qte_Stock", "Qte Stock", 'q', S::Sum},
                  {"Total_achat", "Total Achat", 'm', S::Sum},
                  {"Max_Date", "Max Date", 'd'}});
    G->setDataset(Arivage);
    layout()->addWidget(G);
}

} // namespace korvel::accounting
