// The editor's panels: the top bar, the header, the lines, the bottom page control
// (history, payment, articles) and the menus. No SQL here.
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/NamedLabel.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

namespace korvel::documents {

namespace {

QLineEdit* montant(QWidget* parent, const char* name, bool lecture) {
    QLineEdit* e = ui::amountEdit(parent, name, lecture);
    e->setMinimumWidth(120);
    return e;
}

// A header item: its caption and its control side by side.
QWidget* item(QWidget* parent, const char* name, QLabel* caption, QWidget* control) {
    auto* w = ui::named(new QWidget(parent), name);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    if (caption) {
        caption->setParent(w);
        h->addWidget(caption);
    }
    control->setParent(w);
    // A value shown beside its caption; a box takes the room left.
    const bool valeur = qobject_cast<QLabel*>(control) != nullptr;
    h->addWidget(control, valeur ? 0 : 1);
    if (valeur) h->addStretch(1);
    return w;
}

QWidget* groupe(QWidget* parent, const char* name, bool vertical) {
    auto* g = ui::named(new QWidget(parent), name);
    QBoxLayout* l = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(g)) : new QHBoxLayout(g);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    return g;
}

// Amounts and quantities with two decimals, grouped.
void montants(ui::Grid* g) {
    static const QStringList nombres = {"Qte",         "Prix_Vente",      "Prix_Achat",     "Qte_Stock",
                                        "Qte_Vente",   "Qte_Achat",       "Qte_Retour",     "Total_Vente",
                                        "Total_Achat", "Prix_Achat_AV_R", "Prix_Vente_R",   "Benefice",
                                        "Qte_Min",     "Qte_Vente_Max",   "Qte_Non_Valide", "Qte_Stock_Lot",
                                        "Poid",        "Qte_C_FC",        "Qte_F_FC"};
    for (ui::GridColumn* c : g->columns()) {
        const QString f = c->fieldName();
        if (nombres.contains(f, Qt::CaseInsensitive) || f.startsWith(QLatin1String("Prix_0")) ||
            f.startsWith(QLatin1String("Prix_1")) || f.startsWith(QLatin1String("Marge_")))
            c->setCurrencyProperties({2, QStringLiteral("### ### ##0.00")});
    }
}

struct Colonne {
    const char* name;
    const char* field;
    const char* caption;
    int width;
};

const Colonne colonnesLignes[] = {
    {"Ref", "Ref", "Réf", 110},
    {"Num_Achat", "Num_Achat_Vente", "N° Vente", 70},
    {"Designation", "Designation", "Désignation", 260},
    {"Marque", "Marque", "Marque", 90},
    {"Qte", "Qte", "Qte", 70},
    {"Prix_Achat_AV_R", "Prix_Achat_AV_R", "Prix Achat AV R", 90},
    {"Remise_Achat", "Remise_Achat", "Remise Achat", 70},
    {"Prix_Vente", "Prix_Vente", "Prix Vente", 90},
    {"Remise_Vente", "Remise_Vente", "Remise %", 60},
    {"Prix_Vente_R", "Prix_Vente_R", "Prix Vente R", 90},
    {"Prix_Achat", "Prix_Achat", "Prix Achat", 90},
    {"Qte_Stock", "Qte_Stock", "Stock", 70},
    {"Qte_Vente", "Qte_Vente", "Qte Vente", 70},
    {"Qte_Achat", "Qte_Achat", "Qte Achat", 70},
    {"Qte_Retour", "Qte_Retour", "Qte Retour", 70},
    {"Total", "Total_Vente", "Total", 100},
    {"Total_Achat", "Total_Achat", "Total Achat", 100},
    {"Prix_Fixe", "Prix_Fixe", "Prix Fixe", 50},
    {"Date_Achat", "Date_Achat", "Date Achat", 100},
    {"Date_time", "Date_CR", "Date", 120},
    {"Stocker", "Stocker", "Stocker", 50},
    {"Rayon", "Rayon", "Rayon", 70},
    {"Qte_Min", "Qte_Min", "Qte Min", 60},
    {"Qte_Vente_Max", "Qte_Vente_Max", "Qte Vente Max", 60},
    {"Qte_Non_Valide11", "Qte_Non_Valide", "Qte Non Validé", 70},
    {"Stock_AV", "Stock_AV", "Stock AV", 50},
    {"Benefice", "Benefice", "Bénéfice", 80},
    {"Poid", "Poid", "Poids", 60},
    {"Date_CR", "Date_CR", "Date CR", 120},
    {"Ref_OR", "Ref_OR", "Réf OR", 90},
    {"Bloque", "Bloque", "Bloqué", 50},
    {"N_Lot", "N_Lot", "N° Lot", 90},
    {"Peremp", "Peremp", "Péremption", 100},
    {"Taxe_tva", "Taxe_tva", "TVA", 50},
};

const Colonne colonnesArticles[] = {
    {"Ref", "Ref", "Réf", 110},
    {"Designation", "Designation", "Désignation", 260},
    {"Marque", "Marque", "Marque", 90},
    {"Famille", "Famille", "Famille", 90},
    {"Qte", "Qte", "Qte", 70},
    {"Qte_Retour", "Qte_Retour", "Qte Retour", 70},
    {"Qte_Stock", "Qte_Stock", "Stock", 70},
    {"Prix_Achat", "Prix_Achat", "Prix Achat", 90},
    {"Date_Facture", "Date_Facture", "Date Facture", 100},
    {"Num_Facture_Vente", "Num_Facture_Vente", "N° Facture Vente", 90},
    {"Num_Facture_Achat", "Num_Facture_Achat", "N° Facture Achat", 90},
    {"Num_Fact_Fournisseur", "Num_Fact", "N° Fact Four", 90},
    {"Classe", "Classe", "Classe", 70},
    {"Rayon", "Rayon", "Rayon", 70},
    {"Bloque", "Bloque", "Bloqué", 50},
    {"Prix_Fixe", "Prix_Fixe", "Prix Fixe", 50},
    {"Ref_OR", "Ref_OR", "Réf OR", 90},
    {"Ref_OX", "Ref_OX", "Réf OX", 90},
    {"Ref_OB", "Ref_OB", "Réf OB", 90},
    {"Code_Barre", "Code_Barre", "Code Barre", 110},
    {"Qte_Min", "Qte_Min", "Qte Min", 60},
    {"Qte_Vente_Max", "Qte_Vente_Max", "Qte Vente Max", 60},
    {"Poid", "Poid", "Poids", 60},
    {"Qte_C_FC", "Qte_C_FC", "Qte C", 60},
    {"Qte_F_FC", "Qte_F_FC", "Qte F", 60},
    {"N_Lot", "N_Lot", "N° Lot", 110},
    {"Peremp", "Peremp", "Péremption", 130},
    {"Taxe_tva", "Taxe_tva", "TVA", 60},
};

const std::initializer_list<std::pair<const char*, const char*>> menuPopupMenu1 = {
    {"Imprimer", "Imprimer"},
    {"Imprimer_Facture", "Imprimer Facture"},
    {"Imprimer_BL", "Imprimer BL"},
    {"Imprimer_BL_CF_NS", "Imprimer BL Son Solde"},
    {"Imprimer_BL_Son_Ref", "Imprimer BL Son Ref"},
    {"Imprimer_Facture_Son_Ref", "Imprimer Facture Son Ref"},
    {"Imprimer_Destockage", "Imprimer Déstockage"},
    {"Imprimer_Facture_Route", "Imprimer Facture Route"},
    {"Ticket_Command", "Ticket command"},
    {"Imprimer_Ticket", "Imprimer Ticket"},
    {"Imprimer_Ticket_Avec_Solde", "Imprimer Ticket Avec Solde"},
    {"Imprimer_Ticket_Sans_Solde", "Imprimer Ticket Sans Solde"},
    {"Imprimer_roul_CodeBarre1", "Imprimer roul Code Barre"},
    {"ImprimerCodeBarreG", "Imprimer roul Code Barre G"},
    {"Facture1", "Facturé"},
    {"AficherCredit1", "Afficher Crédit"},
    {"PrixACHAT1", "Prix Achat"},
    {"Facture_Manquant", "N° Facture Manquant"},
    {"Bnfice1", "Bénéfice"},
    {"Caluculateur1", "Calculateur"},
    {"TransfertAchat1", "Transfert Vert Achat"},
    {"TransfertVertVente1", "Transfert Vert Vente"},
    {"TransfertVertProforma1", "Transfert Vert Proforma"},
    {"SupprimerBon1", "Supprimer Bon"},
    {"Refresh1", "Rafraîchir"}};

const std::initializer_list<std::pair<const char*, const char*>> menuG1Menu = {
    {"PrixVente1", "Charger Prix Vente"},
    {"ModifierQtePrix1", "Modifier_Qte_Prix"},
    {"SupprimerArticle1", "Supprimer Article"},
    {"HistoriqueArticle1", "Historique Article"},
    {"Historique1", "Historique"},
    {"DernireEntree1", "Dernière Entrée"},
    {"Photo1", "Photo"},
    {"Photo11", "Photo"},
    {"ClientComonder1", "Client Commander"},
    {"Commander2", "Commander"},
    {"AjouterArticle1", "Ajouter Article"},
    {"ModifierArticle1", "Modifier Article"},
    {"ExportExcel1", "Export Excel"},
    {"SauvgarderGrid2", "Sauvegarder Grid"},
    {"RestorGrid2", "Restaurer Grid"},
    {"SauvgarderGrid1", "Sauvegarder Grid"}};

const std::initializer_list<std::pair<const char*, const char*>> menuGGMenu = {
    {"HistoriqueArticle2", "Historique Article"},
    {"Historique2", "Historique"},
    {"DernireEntree2", "Dernière Entrée"},
    {"Photo2", "Photo"},
    {"Commander1", "Commander"},
    {"AjouterArticle2", "Ajouter Article"},
    {"ModifierArticle2", "Modifier Article"},
    {"RechrcheSites1", "Rechercher sur Google"},
    {"ImprimerCodeBarre1", "Imprimer Code Barre"},
    {"ImprimerCodeBarreG1", "Imprimer Code Barre G"},
    {"ImprimerCodeBarre2", "Imprimer Code Barre"},
    {"ImprimerCodeBarreG2", "Imprimer Code Barre G"},
    {"GoupageRefOR1", "Goupage_Ref_OR"},
    {"GOG21", "Google"},
    {"Grouper1", "Grouper"},
    {"GrouperAvecPhoto1", "Grouper Avec Photo"},
    {"ExportExcel2", "Export Excel"},
    {"SauvgarderGrid3", "Sauvegarder Grid"},
    {"RestorGrid1", "Restaurer Grid"},
    {"SauvgarderGrid4", "Sauvegarder Grid"}};

} // namespace

