#include "accounting/U_Client_Marque_Famille_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

QString TClient_Marque_Famille_Requetes::Sql_Clients() {
    return QStringLiteral(
        "SELECT F_C, Code, Nom, E_mail, Code_Relation, Code::text || '  ' || coalesce(Nom, '') "
        "AS Code_Nom FROM Fournisseur_Client WHERE F_C = 'C' ORDER BY Nom, Code");
}

QString TClient_Marque_Famille_Requetes::Sql_Marques() {
    return QStringLiteral("SELECT DISTINCT Marque FROM Article WHERE coalesce(btrim(Marque::text), '') <> '' "
                          "ORDER BY Marque");
}

db::QueryPart TClient_Marque_Famille_Requetes::Lignes(int code, const QString& marque, const QDate& d1,
                                                      const QDate& d2) {
    db::QueryPart q{
        QStringLiteral("SELECT A.Ref, C.Designation, C.Marque, B.Date_Op::date AS Date_Op, A.Qte, "
                       "A.Prix_Vente, (A.Qte * A.Prix_Vente)::numeric(19,4) AS Total "
                       "FROM Operation_Lig A JOIN Operation B ON B.F_C = A.F_C AND B.Op = A.Op "
                       "AND B.Num = A.Num JOIN Article C ON C.Ref = A.Ref "
                       "WHERE B.Valide = 1 AND B.F_C = 'C' AND B.Op = 'F' AND B.Code = :Code1 "
                       "AND C.Marque = :Marque1 AND B.Date_Op >= :D1 AND B.Date_Op < :D2 "
                       "ORDER BY B.Date_Op, A.Ref"),
        periode(d1, d2)};
    q.params.append({QStringLiteral("Code1"), code});
    q.params.append({QStringLiteral("Marque1"), marque});
    return q;
}

} // namespace korvel::accounting
