#include "catalogue/Module.h"
#include "catalogue/U_Article.h"
#include "catalogue/U_Marque.h"
#include "platform/ui/FormFactory.h"

namespace korvel::catalogue {

void registerModule() {
    // The article list, its global changes, reorders and history.
    ui::registerFormClass(QStringLiteral("TF_Article"), [](QWidget* p) { return new TF_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Marque"), [](QWidget* p) { return new TF_Marque(p); });
}

} // namespace korvel::catalogue