void TF_Operation::buildUpperPanel() {
    UpperPanel = ui::named(new QFrame(this), "UpperPanel");
    UpperPanel->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(UpperPanel);
    h->setContentsMargins(6, 4, 6, 4);
    Valider = ui::named(new QPushButton(QStringLiteral("Valider (F12)"), UpperPanel), "Valider");
    Recherche = ui::named(new QPushButton(QStringLiteral("Menu"), UpperPanel), "Recherche");
    B_SAISIE_AUTO = ui::named(new QPushButton(QStringLiteral("PERLION"), UpperPanel), "B_SAISIE_AUTO");
    Rapide2 = ui::named(new QCheckBox(QStringLiteral("Saisie Rapide"), UpperPanel), "Rapide2");
    ADRESSE = ui::named(new QLabel(UpperPanel), "ADRESSE");
    TEL = ui::named(new QLabel(UpperPanel), "TEL");
    Label13 = ui::named(new QLabel(QStringLiteral("Total Dette"), UpperPanel), "Label13");
    L_Total_Dette = ui::named(new QLabel(QStringLiteral("Total Dette :"), UpperPanel), "L_Total_Dette");
    cxDBLabel6 = ui::named(new QLabel(UpperPanel), "cxDBLabel6");
    Panel5 = ui::named(new QLabel(UpperPanel), "Panel5");
    Panel5->setAlignment(Qt::AlignCenter);
    ui::setBoldFont(Panel5, 19);
    for (QPushButton* b : {Valider, Recherche, B_SAISIE_AUTO})
        b->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Valider, Recherche, B_SAISIE_AUTO, Rapide2, ADRESSE,
                                                      TEL, Label13, L_Total_Dette, cxDBLabel6})
        h->addWidget(w);
    h->addStretch(1);
    h->addWidget(Panel5);
    Placer_Bouton_Fidelite();
    layout()->addWidget(UpperPanel);
}

