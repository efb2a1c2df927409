// The supplier arrivals' panels: the loading tab, the tab of all rows, its menu.
#include "catalogue/U_Fournisseur_Article.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {
void colonnes(ui::Grid* g, const QList<QPair<QString, QString>>& cols, const QStringList& editables) {
    for (const auto& [champ, titre] : cols)
        g->addColumn(g->objectName() + champ, champ, titre)->setReadOnly(!editables.contains(champ));
}
} // namespace

void TF_Fournisseur_Article::buildCharger() {
    TS_Charger = new QWidget(PC);
    TS_Charger->setObjectName(QStringLiteral("TS_Charger"));
    auto* v = new QVBoxLayout(TS_Charger);
    auto* h = new QHBoxLayout;
    Nom1 = new QComboBox(TS_Charger);
    Nom1->setObjectName(QStringLiteral("Nom1"));
    Nom1->setMinimumWidth(260);
    OK = new QPushButton(QStringLiteral("OK"), TS_Charger);
    OK->setObjectName(QStringLiteral("OK"));
    PERLION = new QPushButton(QStringLiteral("PERLION"), TS_Charger);
    PERLION->setObjectName(QStringLiteral("PERLION"));
    Vider = new QPushButton(QStringLiteral("Vider"), TS_Charger);
    Vider->setObjectName(QStringLiteral("Vider"));
    Recherche2 = new QLineEdit(TS_Charger);
    Recherche2->setObjectName(QStringLiteral("Recherche2"));
    Recherche2->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Stock_Null2 = new QCheckBox(QStringLiteral("Stock Null"), TS_Charger);
    Stock_Null2->setObjectName(QStringLiteral("Stock_Null2"));
    Stock_Null2->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(Nom1), static_cast<QWidget*>(OK), static_cast<QWidget*>(PERLION),
                       static_cast<QWidget*>(Vider), static_cast<QWidget*>(Recherche2),
                       static_cast<QWidget*>(Stock_Null2)})
        h->addWidget(w);
    h->addStretch(1);
    v->addLayout(h);
    G_Facture = new ui::Grid(TS_Charger, QStringLiteral("G_Facture"));
    colonnes(G_Facture,
             {{QStringLiteral("Date_Arivage"), QStringLiteral("Date Arrivage")},
              {QStringLiteral("Ref_Four"), QStringLiteral("Ref Fourn.")},
              {QStringLiteral("Ref2"), QStringLiteral("Ref")},
              {QStringLiteral("Designation_Four"), QStringLiteral("Désignation")},
              {QStringLiteral("Marque_Four"), QStringLiteral("Marque")},
              {QStringLiteral("Ref_OR_Four"), QStringLiteral("Ref OR")},
              {QStringLiteral("Qte_Four"), QStringLiteral("Qte")},
              {QStringLiteral("Prix_Achat_Four"), QStringLiteral("Prix Achat")}},
             {QStringLiteral("Qte_Four")});
    G_Facture->columnOfField(QStringLiteral("Ref_Four"))->setSummary(ui::SummaryKind::Count);
    G_Facture->setFooterVisible(true);
    v->addWidget(G_Facture, 1);
}

void TF_Fournisseur_Article::buildTous() {
    TS_Tous = new QWidget(PC);
    TS_Tous->setObjectName(QStringLiteral("TS_Tous"));
    auto* v = new QVBoxLayout(TS_Tous);
    G_Tous = new ui::Grid(TS_Tous, QStringLiteral("G_Tous"));
    colonnes(G_Tous,
             {{QStringLiteral("Date_Arivage"), QStringLiteral("Date Arrivage")},
              {QStringLiteral("Fournisseur"), QStringLiteral("Fournisseur")},
              {QStringLiteral("Ref_Four"), QStringLiteral("Ref Four")},
              {QStringLiteral("Ref1"), QStringLiteral("Ref")},
              {QStringLiteral("Designation_Four"), QStringLiteral("Désignation Four")},
              {QStringLiteral("Designation"), QStringLiteral("Designation")},
              {QStringLiteral("Marque_Four"), QStringLiteral("Marque Four")},
              {QStringLiteral("Marque"), QStringLiteral("Marque")},
              {QStringLiteral("Qte_Four"), QStringLiteral("Qte Four")},
              {QStringLiteral("Qte_Stock"), QStringLiteral("Qte Stock")},
              {QStringLiteral("Prix_Achat_Four"), QStringLiteral("Prix Four")},
              {QStringLiteral("Prix_Achat_Stock"), QStringLiteral("Prix Stock")},
              {QStringLiteral("Ref_OR_Four"), QStringLiteral("Ref_OR Four")},
              {QStringLiteral("Ref_OR"), QStringLiteral("Ref OR")}},
             {QStringLiteral("Ref1"), QStringLiteral("Qte_Four")});
    G_Tous->columnOfField(QStringLiteral("Ref_Four"))->setSummary(ui::SummaryKind::Count);
    G_Tous->setFooterVisible(true);
    v->addWidget(G_Tous, 1);
    auto* h = new QHBoxLayout;
    Recherche1 = new QLineEdit(TS_Tous);
    Recherche1->setObjectName(QStringLiteral("Recherche1"));
    Recherche1->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Recherche1->setMinimumWidth(260);
    Stock_Null = new QCheckBox(QStringLiteral("Stock Null"), TS_Tous);
    Stock_Null->setObjectName(QStringLiteral("Stock_Null"));
    Stock_Null->setChecked(true);
    auto* l = new QLabel(QStringLiteral("Top Ligne"), TS_Tous);
    l->setObjectName(QStringLiteral("L_Top_Ligne"));
    Top_Ligne = new QLineEdit(TS_Tous);
    Top_Ligne->setObjectName(QStringLiteral("Top_Ligne"));
    Top_Ligne->setMaximumWidth(80);
    Top_Ligne->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Top_Ligne));
    h->addWidget(Recherche1);
    h->addWidget(Stock_Null);
    h->addWidget(l);
    h->addWidget(Top_Ligne);
    h->addStretch(1);
    v->addLayout(h);
    buildCotes(TS_Tous, v);
}

