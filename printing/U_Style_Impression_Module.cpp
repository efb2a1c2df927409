// The print path of the data module styles every document it prints with the style
// resolved for the template in use and the print module's partner.
#include "data/U_Data1_Impression.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Style_Impression.h"

namespace korvel::printing {

void InstallerStyleImpression() {
    data::printModuleLink().appliquerStyle = [](report::Report& r, const QString& imprissionName) {
        StyleState& st = styleState();
        st.Partenaire_F_C = Data_Imprission ? Data_Imprission->Style_F_C : QString();
        st.Partenaire_Code = Data_Imprission ? Data_Imprission->Style_Code : 0;
        ApplyStyleToReport(r, ResolveDocumentStyle(imprissionName));
    };
}

} // namespace korvel::printing
