#include "printing/Module.h"
#include "platform/ui/FormFactory.h"
#include "printing/U_Modeles_Impression.h"
#include "printing/U_T_EXEL.h"

namespace korvel::printing {

void registerModule() {
    RegisterReportFunctions();
    RegisterSeedTemplates();
    ui::registerFormClass(QStringLiteral("TF_T_EXEL"), [](QWidget* p) { return new TF_T_EXEL(p); });
}

} // namespace korvel::printing