void TF_Operation::buildEntete() {
    P_Operation = ui::named(new QFrame(this), "P_Operation");
    auto* h = new QHBoxLayout(P_Operation);
    h->setContentsMargins(6, 4, 6, 4);
    P_1 = ui::named(new QWidget(P_Operation), "P_1");
    auto* root = new QHBoxLayout(P_1);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);

    Date_Op1 = ui::named(new QDateTimeEdit(P_1), "Date_Op1");
    // A date reads left to right in Arabic too; set before the format, which a box
    // built right to left keeps reversed.
    Date_Op1->setLayoutDirection(Qt::LeftToRight);
    Date_Op1->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Date_Op1->setCalendarPopup(true);
    cxDBLabel4 = ui::named(new QLabel(QStringLiteral("N°"), P_1), "cxDBLabel4");
    cxDBLabel3 = ui::named(new QLabel(P_1), "cxDBLabel3");
    ui::setBoldFont(cxDBLabel3);
    Nom1 = ui::named(new QComboBox(P_1), "Nom1");
    Nom1->setEditable(true);
    Nom1->setInsertPolicy(QComboBox::NoInsert);
    Nom1->setMinimumWidth(260);
    Nom1->completer()->setCompletionMode(QCompleter::InlineCompletion);
    Nom1->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cxDBLabel2 = ui::named(new QLabel(P_1), "cxDBLabel2");
    E_Dernier_Visite = ui::named(new QLabel(P_1), "E_Dernier_Visite");
    B_Calcul_F = ui::named(new QPushButton(QStringLiteral("Charger Auto"), P_1), "B_Calcul_F");
    B_Calcul_C = ui::named(new QPushButton(QStringLiteral("Charger Auto"), P_1), "B_Calcul_C");
    Button1 = ui::named(new QPushButton(QStringLiteral("..."), P_1), "Button1");
    N_Fact1 = ui::named(new QLineEdit(P_1), "N_Fact1");
    cxDBCheckBox1 = ui::named(new QCheckBox(QStringLiteral("Arrondi Prix Achat"), P_1), "cxDBCheckBox1");
    E_Benefice = ui::named(new QLabel(P_1), "E_Benefice");
    for (QPushButton* b : {B_Calcul_F, B_Calcul_C, Button1})
        b->setAutoDefault(false);

    placerEntete();
    h->addWidget(P_1, 1);

    somme = ui::named(new QLabel(P_Operation), "somme");
    ui::setBoldFont(somme, 28);
    somme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    somme->setMinimumWidth(220);
    h->addWidget(somme);
    layout()->addWidget(P_Operation);
}

