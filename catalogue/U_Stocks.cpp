#include "catalogue/U_Stocks.h"
#include "catalogue/U_Stocks_Listes.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

namespace {
QString champPrix(int i) {
    return QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
}
} // namespace

TF_Stocks::TF_Stocks(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Stocks"));
    setWindowTitle(QStringLiteral("Stock par lot"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Stocks = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Stocks->setObjectName(QStringLiteral("Stocks"));
    Stocks->setSQL(TStocks_Listes::SqlStocks());
    Stocks->setUpdateTable(QStringLiteral("Article_Lot"));
    Stocks->setKeyFields(QStringLiteral("Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva"));
    // Nothing is written by the dataset itself: the prices go through the procedure.
    QStringList tout{QStringLiteral("Ref"),      QStringLiteral("N_Lot"),      QStringLiteral("Peremp"),
                     QStringLiteral("Taxe_tva"), QStringLiteral("Prix_Achat"), QStringLiteral("Qte")};
    for (int i = 1; i <= 10; ++i)
        tout << champPrix(i);
    Stocks->setReadOnlyFields(tout.join(QLatin1Char(';')));
    Stocks->BeforePost = [this](db::Dataset&) { ecrirePrix(); };
    buildGrille();
    buildBas();
    G_Stocks->setDataset(Stocks);
    connect(Transfert, &QPushButton::clicked, this, &TF_Stocks::TransfertClick);
}

void TF_Stocks::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Stocks::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    const data::TData1& d = *data::Data1;
    const data::TParametres_Societe par(d.Societe_Parametres);
    PrixParLot = par.PRIX_VENTE_PAR_LOT();
    const int utilises = par.Lu() ? par.Nombre_Prix() : 4;
    for (int i = 0; i < 10; ++i) {
        G_StocksPrix[i]->setCaption(par.Libelle_Prix(i + 1));
        G_StocksPrix[i]->setVisible(PrixParLot && i < utilises);
        G_StocksPrix[i]->setReadOnly(!(PrixParLot && d.Modifier_Les_Prix));
    }
    Stocks->OpenAsync();
}

void TF_Stocks::ecrirePrix() {
    if (!data::Data1) return;
    data::TData1& d = *data::Data1;
    QMap<int, std::optional<Money>> prix;
    for (int i = 1; i <= 10; ++i) {
        const db::Field* f = Stocks->FieldByName(champPrix(i));
        const QVariant now = f->Value(), was = f->OldValue();
        if (now.isNull() && was.isNull()) continue;
        if (!now.isNull() && !was.isNull() && Money::fromVariant(now) == Money::fromVariant(was)) continue;
        prix.insert(i, now.isNull() ? std::nullopt : std::optional<Money>(Money::fromVariant(now)));
    }
    if (prix.isEmpty()) return;
    const auto v = [this](const char* c) { return Stocks->FieldByName(QString::fromLatin1(c))->OldValue(); };
    db::runTransaction(d.C1, [&] {
        TStocks_Listes::EcrirePrixLot(d.C1, PrixParLot && d.Modifier_Les_Prix, v("Ref").toString(),
                                      v("N_Lot").toString(), v("Peremp").toDate(),
                                      Money::fromVariant(v("Prix_Achat")), Money::fromVariant(v("Taxe_tva")),
                                      prix);
    });
}

void TF_Stocks::TransfertClick() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                  Q_ARG(QString, QStringLiteral("Le_STocks")),
                                  Q_ARG(korvel::ui::Grid*, G_Stocks));
}

} // namespace korvel::catalogue
