// The counter sale's panels: the header with the amount to pay, the lines, the
// article search with its lots and equivalents, and the list of the day's sales.
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Layouts.h"
#include "documents/U_Client_Comptoire.h"
#include "platform/ui/Grid.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/ScreenKit.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {

void prix(ui::Grid* g, const QString& prefix) {
    for (int i = 1; i <= 10; ++i)
        ui::readOnlyColumn(g, prefix + QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Prix %1").arg(i), 80, true);
}

} // namespace

void TF_Client_Comptoire::buildEntete() {
    Panel2 = ui::named(new QFrame(this), "Panel2");
    Panel2->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(6, 4, 6, 4);
    Panel3 = ui::named(new QFrame(Panel2), "Panel3");
    Panel3->setAutoFillBackground(true);
    auto* info = new QVBoxLayout(Panel3);
    info->setContentsMargins(4, 2, 4, 2);
    cxDBLabel2 = ui::named(new QLabel(Panel3), "cxDBLabel2");
    L_Date_Op = ui::named(new QLabel(Panel3), "L_Date_Op");
    QFont f = cxDBLabel2->font();
    f.setPixelSize(18);
    f.setBold(true);
    cxDBLabel2->setFont(f);
    L_Date_Op->setFont(f);
    info->addWidget(cxDBLabel2);
    info->addWidget(L_Date_Op);
    h->addWidget(Panel3);

    auto* boutons = new QHBoxLayout;
    Valider = ui::named(new QPushButton(QStringLiteral("Valider (F12)"), Panel2), "Valider");
    B_Imprimer_CF = ui::named(new QPushButton(QStringLiteral("Imprimer"), Panel2), "B_Imprimer_CF");
    B_Ticket = ui::named(new QPushButton(QStringLiteral("Ticket"), Panel2), "B_Ticket");
    B_Fidelite_Vente =
        ui::named(new QPushButton(QStringLiteral("Fidélité (Ctrl+F)"), Panel2), "B_Fidelite_Vente");
    Rapide2 = ui::named(new QCheckBox(QStringLiteral("Saisie Rapide    "), Panel2), "Rapide2");
    for (QPushButton* b : {Valider, B_Imprimer_CF, B_Ticket, B_Fidelite_Vente}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        b->setFocusPolicy(Qt::NoFocus);
        boutons->addWidget(b);
    }
    // Beside the ticket, as wide as the design asks.
    B_Fidelite_Vente->setFixedWidth(150);
    B_Fidelite_Vente->setFlat(true);
    boutons->addWidget(Rapide2);
    h->addLayout(boutons);
    h->addStretch(1);

    P_Saisie = ui::named(new QFrame(Panel2), "P_Saisie");
    P_Saisie->setAutoFillBackground(true);
    auto* ps = new QHBoxLayout(P_Saisie);
    somme = ui::named(new QLabel(P_Saisie), "somme");
    somme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setBoldFont(somme, 54);
    somme->setMinimumWidth(380);
    ps->addWidget(somme);
    h->addWidget(P_Saisie);
    layout()->addWidget(Panel2);
}

void TF_Client_Comptoire::buildLignes() {
    G1 = new ui::Grid(this, QStringLiteral("G1"));
    G1->view()->setObjectName(QStringLiteral("Operation_Lig1"));
    const QString L = QStringLiteral("Operation_Lig1");
    struct C {
        const char* name;
        const char* field;
        const char* caption;
        int width;
        bool argent;
    };
    static const C lignes[] = {
        {"Ref", "Ref", "Réf", 110, false},
        {"Designation", "Designation", "Désignation", 300, false},
        {"Marque", "Marque", "Marque", 90, false},
        {"N_Lot", "N_Lot", "N° Lot", 90, false},
        {"Peremp", "Peremp", "Péremption", 100, false},
        {"Qte", "Qte", "Qte", 80, true},
        {"Prix_Vente", "Prix_Vente", "Prix Vente", 100, true},
        {"Total", "Total_Vente", "Total", 110, true},
        {"Qte_Stock", "Qte_Stock", "Stock", 80, true},
        {"Taxe_tva", "Taxe_tva", "TVA", 50, true},
        {"Prix_Achat", "Prix_Achat", "Prix Achat", 90, true},
        {"Qte_Retour", "Qte_Retour", "Qte Retour", 70, true},
        {"Stocker", "Stocker", "Stocker", 50, false},
    };
    for (const C& c : lignes)
        ui::readOnlyColumn(G1, L + QLatin1String(c.name), QString::fromLatin1(c.field),
                           QString::fromUtf8(c.caption), c.width, c.argent);
    G1->column(L + "Qte")->setReadOnly(false);
    G1->column(L + "Prix_Vente")->setReadOnly(false);
    G1->column(L + "Ref")->setSummary(ui::SummaryKind::Count);
    G1->column(L + "Total")->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    G1->column(L + "Qte")->setSummary(ui::SummaryKind::Sum, QStringLiteral("#########"));
    G1->column(L + "Stocker")->setSummary(ui::SummaryKind::Sum, QStringLiteral("#########"));
    G1->column(L + "Qte_Retour")->setSummary(ui::SummaryKind::Sum, QStringLiteral("#########"));
    G1->setFooterVisible(true);
    G1->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::DoubleClicked);
    // The lot's own stock beside the article's; the column waits for lot mode when the
    // screen opens without it.
    if (m_modeLots) G1->column(L + "Qte_Stock")->setCaption(QStringLiteral("Stock Total"));
    ui::GridColumn* sl = ui::readOnlyColumn(G1, L + "Qte_Stock_Lot", QStringLiteral("Qte_Stock_Lot"),
                                            QStringLiteral("Stock Lot"), 74, true);
    G1->setColumnIndex(sl, G1->columnIndex(G1->column(L + "Qte_Stock")) + 1);
}

