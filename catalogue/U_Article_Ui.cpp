// The article list's panels: the search bar, the grids, the buttons, the grid's menu.
#include "catalogue/U_Article.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

// The kit's read-only column, named after its grid and field, with its footer summary.
ui::GridColumn* colonne(ui::Grid* g, const QString& prefixe, const QString& champ, const QString& titre,
                        int largeur, ui::SummaryKind resume = ui::SummaryKind::None) {
    ui::GridColumn* c = ui::readOnlyColumn(g, prefixe + champ, champ, titre, largeur);
    if (resume != ui::SummaryKind::None) c->setSummary(resume);
    return c;
}

} // namespace

void TF_Article::buildRecherche() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Recherche"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(6, 6, 6, 2);
    Recherche1 = new QLineEdit(panel);
    Recherche1->setObjectName(QStringLiteral("Recherche1"));
    Recherche1->setPlaceholderText(QStringLiteral("Rechercher ..."));
    Recherche1->installEventFilter(this);
    Code_Barre = new QCheckBox(QStringLiteral("Code Barre"), panel);
    Code_Barre->setObjectName(QStringLiteral("Code_Barre"));
    Stock_Null = new QCheckBox(QStringLiteral("Stock Null"), panel);
    Stock_Null->setObjectName(QStringLiteral("Stock_Null"));
    Stock_Null->setChecked(true);
    Top_Ligne = new QLineEdit(panel);
    Top_Ligne->setObjectName(QStringLiteral("Top_Ligne"));
    Top_Ligne->setMaximumWidth(80);
    Top_Ligne->setAlignment(Qt::AlignCenter);
    Top_Ligne->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Top_Ligne));
    Top_Ligne->installEventFilter(this);
    h->addWidget(Recherche1, 1);
    h->addWidget(Code_Barre);
    h->addWidget(Stock_Null);
    h->addWidget(Top_Ligne);
    B_Export_XLS = ui::button(panel, QStringLiteral("B_Export_XLS"), QStringLiteral("Excel"));
    h->addWidget(B_Export_XLS);
    layout()->addWidget(panel);
}

void TF_Article::buildGrilles() {
    auto* haut = new QSplitter(Qt::Horizontal, this);
    haut->setObjectName(QStringLiteral("Split_Article"));

    buildGrilleArticles(haut);

    auto* droite = new QSplitter(Qt::Vertical, haut);
    droite->setObjectName(QStringLiteral("Split_Droite"));
    buildGrillesLiees(droite);

    haut->setStretchFactor(0, 4);
    haut->setStretchFactor(1, 1);

    QWidget* bas = buildPrixQte();

    layout()->addWidget(haut);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(haut, 1);
    layout()->addWidget(bas);
}

