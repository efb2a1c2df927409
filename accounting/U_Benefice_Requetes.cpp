#include "accounting/U_Benefice_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

const QStringList& TBenefice_Requetes::Figures() {
    static const QStringList l{"Benefice_Vente", "Remise_Vente",   "Remise_Achat",
                               "Frais",          "Total_Benefice", "BB"};
    return l;
}

db::QueryPart TBenefice_Requetes::Benefice(const QDate& d1, const QDate& d2) {
    // The period's validated documents summed one kind at a time, each from its own
    // index; the totals derive from the sums in the same statement, so that every figure
    // comes from one reading.
    const auto genre = [](const char* sommes, const char* cle) {
        return QStringLiteral("SELECT %1 FROM Operation o WHERE o.Valide = 1 AND %2 "
                              "AND o.Date_Op >= :D1 AND o.Date_Op < :D2")
            .arg(QLatin1String(sommes), QLatin1String(cle));
    };
    const char* const marge =
        "coalesce(sum(o.Total_Vente - o.Total_Achat), 0) AS m, coalesce(sum(o.Remise), 0) AS r";
    const QString sql =
        QStringLiteral("WITH cf AS (%1), ca AS (%2), cv AS (%3), ff AS (%4), fa AS (%5), ")
            .arg(genre(marge, "o.F_C = 'C' AND o.Op = 'F'"), genre(marge, "o.F_C = 'C' AND o.Op = 'A'"),
                 genre("coalesce(sum(o.Remise), 0) AS r", "o.F_C = 'C' AND o.Op = 'V'"),
                 genre("coalesce(sum(o.Remise), 0) AS r", "o.F_C = 'F' AND o.Op IN ('F', 'V')"),
                 genre("coalesce(sum(o.Remise), 0) AS r", "o.F_C = 'F' AND o.Op = 'A'")) +
        QStringLiteral(
            "d AS (SELECT cf.m - ca.m AS Benefice_Vente, cf.r + cv.r - ca.r AS Remise_Vente, "
            "ff.r - fa.r AS Remise_Achat FROM cf, ca, cv, ff, fa), "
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
