#include "accounting/U_Etat_Achats_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

db::QueryPart TEtat_Achats_Requetes::Etat_Achats(TModeEtat mode, const QDate& d1, const QDate& d2) {
    const QString colonnes = QStringLiteral(
        "SELECT A.Ref, C1.Designation AS Produit, A.Qte AS \"Qantité\", A.Prix_Achat AS Prix_Achat_HT, "
        "(A.Qte * A.Prix_Achat)::numeric(19,4) AS Total_HT FROM Operation_Lig A "
        "JOIN Operation B ON B.F_C = A.F_C AND B.Op = A.Op AND B.Num = A.Num "
        "LEFT JOIN Article C1 ON C1.Ref = A.Ref ");
    const QString sql =
        mode == TModeEtat::meConsomation
            // The period is that of the road invoice, not of the document.
            ? colonnes +
                  QStringLiteral("JOIN Facture_Route C ON C.F_C = B.F_C AND C.Op = B.Op AND C.Num = B.Num "
                                 "WHERE B.F_C = 'C' AND B.Op = 'F' AND A.Stocker = 1 AND B.Valide = 1 "
                                 "AND C.Date_F >= :D1 AND C.Date_F < :D2 ")
            : colonnes + QStringLiteral("WHERE B.F_C = 'F' AND B.Op = 'F' AND A.Stocker = 1 AND B.Valide = 1 "
                                        "AND B.Date_Op >= :D1 AND B.Date_Op < :D2 ");
    // The case-insensitive order of the names and references is that of their lower
    // case, computed once per line rather than at every comparison of the sort.
    return {sql + QStringLiteral("ORDER BY lower(C1.Designation::text), lower(A.Ref::text), A.Num, "
                                 "A.Num_Achat_Vente"),
            periode(d1, d2)};
}

} // namespace korvel::accounting