// The designed arrangement (the client invoice's).
void TF_Operation::placerEntete() {
    auto* root = static_cast<QHBoxLayout*>(P_1->layout());
    QWidget* g1 = groupe(P_1, "dxLayoutAutoCreatedGroup1", true);
    g1->layout()->addWidget(
        item(g1, "dxLayoutItem3", ui::named(new QLabel(QStringLiteral("Date")), "L_Date"), Date_Op1));
    g1->layout()->addWidget(item(g1, "dxLayoutItem4", cxDBLabel4, cxDBLabel3));
    QWidget* g2 = groupe(P_1, "dxLayoutAutoCreatedGroup2", true);
    auto* lNom = ui::named(new QLabel(QStringLiteral("Nom")), "L_Nom");
    lNom->setBuddy(Nom1);
    g2->layout()->addWidget(item(g2, "dxLayoutItem1", lNom, Nom1));
    g2->layout()->addWidget(item(g2, "dxLayoutItem2", nullptr, cxDBLabel2));
    QWidget* g4 = groupe(P_1, "dxLayoutAutoCreatedGroup4", true);
    g4->layout()->addWidget(item(g4, "dxLayoutItem8",
                                 ui::named(new QLabel(QStringLiteral("Dernière visite")), "L_Dernier_Visite"),
                                 E_Dernier_Visite));
    g4->layout()->addWidget(item(g4, "dxLayoutItem5", nullptr, Button1));
    g4->layout()->addWidget(item(g4, "LI_B_Calcul_C", nullptr, B_Calcul_C));
    g4->layout()->addWidget(B_Calcul_F);
    // The profit item: its caption "BN" and the document's profit.
    Affiche_Benefice =
        item(g4, "Affiche_Benefice", ui::named(new QLabel(QStringLiteral("BN")), "L_Benefice"), E_Benefice);
    g4->layout()->addWidget(Affiche_Benefice);
    root->addWidget(g1);
    root->addWidget(g2, 1);
    root->addWidget(g4);
    QWidget* liN =
        item(P_1, "LI_N_Fact1", ui::named(new QLabel(QStringLiteral("N° Fact")), "L_N_Fact1"), N_Fact1);
    QWidget* liA = item(P_1, "LI_cxDBCheckBox1", nullptr, cxDBCheckBox1);
    root->addWidget(liN);
    root->addWidget(liA);
    // The purchase kinds' groups, filled by their set-up.
    for (const char* n : {"P1_FF_G3", "P1_FF_G2", "P1_FA_G1", "P1_FA_G2", "P1_FC_G2"}) {
        QWidget* g = groupe(P_1, n, true);
        g->hide();
        root->addWidget(g, 1);
    }
    for (const auto& [n, parentName] : {std::pair{"P1_FF_G8", "P1_FF_G2"}, std::pair{"P1_FC_G3", "P1_FC_G2"},
                                        std::pair{"P1_FC_G1", "P1_FC_G2"}}) {
        auto* p = P_1->findChild<QWidget*>(QString::fromLatin1(parentName));
        QWidget* g = groupe(p, n, false);
        g->hide();
        p->layout()->addWidget(g);
    }
}

