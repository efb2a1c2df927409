#pragma once
// The print the arrivals listing and the unsold articles share, over their controls of
// the same names: the template and its header filters, then the columns ticked, the
// rows' heights, the arrival notice's addressee and workbook, and the print itself.
#include "accounting/U_Listing_Arivage_Requete.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_RadioGroup.h"
#include <QCheckBox>
#include <QComboBox>
#include <functional>
#include <utility>

namespace korvel::accounting {

// Whatever happens once the print is prepared, no later preview offers the arrival
// notice and the report lets go of the screen's lists; then the screen's own ending.
template <class F> class TFin_Listing {
public:
    TFin_Listing(F& f, report::Report& R, printing::TData_Imprission& dm, std::function<void()> apres)
        : m_f(f), m_R(R), m_dm(dm), m_apres(std::move(apres)) {}
    ~TFin_Listing() {
        m_dm.Mail_Affectaion.clear();
        m_R.removeDataset(m_f.B_Arivage);
        m_R.removeDataset(m_f.B_Marque_Photo);
        m_R.clearBeforePrint();
        m_apres();
    }
    TFin_Listing(const TFin_Listing&) = delete;
    TFin_Listing& operator=(const TFin_Listing&) = delete;

private:
    F& m_f;
    report::Report& m_R;
    printing::TData_Imprission& m_dm;
    std::function<void()> m_apres;
};

// The template chosen by "Prix Qte" and the header's brand, family and picture shown as
// filtered; the brand's text is each screen's.
template <class F> void Preparer_Modele_Listing(F& f, report::Report& R, printing::TData_Imprission& dm) {
    dm.Imprission_save_Store(QStringLiteral("Store"), f.C_Prix_Qte->isChecked()
                                                          ? QStringLiteral("R_Listing_Arivage_Prix_Qte")
                                                          : QStringLiteral("R_Listing_Arivage"));
    if (report::View* v = R.findView(QStringLiteral("C1_Marque"))) v->Visible = f.C_Marque->isChecked();
    if (report::View* v = R.findView(QStringLiteral("C1_Famille"))) {
        v->Visible = f.C_Famille->isChecked();
        v->Text = QStringLiteral(" FAMILLE : ") + f.Famille1->currentText();
    }
    if (report::View* v = R.findView(QStringLiteral("C1_Photo"))) {
        v->Visible = f.C_Marque->isChecked();
        v->keepAspect = false;
    }
}

// The rows of f.Arivage printed with the columns ticked.
template <class F>
void Imprimer_Listing(F& f, report::Report& R, printing::TData_Imprission& dm,
                      const TListing_Arivage::Colonnes& cols) {
    TListing_Arivage::Disposer_Colonnes(R, cols, report::FastReportFieldAlias(f.B_Arivage, dm.CATEGORIE1));
    if (report::Band* b = R.findBand(QStringLiteral("MasterData1"))) {
        const double haut = b->Height;
        TListing_Arivage::Hauteur_Ligne(*b, cols.CK_Photo, false, haut);
        if (cols.CK_Photo)
            R.addBeforePrint(QStringLiteral("MasterData1"), [&f, haut](report::Band& band) {
                TListing_Arivage::Hauteur_Ligne(
                    band, true, !f.Arivage->FieldByName(QStringLiteral("Photo"))->IsNull(), haut);
            });
    }
    const bool client = f.C_Client->isChecked() && f.Client1->currentIndex() >= 0;
    dm.Mail_Affectaion =
        client ? QStringLiteral("F_Listing_Arivage_Client") : QStringLiteral("F_Listing_Arivage");
    dm.Code1 = client ? f.Client1->currentData().toString() : QStringLiteral("0");
    dm.Favori1 = f.G_Favori->currentItem();
    printing::Capturer_Arrivage_XLSX(f.Arivage, TListing_Arivage::Colonnes_XLSX(cols));
    for (report::ReportDataset* d : {static_cast<report::ReportDataset*>(f.B_Arivage),
                                     static_cast<report::ReportDataset*>(f.B_Marque_Photo)})
        if (report::ReportDataset* ancien = R.findDataset(d->userName())) R.removeDataset(ancien);
    R.addDataset(f.B_Arivage);
    R.addDataset(f.B_Marque_Photo);
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

} // namespace korvel::accounting