void TF_Fournisseur_Article::buildCotes(QWidget* parent, QBoxLayout* lay) {
    auto* h = new QHBoxLayout;
    auto grille = [&](const char* nom, const QString& titre, const QList<QPair<QString, QString>>& cols) {
        auto* v = new QVBoxLayout;
        auto* l = new QLabel(titre, parent);
        l->setObjectName(QStringLiteral("L_") + QString::fromLatin1(nom));
        v->addWidget(l);
        auto* g = new ui::Grid(parent, QString::fromLatin1(nom));
        colonnes(g, cols, {});
        g->setMinimumHeight(120);
        v->addWidget(g);
        h->addLayout(v, 1);
        return g;
    };
    G_Article_OR = grille("G_Article_OR", QStringLiteral("Ref OR"),
                          {{QStringLiteral("Ref"), QStringLiteral("Ref")},
                           {QStringLiteral("Marque"), QStringLiteral("Marque")},
                           {QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat")},
                           {QStringLiteral("Qte"), QStringLiteral("Qte")}});
    G_FF = grille("G_FF", QStringLiteral("Facture Fournisseur"),
                  {{QStringLiteral("Date"), QStringLiteral("Date")},
                   {QStringLiteral("Fournisseur"), QStringLiteral("Fournisseur")},
                   {QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat")},
                   {QStringLiteral("Qte"), QStringLiteral("Qte")}});
    G_CF = grille("G_CF", QStringLiteral("Facture Client"),
                  {{QStringLiteral("Date"), QStringLiteral("Date")},
                   {QStringLiteral("Client"), QStringLiteral("Client")},
                   {QStringLiteral("Qte"), QStringLiteral("Qte")}});
    lay->addLayout(h);
}

void TF_Fournisseur_Article::buildMenu() {
    GG_Menu = new QMenu(G_Tous);
    GG_Menu->setObjectName(QStringLiteral("GG_Menu"));
    auto add = [this](QMenu* m, const char* name, const QString& text, const QKeySequence& k) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!k.isEmpty()) {
            a->setShortcut(k);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        G_Tous->view()->addAction(a);
        return a;
    };
    Commander = add(GG_Menu, "Commander", QStringLiteral("Commander"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Historique_Article = add(GG_Menu, "Historique_Article", QStringLiteral("Historique Article"), {});
    Derniere_Entree = add(GG_Menu, "Derniere_Entree", QStringLiteral("Dernière Entrée"),
                          QKeySequence(Qt::CTRL | Qt::Key_E));
    Photo = add(GG_Menu, "Photo", QStringLiteral("Photo"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Ajouter_Modifier_Article =
        add(GG_Menu, "Ajouter_Modifier_Article", QStringLiteral("Ajouter_Modifier_Article"), {});
    GG_Menu->addSeparator();
    Grid = GG_Menu->addMenu(QStringLiteral("Grid"));
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->menuAction()->setObjectName(QStringLiteral("Grid_Menu"));
    Sauvegarder_Grid = add(Grid, "Sauvegarder_Grid", QStringLiteral("Sauvegarder Grid"), {});
    Restaurer_Grid = add(Grid, "Restaurer_Grid", QStringLiteral("Restaurer Grid"), {});
    GG_Menu->addSeparator();
    Rechercher_Google = add(GG_Menu, "Rechercher_Google", QStringLiteral("Rechercher sur Google"), {});
    m_finSites = GG_Menu->addSeparator();
    Exporter_Excel = add(GG_Menu, "Exporter_Excel", QStringLiteral("Exporter Excel"), {});
    // Hidden: Ctrl+Enter orders a row that no supplier order holds yet.
    GO_G2 = new QAction(QStringLiteral("GO_G2"), this);
    GO_G2->setObjectName(QStringLiteral("GO_G2"));
    GO_G2->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    GO_G2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    G_Tous->view()->addAction(GO_G2);

    connect(Commander, &QAction::triggered, this, &TF_Fournisseur_Article::CommanderClick);
    connect(Historique_Article, &QAction::triggered, this, &TF_Fournisseur_Article::Historique_ArticleClick);
    connect(Derniere_Entree, &QAction::triggered, this, &TF_Fournisseur_Article::Derniere_EntreeClick);
    connect(Photo, &QAction::triggered, this, &TF_Fournisseur_Article::PhotoClick);
    connect(Ajouter_Modifier_Article, &QAction::triggered, this,
            &TF_Fournisseur_Article::Ajouter_Modifier_ArticleClick);
    connect(Sauvegarder_Grid, &QAction::triggered, this, &TF_Fournisseur_Article::Sauvegarder_GridClick);
    connect(Restaurer_Grid, &QAction::triggered, this, &TF_Fournisseur_Article::Restaurer_GridClick);
    connect(Rechercher_Google, &QAction::triggered, this, &TF_Fournisseur_Article::Rechercher_GoogleClick);
    connect(Exporter_Excel, &QAction::triggered, this, &TF_Fournisseur_Article::ExporterClick);
    connect(GO_G2, &QAction::triggered, this, &TF_Fournisseur_Article::GO_G2Click);
    G_Tous->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(G_Tous->view(), &QWidget::customContextMenuRequested, GG_Menu,
            [this](const QPoint& p) { GG_Menu->popup(G_Tous->view()->viewport()->mapToGlobal(p)); });
}

} // namespace korvel::catalogue