void TF_Operation::buildLignes() {
    P_Lignes = ui::named(new QSplitter(Qt::Horizontal, this), "P_Lignes");
    G1 = new ui::Grid(P_Lignes, QStringLiteral("G1"));
    G1->view()->setObjectName(QStringLiteral("Operation_Lig1"));
    const QString L = QStringLiteral("Operation_Lig1");
    for (const Colonne& c : colonnesLignes) {
        ui::column(G1, L + QLatin1String(c.name), QString::fromLatin1(c.field), QString::fromUtf8(c.caption),
                   c.width);
        if (QLatin1String(c.name) == QLatin1String("Prix_Achat"))
            for (int i = 1; i <= 10; ++i) {
                ui::column(G1, L + QStringLiteral("Marge_%1").arg(i),
                           QStringLiteral("Marge_%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Marge %1").arg(i), 60);
            }
        if (QLatin1String(c.name) == QLatin1String("Total_Achat"))
            for (int i = 1; i <= 10; ++i)
                ui::column(G1, L + QStringLiteral("Prix_%1").arg(i),
                           QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Prix %1").arg(i), 80);
    }
    montants(G1);
    G1->column(L + "Ref")->setSummary(ui::SummaryKind::Count);
    G1->column(L + "Total")->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    G1->column(L + "Qte")->setSummary(ui::SummaryKind::Sum, QStringLiteral("#########"));
    G1->setFooterVisible(true);
    // A cell takes the first key typed on it.
    G1->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::DoubleClicked);
    G1->view()->installEventFilter(this);
    P_Lignes->addWidget(G1);

    cxGrid1 = new ui::Grid(P_Lignes, QStringLiteral("cxGrid1"));
    cxGrid1->view()->setObjectName(QStringLiteral("G_Article_OR_C"));
    for (const char* f : {"Ref", "Marque", "Qte", "Prix_Achat"})
        ui::column(cxGrid1, QStringLiteral("G_Article_OR_C") + QLatin1String(f), QString::fromLatin1(f),
                   QString::fromLatin1(f), 80);
    P_Lignes->addWidget(cxGrid1);
    P_Lignes->setStretchFactor(0, 1);
}

void TF_Operation::buildBas() {
    secPC = ui::named(new QTabWidget(this), "secPC");
    P_Historque = ui::named(new QWidget(secPC), "P_Historque");
    {
        auto* v = new QVBoxLayout(P_Historque);
        v->setContentsMargins(0, 0, 0, 0);
        G_Operation_ModificationGrid = new ui::Grid(P_Historque, QStringLiteral("cxGrid_Historique"));
        G_Operation_ModificationGrid->view()->setObjectName(QStringLiteral("G_Operation_Modification"));
        for (const auto& [f, c, w] :
             {std::tuple{"date_modification", "Date", 150}, std::tuple{"modification", "Modification", 140},
              std::tuple{"observation", "Observation", 300}, std::tuple{"utilisateur", "Utilisateur", 120}})
            ui::readOnlyColumn(G_Operation_ModificationGrid,
                               QStringLiteral("G_Operation_Modification") + QLatin1String(f),
                               QString::fromLatin1(f), QString::fromLatin1(c), w);
        v->addWidget(G_Operation_ModificationGrid);
    }
    // The payment page scrolls rather than take the lines' room on a small screen.
    auto* versement = ui::named(new QScrollArea(secPC), "P_Versement");
    versement->setFrameShape(QFrame::NoFrame);
    versement->setWidgetResizable(true);
    auto* contenu = ui::named(new QWidget(versement), "P_Versement_Contenu");
    buildVersement(contenu);
    versement->setWidget(contenu);
    P_Versement = versement;
    P_ART = ui::named(new QWidget(secPC), "P_ART");
    buildArticles(P_ART);
    secPC->addTab(P_Historque, QStringLiteral("Historique"));
    secPC->addTab(P_Versement, QStringLiteral("Versement"));
    secPC->addTab(P_ART, QStringLiteral("Articles"));
}

void TF_Operation::buildVersement(QWidget* page) {
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);
    Panel2 = ui::named(new QWidget(page), "Panel2");
    auto* ph = new QHBoxLayout(Panel2);
    ph->setContentsMargins(0, 0, 0, 0);
    PPP2 = ui::named(new QTabWidget(Panel2), "PPP2");
    buildVersementBL();
    buildFacturation();
    ph->addWidget(PPP2, 1);

    auto* boutons = new QVBoxLayout;
    B_Sauvgarder = ui::named(new QPushButton(QStringLiteral("Sauvegarder"), Panel2), "B_Sauvgarder");
    Imprimer2 = ui::named(new QPushButton(QStringLiteral("Imprimer"), Panel2), "Imprimer2");
    B_Ticket = ui::named(new QPushButton(QStringLiteral("Ticket"), Panel2), "B_Ticket");
    for (QPushButton* b : {B_Sauvgarder, Imprimer2, B_Ticket}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        boutons->addWidget(b);
    }
    boutons->addStretch(1);
    ph->addLayout(boutons);
    h->addWidget(Panel2, 1);
}

