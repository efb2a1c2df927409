// The editor's queries.
#include "documents/U_Operation_Adapt.h"

namespace korvel::documents {

QString SqlOperation() {
    return QStringLiteral(
        "SELECT B1.*, FC.Nom AS Nom, FC.Categorie AS Categorie, "
        "0::numeric(19,4) AS Total_Dette, 0::numeric(19,4) AS Ancien_Solde, "
        "0::numeric(19,4) AS Nouveau_Solde, 0::numeric(19,4) AS Total_G "
        "FROM Operation AS B1 LEFT JOIN Fournisseur_Client AS FC ON FC.F_C = B1.F_C AND FC.Code = B1.Code "
        "WHERE B1.F_C = :F_C1 AND B1.Op = :Op1 AND B1.Num = :Num1");
}

QString SqlOperationLig() {
    return QStringLiteral(
        "SELECT A.*, B.Designation, B.Marque, B.Qte AS Qte_Stock, B.Prix_Fixe, B.Qte_Min, B.Qte_Vente_Max, "
        "B.Poid * A.Qte AS Poid, A.Total_Vente - A.Total_Achat AS Benefice "
        "FROM Operation_Lig AS A LEFT JOIN Article AS B ON B.Ref = A.Ref "
        "WHERE A.F_C = :F_C AND A.Op = :Op AND A.Num = :Num "
        "ORDER BY A.Date_CR, A.Ref, A.N_Lot, A.Peremp, A.Prix_Achat, A.Taxe_tva");
}

QString SqlFournisseurClient() {
    return QStringLiteral("SELECT Code, Nom, F_C, Code::text || '  ' || Nom AS Code_Nom, Categorie, Adresse, "
                          "Mobile, Tel FROM Fournisseur_Client WHERE F_C = :F_C1 ORDER BY Nom");
}

QString SqlArticleBase(TOpMode) {
    return QStringLiteral(
        "SELECT A.Ref, A.Designation, A.Marque, A.Famille, A.Ref_OR, A.Ref_OX, A.Ref_OB, A.Classe, A.Code_Barre, "
        "A.Qte, A.Qte_Min, A.Prix_Achat, A.Prix_01, A.Prix_02, A.Prix_03, A.Prix_04, A.Prix_05, A.Prix_06, "
        "A.Prix_07, A.Prix_08, A.Prix_09, A.Prix_10, A.Rayon, A.Bloque, A.Prix_Fixe, A.Qte_Vente_Max, A.Poid "
        "FROM Article AS A");
}

QString SqlArticleLot() {
    return QStringLiteral("SELECT * FROM V_Article_Lot_Prix WHERE Ref = :Ref AND Qte > 0 "
                          "ORDER BY Peremp, N_Lot, Prix_Achat, Taxe_tva");
}

QString SqlOperationModification() {
    return QStringLiteral("SELECT * FROM Operation_Modification WHERE F_C = :F_C AND Op = :Op AND Num = :Num "
                          "ORDER BY date_modification");
}

} // namespace korvel::documents
