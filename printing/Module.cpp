#include "printing/Module.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "documents/U_Date_de_Commande.h"
#include "platform/ui/FormFactory.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Modeles_Impression.h"
#include "printing/U_T_EXEL.h"
#include <QCoreApplication>

namespace korvel::printing {

void registerModule() {
    RegisterReportFunctions();
    ui::registerFormClass(QStringLiteral("TF_T_EXEL"), [](QWidget* p) { return new TF_T_EXEL(p); });
    ui::registerFormClass(QStringLiteral("TF_Date_de_Commande"),
                          [](QWidget* p) { return new documents::TF_Date_de_Commande(p); });
    // The print module lives as long as the application, once Data1 exists.
    data::setCreateurModuleImpression([] {
        if (Data_Imprission || !data::Data1) return;
        // Its built-in templates are the seeds of printing/templates.
        TData_Imprission::setSourceModeles(&ModeleOrigine);
        new TData_Imprission(QCoreApplication::instance());
    });
}

} // namespace korvel::printing
