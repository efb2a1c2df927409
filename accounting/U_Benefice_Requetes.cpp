#include "accounting/U_Benefice_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

const QStringList& TBenefice_Requetes::Figures() {
    static const QStringList l{"Benefice_Vente", "Remise_Vente",   "Remise_Achat",
                               "Frais",          "Total_Benefice", "BB"};
    return l;
}

db::QueryPart TBenefice_Requetes::Benefice(const QDate& d1, const QDate& d2) {
    // One pass over the period's validated documents; the totals derive from the sums
    // in the same statement, so that every figure comes from one reading.
    const QString sql = QStringLiteral(
        "WITH d AS (SELECT "
        "coalesce(sum(CASE WHEN o.F_C = 'C' AND o.Op = 'F' THEN o.Total_Vente - o.Total_Achat "
        "WHEN o.F_C = 'C' AND o.Op = 'A' THEN o.Total_Achat - o.Total_Vente END), 0) AS Benefice_Vente, "
        "coalesce(sum(CASE WHEN o.F_C = 'C' AND o.Op IN ('F', 'V') THEN o.Remise "
        "WHEN o.F_C = 'C' AND o.Op = 'A' THEN -o.Remise END), 0) AS Remise_Vente, "
        "coalesce(sum(CASE WHEN o.F_C = 'F' AND o.Op IN ('F', 'V') THEN o.Remise "
        "WHEN o.F_C = 'F' AND o.Op = 'A' THEN -o.Remise END), 0) AS Remise_Achat "
        "FROM Operation o WHERE o.Valide = 1 AND o.Op IN ('F', 'A', 'V') "
        "AND o.Date_Op >= :D1 AND o.Date_Op < :D2), "
        "f AS (SELECT coalesce(sum(e.Montant), 0) AS Frais FROM Encaissement_Decaissement e "
        "WHERE e.Valide = 1 AND e.Categorie LIKE '%Frais%' AND e.Date_Op >= :D1 AND e.Date_Op < :D2) "
        "SELECT d.Benefice_Vente::numeric(19,4) AS Benefice_Vente, d.Remise_Vente::numeric(19,4) AS "
        "Remise_Vente, d.Remise_Achat::numeric(19,4) AS Remise_Achat, f.Frais::numeric(19,4) AS Frais, "
        "(d.Benefice_Vente - d.Remise_Vente + d.Remise_Achat)::numeric(19,4) AS Total_Benefice, "
        "(d.Benefice_Vente - d.Remise_Vente + d.Remise_Achat - f.Frais)::numeric(19,4) AS BB "
        "FROM d, f");
    return {sql, periode(d1, d2)};
}

} // namespace korvel::accounting
