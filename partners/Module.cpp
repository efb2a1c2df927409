#include "partners/Module.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Fidelite_Lien.h"
#include "partners/U_Fidelite.h"
#include "partners/U_Fidelite_Cartes.h"
#include "platform/ui/FormFactory.h"

namespace korvel::partners {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Fidelite"), [](QWidget* p) { return new TF_Fidelite(p); });
    data::printModuleLink().soldeFideliteTicket = [](report::Report& r) { LoyaltyTicketBalance(r); };
    data::LienFidelite& l = data::lienFidelite();
    l.checkLoyaltyDiscount = [](int num, bool payInFull) { return CheckLoyaltyDiscount(num, payInFull); };
    l.showLoyaltySale = [](int num, bool comptoir) { return ShowLoyaltySale(num, comptoir); };
    l.hasActiveLoyaltyCard = [](int code) { return HasActiveLoyaltyCard(code); };
}

} // namespace korvel::partners
