// The production order's panels: datasets, the title bar, the header, the products,
// the materials and their lots.
#include "catalogue/U_Production.h"
#include "catalogue/U_Production_Regles.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {
const QString Format2 = QStringLiteral("### ### ##0.00");
}

void TF_Production::buildDatasets() {
    static db::Connection aucune;
    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : &aucune;
    auto ds = [this, c1](const char* name, const QString& sql, const char* table, const char* keys) {
        auto* d = new db::Dataset(this, c1);
        d->setObjectName(QString::fromLatin1(name));
        d->setSQL(sql);
        if (table) {
            d->setUpdateTable(QString::fromLatin1(table));
            d->setKeyFields(QString::fromLatin1(keys));
        }
        return d;
    };
    Article_Production =
        ds("Article_Production", TProduction_Regles::SqlArticle_Production(), nullptr, nullptr);
    Article_Production_Lig =
        ds("Article_Production_Lig", TProduction_Regles::SqlArticle_Production_Lig(), nullptr, nullptr);
    Article_Production_Lig->setMaster(Article_Production, QStringLiteral("Designation_Pro"));
    Production = ds("Production", TProduction_Regles::SqlProduction(), "Production", "Num_Pro");
    Production_Pro = ds("Production_Pro", TProduction_Regles::SqlProduction_Pro(), "Production_Pro",
                        "Num_Pro;Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva");
    Production_Pro->BeforePost = [](db::Dataset& d) {
        // A line posted with an empty lot gets the lot of products without one.
        if (d.FieldByName(QStringLiteral("Taxe_tva"))->IsNull())
            d.FieldByName(QStringLiteral("Taxe_tva"))->setValue(QVariant::fromValue(Money()));
        if (d.FieldByName(QStringLiteral("N_Lot"))->AsString().trimmed().isEmpty())
            d.FieldByName(QStringLiteral("N_Lot"))->setValue(QStringLiteral("_"));
        if (d.FieldByName(QStringLiteral("Peremp"))->IsNull())
            d.FieldByName(QStringLiteral("Peremp"))->setValue(QDate(3000, 1, 1));
    };
    Production_Des =
        ds("Production_Des", TProduction_Regles::SqlProduction_Des(), "Production_Des", "Num_Pro;Ref");
    Production_Des->setReadOnlyFields(QStringLiteral("Qte_Lig;Qte_Max"));
    Production_Des_Lig = ds("Production_Des_Lig", TProduction_Regles::SqlProduction_Des_Lig(),
                            "Production_Des_Lig", "Num_Pro;Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva");
    Production_Des_Lig->setMaster(Production_Des, QStringLiteral("Num_Pro;Ref"));
    Count1 = ds("Count1", TProduction_Regles::SqlCount1(), nullptr, nullptr);
}

void TF_Production::buildTitre() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    P_Titre = new QWidget(this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    auto* h = new QHBoxLayout(P_Titre);
    h->setContentsMargins(0, 0, 0, 0);
    auto* titre = new QLabel(QStringLiteral("Production"), P_Titre);
    titre->setObjectName(QStringLiteral("L_Titre"));
    QFont f = titre->font();
    f.setBold(true);
    f.setPixelSize(18);
    titre->setFont(f);
    Valider = ui::button(P_Titre, QStringLiteral("Valider"), QStringLiteral("Valider (F12)"));
    // Wide enough for both of its captions.
    Valider->setMinimumWidth(Valider->fontMetrics().horizontalAdvance(QStringLiteral("Modifier (F12)")) + 32);
    Recherche = new QToolButton(P_Titre);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setText(QStringLiteral("Menu"));
    Menu_Production = new QMenu(Recherche);
    Menu_Production->setObjectName(QStringLiteral("Menu_Production"));
    Supprimer_Production = Menu_Production->addAction(QStringLiteral("Supprimer la production"));
    Supprimer_Production->setObjectName(QStringLiteral("Supprimer_Production"));
    Rafraichir = Menu_Production->addAction(QStringLiteral("Rafraîchir"));
    Rafraichir->setObjectName(QStringLiteral("Rafraichir"));
    h->addWidget(titre, 1);
    h->addWidget(Valider);
    h->addWidget(Recherche);
    lay->addWidget(P_Titre);
}

