#include "accounting/U_TOP_TAUX_CLIENT_Requetes.h"

namespace korvel::accounting {

db::QueryPart TTOP_TAUX_CLIENT_Requetes::Partenaires(const QString& fc) {
    // Invoices and returns read apart, each from its own range of the kinds' index, and
    // summed on integer keys before the partners are joined: no citext comparison per
    // document, one name lookup per partner and year.
    return {QStringLiteral(
                "SELECT s.Code, CAST(:FC AS citext) AS F_C, s.Annee, p.Nom::text AS Client, s.Ventes, "
                "s.Benefices "
                "FROM (SELECT v.Code, v.Annee, sum(v.N)::numeric(19,4) AS Ventes, "
                "sum(v.B)::numeric(19,4) AS Benefices FROM ("
                "SELECT o.Code, extract(year FROM o.Date_Op)::integer AS Annee, o.Net_a_payer AS N, "
                "o.Benefice AS B FROM Operation o WHERE o.F_C = :FC AND o.Op = 'F' AND o.Valide = 1 "
                "UNION ALL SELECT o.Code, extract(year FROM o.Date_Op)::integer, -o.Net_a_payer, -o.Benefice "
                "FROM Operation o WHERE o.F_C = :FC AND o.Op = 'A' AND o.Valide = 1) v "
                "GROUP BY v.Code, v.Annee) s "
                "LEFT JOIN Fournisseur_Client p ON p.F_C = :FC AND p.Code = s.Code "
                "ORDER BY s.Annee, s.Ventes, s.Benefices DESC, s.Code"),
            {{QStringLiteral("FC"), fc == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C")}}};
}

} // namespace korvel::accounting
