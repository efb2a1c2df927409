// The inventory screen's panels: the inventory list, the count tab, the menus.
#include "catalogue/U_Liste_Inventaire.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

void colonnes(ui::Grid* g, const QString& prefixe, const QList<QPair<QString, QString>>& cols) {
    for (const auto& [champ, titre] : cols) {
        ui::GridColumn* c = g->addColumn(prefixe + champ, champ, titre);
        c->setReadOnly(true);
    }
}

} // namespace

void TF_Liste_Inventaire::buildListe() {
    Liste_Inventaires = new QWidget(secPC);
    Liste_Inventaires->setObjectName(QStringLiteral("Liste_Inventaires"));
    auto* v = new QVBoxLayout(Liste_Inventaires);
    G_Liste_Inventaire = new ui::Grid(Liste_Inventaires, QStringLiteral("G_Liste_Inventaire"));
    colonnes(G_Liste_Inventaire, QStringLiteral("G_Liste_Inventaire"),
             {{QStringLiteral("Datep"), QStringLiteral("Date")},
              {QStringLiteral("Date_Cloture"), QStringLiteral("Date Clôture")},
              {QStringLiteral("Etat"), QStringLiteral("Etat")},
              {QStringLiteral("Total_Stock"), QStringLiteral("Total Stock")},
              {QStringLiteral("Total_Inventaire"), QStringLiteral("Total Inventaire")},
              {QStringLiteral("Cloture"), QStringLiteral("Cloture")},
              {QStringLiteral("Ecart_Valeur"), QStringLiteral("Valeur Écart")}});
    G_Liste_Inventaire->column(QStringLiteral("G_Liste_InventaireDatep"))->setWidth(150);
    G_Liste_Inventaire->setRowSelect(true);
    v->addWidget(G_Liste_Inventaire, 1);
    auto* h = new QHBoxLayout;
    B_Ouvrir = ui::button(Liste_Inventaires, "B_Ouvrir", QStringLiteral("Ouvrir"));
    B_Nouvel = ui::button(Liste_Inventaires, "B_Nouvel", QStringLiteral("Nouvel"));
    h->addWidget(B_Ouvrir);
    h->addWidget(B_Nouvel);
    h->addStretch(1);
    v->addLayout(h);
    secPC->addTab(Liste_Inventaires, QStringLiteral("Liste Inventaires"));
}

void TF_Liste_Inventaire::buildInventaire() {
    Inventaire = new QWidget(secPC);
    Inventaire->setObjectName(QStringLiteral("Inventaire"));
    auto* v = new QVBoxLayout(Inventaire);

    v->addWidget(buildBarre(Inventaire));

    auto* split = new QSplitter(Qt::Vertical, Inventaire);
    split->setObjectName(QStringLiteral("Split_Inventaire"));
    buildGrilleArticles(split);

    QWidget* bas = buildLignes(split);
    split->addWidget(G_Article);
    split->addWidget(bas);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    v->addWidget(split, 1);
    secPC->addTab(Inventaire, QStringLiteral("Inventaire"));
}

