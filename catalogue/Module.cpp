#include "catalogue/Module.h"
#include "catalogue/U_Article.h"
#include "catalogue/U_Article_Operation.h"
#include "catalogue/U_Changer_Article_Global.h"
#include "catalogue/U_Commande_Qte_Min.h"
#include "catalogue/U_Marque.h"
#include "platform/ui/FormFactory.h"

namespace korvel::catalogue {

void registerModule() {
    // The article list, its global changes, reorders and history.
    ui::registerFormClass(QStringLiteral("TF_Article"), [](QWidget* p) { return new TF_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Changer_Article_Global"),
                          [](QWidget* p) { return new TF_Changer_Article_Global(p); });
    ui::registerFormClass(QStringLiteral("TF_Article_Operation"),
                          [](QWidget* p) { return new TF_Article_Operation(p); });
    ui::registerFormClass(QStringLiteral("TF_Historiquie_Article_FC"),
                          [](QWidget* p) { return new TF_Historiquie_Article_FC(p); });
    ui::registerFormClass(QStringLiteral("TF_Commande_Qte_Min"),
                          [](QWidget* p) { return new TF_Commande_Qte_Min(p); });
    ui::registerFormClass(QStringLiteral("TF_Commande_Demander"),
                          [](QWidget* p) { return new TF_Commande_Demander(p); });
    ui::registerFormClass(QStringLiteral("TF_Marque"), [](QWidget* p) { return new TF_Marque(p); });
}

} // namespace korvel::catalogue
