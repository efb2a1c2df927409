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
}

void TF_Fournisseur_Article::buildMenu() {
    GG_Menu = new QMenu(G_Tous);
    GG_Menu->setObjectName(QStringLiteral("GG_Menu"));
    auto add = [this](const char* name, const QString& text, const QKeySequence& k) {
        QAction* a = GG_Menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!k.isEmpty()) {
            a->setShortcut(k);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        G_Tous->view()->addAction(a);
        return a;
    };
    connect(add("Commander", QStringLiteral("Commander"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, this, &TF_Fournisseur_Article::CommanderClick);
    connect(add("Ajouter_Modifier_Article", QStringLiteral("Ajouter_Modifier_Article"), {}),
            &QAction::triggered, this, &TF_Fournisseur_Article::Ajouter_Modifier_ArticleClick);
    GG_Menu->addSeparator();
    connect(add("Exporter_Excel", QStringLiteral("Exporter Excel"), {}), &QAction::triggered, this,
            &TF_Fournisseur_Article::ExporterClick);
    G_Tous->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(G_Tous->view(), &QWidget::customContextMenuRequested, GG_Menu,
            [this](const QPoint& p) { GG_Menu->popup(G_Tous->view()->viewport()->mapToGlobal(p)); });
}

} // namespace korvel::catalogue
