#include "printing/U_Data_Imprission_Requetes.h"

namespace korvel::printing::requetes {

QString Operation() {
    return QStringLiteral(
        "SELECT O.*, FC.Nom, S.total_dette AS Total_Dette, S.nouveau_solde AS Nouveau_Solde, "
        "S.ancien_solde AS Ancien_Solde, S.total_g AS Total_G "
        "FROM Operation O "
        "LEFT JOIN Fournisseur_Client FC ON FC.F_C = O.F_C AND FC.Code = O.Code "
        "LEFT JOIN LATERAL soldes_document(O.F_C, O.Op, O.Num) S ON true "
        "WHERE O.F_C = :F_C1 AND O.Op = :Op1 AND O.Num = :Num1");
}

QString Fournisseur_Client() {
    return QStringLiteral(
        "SELECT FC.Code, FC.Nom, FC.F_C, FC.Categorie, FC.Adresse, FC.Mobile, FC.E_mail, FC.Activite, "
        "FC.N_RC, FC.Code_Fiscal, FC.N_Article, FC.NIS, FC.Activite AS Activite_1, FC.NIF, FC.Tel, "
        "FC.Solde_Max, FC.Bloque, FC.Nom_Registre, FC.NIN, FC.Inspection, FC.Favori, FC.Code_Relation, "
        "(current_date - (SELECT max(D.Date_Op)::date FROM Operation D "
        "  WHERE D.F_C = FC.F_C AND D.Code = FC.Code AND D.Valide = 1)) AS Dernier_Visite, "
        "coalesce(credit_partenaire(FC.F_C, FC.Code), 0)::numeric(19,4) AS Credit, "
        "coalesce(credit_partenaire((CASE WHEN upper(FC.F_C) = 'C' THEN 'F' ELSE 'C' END)::citext, "
        "FC.Code_Relation), "
        "  0)::numeric(19,4) AS Credit_Relation "
        "FROM Fournisseur_Client FC WHERE FC.F_C = :F_C AND FC.Code = :Code");
}

QString Operation_Lig() {
    return QStringLiteral(
        "SELECT A.*, B.Designation, B.Marque, B.Qte AS Qte_Stock, (B.Poid * A.Qte)::numeric(19,4) AS Poid, "
        "B.Prix_Fixe, B.Qte_Min, "
        "CASE WHEN coalesce(B.Qte, 0) - coalesce(A.Qte, 0) < 0 THEN -1 ELSE 1 END AS Stock_AV, "
        "(SELECT coalesce(sum(R.Qte), 0) FROM Operation_Lig R WHERE R.F_C = A.F_C AND R.Op = 'A' "
        "  AND R.Ref = A.Ref AND R.Num_Achat_Vente = A.Num AND R.Stocker = 1)::numeric(19,4) AS Qte_Retour, "
        "(SELECT coalesce(sum(N.Qte), 0) FROM Operation_Lig N WHERE N.F_C = A.F_C AND N.Op = 'F' "
        "  AND N.Ref = A.Ref AND N.Stocker = 0)::numeric(19,4) AS Qte_Non_Valide, "
        "(A.Prix_Vente * (1 - O.Remise / (O.Total_Vente + 0.000001)))::numeric(19,4) AS Prix_Vente_R "
        "FROM Operation_Lig A "
        "JOIN Article B ON B.Ref = A.Ref "
        "JOIN Operation O ON O.F_C = A.F_C AND O.Op = A.Op AND O.Num = A.Num "
        "WHERE A.F_C = :F_C AND A.Op = :Op AND A.Num = :Num "
        "Order by A.Date_CR");
}

QString Facture_Route() {
    return QStringLiteral("SELECT * FROM Facture_Route");
}

QString Max_Num() {
    return QStringLiteral("SELECT max(Num_Fact_Route) AS Max_Num FROM Facture_Route "
                          "WHERE Annee = extract(year FROM CAST(:Date_F1 AS date))");
}

QString Facture_Route_Existe() {
    return QStringLiteral("SELECT * FROM Facture_Route WHERE F_C = :F_C AND Op = :Op AND Num = :Num");
}

} // namespace korvel::printing::requetes
