#include "catalogue/U_Qte_Dem_Supp_Qte_Stock_Regles.h"

namespace korvel::catalogue {

namespace {
const char* const kDemande =
    "L.F_C = 'C' AND ((L.Op = 'F' AND L.Stocker = 0) OR (L.Op = 'C' AND L.Stocker = 1))";
}

QString TQte_Dem_Supp_Qte_Stock::SqlArticles(bool moins) {
    return QStringLiteral(
               "SELECT A.Ref, A.Designation, A.Famille, A.Marque, coalesce(A.Qte, 0) AS Qte_Stock, "
               "D.Qte_Non_Valide FROM Article A JOIN (SELECT L.Ref, SUM(L.Qte) AS Qte_Non_Valide "
               "FROM Operation_Lig L WHERE ") +
           QLatin1String(kDemande) +
           QStringLiteral(" GROUP BY L.Ref) D ON D.Ref = A.Ref WHERE D.Qte_Non_Valide > 0 AND ") +
           (moins ? QStringLiteral("coalesce(A.Qte, 0) < D.Qte_Non_Valide")
                  : QStringLiteral("coalesce(A.Qte, 0) >= D.Qte_Non_Valide")) +
           QStringLiteral(" ORDER BY A.Ref");
}

QString TQte_Dem_Supp_Qte_Stock::SqlDemande() {
    return QStringLiteral(
               "SELECT L.F_C, L.Op, L.Num, L.Num_Achat_Vente, L.Ref, L.N_Lot, L.Peremp, L.Prix_Achat, "
               "L.Taxe_tva, O.Code AS Code_Client, FC.Nom AS Client, L.Qte, L.Prix_Vente "
               "FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND O.Num = L.Num "
               "LEFT JOIN Fournisseur_Client FC ON FC.F_C = O.F_C AND FC.Code = O.Code WHERE ") +
           QLatin1String(kDemande) + QStringLiteral(" AND L.Ref = :Ref ORDER BY L.Op, L.Num");
}

QString TQte_Dem_Supp_Qte_Stock::SqlDocument() {
    return QStringLiteral(
        "SELECT L.Ref, A.Designation, L.Qte, L.Prix_Vente, L.Total_Vente FROM Operation_Lig L "
        "LEFT JOIN Article A ON A.Ref = L.Ref "
        "WHERE L.F_C = :F_C AND L.Op = :Op AND L.Num = :Num ORDER BY L.Num_Achat_Vente");
}

QString TQte_Dem_Supp_Qte_Stock::CleLigne() {
    return QStringLiteral("F_C;Op;Num;Num_Achat_Vente;Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva");
}

} // namespace korvel::catalogue
