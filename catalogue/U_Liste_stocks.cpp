#include "catalogue/U_Liste_stocks.h"
#include "catalogue/U_Stocks_Impression.h"
#include "catalogue/U_Stocks_Listes.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

TF_Liste_stocks::TF_Liste_stocks(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Liste_stocks"));
    setWindowTitle(QStringLiteral("Liste de stocks"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Q_Stocks = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Q_Stocks->setObjectName(QStringLiteral("Q_Stocks"));
    Q_Stocks->setSQL(TStocks_Listes::SqlListeStocks());
    buildGrille();
    buildBas();
    G_Liste_stocks->setDataset(Q_Stocks);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Liste_stocks::ImprimerClick);
    connect(Transfert, &QPushButton::clicked, this, &TF_Liste_stocks::TransfertClick);
}

void TF_Liste_stocks::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Liste_stocks::FormShow() {
    if (data::Data1 && data::Data1->C1.isOpen()) Q_Stocks->OpenAsync();
}

void TF_Liste_stocks::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) == 0)
        if (Q_Stocks->Active()) Q_Stocks->OpenAsync();
}

void TF_Liste_stocks::ImprimerClick() {
    Imprimer_Liste(TStocks_Listes::R_Liste_Stocks(), QStringLiteral("Liste Stocks"),
                   QStringLiteral("B_Liste_Stocks"), *Q_Stocks, this);
}

void TF_Liste_stocks::TransfertClick() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                  Q_ARG(QString, QStringLiteral("Liste_stocks")),
                                  Q_ARG(korvel::ui::Grid*, G_Liste_stocks));
}

} // namespace korvel::catalogue