// The sale's page (the search and its lists) and the list of the day's sales, down the side.
void TF_Client_Comptoire::buildOnglets() {
    secPC = ui::named(new QTabWidget(this), "secPC");
    secPC->setTabPosition(QTabWidget::West);
    Vente = ui::named(new QWidget(secPC), "Vente");
    Liste_Vente = ui::named(new QWidget(secPC), "Liste_Vente");
    buildRecherche(Vente);
    buildListe(Liste_Vente);
    secPC->addTab(Vente, QStringLiteral("Vente"));
    secPC->addTab(Liste_Vente, QStringLiteral("Liste Vente"));
}

void TF_Client_Comptoire::montrerColonnesLot() {
    for (const char* n : {"N_Lot", "Peremp", "Taxe_tva", "Qte_Stock_Lot"})
        if (ui::GridColumn* c = G1->column(QStringLiteral("Operation_Lig1") + QLatin1String(n)))
            c->setVisible(m_modeLots);
    G_Lot->setVisible(m_modeLots);
    if (!m_modeLots || !data::Data1) return;
    // The lots' own sale prices beside their stock; the splitter around the grids shares the room.
    data::Colonnes_Prix_Lot(G_Lot, Article_Lot, *data::Data1->Societe_Parametres);
}

void TF_Client_Comptoire::buildRecherche(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    Recherche1 = ui::named(new QLineEdit(page), "Recherche1");
    Recherche1->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    QFont f = Recherche1->font();
    f.setPixelSize(18);
    Recherche1->setFont(f);
    Stock_Null = ui::named(new QCheckBox(QStringLiteral("Stock Null"), page), "Stock_Null");
    Code_Barre = ui::named(new QCheckBox(QStringLiteral("Code Barre"), page), "Code_Barre");
    Top_Ligne = ui::named(new QLineEdit(QStringLiteral("100"), page), "Top_Ligne");
    // A whole number of rows, never one that cannot be read as the limit.
    ui::setNumberInput(Top_Ligne, false);
    Top_Ligne->setMaxLength(7);
    Top_Ligne->setMaximumWidth(70);
    barre->addWidget(Recherche1, 1);
    barre->addWidget(Stock_Null);
    barre->addWidget(Code_Barre);
    barre->addWidget(Top_Ligne);
    v->addLayout(barre);

    auto* bas = new QSplitter(Qt::Horizontal, page);
    bas->setObjectName(QStringLiteral("P_Articles"));
    GG = new ui::Grid(bas, QStringLiteral("GG"));
    GG->view()->setObjectName(QStringLiteral("G_Article"));
    const QString A = QStringLiteral("G_Article");
    ui::readOnlyColumn(GG, A + "Ref", QStringLiteral("Ref"), QStringLiteral("Réf"), 110);
    ui::readOnlyColumn(GG, A + "Designation", QStringLiteral("Designation"), QStringLiteral("Désignation"),
                       280);
    ui::readOnlyColumn(GG, A + "Marque", QStringLiteral("Marque"), QStringLiteral("Marque"), 90);
    ui::readOnlyColumn(GG, A + "Qte", QStringLiteral("Qte"), QStringLiteral("Qte"), 70, true);
    prix(GG, A);
    ui::readOnlyColumn(GG, A + "Prix_Achat", QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat"), 90,
                       true);
    ui::readOnlyColumn(GG, A + "Code_Barre", QStringLiteral("Code_Barre"), QStringLiteral("Code Barre"), 120);
    GG->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bas->addWidget(GG);

    G_Lot = new ui::Grid(bas, QStringLiteral("G_Lot"));
    G_Lot->view()->setObjectName(QStringLiteral("G_Article_Lot"));
    const QString T = QStringLiteral("G_Article_Lot");
    ui::readOnlyColumn(G_Lot, T + "N_Lot", QStringLiteral("N_Lot"), QStringLiteral("N° Lot"), 90);
    ui::readOnlyColumn(G_Lot, T + "Peremp", QStringLiteral("Peremp"), QStringLiteral("Péremption"), 100);
    ui::readOnlyColumn(G_Lot, T + "Qte", QStringLiteral("Qte"), QStringLiteral("Qte"), 70, true);
    ui::readOnlyColumn(G_Lot, T + "Prix_Achat", QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat"),
                       90, true);
    ui::readOnlyColumn(G_Lot, T + "Taxe_tva", QStringLiteral("Taxe_tva"), QStringLiteral("TVA"), 50, true);
    G_Lot->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bas->addWidget(G_Lot);

    G2 = new ui::Grid(bas, QStringLiteral("G2"));
    G2->view()->setObjectName(QStringLiteral("G_Article_OR"));
    const QString O = QStringLiteral("G_Article_OR");
    ui::readOnlyColumn(G2, O + "Ref", QStringLiteral("Ref"), QStringLiteral("Réf"), 110);
    ui::readOnlyColumn(G2, O + "Designation", QStringLiteral("Designation"), QStringLiteral("Désignation"),
                       200);
    ui::readOnlyColumn(G2, O + "Qte", QStringLiteral("Qte"), QStringLiteral("Qte"), 70, true);
    prix(G2, O);
    G2->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bas->addWidget(G2);
    bas->setStretchFactor(0, 4);
    bas->setStretchFactor(1, 2);
    bas->setStretchFactor(2, 2);
    v->addWidget(bas, 1);
}

