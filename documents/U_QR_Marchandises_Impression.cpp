// The codes printed at the foot of a sale invoice, so that the buyer's shop reads the
// invoice into its purchase with "Lire QR".
#include "documents/U_QR_Marchandises_Impression.h"

#include "documents/U_QR_Marchandises.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"

namespace korvel::documents {

namespace {

const QString kBandeQr = QStringLiteral("QR_Marchandises_Codes");
// Side of one code in 1/96 inch: about 2.7 units a module for a full chunk, which a
// phone's photo of the page still resolves.
constexpr double kCoteQr = 230;
constexpr double kEcartQr = 16;

} // namespace

void AjouterQrMarchandises(report::Report& R, db::Connection& c) {
    if (report::Band* ancienne = R.findBand(kBandeQr))
        for (const auto& p : R.pages())
            p->removeBand(ancienne->Name);
    report::ReportDataset* ds = R.findDataset(QStringLiteral("B_Operation"));
    if (!ds || !ds->isOpen() || ds->recordCount() == 0 || R.pageCount() == 0) return;
    const QString fc = ds->value(ds->resolveField(QStringLiteral("F_C"))).toString();
    const QString op = ds->value(ds->resolveField(QStringLiteral("Op"))).toString();
    const int num = ds->value(ds->resolveField(QStringLiteral("Num"))).toInt();
    if (fc.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0 ||
        op.compare(QLatin1String("F"), Qt::CaseInsensitive) != 0 || !c.isOpen())
        return;
    const QStringList textes = QrBuildTexts(c, fc, op, num);
    if (textes.isEmpty()) return;
    report::Page* page = R.page(R.pageCount() - 1);
    const double largeur = page->bandWidth();
    const int parLigne = std::max(1, int((largeur + kEcartQr) / (kCoteQr + kEcartQr)));
    const int lignes = int((textes.size() + parLigne - 1) / parLigne);
    auto bande = std::make_unique<report::Band>(report::BandKind::ReportSummary, kBandeQr);
    bande->Height = lignes * (kCoteQr + kEcartQr) + kEcartQr;
    bande->Top = 1e6; // after every band of the design
    report::Band* b = page->addBand(std::move(bande));
    for (int i = 0; i < textes.size(); ++i) {
        report::View* v =
            R.createView(b, report::ViewKind::QR, QStringLiteral("QR_Marchandises_Code_%1").arg(i + 1));
        v->Left = (i % parLigne) * (kCoteQr + kEcartQr);
        v->Top = kEcartQr + (i / parLigne) * (kCoteQr + kEcartQr);
        v->Width = kCoteQr;
        v->Height = kCoteQr;
        v->Text = textes[i];
    }
}

} // namespace korvel::documents