// The payment page of the delivery note: amounts, payment mode, discount, cheque, carrier.
void TF_Operation::buildVersementBL() {
    P_V = ui::named(new QWidget(PPP2), "P_V");
    auto* form = new QFormLayout(P_V);
    form->setLabelAlignment(Qt::AlignRight);
    E_Net_a_payer = montant(P_V, "E_Net_a_payer", true);
    E_Versement = montant(P_V, "E_Versement", false);
    E_Remise = montant(P_V, "E_Remise", false);
    E_Ancien_Solde = montant(P_V, "E_Ancien_Solde", true);
    E_Total_G = montant(P_V, "E_Total_G", true);
    C_Nouveau_Solde1 = montant(P_V, "C_Nouveau_Solde1", true);
    Mode_Reglement_ = ui::named(new QComboBox(P_V), "Mode_Reglement_");
    Taux_Remise = ui::named(new QLineEdit(P_V), "Taux_Remise");
    Taux_Remise->setMaximumWidth(80);
    N_Cheque = ui::named(new QLineEdit(P_V), "N_Cheque");
    Observation = ui::named(new QLineEdit(P_V), "Observation");
    AAA = ui::named(new QLineEdit(P_V), "AAA");
    AAAA = ui::named(new QLineEdit(P_V), "AAAA");
    Livre = ui::named(new QCheckBox(QStringLiteral("Livrée  "), P_V), "Livre");
    dxLayoutItem11 = ui::named(new QLabel(QStringLiteral("Versement"), P_V), "dxLayoutItem11");
    Label1 = ui::named(new QLabel(QStringLiteral("N° Chèque"), P_V), "Label1");
    Label2 = ui::named(new QLabel(QStringLiteral("Livré Par :"), P_V), "Label2");
    Label4 = ui::named(new QLabel(QStringLiteral("Observation"), P_V), "Label4");
    Label16 = ui::named(new QLabel(QStringLiteral("Réduction"), P_V), "Label16");
    Label17 = ui::named(new QLabel(QStringLiteral("%"), P_V), "Label17");
    auto* lAncien = ui::named(new QLabel(QStringLiteral("Ancien Solde"), P_V), "Ancien_Solde");
    auto* lTotal = ui::named(new QLabel(QStringLiteral("Total"), P_V), "Total_G");
    auto* lNouveau = ui::named(new QLabel(QStringLiteral("Nouveau Solde"), P_V), "Nouveau_Solde");
    form->addRow(ui::NamedLabel(P_V, "L_Net_a_payer", QStringLiteral("Net à Payer")), E_Net_a_payer);
    form->addRow(dxLayoutItem11, E_Versement);
    form->addRow(ui::NamedLabel(P_V, "L_Remise", QStringLiteral("Remise")), E_Remise);
    form->addRow(lAncien, E_Ancien_Solde);
    form->addRow(lTotal, E_Total_G);
    form->addRow(lNouveau, C_Nouveau_Solde1);
    form->addRow(ui::NamedLabel(P_V, "L_Mode_Reglement", QStringLiteral("Mode Réglement")), Mode_Reglement_);
    auto* taux = new QWidget(P_V);
    auto* th = new QHBoxLayout(taux);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(Taux_Remise);
    th->addWidget(Label17);
    th->addStretch(1);
    form->addRow(Label16, taux);
    form->addRow(Label1, N_Cheque);
    form->addRow(Label4, Observation);
    auto* par = new QWidget(P_V);
    auto* ph2 = new QHBoxLayout(par);
    ph2->setContentsMargins(0, 0, 0, 0);
    ph2->addWidget(AAAA);
    ph2->addWidget(AAA);
    form->addRow(Label2, par);
    form->addRow(QString(), Livre);
    for (QLineEdit* e : {E_Versement, E_Remise, Taux_Remise, N_Cheque, Observation, AAA, AAAA})
        e->installEventFilter(this);
    PPP2->addTab(P_V, QStringLiteral("BL"));
}