// The search, the inventory's buttons and its date.
QWidget* TF_Liste_Inventaire::buildBarre(QWidget* parent) {
    auto* barre = new QWidget(parent);
    barre->setObjectName(QStringLiteral("P_Outils"));
    auto* h = new QHBoxLayout(barre);
    h->setContentsMargins(0, 0, 0, 0);
    Recherche1 = new QLineEdit(barre);
    Recherche1->setObjectName(QStringLiteral("Recherche1"));
    Recherche1->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Recherche1->setToolTip(QStringLiteral("RECHERCHER..."));
    Recherche1->setMinimumWidth(220);
    Stock_Null = new QCheckBox(QStringLiteral("Stock Null"), barre);
    Stock_Null->setObjectName(QStringLiteral("Stock_Null"));
    Stock_Null->setChecked(true);
    auto* lTop = new QLabel(QStringLiteral("Top Ligne"), barre);
    lTop->setObjectName(QStringLiteral("L_Top_Ligne"));
    Top_Ligne = new QLineEdit(barre);
    Top_Ligne->setObjectName(QStringLiteral("Top_Ligne"));
    Top_Ligne->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Top_Ligne));
    Top_Ligne->setMaximumWidth(80);
    B_Saisie = ui::button(barre, "B_Saisie", QStringLiteral("Saisie"));
    B_Cloture_Inventaire = ui::button(barre, "B_Cloture_Inventaire", QStringLiteral("Clôturer"));
    B_Supprimer_Inventaire = ui::button(barre, "B_Supprimer_Inventaire", QStringLiteral("Supprimer"));
    B_Tous = ui::button(barre, "B_Tous", QStringLiteral("Tous"));
    B_Non_Inv = ui::button(barre, "B_Non_Inv", QStringLiteral("Non Inv"));
    B_Excel = ui::button(barre, "B_Excel", QStringLiteral("Excel"));
    invDate = new QLabel(QStringLiteral("Inventaire"), barre);
    invDate->setObjectName(QStringLiteral("invDate"));
    QFont f = invDate->font();
    f.setBold(true);
    invDate->setFont(f);
    for (QWidget* w :
         {static_cast<QWidget*>(Recherche1), static_cast<QWidget*>(Stock_Null), static_cast<QWidget*>(lTop),
          static_cast<QWidget*>(Top_Ligne), static_cast<QWidget*>(B_Saisie),
          static_cast<QWidget*>(B_Cloture_Inventaire), static_cast<QWidget*>(B_Supprimer_Inventaire),
          static_cast<QWidget*>(B_Tous), static_cast<QWidget*>(B_Non_Inv), static_cast<QWidget*>(B_Excel)})
        h->addWidget(w);
    h->addStretch(1);
    h->addWidget(invDate);
    return barre;
}

