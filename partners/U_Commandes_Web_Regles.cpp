#include "partners/U_Commandes_Web_Regles.h"

namespace korvel::partners {

QString TCommandes_Web_Regles::Sql_Commandes() {
    return QStringLiteral(
        "SELECT O.F_C, O.Op, O.Num, O.Code, O.Date_Op, O.Valide, O.Total_Vente, O.Observation, "
        "FC.Nom AS Client_Nom FROM Operation O LEFT JOIN Fournisseur_Client FC ON FC.F_C = 'C' "
        "AND FC.Code = O.Code WHERE O.F_C = 'C' AND O.Op = 'C' AND O.Observation LIKE 'WEB#%' "
        "ORDER BY O.Date_Op DESC, O.Num DESC");
}

QString TCommandes_Web_Regles::Sql_Lignes() {
    return QStringLiteral(
        "SELECT L.Ref, A.Designation, L.Qte, L.Prix_Vente, L.Total_Vente FROM Operation_Lig L "
        "LEFT JOIN Article A ON A.Ref = L.Ref WHERE L.F_C = 'C' AND L.Op = 'C' AND L.Num = :Num1 "
        "ORDER BY L.Num_Achat_Vente, L.Ref");
}

bool TCommandes_Web_Regles::Garder(const QString& client, const QString& reference, int num, int valide,
                                   const QString& recherche, int statut) {
    if (statut == 1 && valide != 1) return false;
    if (statut == 2 && valide == 1) return false;
    const QString t = recherche.trimmed();
    if (t.isEmpty()) return true;
    bool nombre = false;
    const qlonglong n = t.toLongLong(&nombre);
    return client.contains(t, Qt::CaseInsensitive) || reference.contains(t, Qt::CaseInsensitive) ||
           (nombre && n >= 0 && n == num);
}

QString TCommandes_Web_Regles::Texte_Nombre(int n) {
    if (n == 0) return QStringLiteral("Aucune commande");
    if (n == 1) return QStringLiteral("1 commande");
    return QStringLiteral("%1 commandes").arg(n);
}

QString TCommandes_Web_Regles::Statut(int valide) {
    return valide == 1 ? QString::fromUtf8("Validée") : QStringLiteral("En attente");
}

} // namespace korvel::partners
