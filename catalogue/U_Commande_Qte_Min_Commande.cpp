#include "catalogue/U_Commande_Qte_Min_Commande.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace korvel::catalogue {

QString TCommande_Qte_Min::SqlDernierAchat() {
    return QStringLiteral(
        "SELECT L.Num, L.Qte, L.Prix_Achat, O.Date_Op AS Date_Derniere_Achat, O.Code AS Code_Fournisseur, "
        "F.Nom, O.Num_Fact, A.Designation, A.Qte AS Qte_Stock, A.Prix_01, A.Prix_02, A.Prix_03, A.Prix_04, "
        "A.Prix_05, A.Prix_06, A.Prix_07, A.Prix_08, A.Prix_09, A.Prix_10, A.Rayon "
        "FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND O.Num = L.Num "
        "JOIN Article A ON A.Ref = L.Ref "
        "LEFT JOIN Fournisseur_Client F ON F.F_C = 'F' AND F.Code = O.Code "
        "WHERE L.F_C = 'F' AND L.Op = 'F' AND L.Ref = :Ref2 AND L.Num = (SELECT max(M.Num) FROM "
        "Operation_Lig M "
        "WHERE M.F_C = 'F' AND M.Op = 'F' AND M.Stocker = 1 AND M.Ref = :Ref1)");
}

QString TCommande_Qte_Min::SqlMax_Commande() {
    return QStringLiteral(
        "SELECT max(Num) AS Num FROM Operation WHERE F_C = 'F' AND Op = 'C' AND Code = :Code "
        "AND coalesce(Valide, 0) = 0");
}

int TCommande_Qte_Min::Commander(db::Connection& c1, const QString& utilisateur, int fournisseur,
                                 const QString& ref, const Money& qte, const Money& prixDernierAchat) {
    db::Transaction tr(c1);
    // One reorder at a time per supplier, until this one commits.
    c1.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('korvel_commande_fournisseur'), :Code)"),
            {{QStringLiteral("Code"), fournisseur}});
    QVariant num = c1.scalar(SqlMax_Commande(), {{QStringLiteral("Code"), fournisseur}});
    if (num.isNull()) {
        num = c1.scalar(QStringLiteral("SELECT Insert_Operation('F', 'C', :u)"),
                        {{QStringLiteral("u"), utilisateur}});
        c1.exec(
            QStringLiteral("UPDATE Operation SET Code = :Code WHERE F_C = 'F' AND Op = 'C' AND Num = :Num"),
            {{QStringLiteral("Code"), fournisseur}, {QStringLiteral("Num"), num}});
    }
    const db::Result a = c1.exec(QStringLiteral("SELECT Prix_Achat FROM Article WHERE Ref = :Ref"),
                                 {{QStringLiteral("Ref"), ref}});
    if (a.rowCount() == 0) throw db::DbError(QStringLiteral("Article introuvable : ") + ref);
    const QVariant prix = prixDernierAchat.isZero() ? a.value(0, 0) : QVariant::fromValue(prixDernierAchat);
    // The same article ordered twice on one order at one price adds to its line.
    c1.exec(QStringLiteral(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Prix_01, Prix_02, Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, Prix_09, Prix_10, "
                "Rayon, "
                "Stocker) SELECT 'F', 'C', :Num, -1, A.Ref, :Qte, coalesce(:Prix::numeric, 0), A.Prix_01, "
                "A.Prix_01, A.Prix_02, A.Prix_03, A.Prix_04, A.Prix_05, A.Prix_06, A.Prix_07, A.Prix_08, "
                "A.Prix_09, A.Prix_10, A.Rayon, 0 FROM Article A WHERE A.Ref = :Ref "
                "ON CONFLICT ON CONSTRAINT pk_operation_lig DO UPDATE SET Qte = Operation_Lig.Qte + "
                "EXCLUDED.Qte"),
            {{QStringLiteral("Num"), num},
             {QStringLiteral("Qte"), QVariant::fromValue(qte)},
             {QStringLiteral("Prix"), prix},
             {QStringLiteral("Ref"), ref}});
    // REg_GROUP: the database counts the order's totals again.
    c1.exec(QStringLiteral("UPDATE Operation_Lig SET Qte = Qte WHERE F_C = 'F' AND Op = 'C' AND Num = :Num"),
            {{QStringLiteral("Num"), num}});
    tr.commit();
    return num.toInt();
}

} // namespace korvel::catalogue
