#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

namespace {

// One row per accepted sale or return line of the period, returns negated.
const QString MouvementsPeriode = QStringLiteral(
    "WITH m AS (SELECT l.Ref, s.k * l.Qte AS Qte, s.k * l.Qte * (l.Prix_Vente - l.Prix_Achat) AS Benefice, "
    "s.k * l.Qte * l.Prix_Achat AS Total_Achat, s.k * l.Qte * l.Prix_Vente AS Total_Vente "
    "FROM Operation o JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num "
    "CROSS JOIN LATERAL (SELECT CASE WHEN o.Op = 'A' THEN -1 ELSE 1 END AS k) s "
    "WHERE o.F_C = 'C' AND o.Op IN ('F', 'A') AND l.Stocker = 1 AND o.Date_Op >= :D1 AND o.Date_Op < :D2) ");

const QString SommesMouvements =
    QStringLiteral("sum(m.Qte)::numeric(19,4) AS Qte_Vendu, sum(m.Benefice)::numeric(19,4) AS Benefice, "
                   "sum(m.Total_Achat)::numeric(19,4) AS Total_Achat, "
                   "sum(m.Total_Vente)::numeric(19,4) AS Total_Vente ");

} // namespace

const QStringList& TSatat_Mouvement_Article_Requetes::Regroupements() {
    static const QStringList l{"Ref", "Ref_OR", "Marque", "Famille", "Classe"};
    return l;
}

db::QueryPart TSatat_Mouvement_Article_Requetes::Mouvements(const QString& regroupement, const QDate& d1,
                                                            const QDate& d2) {
    QString sql;
    if (regroupement == QLatin1String("Ref")) {
        sql = QStringLiteral("SELECT a.Ref, a.Designation, a.Ref_OR, a.Marque, a.Famille, a.Classe, "
                             "a.Qte AS Qte_Stock, ") +
              SommesMouvements +
              QStringLiteral(
                  "FROM m JOIN Article a ON a.Ref = m.Ref GROUP BY a.Ref ORDER BY Qte_Vendu DESC, a.Ref");
    } else if (regroupement == QLatin1String("Ref_OR")) {
        // Described by the article whose reference is that OEM reference, when there is one.
        // The empty OEM reference is a group of its own; the groups meet on a key that a
        // hash join takes (IS NOT DISTINCT FROM would compare every pair).
        sql =
            QStringLiteral("SELECT g.Ref_OR, d.Famille, d.Classe, d.Designation, s.Qte_Stock, g.Qte_Vendu, "
                           "g.Total_Achat, g.Total_Vente FROM (SELECT a.Ref_OR, a.Ref_OR IS NULL AS Sans_OR, "
                           "coalesce(a.Ref_OR, '') AS Cle_OR, ") +
            SommesMouvements +
            QStringLiteral("FROM m JOIN Article a ON a.Ref = m.Ref GROUP BY a.Ref_OR) g "
                           "LEFT JOIN (SELECT a.Ref_OR IS NULL AS Sans_OR, coalesce(a.Ref_OR, '') AS Cle_OR, "
                           "sum(a.Qte)::numeric(19,4) AS Qte_Stock FROM Article a "
                           "WHERE a.Ref IN (SELECT Ref FROM m) GROUP BY a.Ref_OR) s "
                           "ON s.Sans_OR = g.Sans_OR AND s.Cle_OR = g.Cle_OR "
                           "LEFT JOIN Article d ON d.Ref = g.Ref_OR ORDER BY g.Ref_OR");
    } else {
        // Only the fixed groupings come here.
        const QString col = regroupement == QLatin1String("Marque")    ? QStringLiteral("Marque")
                            : regroupement == QLatin1String("Famille") ? QStringLiteral("Famille")
                                                                       : QStringLiteral("Classe");
        sql = QStringLiteral("SELECT a.%1, ").arg(col) + SommesMouvements +
              QStringLiteral(
                  "FROM m JOIN Article a ON a.Ref = m.Ref GROUP BY a.%1 ORDER BY Qte_Vendu DESC, a.%1")
                  .arg(col);
    }
    return {MouvementsPeriode + sql, periode(d1, d2)};
}

} // namespace korvel::accounting