void TF_Client_Comptoire::buildListe(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto* barre = new QHBoxLayout;
    D1 = ui::named(new QDateTimeEdit(page), "D1");
    D2 = ui::named(new QDateTimeEdit(page), "D2");
    for (QDateTimeEdit* d : {D1, D2})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    OK = ui::named(new QPushButton(QStringLiteral("OK"), page), "OK");
    OK->setAutoDefault(false);
    barre->addWidget(ui::named(new QLabel(QStringLiteral("Date du "), page), "L_Date_Du"));
    barre->addWidget(D1);
    barre->addWidget(ui::named(new QLabel(QStringLiteral("Date Au "), page), "L_Date_Au"));
    barre->addWidget(D2);
    barre->addWidget(OK);
    barre->addStretch(1);
    v->addLayout(barre);
    G_Operation_Grid = new ui::Grid(page, QStringLiteral("G_Operation_Grid"));
    G_Operation_Grid->view()->setObjectName(QStringLiteral("G_Operation"));
    const QString P = QStringLiteral("G_Operation");
    ui::readOnlyColumn(G_Operation_Grid, P + "Num", QStringLiteral("Num"), QStringLiteral("Num"), 80);
    ui::readOnlyColumn(G_Operation_Grid, P + "Date_Op", QStringLiteral("Date_Op"), QStringLiteral("Date"),
                       150);
    ui::readOnlyColumn(G_Operation_Grid, P + "Net_a_payer", QStringLiteral("Net_a_payer"),
                       QStringLiteral("Montant"), 120, true)
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    ui::readOnlyColumn(G_Operation_Grid, P + "utilisateur", QStringLiteral("utilisateur"),
                       QStringLiteral("Utilisateur"), 120);
    ui::readOnlyColumn(G_Operation_Grid, P + "Valide", QStringLiteral("Valide"), QStringLiteral("Valide"), 50)
        ->setVisible(false);
    G_Operation_Grid->column(P + "Num")->setSummary(ui::SummaryKind::Count);
    G_Operation_Grid->setFooterVisible(true);
    G_Operation_Grid->setMultiSelect(true);
    G_Operation_Grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(G_Operation_Grid, 1);
}