void TF_Production::buildEntete() {
    P_1 = new QWidget(this);
    P_1->setObjectName(QStringLiteral("P_1"));
    auto* g = new QGridLayout(P_1);
    g->setContentsMargins(0, 0, 0, 0);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, P_1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto boite = [this](const char* name, bool lecture) {
        auto* e = new QLineEdit(P_1);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(lecture);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    Date_Op = new QDateTimeEdit(P_1);
    Date_Op->setObjectName(QStringLiteral("Date_Op"));
    Date_Op->setCalendarPopup(true);
    Date_Op->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Num = boite("Num", true);
    Designation_Pro = new QComboBox(P_1);
    Designation_Pro->setObjectName(QStringLiteral("Designation_Pro"));
    Designation_Pro->setEditable(true);
    Designation_Pro->setInsertPolicy(QComboBox::NoInsert);
    Designation_Pro->setMinimumWidth(260);
    // The designations filter on any part of what is typed.
    Designation_Pro->completer()->setFilterMode(Qt::MatchContains);
    Designation_Pro->completer()->setCompletionMode(QCompleter::PopupCompletion);
    Qte_Pro = boite("Qte_Pro", false);
    Total_Cout = boite("Total_Cout", true);
    Frais = boite("Frais", true);
    Frais_Pro = boite("Frais_Pro", true);
    B_Charger = ui::button(P_1, QStringLiteral("B_Charger"), QStringLiteral("Charger"));

    g->addWidget(label("L_Date_Op", QStringLiteral("Date opération : ")), 0, 0);
    g->addWidget(Date_Op, 0, 1);
    g->addWidget(label("L_Num", QStringLiteral("N° : ")), 0, 2);
    g->addWidget(Num, 0, 3);
    g->addWidget(label("L_Designation_Pro", QStringLiteral("Désignation pro : ")), 1, 0);
    g->addWidget(Designation_Pro, 1, 1);
    g->addWidget(label("L_Qte_Pro", QStringLiteral("Qte pro")), 1, 2);
    g->addWidget(Qte_Pro, 1, 3);
    g->addWidget(B_Charger, 1, 4);
    g->addWidget(label("L_Total_Cout", QStringLiteral("Total coût")), 2, 0);
    g->addWidget(Total_Cout, 2, 1);
    g->addWidget(label("L_Frais", QStringLiteral("Frais")), 2, 2);
    g->addWidget(Frais, 2, 3);
    g->addWidget(label("L_Frais_Pro", QStringLiteral("Frais pro")), 2, 4);
    g->addWidget(Frais_Pro, 2, 5);
    g->setColumnStretch(6, 1);
    layout()->addWidget(P_1);
}

void TF_Production::buildProduits() {
    auto* corps = new QSplitter(Qt::Vertical, this);
    corps->setObjectName(QStringLiteral("P_Corps"));
    G_D_Production_Pro = new ui::Grid(corps, QStringLiteral("G_D_Production_Pro"));
    auto col = [this](const char* field, const QString& caption) {
        return G_D_Production_Pro->addColumn(QStringLiteral("G_D_Production_Pro") +
                                                 QString::fromLatin1(field),
                                             QString::fromLatin1(field), caption);
    };
    col("Ref", QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_D_Production_ProN_Lot = col("N_Lot", QStringLiteral("N° lot"));
    G_D_Production_ProPeremp = col("Peremp", QStringLiteral("Péremption"));
    col("Prix_Achat", QStringLiteral("Prix achat"));
    col("Taxe_tva", QStringLiteral("Taxe TVA"))
        ->setLookupItems({{QStringLiteral("0.0000"), QStringLiteral("0")},
                          {QStringLiteral("9.0000"), QStringLiteral("9")},
                          {QStringLiteral("19.0000"), QStringLiteral("19")}});
    col("Pro", QStringLiteral("Pro"));
    col("Qte_Form", QStringLiteral("Qte form"))->setSummary(ui::SummaryKind::Sum, Format2);
    col("Qte_Prod", QStringLiteral("Qte prod"))->setSummary(ui::SummaryKind::Sum, Format2);
    G_D_Production_Pro->setFooterVisible(true);
    G_D_Production_Pro->setDataset(Production_Pro);
    corps->addWidget(G_D_Production_Pro);
    layout()->addWidget(corps);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(corps, 1);
}

void TF_Production::buildMatieres() {
    auto* corps = findChild<QSplitter*>(QStringLiteral("P_Corps"));
    auto* bas = new QSplitter(Qt::Horizontal, corps);
    bas->setObjectName(QStringLiteral("P_Matieres"));
    G_Production_Des = new ui::Grid(bas, QStringLiteral("G_Production_Des"));
    auto col = [](ui::Grid* g, const char* field, const QString& caption) {
        return g->addColumn(g->objectName() + QString::fromLatin1(field), QString::fromLatin1(field),
                            caption);
    };
    for (auto* c : {col(G_Production_Des, "Ref", QStringLiteral("Ref")),
                    col(G_Production_Des, "Qte_Prem", QStringLiteral("Qte prem")),
                    col(G_Production_Des, "Qte_Acce", QStringLiteral("Qte acce")),
                    col(G_Production_Des, "Qte_Max", QStringLiteral("Qte max")),
                    col(G_Production_Des, "Qte_Dest", QStringLiteral("Qte dest"))})
        c->setReadOnly(true);
    G_Production_Des->column(QStringLiteral("G_Production_DesRef"))->setSummary(ui::SummaryKind::Count);
    for (const char* f : {"Qte_Prem", "Qte_Acce", "Qte_Dest"})
        G_Production_Des->column(QStringLiteral("G_Production_Des") + QString::fromLatin1(f))
            ->setSummary(ui::SummaryKind::Sum, Format2);
    // The largest quantity the stock allows.
    G_Production_Des->column(QStringLiteral("G_Production_DesQte_Max"))
        ->setSummary(ui::SummaryKind::Min, Format2);
    G_Production_Des->setFooterVisible(true);
    G_Production_Des->RowStyle = [this](int row) -> const ui::GridStyle* {
        const int i = Production_Des->fieldNames().indexOf(QStringLiteral("Qte_Lig"));
        if (i < 0 || row < 0 || row >= Production_Des->RecordCount()) return nullptr;
        return Money::fromVariant(Production_Des->valueAt(row, i)) > Money()
                   ? ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"))
                   : nullptr;
    };
    G_Production_Des->setDataset(Production_Des);
    bas->addWidget(G_Production_Des);

    auto* lots = new QWidget(bas);
    lots->setObjectName(QStringLiteral("P_Lots"));
    auto* v = new QVBoxLayout(lots);
    v->setContentsMargins(0, 0, 0, 0);
    G_Production_Des_Lig = new ui::Grid(lots, QStringLiteral("G_Production_Des_Lig"));
    G_Production_Des_LigN_Lot = col(G_Production_Des_Lig, "N_Lot", QStringLiteral("N° lot"));
    G_Production_Des_LigPeremp = col(G_Production_Des_Lig, "Peremp", QStringLiteral("Péremption"));
    col(G_Production_Des_Lig, "Prix_Achat", QStringLiteral("Prix achat"));
    col(G_Production_Des_Lig, "Taxe_tva", QStringLiteral("Taxe TVA"));
    col(G_Production_Des_Lig, "Qte", QStringLiteral("Qte"))->setSummary(ui::SummaryKind::Sum, Format2);
    for (ui::GridColumn* c : G_Production_Des_Lig->columns())
        c->setReadOnly(true);
    G_Production_Des_Lig->setFooterVisible(true);
    G_Production_Des_Lig->setDataset(Production_Des_Lig);
    v->addWidget(G_Production_Des_Lig, 1);
    auto* boutons = new QHBoxLayout;
    B_Ajoutter_Article_Production =
        ui::button(lots, QStringLiteral("B_Ajoutter_Article_Production"), QStringLiteral("Ajouter"));
    B_Suppriner_Article_Production =
        ui::button(lots, QStringLiteral("B_Suppriner_Article_Production"), QStringLiteral("Supprimé"));
    boutons->addWidget(B_Ajoutter_Article_Production);
    boutons->addWidget(B_Suppriner_Article_Production);
    boutons->addStretch(1);
    v->addLayout(boutons);
    bas->addWidget(lots);
    corps->addWidget(bas);
}

} // namespace korvel::catalogue
