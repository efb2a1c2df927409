#include "accounting/U_TOP_TAUX_CLIENT_Requetes.h"

namespace korvel::accounting {

db::QueryPart TTOP_TAUX_CLIENT_Requetes::Partenaires(const QString& fc) {
    return {
        QStringLiteral(
            "SELECT o.Code, o.F_C, extract(year FROM o.Date_Op)::integer AS Annee, "
            "max(p.Nom::text) AS Client, "
            "sum(CASE WHEN o.Op = 'F' THEN o.Net_a_payer ELSE -o.Net_a_payer END)::numeric(19,4) AS Ventes, "
            "sum(CASE WHEN o.Op = 'F' THEN o.Benefice ELSE -o.Benefice END)::numeric(19,4) AS Benefices "
            "FROM Operation o LEFT JOIN Fournisseur_Client p ON p.F_C = o.F_C AND p.Code = o.Code "
            "WHERE o.F_C = :FC AND o.Op IN ('F', 'A') AND o.Valide = 1 "
            "GROUP BY o.Code, o.F_C, extract(year FROM o.Date_Op) "
            "ORDER BY Annee, Ventes, Benefices DESC, o.Code"),
        {{QStringLiteral("FC"), fc == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C")}}};
}

} // namespace korvel::accounting
