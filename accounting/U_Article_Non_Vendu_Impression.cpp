// The print of the unsold articles: the listing template with the columns ticked,
// the header of the brand and family filtered on, the arrival notice's state and
// workbook, over the rows the grid shows.
#include "accounting/U_Article_Non_Vendu.h"
#include "accounting/U_Article_Non_Vendu_Requetes.h"
#include "accounting/U_Listing_Arivage_Impression.h"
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
    const TFin_Listing fin(*this, R, *dm, [this] { Arivage->First(); });
    Preparer_Modele_Listing(*this, R, *dm);
    if (report::View* v = R.findView(QStringLiteral("C1_Marque")))
        v->Text = QStringLiteral(" MARQUE : ") + Marque1->currentText();
    dm->Name_File_Arivage = TArticle_Non_Vendu_Requetes::Nom_Fichier(o);
    Imprimer_Listing(*this, R, *dm, ColonnesChoisies());
}

} // namespace korvel::accounting
