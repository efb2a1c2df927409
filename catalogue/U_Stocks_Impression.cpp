#include "catalogue/U_Stocks_Impression.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Splash.h"

#include <stdexcept>

namespace korvel::catalogue {

void Imprimer_Liste(const QString& xml, const QString& nom, const QString& dataset, db::Dataset& lignes,
                    QWidget* parent) {
    if (!data::Data1 || !lignes.Active()) return;
    data::TData1& d1 = *data::Data1;
    ui::ShowSplash(QStringLiteral("Preparation"));
    const int recNo = lignes.RecNo();
    lignes.DisableControls();
    struct Rendre {
        db::Dataset& d;
        int recNo;
        ~Rendre() {
            if (d.Active() && recNo > 0) d.setRecNo(recNo);
            d.EnableControls();
            ui::HideSplash();
        }
    } rendre{lignes, recNo};

    report::Report R;
    QString erreur;
    if (!R.loadFromXml(xml, &erreur)) throw std::runtime_error(erreur.toStdString());
    R.setObjectName(nom);
    report::DbReportDataset b(dataset, &lignes);
    R.addDataset(&b);
    if (report::View* v = R.findView(QStringLiteral("Date")))
        v->Text = QStringLiteral("Le : ") +
                  d1.GetDateHeureServer_MSSQL().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The style chosen for this list, not for the last document printed.
    const data::PrintModuleLink& lien = data::printModuleLink();
    if (lien.appliquerStyle) lien.appliquerStyle(R, nom);
    d1.Appliquer_Format_A5(R, nom);
    if (lien.preparerSurement) {
        if (!lien.preparerSurement(R)) return;
    } else if (!R.prepare() || !R.errors.isEmpty()) {
        QString t = QStringLiteral("L'impression n'a pas pu être préparée.");
        if (!R.errors.isEmpty()) t += QLatin1Char(' ') + R.errors.first().text;
        throw std::runtime_error(t.toStdString());
    }
    ui::HideSplash();
    R.showPrintDialog = true;
    report::ShowReportPreview(R, parent);
}

} // namespace korvel::catalogue
