#include "accounting/U_Stat_Vente_Jour_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

namespace {

// The validated client documents of the day, returns with the sign -1.
const QString DocumentsJour = QStringLiteral(
    "FROM Operation o CROSS JOIN LATERAL (SELECT CASE WHEN o.Op = 'A' THEN -1 ELSE 1 END AS s) k ");
const QString FiltreJour = QStringLiteral("WHERE o.F_C = 'C' AND o.Op IN ('F', 'V', 'A') AND o.Valide = 1 "
                                          "AND o.Date_Op >= :D1 AND o.Date_Op < :D2 ");

} // namespace

db::QueryPart TStat_Vente_Jour_Requetes::Mouvement(const QDate& jour) {
    const QString sql =
        QStringLiteral("SELECT t.* FROM (SELECT o.F_C, o.Op, o.Num, o.Date_Op, p.Nom::text AS Client, "
                       ":Produit_Doc::text AS Produit, 0.00::numeric(19,4) AS Qte, "
                       "0.00::numeric(19,4) AS Prix, 0.00::numeric(19,4) AS Total, "
                       "(k.s * coalesce(o.Net_a_payer, 0))::numeric(19,4) AS Net_a_payer, "
                       "(k.s * coalesce(o.Versement, 0))::numeric(19,4) AS Versement, "
                       "(k.s * (coalesce(o.Net_a_payer, 0) - coalesce(o.Versement, 0)))::numeric(19,4) "
                       "AS Credit, CASE WHEN coalesce(o.Versement, 0) <> 0 "
                       "THEN coalesce(o.Compte1::text, 'CAISSE') ELSE '' END AS Caisse ") +
        DocumentsJour +
        QStringLiteral("LEFT JOIN Fournisseur_Client p ON p.F_C = o.F_C AND p.Code = o.Code ") + FiltreJour +
        QStringLiteral("UNION ALL SELECT o.F_C, o.Op, o.Num, o.Date_Op, '-', a.Designation::text, "
                       "(k.s * l.Qte)::numeric(19,4), l.Prix_Vente, (k.s * l.Total_Vente)::numeric(19,4), "
                       "0.00, 0.00, 0.00, '' ") +
        DocumentsJour +
        QStringLiteral("JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num "
                       "LEFT JOIN Article a ON a.Ref = l.Ref ") +
        FiltreJour + QStringLiteral("AND l.Stocker = 1) t ORDER BY t.F_C, t.Op, t.Num, t.Produit");
    db::QueryPart q{sql, periodeJour(jour)};
    q.params.append({QStringLiteral("Produit_Doc"), ProduitDocument()});
    return q;
}

db::QueryPart TStat_Vente_Jour_Requetes::Frais(const QDate& jour) {
    return {QStringLiteral("SELECT e.Num, e.Date_Op, e.Motif, e.Montant FROM Encaissement_Decaissement e "
                           "WHERE e.Valide = 1 AND e.Encaissement_Decaissement = 'Decaissement' "
                           "AND e.Date_Op >= :D1 AND e.Date_Op < :D2 ORDER BY e.Date_Op, e.Num"),
            periodeJour(jour)};
}

} // namespace korvel::accounting
