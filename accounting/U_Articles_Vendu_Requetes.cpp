#include "accounting/U_Articles_Vendu_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

db::QueryPart TArticles_Vendu_Requetes::Articles(const QDate& d1, const QDate& d2) {
    return {QStringLiteral(
                "SELECT l.Op, l.Ref, l.Prix_Vente, sum(l.Qte)::numeric(19,4) AS Qte_, a.Designation, "
                "a.Qte AS Qte_Stock, a.Prix_Achat, a.Qte_Min "
                "FROM Operation o JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num "
                "JOIN Article a ON a.Ref = l.Ref "
                "WHERE o.F_C = 'C' AND o.Op IN ('F', 'C') AND o.Valide = 1 AND o.Date_Op >= :D1 "
                "AND o.Date_Op < :D2 "
                "GROUP BY l.Op, l.Ref, l.Prix_Vente, a.Designation, a.Qte, a.Prix_Achat, a.Qte_Min "
                "ORDER BY l.Op, l.Ref, l.Prix_Vente"),
            periode(d1, d2)};
}

} // namespace korvel::accounting