void TF_Article::buildGrilleArticles(QWidget* parent) {
    G_Article = new ui::Grid(parent, QStringLiteral("G_Article"));
    const QString p = QStringLiteral("G_Article");
    colonne(G_Article, p, QStringLiteral("Ref"), QStringLiteral("Ref"), 130, ui::SummaryKind::Count);
    colonne(G_Article, p, QStringLiteral("Designation"), QStringLiteral("Désignation"), 280);
    colonne(G_Article, p, QStringLiteral("Marque"), QStringLiteral("Marque"), 100);
    colonne(G_Article, p, QStringLiteral("Famille"), QStringLiteral("Famille"), 90);
    colonne(G_Article, p, QStringLiteral("Qte"), QStringLiteral("Qte"), 70);
    colonne(G_Article, p, QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat"), 90);
    // The two informative purchase prices, after the purchase price.
    colonne(G_Article, p, QStringLiteral("Prix_Dernier"), QStringLiteral("Dernier prix"), 95)
        ->setHeaderAlignment(Qt::AlignCenter);
    colonne(G_Article, p, QStringLiteral("Prix_CMUP"), QStringLiteral("Prix moyen"), 95)
        ->setHeaderAlignment(Qt::AlignCenter);
    for (int i = 1; i <= 10; ++i) {
        const QString champ = QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
        colonne(G_Article, p, champ, champ, 85);
    }
    colonne(G_Article, p, QStringLiteral("Ref_OR"), QStringLiteral("Ref OR"), 100);
    colonne(G_Article, p, QStringLiteral("Ref_OX"), QStringLiteral("Ref OX"), 110);
    colonne(G_Article, p, QStringLiteral("Code_Barre"), QStringLiteral("Code Barre"), 110);
    colonne(G_Article, p, QStringLiteral("Rayon"), QStringLiteral("Rayon"), 70);
    colonne(G_Article, p, QStringLiteral("Classe"), QStringLiteral("Classe"), 70);
    colonne(G_Article, p, QStringLiteral("Qte_Min"), QStringLiteral("Qte Min"), 70);
    colonne(G_Article, p, QStringLiteral("Qte_C_FC"), QStringLiteral("Qte Dem Client"), 90);
    colonne(G_Article, p, QStringLiteral("Qte_F_FC"), QStringLiteral("Qte Com Four"), 90);
    colonne(G_Article, p, QStringLiteral("Nombre_Photo"), QStringLiteral("Photos"), 55);
    // Quantities and prices with two decimals.
    for (ui::GridColumn* c : G_Article->columns()) {
        const QString f = c->fieldName();
        if (f.startsWith(QLatin1String("Prix_")) || f.startsWith(QLatin1String("Qte")))
            c->setCurrencyProperties({2, QString()});
    }
    G_Article->setMultiSelect(true);
    G_Article->setRowSelect(true);
    G_Article->setFooterVisible(true);
    G_Article->setFindPanelVisible(true);
    G_Article->findEdit()->setPlaceholderText(QStringLiteral("Filtrer..."));
    G_Article->view()->installEventFilter(this);
}

// The equivalents and the lots of the article shown.
void TF_Article::buildGrillesLiees(QWidget* parent) {
    G2 = new ui::Grid(parent, QStringLiteral("G_Article_OR"));
    G2->setObjectName(QStringLiteral("G2"));
    const QString o = QStringLiteral("G_Article_OR");
    colonne(G2, o, QStringLiteral("Ref"), QStringLiteral("Ref"), 110, ui::SummaryKind::Count);
    colonne(G2, o, QStringLiteral("Marque"), QStringLiteral("Marque"), 90);
    colonne(G2, o, QStringLiteral("Qte"), QStringLiteral("Qte"), 60, ui::SummaryKind::Sum);
    G2->setFooterVisible(true);
    G2->setRowSelect(true);
    G2->view()->installEventFilter(this);

    G_Lot = new ui::Grid(parent, QStringLiteral("G_Article_Lot"));
    G_Lot->setObjectName(QStringLiteral("G_Lot"));
    const QString l = QStringLiteral("G_Article_Lot");
    colonne(G_Lot, l, QStringLiteral("N_Lot"), QStringLiteral("N° Lot"), 90);
    colonne(G_Lot, l, QStringLiteral("Peremp"), QStringLiteral("Péremption"), 90);
    colonne(G_Lot, l, QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat"), 80);
    colonne(G_Lot, l, QStringLiteral("Taxe_tva"), QStringLiteral("TVA"), 50);
    colonne(G_Lot, l, QStringLiteral("Qte"), QStringLiteral("Qte"), 60, ui::SummaryKind::Sum);
    G_Lot->setFooterVisible(true);
    G_Lot->setRowSelect(true);
}

// The quantity prices of the article, with their buttons.
QWidget* TF_Article::buildPrixQte() {
    auto* bas = new QWidget(this);
    bas->setObjectName(QStringLiteral("P_Prix_Qte"));
    auto* hb = new QHBoxLayout(bas);
    hb->setContentsMargins(6, 2, 6, 2);
    GG2 = new ui::Grid(bas, QStringLiteral("Article_Prix_Qte1"));
    GG2->setObjectName(QStringLiteral("GG2"));
    const QString q = QStringLiteral("Article_Prix_Qte1");
    colonne(GG2, q, QStringLiteral("Num"), QStringLiteral("N°"), 45);
    colonne(GG2, q, QStringLiteral("Qte_Min"), QStringLiteral("Qte Min"), 80);
    GG2->addColumn(q + QStringLiteral("Qte_Max"), QStringLiteral("Qte_Max"), QStringLiteral("Qte Max"))
        ->setWidth(80);
    GG2->addColumn(q + QStringLiteral("Prix_Vente"), QStringLiteral("Prix_Vente"),
                   QStringLiteral("Prix Vente"))
        ->setWidth(90);
    GG2->setMaximumHeight(130);
    cxButton2 = new QPushButton(QStringLiteral("Ajouter"), bas);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton4 = new QPushButton(QStringLiteral("Supprimer"), bas);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    auto* vb = new QVBoxLayout();
    vb->addWidget(cxButton2);
    vb->addWidget(cxButton4);
    vb->addStretch(1);
    hb->addWidget(GG2, 1);
    hb->addLayout(vb);
    return bas;
}

void TF_Article::buildBoutons() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Boutons"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(6, 2, 6, 6);
    auto bouton = [panel, h](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, panel);
        b->setObjectName(name);
        b->setAutoDefault(false);
        h->addWidget(b);
        return b;
    };
    Ajoutter = bouton(QStringLiteral("Ajoutter"), QStringLiteral("Ajouter (F5)"));
    Modifier = bouton(QStringLiteral("Modifier"), QStringLiteral("Modifier"));
    Supprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    Image = bouton(QStringLiteral("Image"), QStringLiteral("Image"));
    B_Historique = bouton(QStringLiteral("B_Historique"), QStringLiteral("Historique (F10)"));
    h->addStretch(1);
    L_Prix_Vente = new QComboBox(panel);
    L_Prix_Vente->setObjectName(QStringLiteral("L_Prix_Vente"));
    h->addWidget(L_Prix_Vente);
    Imprimer = bouton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    layout()->addWidget(panel);
}

