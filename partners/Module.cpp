#include "partners/Module.h"
#include "data/U_Data1_Impression.h"
#include "partners/U_Fidelite.h"

namespace korvel::partners {

void registerModule() {
    data::printModuleLink().soldeFideliteTicket = [](report::Report& r) { LoyaltyTicketBalance(r); };
}

} // namespace korvel::partners
