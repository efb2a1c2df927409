#pragma once
// The loyalty routines the sale screens call, as the lower layers reach them: the
// partners layer fills the link at start-up. Without it a sale goes on as if no
// card existed.
#include <functional>

namespace korvel::data {

struct LienFidelite {
    std::function<bool(int num, bool payInFull)> checkLoyaltyDiscount;
    std::function<bool(int num, bool comptoir)> showLoyaltySale;
    std::function<bool(int code)> hasActiveLoyaltyCard;
};
LienFidelite& lienFidelite();

// Before a client invoice is validated: false (after its message) when its loyalty
// discount exceeds its total; with payInFull a card holder's open invoice is paid in full.
bool CheckLoyaltyDiscount(int num, bool payInFull);
// The sale's loyalty window, modal; true when the card or the points changed.
bool ShowLoyaltySale(int num, bool comptoir);
// False for a code of 0 or less, or a client without an active card.
bool HasActiveLoyaltyCard(int code);

} // namespace korvel::data
