#include "catalogue/U_Qte_Dem_Supp_Qte_Stock.h"
#include "catalogue/U_Qte_Dem_Supp_Qte_Stock_Regles.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

using R = TQte_Dem_Supp_Qte_Stock;

TF_Qte_Dem_Supp_Qte_Stock::TF_Qte_Dem_Supp_Qte_Stock(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Qte_Dem_Supp_Qte_Stock"));
    setWindowTitle(QStringLiteral("Reg Qte Dem"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : nullptr;
    auto ds = [this, c1](const QString& name, const QString& sql) {
        auto* d = new db::Dataset(this, c1);
        d->setObjectName(name);
        d->setSQL(sql);
        return d;
    };
    Q = ds(QStringLiteral("Q"), R::SqlArticles(true));
    Q->setKeyFields(QStringLiteral("Ref"));
    Q1 = ds(QStringLiteral("Q1"), R::SqlDemande());
    Q1->setUpdateTable(QStringLiteral("Operation_Lig"));
    Q1->setKeyFields(R::CleLigne());
    Q1->setMaster(Q, QStringLiteral("Ref"));
    Q2 = ds(QStringLiteral("Q2"), R::SqlDocument());
    Q2->setMaster(Q1, QStringLiteral("F_C;Op;Num"));
    // The demands and their document follow the current row without holding the screen.
    Q1->setDetailAsync(true);
    Q2->setDetailAsync(true);

    buildBarre();
    buildGrilles();
    G_Q->setDataset(Q);
    G_Q1->setDataset(Q1);
    G_Q2->setDataset(Q2);

    FRefreshTimer = new QTimer(this);
    FRefreshTimer->setSingleShot(true);
    FRefreshTimer->setInterval(DelaiRafraichirMs);
    connect(FRefreshTimer, &QTimer::timeout, this, &TF_Qte_Dem_Supp_Qte_Stock::FRefreshTimerTimer);
    connect(CK_Ref, &QCheckBox::clicked, this, &TF_Qte_Dem_Supp_Qte_Stock::CK_RefClick);
    connect(B_Actualiser, &QPushButton::clicked, this, &TF_Qte_Dem_Supp_Qte_Stock::B_ActualiserClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Qte_Dem_Supp_Qte_Stock::B_ExcelClick);
    connect(Q, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

TF_Qte_Dem_Supp_Qte_Stock::~TF_Qte_Dem_Supp_Qte_Stock() = default;

void TF_Qte_Dem_Supp_Qte_Stock::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Qte_Dem_Supp_Qte_Stock::FormShow() {
    if (Q->connection()) ouvrirArticles();
}

void TF_Qte_Dem_Supp_Qte_Stock::ouvrirArticles() {
    const QString sql = R::SqlArticles(CK_Ref->isChecked());
    if (sql != Q->SQL()) Q->setSQL(sql);
    Q->OpenAsync();
}

void TF_Qte_Dem_Supp_Qte_Stock::CK_RefClick() {
    if (Q->connection()) ouvrirArticles();
}

void TF_Qte_Dem_Supp_Qte_Stock::B_ActualiserClick() {
    if (!Q->connection()) return;
    ouvrirArticles();
    if (Q2->Active()) data::TDATA_EV::RefreshDataSet(Q2);
}

void TF_Qte_Dem_Supp_Qte_Stock::B_ExcelClick() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                  Q_ARG(QString, QStringLiteral("QTE_DEM_SUPP_QTE_STOCK")),
                                  Q_ARG(korvel::ui::Grid*, G_Q));
}

void TF_Qte_Dem_Supp_Qte_Stock::RefreshFor(const QString& ATable) {
    for (const char* t : {"Article", "Operation", "Operation_Lig", "Fournisseur_Client"})
        if (ATable.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            FRefreshTimer->start();
            return;
        }
}

void TF_Qte_Dem_Supp_Qte_Stock::FRefreshTimerTimer() {
    FRefreshTimer->stop();
    // A line being corrected is left alone; the refresh comes once it is posted.
    if (Q1->isEditing() || Q2->isEditing()) {
        FRefreshTimer->start();
        return;
    }
    if (Q1->Active()) data::TDATA_EV::RefreshDataSet(Q1);
    if (Q->Active()) ouvrirArticles();
    if (Q2->Active()) data::TDATA_EV::RefreshDataSet(Q2);
}

void TF_Qte_Dem_Supp_Qte_Stock::SupprimerLigne() {
    if (!Q1->Active() || Q1->IsEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    Q1->Delete();
}

bool TF_Qte_Dem_Supp_Qte_Stock::eventFilter(QObject* o, QEvent* e) {
    if (o == G_Q1->view() && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::ControlModifier) {
            SupprimerLigne();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::catalogue
