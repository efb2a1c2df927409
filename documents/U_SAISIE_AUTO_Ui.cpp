#include "documents/U_SAISIE_AUTO.h"
#include "documents/U_SAISIE_AUTO_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

namespace korvel::documents {

namespace {

QDoubleSpinBox* montantSaisie(QWidget* parent, const char* nom) {
    auto* s = ui::named(new QDoubleSpinBox(parent), QString::fromLatin1(nom));
    s->setRange(-1e12, 1e12);
    s->setDecimals(2);
    s->setValue(0);
    s->setMinimumWidth(120);
    return s;
}

} // namespace

void TF_SAISIE_AUTO::buildEntete() {
    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    auto* haut = new QHBoxLayout;
    B_Transfer = ui::button(this, QStringLiteral("B_Transfer"), QStringLiteral("Transférer"));
    B_Integrer_Tous = ui::button(this, QStringLiteral("B_Integrer_Tous"), QStringLiteral("Ajouter Tous"));
    B_Vider = ui::button(this, QStringLiteral("B_Vider"), QStringLiteral("Vider"));
    Perlion = ui::button(this, QStringLiteral("Perlion"), QStringLiteral("Perlion"));
    Avec_Taux1 =
        ui::named(new QCheckBox(QStringLiteral("Avec les Prix"), this), QStringLiteral("Avec_Taux1"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Perlion, B_Integrer_Tous, B_Transfer, B_Vider, Avec_Taux1})
        haut->addWidget(w);
    haut->addStretch(1);
    haut->addWidget(ui::label(this, QStringLiteral("L_NET_A_PAYER"), QStringLiteral("Net à payer")));
    NET_A_PAYER = montantSaisie(this, "NET_A_PAYER");
    haut->addWidget(NET_A_PAYER);
    haut->addWidget(ui::label(this, QStringLiteral("L_Remise"), QStringLiteral("Remise")));
    Remise = montantSaisie(this, "Remise");
    haut->addWidget(Remise);
    DIFF = ui::label(this, QStringLiteral("DIFF"), QStringLiteral("0.00"));
    DIFF->setMinimumWidth(110);
    DIFF->setAlignment(Qt::AlignCenter);
    haut->addWidget(DIFF);
    lay->addLayout(haut);
    auto* recherche = new QHBoxLayout;
    Recherche1 = ui::edit(this, QStringLiteral("Recherche1"));
    Recherche1->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Stock_Null = ui::named(new QCheckBox(QStringLiteral("Stock Null"), this), QStringLiteral("Stock_Null"));
    recherche->addWidget(Recherche1, 1);
    recherche->addWidget(Stock_Null);
    lay->addLayout(recherche);
}

void TF_SAISIE_AUTO::buildGrille() {
    G_Facture = new ui::Grid(this, QStringLiteral("G_Facture"));
    ui::column(G_Facture, QStringLiteral("G_FactureRef_Four"), QStringLiteral("Ref_Four"),
               QStringLiteral("Ref Four"), 120)
        ->setSummary(ui::SummaryKind::Count, QStringLiteral("#####"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureDesignation_Four"),
                       QStringLiteral("Designation_Four"), QStringLiteral("Désignation Four"), 200);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureMarque_Four"), QStringLiteral("Marque_Four"),
                       QStringLiteral("Marque Four"), 80);
    ui::column(G_Facture, QStringLiteral("G_FactureQte_Four"), QStringLiteral("Qte_Four"),
               QStringLiteral("Qte"), 60);
    ui::column(G_Facture, QStringLiteral("G_FacturePrix_Achat_Four"), QStringLiteral("Prix_Achat_Four"),
               QStringLiteral("Prix Achat"), 90);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureMontant"), QStringLiteral("Montant"),
                       QStringLiteral("Montant"), 100, true)
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureN_Lot"), QStringLiteral("N_Lot"),
                       QStringLiteral("N° LOT"), 80);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureTaxe_tva"), QStringLiteral("Taxe_tva"),
                       QStringLiteral("TVA %"), 60);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureRef"), QStringLiteral("Ref"),
                       QStringLiteral("Ref"), 110);
    ui::column(G_Facture, QStringLiteral("G_FactureDesignation"), QStringLiteral("Designation"),
               QStringLiteral("Désignation"), 200);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureQte_Stock"), QStringLiteral("Qte_Stock"),
                       QStringLiteral("Qte Stock"), 70);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FacturePrix_Achat_Stock"),
                       QStringLiteral("Prix_Achat_Stock"), QStringLiteral("Prix Stock"), 90, true);
    G_Facture->setFooterVisible(true);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(G_Facture, 1);
}