void TF_Article::buildMenu() {
    GG_Menu = new QMenu(this);
    GG_Menu->setObjectName(QStringLiteral("GG_Menu"));
    auto action = [this](const QString& name, const QString& text, const QKeySequence& key = {}) {
        return ui::menuAction(this, GG_Menu, name, text, key);
    };
    Commander =
        action(QStringLiteral("Commander"), QStringLiteral("Commander"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // F10 is the form's key; the menu shows it.
    Historique_Article = action(QStringLiteral("Historique_Article"), QStringLiteral("Historique Article"));
    Historique_Article->setShortcut(QKeySequence(Qt::Key_F10));
    Historique_Article->setShortcutContext(Qt::WidgetShortcut);
    Derniere_Entree = action(QStringLiteral("Derniere_Entree"), QStringLiteral("Dernière Entrée"),
                             QKeySequence(Qt::CTRL | Qt::Key_E));
    // Inside the article list Ctrl+H is the photo; elsewhere the main window's history.
    Photo = action(QStringLiteral("Photo"), QStringLiteral("Photo"), QKeySequence(Qt::CTRL | Qt::Key_H));
    Ajouter_Article = action(QStringLiteral("Ajouter_Article"), QStringLiteral("Ajouter Article"));
    Modifier_Article = action(QStringLiteral("Modifier_Article"), QStringLiteral("Modifier Article"),
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    QMenu* grid = GG_Menu->addMenu(QStringLiteral("Grid"));
    grid->setObjectName(QStringLiteral("Grid"));
    grid->menuAction()->setObjectName(QStringLiteral("Grid"));
    Sauvegarder_Grid = grid->addAction(QStringLiteral("Sauvegarder Grid"));
    Sauvegarder_Grid->setObjectName(QStringLiteral("Sauvegarder_Grid"));
    Restaurer_Grid = grid->addAction(QStringLiteral("Restaurer Grid"));
    Restaurer_Grid->setObjectName(QStringLiteral("Restaurer_Grid"));
    Rechercher_Google_Menu = GG_Menu->addMenu(QStringLiteral("Rechercher sur Google"));
    Rechercher_Google_Menu->setObjectName(QStringLiteral("Rechercher_Google_Menu"));
    Rechercher_Google_Menu->menuAction()->setObjectName(QStringLiteral("Rechercher_Google_Menu"));
    // A submenu opens and is not clicked: its own search is its first item, the sites follow.
    Rechercher_Google = Rechercher_Google_Menu->addAction(QStringLiteral("Rechercher sur Google"));
    Rechercher_Google->setObjectName(QStringLiteral("Rechercher_Google"));
    Rechercher_Google_Menu->addSeparator();
    Exporter_Excel = action(QStringLiteral("Exporter_Excel"), QStringLiteral("Exporter Excel"));
    GG_Menu->addSeparator();
    Imprimer_Code_Barre =
        action(QStringLiteral("Imprimer_Code_Barre"), QStringLiteral("Imprimer Code Barre"));
    Imprimer_Code_Barre_G =
        action(QStringLiteral("Imprimer_Code_Barre_G"), QStringLiteral("Imprimer Code Barre G"));
    Imprimer_Colis = action(QStringLiteral("Imprimer_Colis"), QStringLiteral("Imprimer Colis"));
    GG_Menu->addSeparator();
    QMenu* groupe = GG_Menu->addMenu(QStringLiteral("Grouper Ref OR"));
    groupe->setObjectName(QStringLiteral("Grouper_Ref_OR"));
    Grouper = new QAction(QStringLiteral("Grouper"), this);
    Grouper->setObjectName(QStringLiteral("Grouper"));
    Grouper_Avec_Photo = new QAction(QStringLiteral("Grouper Avec Photo"), this);
    Grouper_Avec_Photo->setObjectName(QStringLiteral("Grouper_Avec_Photo"));
    groupe->addAction(Grouper);
    groupe->addAction(Grouper_Avec_Photo);
    G_Article->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(G_Article->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        chargerSites();
        GG_Menu->popup(G_Article->view()->viewport()->mapToGlobal(p));
    });
}

} // namespace korvel::catalogue
