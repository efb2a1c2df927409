// The production screens: orders, their search, the lot chooser and the formulas.
#include "catalogue/Module.h"
#include "catalogue/U_Ajouter_Modifier_Article_Production.h"
#include "catalogue/U_Article_Production.h"
#include "catalogue/U_Production.h"
#include "catalogue/U_Production_Regles.h"
#include "catalogue/U_Recherche_Production.h"
#include "catalogue/U_Select_Lot_Production.h"
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Navigation.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/TabArea.h"

namespace korvel::catalogue {

void registerProduction() {
    ui::registerFormClass(QStringLiteral("TF_Production"), [](QWidget* p) { return new TF_Production(p); });
    ui::registerFormClass(QStringLiteral("TF_Recherche_Production"),
                          [](QWidget* p) { return new TF_Recherche_Production(p); });
    ui::registerFormClass(QStringLiteral("TF_Select_Lot_Production"),
                          [](QWidget* p) { return new TF_Select_Lot_Production(p); });
    ui::registerFormClass(QStringLiteral("TF_Article_Production"),
                          [](QWidget* p) { return new TF_Article_Production(p); });
    ui::registerFormClass(QStringLiteral("TF_Ajouter_Modifier_Article_Production"),
                          [](QWidget* p) { return new TF_Ajouter_Modifier_Article_Production(p); });
    ui::registerFormClass(QStringLiteral("TF_Ajouter_Modifier_Article_Production_Lig"),
                          [](QWidget* p) { return new TF_Ajouter_Modifier_Article_Production_Lig(p); });
    data::navigation().ouvrirProduction = [](int Num_Pro) {
        data::IMainWindowLink* l = data::mainWindowLink();
        auto* pages = l ? qobject_cast<ui::TabArea*>(l->PAGE_PR()) : nullptr;
        if (data::Data1 && pages)
            data::Data1->Afficher(QStringLiteral("TF_Production"), data::TAffichMode::amPage, pages,
                                  TProduction_Regles::Legende(Num_Pro));
    };
}

} // namespace korvel::catalogue
