#pragma once
// The sales of a period per user who entered them (validated client invoices) and per
// user who verified them (client invoices marked verified), with a commission at a rate.
#include "platform/db/QueryPart.h"
#include <QDate>
#include <optional>

namespace korvel::accounting {

class TStat_Vente_Utulisateur_Requetes {
public:
    // The rate as typed ("0.05", "2", "2,5"); none when it is not a number.
    static std::optional<double> Taux(const QString& texte);
    // [D1 at midnight, the day after D2 at midnight); `verifier`: per Verifier_Par.
    static db::QueryPart Ventes(bool verifier, const QDate& d1, const QDate& d2, double taux);
};

} // namespace korvel::accounting