void TF_Operation::buildFacturation() {
    auto* fact = ui::named(new QWidget(PPP2), "P_Facturation");
    auto* ff = new QFormLayout(fact);
    C_HT = montant(fact, "C_HT", true);
    C_Remise = montant(fact, "C_Remise", true);
    C_TVA = montant(fact, "C_TVA", true);
    C_Timbre = montant(fact, "C_Timbre", true);
    C_TTC = montant(fact, "C_TTC", true);
    ff->addRow(ui::NamedLabel(fact, "L_HT", QStringLiteral("HT")), C_HT);
    ff->addRow(ui::NamedLabel(fact, "L_C_Remise", QStringLiteral("Remise")), C_Remise);
    ff->addRow(ui::NamedLabel(fact, "L_TVA", QStringLiteral("TVA")), C_TVA);
    ff->addRow(ui::NamedLabel(fact, "L_Timbre", QStringLiteral("Timbre")), C_Timbre);
    ff->addRow(ui::NamedLabel(fact, "L_TTC", QStringLiteral("TTC")), C_TTC);
    PPP2->addTab(fact, QStringLiteral("Facturation"));
}

void TF_Operation::buildArticles(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    buildSaisie(page);
    v->addWidget(P_Saisie);

    v->addWidget(buildPhotos(page));

    buildGrilleArticles(page);
    buildGrillesLiees();
    P_Articles->setStretchFactor(0, 3);
    P_Articles->setStretchFactor(1, 1);
    v->addWidget(P_Articles, 1);
}

// The search band over the articles: top, search, stock and bar-code choices, last and average price.
void TF_Operation::buildSaisie(QWidget* page) {
    P_Saisie = ui::named(new QWidget(page), "P_Saisie");
    auto* h = new QHBoxLayout(P_Saisie);
    h->setContentsMargins(4, 4, 4, 4);
    auto panneau = [this](const char* name) {
        auto* p = ui::named(new QWidget(P_Saisie), name);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        return p;
    };
    QWidget* p6 = panneau("Panel6");
    Label7 = ui::named(new QLabel(QStringLiteral("Top"), p6), "Label7");
    Top_Ligne = ui::named(new QLineEdit(p6), "Top_Ligne");
    Top_Ligne->setMaximumWidth(60);
    p6->layout()->addWidget(Label7);
    p6->layout()->addWidget(Top_Ligne);
    Recherche1 = ui::named(new QLineEdit(P_Saisie), "Recherche1");
    Recherche1->installEventFilter(this);
    QWidget* p7 = panneau("Panel7");
    Stock_Null = ui::named(new QCheckBox(QStringLiteral("Stock Null"), p7), "Stock_Null");
    p7->layout()->addWidget(Stock_Null);
    QWidget* p8 = panneau("Panel8");
    Code_Barre = ui::named(new QCheckBox(QStringLiteral("Code Barre"), p8), "Code_Barre");
    p8->layout()->addWidget(Code_Barre);
    QWidget* p9 = panneau("Panel9");
    auto* sep = ui::named(new QFrame(P_Saisie), "P_Separator");
    sep->setFrameShape(QFrame::VLine);
    Label3 = ui::named(new QLabel(QStringLiteral("Dernier Prix"), P_Saisie), "Label3");
    cxDBCurrencyEdit1 = montant(P_Saisie, "cxDBCurrencyEdit1", true);
    CH_Prix = ui::named(new QCheckBox(P_Saisie), "CH_Prix");
    QWidget* p10 = panneau("Panel10");
    L_Prix_Moy = ui::named(new QLabel(QStringLiteral("Prix Moyen :"), p10), "L_Prix_Moy");
    Prix_Moy = montant(p10, "Prix_Moy", true);
    p10->layout()->addWidget(L_Prix_Moy);
    p10->layout()->addWidget(Prix_Moy);
    h->addWidget(p6);
    h->addWidget(Recherche1, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{p7, p8, p9, sep, Label3, cxDBCurrencyEdit1, CH_Prix, p10})
        h->addWidget(w);
}

// The article's photos, shown by the purchase invoice.
QWidget* TF_Operation::buildPhotos(QWidget* page) {
    auto* photos = ui::named(new QWidget(page), "P_Photos");
    auto* ph = new QHBoxLayout(photos);
    ph->setContentsMargins(0, 0, 0, 0);
    for (const char* n :
         {"IMG", "IMG_1", "IMG_2", "IMG_3", "IMG_4", "Photo_0", "Photo_1", "Photo_2", "Photo_3", "Photo_4"}) {
        auto* l = ui::named(new QLabel(photos), n);
        l->setFixedSize(64, 64);
        ph->addWidget(l);
    }
    ph->addStretch(1);
    return photos;
}

