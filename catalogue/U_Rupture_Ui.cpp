// The shortage screen's panels: the tool bar, the list and its side lists below it.
#include "catalogue/U_Rupture.h"
#include "documents/CommandesArticle.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Rupture::buildOutils() {
    auto* h = new QHBoxLayout;
    Recherche = new QLineEdit(this);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Recherche->setMinimumWidth(260);
    Radion = new QComboBox(this);
    Radion->setObjectName(QStringLiteral("Radion"));
    Radion->addItems(
        {QStringLiteral("Stock Min Null"), QStringLiteral("Stock Min"), QStringLiteral("Stock Zéro")});
    Excel = ui::button(this, QStringLiteral("Excel"), QStringLiteral("Excel"));
    h->addWidget(Recherche);
    h->addWidget(Radion);
    h->addStretch(1);
    h->addWidget(Excel);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

void TF_Rupture::buildGrille() {
    G_Rupture = new ui::Grid(this, QStringLiteral("G_Rupture"));
    const QString v = G_Rupture->objectName();
    for (const auto& [champ, titre] :
         QList<QPair<QString, QString>>{{QStringLiteral("Ref"), QStringLiteral("Ref")},
                                        {QStringLiteral("Ref_OR"), QStringLiteral("Ref OR")},
                                        {QStringLiteral("Designation"), QStringLiteral("Designation")},
                                        {QStringLiteral("Marque"), QStringLiteral("Marque")},
                                        {QStringLiteral("Famille"), QStringLiteral("Famille")},
                                        {QStringLiteral("Classe"), QStringLiteral("Classe")},
                                        {QStringLiteral("Qte_Min"), QStringLiteral("Qte Min")},
                                        {QStringLiteral("Qte"), QStringLiteral("Qte Stock")}})
        G_Rupture->addColumn(v + champ, champ, titre)->setReadOnly(true);
    G_Rupture->columnOfField(QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_Rupture->columnOfField(QStringLiteral("Designation"))->setWidth(280);
    G_Rupture->setFooterVisible(true);
    G_Rupture->setRowSelect(true);
}

void TF_Rupture::buildCotes() {
    auto* corps = new QSplitter(Qt::Vertical, this);
    corps->setObjectName(QStringLiteral("Corps"));
    corps->setChildrenCollapsible(false);
    corps->addWidget(G_Rupture);
    auto* bas = new QSplitter(Qt::Horizontal, corps);
    bas->setObjectName(QStringLiteral("Cotes"));
    bas->setChildrenCollapsible(false);
    auto cote = [bas](const QString& nom, const QString& titre, ui::Grid*& g,
                      const QList<QPair<QString, QString>>& colonnes) {
        auto* box = new QGroupBox(titre, bas);
        box->setObjectName(QStringLiteral("GB_") + nom);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        g = new ui::Grid(box, QStringLiteral("G_") + nom);
        for (const auto& [champ, libelle] : colonnes)
            g->addColumn(g->objectName() + champ, champ, libelle)->setReadOnly(true);
        for (ui::GridColumn* c : g->columns())
            c->setWidth(76);
        g->setFooterVisible(true);
        g->setRowSelect(true);
        v->addWidget(g);
        bas->addWidget(box);
    };
    cote(QStringLiteral("Ref_OR"), QStringLiteral("Ref OR"), G_Ref_OR,
         {{QStringLiteral("Ref"), QStringLiteral("Ref")},
          {QStringLiteral("Marque"), QStringLiteral("Marque")},
          {QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat")},
          {QStringLiteral("Stock"), QStringLiteral("Stock")},
          {QStringLiteral("Achat"), QStringLiteral("Achat")},
          {QStringLiteral("Vendu"), QStringLiteral("Vendu")}});
    G_Ref_OR->columnOfField(QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    for (const char* f : {"Stock", "Achat", "Vendu"})
        G_Ref_OR->columnOfField(QString::fromLatin1(f))->setSummary(ui::SummaryKind::Sum);
    cote(QStringLiteral("Facture_Fournisseur"), QStringLiteral("Facture Fournisseur"), G_Facture_Fournisseur,
         {{QStringLiteral("Date_Op"), QStringLiteral("Date")},
          {QStringLiteral("Fournisseur"), QStringLiteral("Fournisseur")},
          {QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat")},
          {QStringLiteral("Qte"), QStringLiteral("Qte")}});
    cote(QStringLiteral("Facture_Client"), QStringLiteral("Facture Client"), G_Facture_Client,
         {{QStringLiteral("Date_Op"), QStringLiteral("Date")},
          {QStringLiteral("Client"), QStringLiteral("Client")},
          {QStringLiteral("Qte"), QStringLiteral("Qte")}});
    corps->addWidget(bas);
    corps->setStretchFactor(0, 3);
    corps->setStretchFactor(1, 2);
    layout()->addWidget(corps);
}

void TF_Rupture::buildMenu() {
    GG_Menu = new QMenu(this);
    GG_Menu->setObjectName(QStringLiteral("GG_Menu"));
    auto action = [this](const QString& name, const QString& text, const QKeySequence& key = {}) {
        return ui::menuAction(this, GG_Menu, name, text, key);
    };
    std::tie(Commander, Historique_Article, Derniere_Entree) = documents::CommandesArticle(action);
    GG_Menu->addSeparator();
    Ajouter_Article = action(QStringLiteral("Ajouter_Article"), QStringLiteral("Ajouter Article"));
    Modifier_Article = action(QStringLiteral("Modifier_Article"), QStringLiteral("Modifier Article"),
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    Photo = action(QStringLiteral("Photo"), QStringLiteral("Photo"), QKeySequence(Qt::CTRL | Qt::Key_P));
    GG_Menu->addSeparator();
    Exporter_Excel = action(QStringLiteral("Exporter_Excel"), QStringLiteral("Exporter Excel"));
    G_Rupture->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(G_Rupture->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { GG_Menu->popup(G_Rupture->view()->viewport()->mapToGlobal(p)); });
}

} // namespace korvel::catalogue