void TF_Liste_Inventaire::buildGrilleArticles(QWidget* parent) {
    G_Article = new ui::Grid(parent, QStringLiteral("G_Article"));
    const QString a = QStringLiteral("G_Article");
    colonnes(G_Article, a,
             {{QStringLiteral("Ref"), QStringLiteral("Ref")},
              {QStringLiteral("Ref_1"), QStringLiteral("INV")},
              {QStringLiteral("Designation"), QStringLiteral("Designation")},
              {QStringLiteral("Qte"), QStringLiteral("Qte")},
              {QStringLiteral("Bloque"), QStringLiteral("Bloque")},
              {QStringLiteral("Prix_Fixe"), QStringLiteral("Prix Fixe")},
              {QStringLiteral("Marque"), QStringLiteral("Marque")},
              {QStringLiteral("Famille"), QStringLiteral("Famille")},
              {QStringLiteral("Ref_OR"), QStringLiteral("Ref OR")},
              {QStringLiteral("Ref_OX"), QStringLiteral("Ref OX")},
              {QStringLiteral("Ref_OB"), QStringLiteral("Ref OB")},
              {QStringLiteral("Code_Barre"), QStringLiteral("Code Barre")},
              {QStringLiteral("Qte_Min"), QStringLiteral("Qte Min")},
              {QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat")}});
    for (int i = 1; i <= 10; ++i) {
        const QString champ = QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
        ui::GridColumn* c = G_Article->addColumn(a + champ, champ, champ);
        c->setReadOnly(true);
        c->setVisible(false);
    }
    colonnes(G_Article, a,
             {{QStringLiteral("Rayon"), QStringLiteral("Rayon")},
              {QStringLiteral("Qte_Vente_Max"), QStringLiteral("Qte Vente Max")},
              {QStringLiteral("Poid"), QStringLiteral("Poid")}});
    G_Article->column(a + QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_Article->column(a + QStringLiteral("Designation"))->setWidth(260);
    G_Article->column(a + QStringLiteral("Ref_1"))->setWidth(60);
    G_Article->setFooterVisible(true);
    G_Article->setRowSelect(true);
}

// The counted lines of the inventory, with their figures.
QWidget* TF_Liste_Inventaire::buildLignes(QWidget* parent) {
    auto* bas = new QWidget(parent);
    auto* vb = new QVBoxLayout(bas);
    vb->setContentsMargins(0, 0, 0, 0);
    auto* hs = new QHBoxLayout;
    Stats = new QLabel(QStringLiteral("INVENTAIRE"), bas);
    Stats->setObjectName(QStringLiteral("Stats"));
    B_Excel_Stats = ui::button(bas, "B_Excel_Stats", QStringLiteral("Excel"));
    hs->addWidget(Stats, 1);
    hs->addWidget(B_Excel_Stats);
    vb->addLayout(hs);
    G_Liste_Inventaire_Lig = new ui::Grid(bas, QStringLiteral("G_Liste_Inventaire_Lig"));
    const QString l = QStringLiteral("G_Liste_Inventaire_Lig");
    colonnes(G_Liste_Inventaire_Lig, l,
             {{QStringLiteral("Ref"), QStringLiteral("Ref")},
              {QStringLiteral("Designation"), QStringLiteral("Designation")},
              {QStringLiteral("Rayon"), QStringLiteral("Rayon")},
              {QStringLiteral("Marque"), QStringLiteral("Marque")},
              {QStringLiteral("Qte_Inventaire"), QStringLiteral("Qte Inventaire")},
              {QStringLiteral("Qte_Stock"), QStringLiteral("Qte Stock")},
              {QStringLiteral("Ecart_Qte"), QStringLiteral("Écart Qte")},
              {QStringLiteral("Total_Inventaire"), QStringLiteral("Total Inventaire")},
              {QStringLiteral("Total_Stock"), QStringLiteral("Total Stock")},
              {QStringLiteral("Ecart_Valeur"), QStringLiteral("Écart Valeur")}});
    G_Liste_Inventaire_Lig->column(l + QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_Liste_Inventaire_Lig->column(l + QStringLiteral("Designation"))->setWidth(240);
    for (const char* s : {"Total_Inventaire", "Total_Stock", "Ecart_Valeur"})
        G_Liste_Inventaire_Lig->column(l + QString::fromLatin1(s))->setSummary(ui::SummaryKind::Sum);
    G_Liste_Inventaire_Lig->setFooterVisible(true);
    G_Liste_Inventaire_Lig->setRowSelect(true);
    vb->addWidget(G_Liste_Inventaire_Lig, 1);
    return bas;
}

void TF_Liste_Inventaire::buildMenus() {
    auto menu = [this](ui::Grid* g, const char* nom, bool lignes) {
        auto* m = new QMenu(g);
        m->setObjectName(QString::fromLatin1(nom));
        auto add = [m](const char* name, const QString& text, const QKeySequence& k) {
            auto* a = m->addAction(text);
            a->setObjectName(QString::fromLatin1(name));
            if (!k.isEmpty()) {
                a->setShortcut(k);
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            }
            return a;
        };
        connect(add(lignes ? "Commander2" : "Commander1", QStringLiteral("Commander"),
                    lignes ? QKeySequence(Qt::CTRL | Qt::Key_Z) : QKeySequence()),
                &QAction::triggered, this, &TF_Liste_Inventaire::CommanderClick);
        connect(add(lignes ? "Historique2" : "Historique1", QStringLiteral("Historique Article"), {}),
                &QAction::triggered, this, &TF_Liste_Inventaire::HistoriqueClick);
        connect(add(lignes ? "Derniere_Entree2" : "Derniere_Entree1", QStringLiteral("Dernière Entrée"),
                    QKeySequence(Qt::CTRL | Qt::Key_E)),
                &QAction::triggered, this, &TF_Liste_Inventaire::Derniere_EntreeClick);
        connect(
            add(lignes ? "Photo2" : "Photo1", QStringLiteral("Photo"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &TF_Liste_Inventaire::PhotoClick);
        connect(add(lignes ? "Ajouter2" : "Ajouter1", QStringLiteral("Ajouter Article"),
                    lignes ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_A)),
                &QAction::triggered, this, &TF_Liste_Inventaire::AjouterArticleClick);
        connect(add(lignes ? "Modifier2" : "Modifier1", QStringLiteral("Modifier Article"), {}),
                &QAction::triggered, this, &TF_Liste_Inventaire::ModifierArticleClick);
        m->addSeparator();
        QAction* x = add(lignes ? "Exporter2" : "Exporter1", QStringLiteral("Exporter Excel"), {});
        connect(x, &QAction::triggered, this,
                lignes ? &TF_Liste_Inventaire::ExcelStatsClick : &TF_Liste_Inventaire::ExcelClick);
        for (QAction* act : m->actions())
            if (!act->isSeparator()) g->view()->addAction(act);
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->view(), &QWidget::customContextMenuRequested, m,
                [m, g](const QPoint& p) { m->popup(g->view()->viewport()->mapToGlobal(p)); });
        return m;
    };
    Menu_Article = menu(G_Article, "Menu_Article", false);
    Menu_Lig = menu(G_Liste_Inventaire_Lig, "Menu_Lig", true);
}

} // namespace korvel::catalogue