void TF_Operation::buildGrilleArticles(QWidget* page) {
    P_Articles = ui::named(new QSplitter(Qt::Horizontal, page), "P_Article");
    GG = new ui::Grid(P_Articles, QStringLiteral("GG"));
    GG->view()->setObjectName(QStringLiteral("G_Article"));
    const QString A = QStringLiteral("G_Article");
    for (const Colonne& c : colonnesArticles)
        ui::readOnlyColumn(GG, A + QLatin1String(c.name), QString::fromLatin1(c.field),
                           QString::fromUtf8(c.caption), c.width);
    for (int i = 1; i <= 10; ++i)
        ui::readOnlyColumn(GG, A + QStringLiteral("Prix_%1").arg(i),
                           QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Prix %1").arg(i), 80);
    for (int i = 1; i <= 4; ++i)
        ui::readOnlyColumn(GG, A + QStringLiteral("Bloque_%1").arg(i), QStringLiteral("Bloque_%1").arg(i),
                           QStringLiteral("B%1").arg(i), 40);
    montants(GG);
    GG->column(A + "Ref")->setSummary(ui::SummaryKind::Count);
    GG->setFooterVisible(true);
    GG->setRowSelect(true);
    GG->view()->installEventFilter(this);
    P_Articles->addWidget(GG);
}

// The equivalents and the lots of the article shown.
void TF_Operation::buildGrillesLiees() {
    G2 = new ui::Grid(P_Articles, QStringLiteral("G2"));
    G2->view()->setObjectName(QStringLiteral("G_Article_OR"));
    for (const char* f : {"Ref", "Marque", "Qte", "Prix_Achat"})
        ui::readOnlyColumn(G2, QStringLiteral("G_Article_OR") + QLatin1String(f), QString::fromLatin1(f),
                           QString::fromLatin1(f), 80);
    for (int i = 1; i <= 10; ++i)
        ui::readOnlyColumn(G2, QStringLiteral("G_Article_ORPrix_%1").arg(i),
                           QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Prix %1").arg(i), 70);
    montants(G2);
    P_Articles->addWidget(G2);

    G_Lot = new ui::Grid(P_Articles, QStringLiteral("G_Lot"));
    G_Lot->view()->setObjectName(QStringLiteral("G_Article_Lot"));
    for (const auto& [f, c, w] : {std::tuple{"N_Lot", "N° Lot", 90}, std::tuple{"Peremp", "Péremption", 100},
                                  std::tuple{"Qte", "Qte", 60}, std::tuple{"Prix_Achat", "Prix Achat", 80},
                                  std::tuple{"Taxe_tva", "TVA", 50}})
        ui::readOnlyColumn(G_Lot, QStringLiteral("G_Article_Lot") + QLatin1String(f), QString::fromLatin1(f),
                           QString::fromUtf8(c), w);
    G_Lot->setRowSelect(true);
    G_Lot->view()->installEventFilter(this);
    G_Lot->hide();
    P_Articles->addWidget(G_Lot);
}

void TF_Operation::buildMenus() {
    auto entries = [](QMenu* m, std::initializer_list<std::pair<const char*, const char*>> l) {
        for (const auto& [name, text] : l) {
            auto* a = new QAction(QString::fromUtf8(text), m);
            a->setObjectName(QString::fromLatin1(name));
            m->addAction(a);
        }
    };
    PopupMenu1 = ui::named(new QMenu(this), "PopupMenu1");
    entries(PopupMenu1, menuPopupMenu1);
    G1_Menu = ui::named(new QMenu(this), "G1_Menu");
    entries(G1_Menu, menuG1Menu);
    GG_Menu = ui::named(new QMenu(this), "GG_Menu");
    entries(GG_Menu, menuGGMenu);
    GX_Menu_OM = ui::named(new QMenu(this), "GX_Menu_OM");
    entries(GX_Menu_OM, {{"SauvgarderGrid_OM", "Sauvegarder Grid"}, {"RestorGrid_OM", "Restaurer Grid"}});
    GX_Menu_OR = ui::named(new QMenu(this), "GX_Menu_OR");
    entries(GX_Menu_OR, {{"SauvgarderGrid_OR", "Sauvegarder Grid"}, {"RestorGrid_OR", "Restaurer Grid"}});
    GX_Menu_ORC = ui::named(new QMenu(this), "GX_Menu_ORC");
    entries(GX_Menu_ORC, {{"SauvgarderGrid_ORC", "Sauvegarder Grid"}, {"RestorGrid_ORC", "Restaurer Grid"}});

    auto popup = [](QWidget* w, QMenu* m) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, m,
                         [w, m](const QPoint& p) { m->popup(w->mapToGlobal(p)); });
    };
    popup(G1->view(), G1_Menu);
    popup(GG->view(), GG_Menu);
    popup(G_Operation_ModificationGrid->view(), GX_Menu_OM);
    popup(G2->view(), GX_Menu_OR);
    popup(cxGrid1->view(), GX_Menu_ORC);
    Recherche->setMenu(PopupMenu1);
}

} // namespace korvel::documents
