#include "partners/U_Credit.h"
#include "data/U_Data1.h"
#include "partners/U_Credit_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace korvel::partners {

TF_Credit::TF_Credit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Credit"));
    setWindowTitle(QStringLiteral("   Crédit    "));
    resize(900, 600);
    Q_Credit = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Q_Credit->setObjectName(QStringLiteral("Q_Credit"));
    Q_Credit->setSQL(TCredit_Requetes::SqlCredit());
    Pivot = new TCredit_Pivot(this);
    Pivot->setObjectName(QStringLiteral("Pivot"));
    Pivot->setDataset(Q_Credit);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    buildPivot();
    buildBas();
    connect(Excel, &QPushButton::clicked, this, &TF_Credit::ExcelClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(Q_Credit, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    connect(Q_Credit, &db::Dataset::opened, G_Pivot, &QTreeView::expandAll);
}

void TF_Credit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Credit::FormShow() {
    if (Q_Credit->connection() && Q_Credit->connection()->isOpen()) Q_Credit->OpenAsync();
}

void TF_Credit::ExcelClick() {
    if (!Q_Credit->Active()) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (!w ||
        !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, QStringLiteral("Credit")),
                                   Q_ARG(korvel::ui::Grid*, G_Credit)))
        ui::ShowMessage(QStringLiteral("L'export Excel n'est pas disponible."), this);
}

} // namespace korvel::partners
