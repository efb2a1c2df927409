#pragma once
// The yearly sales and profit per client, and the yearly purchases per supplier: the
// validated invoices less the validated returns of each partner and year.
#include "platform/db/QueryPart.h"

namespace korvel::accounting {

class TTOP_TAUX_CLIENT_Requetes {
public:
    // "C" (Q_Cli) or "F" (Q_Four); ordered by year, then Ventes ascending and
    // Benefices descending.
    static db::QueryPart Partenaires(const QString& fc);
    // How many rows of a tab the chart shows: the largest sales.
    static constexpr int BarresGraphe = 20;
};

} // namespace korvel::accounting