namespace {

ui::Grid* listeLaterale(QWidget* parent, db::Dataset* d, const char* nom,
                        std::initializer_list<std::tuple<const char*, const char*, int>> colonnes) {
    auto* g = new ui::Grid(parent, QString::fromLatin1(nom));
    for (const auto& [champ, titre, largeur] : colonnes)
        ui::readOnlyColumn(g, QString::fromLatin1(nom) + QString::fromLatin1(champ),
                           QString::fromLatin1(champ), QString::fromUtf8(titre), largeur);
    g->setDataset(d);
    return g;
}

} // namespace

void TF_SAISIE_AUTO::buildListes() {
    db::Connection* c = Operation->connection();
    const auto requete = [&](const char* nom, const QString& sql) {
        auto* d = new db::Dataset(this, c);
        d->setObjectName(QString::fromLatin1(nom));
        d->setSQL(sql);
        return d;
    };
    FF = requete("FF", TSaisie_Auto::SqlFF());
    CF = requete("CF", TSaisie_Auto::SqlCF());
    Article_OR = requete("Article_OR", TSaisie_Auto::SqlArticle_OR());
    auto* bas = new QHBoxLayout;
    G_FF = listeLaterale(this, FF, "G_FF",
                         {{"Num", "N°", 60},
                          {"Date_Op", "Date", 90},
                          {"Nom", "Fournisseur", 160},
                          {"Qte", "Qte", 60},
                          {"Prix_Achat", "Prix Achat", 80},
                          {"Total", "Total", 90}});
    G_CF = listeLaterale(this, CF, "G_CF",
                         {{"Date_Op", "Date", 90}, {"Nom", "Client", 160}, {"Qte", "Qte", 60}});
    G_Article_OR = listeLaterale(this, Article_OR, "G_Article_OR",
                                 {{"Ref", "Ref", 110},
                                  {"Marque", "Marque", 90},
                                  {"Prix_Achat", "Prix Achat", 80},
                                  {"Qte", "Stock", 60}});
    bas->addWidget(G_FF, 3);
    bas->addWidget(G_CF, 2);
    bas->addWidget(G_Article_OR, 2);
    for (ui::Grid* g : {G_FF, G_CF, G_Article_OR})
        g->setMaximumHeight(170);
    qobject_cast<QVBoxLayout*>(layout())->addLayout(bas);
}

void TF_SAISIE_AUTO::buildMenu() {
    PopupMenu1 = ui::named(new QMenu(this), QStringLiteral("PopupMenu1"));
    const auto action = [this](const char* nom, const QString& texte) {
        auto* a = PopupMenu1->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        return a;
    };
    AjouterArticle1 = action("AjouterArticle1", QStringLiteral("Ajouter_Modifier_Article"));
    AjouterArticle1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    AjouterArticle1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    G_Facture->view()->addAction(AjouterArticle1);
    Photo2 = action("Photo2", QStringLiteral("Photo"));
    RechrcheSites1 = action("RechrcheSites1", QStringLiteral("Rechercher sur Google"));
    // The saved search sites hang under the image search.
    MyPopup = ui::named(new QMenu(this), QStringLiteral("MyPopup"));
    RechrcheSites1->setMenu(MyPopup);
    ExportExcel1 = action("ExportExcel1", QStringLiteral("Exporter Excel"));
    QTableView* v = G_Facture->view();
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, PopupMenu1,
            [this, v](const QPoint& p) { PopupMenu1->popup(v->mapToGlobal(p)); });
}

} // namespace korvel::documents
