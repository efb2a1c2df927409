// The arrivals listing's panels: the period, the display options, the filters.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Listing_Arivage.h"
#include "accounting/U_Listing_Saisie.h"
#include "platform/db/Dataset.h"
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
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {
QCheckBox* case_(QWidget* p, const char* nom, const QString& texte) {
    auto* c = new QCheckBox(texte, p);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}
QComboBox* choix(QWidget* p, const char* nom) {
    auto* c = new QComboBox(p);
    c->setObjectName(QString::fromLatin1(nom));
    c->setMinimumWidth(200);
    return c;
}
} // namespace

void TF_Listing_Arivage::buildDates(QWidget* p) {
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(0, 0, 0, 0);
    D1 = new TDateBox(p, QStringLiteral("D1"));
    D2 = new TDateBox(p, QStringLiteral("D2"));
    Valider = new QPushButton(QStringLiteral("OK"), p);
    Valider->setObjectName(QStringLiteral("Valider"));
    h->addWidget(ui::label(p, "L_D1", QStringLiteral("Date du ")));
    h->addWidget(D1);
    h->addWidget(ui::label(p, "L_D2", QStringLiteral("Date Au ")));
    h->addWidget(D2);
    h->addWidget(Valider);
    h->addStretch(1);
}

void TF_Listing_Arivage::buildAffichage(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    CK_Ref = case_(p, "CK_Ref", QStringLiteral("Avec Ref"));
    CK_Ref_OR = case_(p, "CK_Ref_OR", QStringLiteral("Avec Ref OR"));
    CK_Marque = case_(p, "CK_Marque", QStringLiteral("Avec Marque"));
    CK_Qte_Stock = case_(p, "CK_Qte_Stock", QStringLiteral("Avec Qte Stock"));
    CK_Photo = case_(p, "CK_Photo", QStringLiteral("Avec Photo"));
    CK_Bloque = case_(p, "CK_Bloque", QStringLiteral("Affiché Article Bloqué"));
    CK_Prix_Vente = case_(p, "CK_Prix_Vente", QStringLiteral("Avec Prix"));
    L_Prix_Vente = choix(p, "L_Prix_Vente");
    L_Prix_Vente->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{CK_Ref, CK_Ref_OR, CK_Marque, CK_Qte_Stock, CK_Photo,
                                                      CK_Bloque, CK_Prix_Vente, L_Prix_Vente})
        v->addWidget(w);
    auto* h = new QHBoxLayout;
    h->addWidget(ui::label(p, "L_Qte_AF", QStringLiteral("Qte >  à :")));
    Qte_AF = new QSpinBox(p);
    Qte_AF->setObjectName(QStringLiteral("Qte_AF"));
    Qte_AF->setRange(-1, 999999);
    Qte_AF->setValue(0);
    h->addWidget(Qte_AF);
    v->addLayout(h);
    Tous_Stock = case_(p, "Tous_Stock", QStringLiteral("Tous Le Stock"));
    C_Prix_Qte = case_(p, "C_Prix_Qte", QStringLiteral("Prix de Qte"));
    v->addWidget(Tous_Stock);
    v->addWidget(C_Prix_Qte);
    auto* o = new QHBoxLayout;
    o->addWidget(ui::label(p, "L_Order", QStringLiteral("Order :")));
    LOK_Order = choix(p, "LOK_Order");
    LOK_Order->setMinimumWidth(120);
    LOK_Order->addItems({QStringLiteral("Designation"), QStringLiteral("Ref"), QStringLiteral("Marque"),
                         QStringLiteral("Famille")});
    o->addWidget(LOK_Order);
    v->addLayout(o);
    G_Favori = new printing::TRadioGroup(p);
    G_Favori->setObjectName(QStringLiteral("G_Favori"));
    G_Favori->setTitle(QStringLiteral(" Clients "));
    G_Favori->setItems({QStringLiteral("Tous"), QStringLiteral("Favori"), QStringLiteral("Non Favori")});
    G_Favori->setItemIndex(0);
    v->addWidget(G_Favori);
    v->addStretch(1);
}

