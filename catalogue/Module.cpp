#include "catalogue/Module.h"
#include "catalogue/U_Marque.h"
#include "platform/ui/FormFactory.h"

namespace korvel::catalogue {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Marque"), [](QWidget* p) { return new TF_Marque(p); });
}

} // namespace korvel::catalogue