void TF_Client_Comptoire::buildMenus() {
    struct Item {
        const char* name;
        const char* text;
        QKeySequence keys;
        void (TF_Client_Comptoire::*slot)();
    };
    const auto remplir = [this](QMenu* menu, QWidget* view, std::initializer_list<Item> items) {
        for (const Item& it : items) {
            auto* a = new QAction(QString::fromUtf8(it.text), menu);
            a->setObjectName(QLatin1String(it.name));
            a->setShortcut(it.keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            connect(a, &QAction::triggered, this, it.slot);
            menu->addAction(a);
            view->addAction(a);
        }
        // The grid's own layout items join them in the same menu.
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    };
    GG_Menu = ui::named(new QMenu(this), "GG_Menu");
    remplir(GG_Menu, GG->view(),
            {{"Commander1", "Commander", QKeySequence(Qt::CTRL | Qt::Key_Z),
              &TF_Client_Comptoire::Commander1Click},
             {"HistoriqueArticle2", "Historique Article", {}, &TF_Client_Comptoire::HistoriqueArticle2Click},
             {"Historique2", "Historique", QKeySequence(Qt::Key_F10), &TF_Client_Comptoire::Historique2Click},
             {"DernireEntree2", "Dernière Entrée", QKeySequence(Qt::CTRL | Qt::Key_E),
              &TF_Client_Comptoire::DernireEntree2Click},
             {"Photo2", "Photo", QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Client_Comptoire::Photo2Click},
             {"ModifierArticle2", "Modifier Article", QKeySequence(Qt::CTRL | Qt::Key_A),
              &TF_Client_Comptoire::ModifierArticle2Click},
             {"RechrcheSites1", "Rechercher sur Google", {}, &TF_Client_Comptoire::RechrcheSites1Click},
             {"GOG21", "GO G2", QKeySequence(Qt::CTRL | Qt::Key_Return), &TF_Client_Comptoire::GOG21Click}});
    // "GO G2" has only its shortcut.
    if (auto* go = findChild<QAction*>(QStringLiteral("GOG21"))) go->setVisible(false);
    if (auto* sites = findChild<QAction*>(QStringLiteral("RechrcheSites1"))) {
        m_sites = ui::named(new QMenu(this), "RechrcheSites1_Sites");
        sites->setMenu(m_sites);
    }
    connect(GG_Menu, &QMenu::aboutToShow, this, &TF_Client_Comptoire::GG_MenuPopup);
    if (m_sites) connect(m_sites, &QMenu::aboutToShow, this, &TF_Client_Comptoire::GG_MenuPopup);
    G1_Menu = ui::named(new QMenu(this), "G1_Menu");
    remplir(G1_Menu, G1->view(),
            {{"Commander2", "Commander", QKeySequence(Qt::CTRL | Qt::Key_Z),
              &TF_Client_Comptoire::Commander2Click},
             {"HistoriqueArticle1", "Historique Article", {}, &TF_Client_Comptoire::HistoriqueArticle1Click},
             {"Historique1", "Historique", QKeySequence(Qt::Key_F10), &TF_Client_Comptoire::Historique1Click},
             {"DernireEntree1", "Dernière Entrée", QKeySequence(Qt::CTRL | Qt::Key_E),
              &TF_Client_Comptoire::DernireEntree1Click},
             {"Photo1", "Photo", QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Client_Comptoire::Photo1Click},
             {"AjouterArticle1", "Ajouter Article", {}, &TF_Client_Comptoire::AjouterArticle1Click},
             {"ModifierArticle1", "Modifier Article", QKeySequence(Qt::CTRL | Qt::Key_A),
              &TF_Client_Comptoire::ModifierArticle1Click}});
    // "Grid": the menu's view saved or brought back under the screen's caption.
    const auto grille = [this](QMenu* menu, ui::Grid* g, const QString& suffixe, QAction* avant) {
        auto* sous = new QMenu(QStringLiteral("Grid"), menu);
        sous->setObjectName(QStringLiteral("Grid") + suffixe);
        QAction* sauver = sous->addAction(QStringLiteral("Sauvegarder Grid"));
        sauver->setObjectName(QStringLiteral("Sauvegarder_Grid") + suffixe);
        QAction* restaurer = sous->addAction(QStringLiteral("Restaurer Grid"));
        restaurer->setObjectName(QStringLiteral("Restaurer_Grid") + suffixe);
        connect(sauver, &QAction::triggered, this, [this, g] {
            if (!data::Data1) return;
            data::TSauvgardeGridStore store(data::Data1->C1);
            g->saveTo(store, objectName(), windowTitle());
        });
        connect(restaurer, &QAction::triggered, this, [this, g] {
            if (!data::Data1) return;
            data::TSauvgardeGridStore store(data::Data1->C1);
            g->restoreFrom(store, objectName(), windowTitle(), true);
        });
        menu->insertMenu(avant, sous);
        g->view()->insertAction(avant, sous->menuAction());
    };
    grille(GG_Menu, GG, QStringLiteral("2"), findChild<QAction*>(QStringLiteral("RechrcheSites1")));
    grille(G1_Menu, G1, QStringLiteral("1"), nullptr);
}

} // namespace korvel::documents