void TF_Listing_Arivage::buildFiltres(QWidget* p) {
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    G_Filtrer = new QGroupBox(QStringLiteral(" Filtrer "), p);
    G_Filtrer->setObjectName(QStringLiteral("G_Filtrer"));
    v->addWidget(G_Filtrer, 1);
    auto* g = new QGridLayout(G_Filtrer);
    QWidget* f = G_Filtrer;
    C_Famille = case_(f, "C_Famille", QStringLiteral("Famille"));
    Famille1 = choix(f, "Famille1");
    C_Classe = case_(f, "C_Classe", QStringLiteral("Classe"));
    Classe1 = choix(f, "Classe1");
    C_Designation = case_(f, "C_Designation", QStringLiteral("Désignation"));
    Designation1 = new QLineEdit(f);
    Designation1->setObjectName(QStringLiteral("Designation1"));
    majusculesEnTapant(Designation1);
    C_Fournisseur = case_(f, "C_Fournisseur", QStringLiteral("Fournisseur"));
    Fournisseur1 = choix(f, "Fournisseur1");
    C_Client = case_(f, "C_Client", QStringLiteral("Client"));
    Client1 = choix(f, "Client1");
    L_Categorie_Prix = ui::label(f, "L_Categorie_Prix", QStringLiteral("Catégorie"));
    Categorie_Prix = new QLineEdit(f);
    Categorie_Prix->setObjectName(QStringLiteral("Categorie_Prix"));
    Categorie_Prix->setReadOnly(true);
    Categorie_Prix->setMaximumWidth(100);
    C_Recherche = case_(f, "C_Recherche", QStringLiteral("Recherche"));
    E_Recherche = new QLineEdit(f);
    E_Recherche->setObjectName(QStringLiteral("E_Recherche"));
    majusculesEnTapant(E_Recherche);
    B_Recherche = new QPushButton(QStringLiteral("+"), f);
    B_Recherche->setObjectName(QStringLiteral("B_Recherche"));
    Recherche_affiche = new QLineEdit(f);
    Recherche_affiche->setObjectName(QStringLiteral("Recherche_affiche"));
    Recherche_affiche->setReadOnly(true);
    int r = 0;
    g->addWidget(C_Famille, r, 0);
    g->addWidget(Famille1, r++, 1, 1, 3);
    g->addWidget(C_Classe, r, 0);
    g->addWidget(Classe1, r++, 1, 1, 3);
    g->addWidget(C_Designation, r, 0);
    g->addWidget(Designation1, r++, 1, 1, 3);
    g->addWidget(C_Fournisseur, r, 0);
    g->addWidget(Fournisseur1, r++, 1, 1, 3);
    g->addWidget(C_Client, r, 0);
    g->addWidget(Client1, r, 1);
    g->addWidget(L_Categorie_Prix, r, 2);
    g->addWidget(Categorie_Prix, r++, 3);
    g->addWidget(C_Recherche, r, 0);
    g->addWidget(E_Recherche, r, 1, 1, 2);
    g->addWidget(B_Recherche, r++, 3);
    g->addWidget(Recherche_affiche, r++, 0, 1, 4);
    C_Marque = case_(f, "C_Marque", QStringLiteral("Marque"));
    GV_Marque = new ui::Grid(f, QStringLiteral("GV_Marque"));
    ui::GridColumn* sel =
        GV_Marque->addColumn(QStringLiteral("GV_MarqueSel"), QStringLiteral("Sel"), QStringLiteral("Sel"));
    sel->setWidth(40);
    sel->setReadOnly(true);
    sel->setAlignment(Qt::AlignCenter);
    sel->setLookupItems({{true, QStringLiteral("\u2714")}, {false, QString()}});
    GV_Marque
        ->addColumn(QStringLiteral("GV_MarqueMarque"), QStringLiteral("Marque"), QStringLiteral("Marque"))
        ->setReadOnly(true);
    GV_Marque->setMultiSelect(true);
    GV_Marque->setFindPanelVisible(true);
    GV_Marque->setDataset(Marque_Sel);
    GV_Marque->setMinimumHeight(160);
    C_Marque_Arivage = case_(f, "C_Marque_Arivage", QStringLiteral("Marque Arrivage"));
    G_Marque_Arivage = new ui::Grid(f, QStringLiteral("G_Marque_Arivage"));
    G_Marque_Arivage
        ->addColumn(QStringLiteral("G_Marque_ArivageMarque_Arivage"), QStringLiteral("Marque_Arivage"),
                    QStringLiteral("Marque Arrivage"))
        ->setReadOnly(true);
    G_Marque_Arivage->setDataset(Marque_Arivage);
    G_Marque_Arivage->setMinimumHeight(160);
    g->addWidget(C_Marque, r, 0);
    g->addWidget(C_Marque_Arivage, r++, 2);
    g->addWidget(GV_Marque, r, 0, 1, 2);
    g->addWidget(G_Marque_Arivage, r++, 2, 1, 2);
    g->setRowStretch(r, 1);
}

} // namespace korvel::accounting
