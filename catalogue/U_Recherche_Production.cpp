#include "catalogue/U_Recherche_Production.h"
#include "catalogue/U_Production_Regles.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

TF_Recherche_Production::TF_Recherche_Production(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Recherche_Production"));
    setWindowTitle(QStringLiteral("Recherche production"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    static db::Connection aucune;
    Production = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : &aucune);
    Production->setObjectName(QStringLiteral("Production"));
    Production->setSQL(TProduction_Regles::SqlRecherche());
    buildCritere();
    buildGrille();
    connect(B_OK, &QPushButton::clicked, this, &TF_Recherche_Production::B_OKClick);
    connect(B_Consulter, &QPushButton::clicked, this, &TF_Recherche_Production::B_ConsulterClick);
    connect(G_Production->view(), &QTableView::doubleClicked, this,
            &TF_Recherche_Production::B_ConsulterClick);
    connect(Production, &db::Dataset::opened, this, [this] { G_Production->view()->setFocus(); });
    connect(Production, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

void TF_Recherche_Production::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Recherche_Production::FormShow() {
    Date_Du->setDate(QDate::currentDate());
    Date_Au->setDate(QDate::currentDate());
    B_OKClick();
}

void TF_Recherche_Production::B_OKClick() {
    for (QDateEdit* d : {Date_Du, Date_Au})
        if (!d->date().isValid() || d->text().trimmed().isEmpty()) return d->setFocus();
    if (!Production->connection() || !Production->connection()->isOpen()) return;
    for (const auto& [name, value] : TProduction_Regles::ParamsRecherche(Date_Du->date(), Date_Au->date()))
        Production->ParamByName(name).setValue(value);
    Production->OpenAsync();
}

void TF_Recherche_Production::B_ConsulterClick() {
    if (!Production->Active() || Production->IsEmpty() || !data::Data1) return;
    data::Data1->Appel_Tab(true, QStringLiteral("PR"),
                           Production->FieldByName(QStringLiteral("Num_Pro"))->AsInteger(), 0);
}

void TF_Recherche_Production::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Production"), Qt::CaseInsensitive) == 0)
        data::TDATA_EV::RefreshDataSet(Production);
}

void TF_Recherche_Production::buildCritere() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Critere"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    auto date = [panel](const char* name) {
        auto* d = new QDateEdit(panel);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    auto* l1 = new QLabel(QStringLiteral("Date du "), panel);
    l1->setObjectName(QStringLiteral("L_Date_Du"));
    Date_Du = date("Date_Du");
    auto* l2 = new QLabel(QStringLiteral("Date au "), panel);
    l2->setObjectName(QStringLiteral("L_Date_Au"));
    Date_Au = date("Date_Au");
    B_OK = ui::button(panel, QStringLiteral("B_OK"), QStringLiteral("OK"));
    B_Consulter = ui::button(panel, QStringLiteral("B_Consulter"), QStringLiteral("Consulter"));
    for (QWidget* w : {static_cast<QWidget*>(l1), static_cast<QWidget*>(Date_Du), static_cast<QWidget*>(l2),
                       static_cast<QWidget*>(Date_Au), static_cast<QWidget*>(B_OK)})
        h->addWidget(w);
    h->addStretch(1);
    h->addWidget(B_Consulter);
    layout()->addWidget(panel);
}

void TF_Recherche_Production::buildGrille() {
    G_Production = new ui::Grid(this, QStringLiteral("G_Production"));
    auto col = [this](const char* field, const QString& caption) {
        ui::GridColumn* c = G_Production->addColumn(
            QStringLiteral("G_Production") + QString::fromLatin1(field), QString::fromLatin1(field), caption);
        c->setReadOnly(true);
        return c;
    };
    col("Valide", QStringLiteral("Valide"))
        ->setLookupItems({{0, QStringLiteral("☐")}, {1, QStringLiteral("☑")}});
    col("Num_Pro", QStringLiteral("N°"))->setSummary(ui::SummaryKind::Count);
    col("Date_Op", QStringLiteral("Date op"));
    col("Designation_Pro", QStringLiteral("Désignation pro"));
    col("Qte_Pro", QStringLiteral("Qte pro"));
    col("Total_Cout", QStringLiteral("Total coût"))
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    col("utilisateur", QStringLiteral("Utilisateur"));
    col("Observation", QStringLiteral("Observation"));
    G_Production->setFooterVisible(true);
    G_Production->setRowSelect(true);
    G_Production->RowStyle = [this](int row) -> const ui::GridStyle* {
        const int i = Production->fieldNames().indexOf(QStringLiteral("Valide"));
        if (i < 0 || row < 0 || row >= Production->RecordCount()) return nullptr;
        return ui::sharedGridStyle(Production->valueAt(row, i).toInt() == 1
                                       ? QStringLiteral("Style_Etat_Valider")
                                       : QStringLiteral("Style_Etat_Non_Valider"));
    };
    G_Production->setDataset(Production);
    layout()->addWidget(G_Production);
}

} // namespace korvel::catalogue
