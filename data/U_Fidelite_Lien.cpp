#include "data/U_Fidelite_Lien.h"

namespace korvel::data {

LienFidelite& lienFidelite() {
    static LienFidelite l;
    return l;
}

bool CheckLoyaltyDiscount(int num, bool payInFull) {
    const auto& f = lienFidelite().checkLoyaltyDiscount;
    return f ? f(num, payInFull) : true;
}

bool ShowLoyaltySale(int num, bool comptoir) {
    const auto& f = lienFidelite().showLoyaltySale;
    return f ? f(num, comptoir) : false;
}

bool HasActiveLoyaltyCard(int code) {
    if (code <= 0) return false;
    const auto& f = lienFidelite().hasActiveLoyaltyCard;
    return f ? f(code) : false;
}

} // namespace korvel::data
