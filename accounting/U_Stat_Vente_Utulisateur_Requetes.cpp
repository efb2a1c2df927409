#include "accounting/U_Stat_Vente_Utulisateur_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

std::optional<double> TStat_Vente_Utulisateur_Requetes::Taux(const QString& texte) {
    QString t = texte.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

db::QueryPart TStat_Vente_Utulisateur_Requetes::Ventes(bool verifier, const QDate& d1, const QDate& d2,
                                                       double taux) {
    // Only the two fixed columns come here.
    const QString qui = verifier ? QStringLiteral("Verifier_Par") : QStringLiteral("utilisateur");
    const QString condition = verifier ? QStringLiteral("o.Verifier = 1") : QStringLiteral("o.Valide = 1");
    db::QueryPart q{QStringLiteral("SELECT o.%1::text AS %1, sum(o.Net_a_payer)::numeric(19,4) AS Ventes, "
                                   "(:T::numeric * sum(o.Net_a_payer) / 100)::numeric(19,4) AS Taux_Paiement "
                                   "FROM Operation o WHERE o.F_C = 'C' AND o.Op = 'F' AND %2 "
                                   "AND o.Date_Op >= :D1 AND o.Date_Op < :D2 GROUP BY o.%1 ORDER BY o.%1")
                        .arg(qui, condition),
                    periode(d1, d2)};
    q.params.append({QStringLiteral("T"), taux});
    return q;
}

} // namespace korvel::accounting
