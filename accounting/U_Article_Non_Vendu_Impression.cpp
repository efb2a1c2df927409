// The print of the unsold articles: the listing template with the columns ticked,
// the header of the brand and family filtered on, the arrival notice's state and
// workbook, over the rows the grid shows.
#include "accounting/U_Article_Non_Vendu.h"
#include "accounting/U_Article_Non_Vendu_Requetes.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>

namespace korvel::accounting {

void TF_Article_Non_Vendu::imprimer() {
    printing::TData_Imprission* dm = printing::Data_Imprission;
    if (!dm || !data::Data1) throw std::runtime_error("Module d'impression absent");
    const TOptions_Arivage o = Options();
    report::Report& R = *dm->R_;
    // Whatever happens, no later preview offers the arrival notice.
    struct Fin {
        TF_Article_Non_Vendu* f;
        printing::TData_Imprission* dm;
        report::Report& R;
        ~Fin() {
            dm->Mail_Affectaion.clear();
            R.removeDataset(f->B_Arivage);
            R.removeDataset(f->B_Marque_Photo);
            R.clearBeforePrint();
            f->Arivage->First();
        }
    } fin{this, dm, R};
    dm->Imprission_save_Store(QStringLiteral("Store"), C_Prix_Qte->isChecked()
                                                           ? QStringLiteral("R_Listing_Arivage_Prix_Qte")
                                                           : QStringLiteral("R_Listing_Arivage"));
    if (report::View* v = R.findView(QStringLiteral("C1_Marque"))) {
        v->Visible = C_Marque->isChecked();
        v->Text = QStringLiteral(" MARQUE : ") + Marque1->currentText();
    }
    if (report::View* v = R.findView(QStringLiteral("C1_Famille"))) {
        v->Visible = C_Famille->isChecked();
        v->Text = QStringLiteral(" FAMILLE : ") + Famille1->currentText();
    }
    if (report::View* v = R.findView(QStringLiteral("C1_Photo"))) {
        v->Visible = C_Marque->isChecked();
        v->keepAspect = false;
    }
    dm->Name_File_Arivage = TArticle_Non_Vendu_Requetes::Nom_Fichier(o);
    const TListing_Arivage::Colonnes cols = ColonnesChoisies();
    TListing_Arivage::Disposer_Colonnes(R, cols, report::FastReportFieldAlias(B_Arivage, dm->CATEGORIE1));
    if (report::Band* b = R.findBand(QStringLiteral("MasterData1"))) {
        const double haut = b->Height;
        TListing_Arivage::Hauteur_Ligne(*b, cols.CK_Photo, false, haut);
        if (cols.CK_Photo)
            R.addBeforePrint(QStringLiteral("MasterData1"), [this, haut](report::Band& band) {
                TListing_Arivage::Hauteur_Ligne(
                    band, true, !Arivage->FieldByName(QStringLiteral("Photo"))->IsNull(), haut);
            });
    }
    const bool client = C_Client->isChecked() && Client1->currentIndex() >= 0;
    dm->Mail_Affectaion =
        client ? QStringLiteral("F_Listing_Arivage_Client") : QStringLiteral("F_Listing_Arivage");
    dm->Code1 = client ? Client1->currentData().toString() : QStringLiteral("0");
    dm->Favori1 = G_Favori->currentItem();
    printing::Capturer_Arrivage_XLSX(Arivage, TListing_Arivage::Colonnes_XLSX(cols));
    for (report::ReportDataset* d : {static_cast<report::ReportDataset*>(B_Arivage),
                                     static_cast<report::ReportDataset*>(B_Marque_Photo)})
        if (report::ReportDataset* ancien = R.findDataset(d->userName())) R.removeDataset(ancien);
    R.addDataset(B_Arivage);
    R.addDataset(B_Marque_Photo);
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

} // namespace korvel::accounting
