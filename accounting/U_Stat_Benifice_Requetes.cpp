#include "accounting/U_Stat_Benifice_Requetes.h"
#include "accounting/U_Stat_Base.h"

namespace korvel::accounting {

namespace {

// Each validated document's profit contribution and each expense, summed per `cle` (an
// expression of Date_Op) over the rows that `filtre` keeps. One branch per kind of
// document, each a range of ix_operation_periode with its own sum: a single pass
// testing the side and the kind of every header in a CASE spends most of its time
// comparing the case-insensitive keys.
QString contributions(const QString& cle, const QString& filtre) {
    const QString o = QStringLiteral(" FROM Operation o WHERE o.Valide = 1 AND ");
    const QString fin = filtre + QStringLiteral(" GROUP BY 1");
    const auto branche = [&](const char* somme, const char* genre) {
        return QStringLiteral("SELECT %1 AS Cle, %2 AS Benefice, 0 AS Frais").arg(cle, QLatin1String(somme)) +
               o + QLatin1String(genre) + fin;
    };
    return QStringList{branche("sum(o.Net_a_payer - o.Total_Achat)", "o.F_C = 'C' AND o.Op = 'F'"),
                       branche("sum(o.Total_Achat - o.Net_a_payer)", "o.F_C = 'C' AND o.Op = 'A'"),
                       branche("-sum(o.Remise)", "o.F_C = 'C' AND o.Op = 'V'"),
                       branche("sum(o.Remise)", "o.F_C = 'F' AND o.Op IN ('F', 'V')"),
                       branche("-sum(o.Remise)", "o.F_C = 'F' AND o.Op = 'A'"),
                       QStringLiteral("SELECT %1, 0, sum(o.Montant) FROM Encaissement_Decaissement o "
                                      "WHERE o.Valide = 1 AND o.Categorie LIKE '%Frais%'")
                               .arg(cle) +
                           fin}
        .join(QStringLiteral(" UNION ALL "));
}

} // namespace

db::QueryPart TStat_Benifice_Requetes::Benefice() {
    return {
        QStringLiteral(
            "WITH j AS (SELECT extract(year FROM Cle)::integer AS Annee, extract(month FROM Cle)::integer "
            "AS Mois, Cle AS Jour_Op, coalesce(sum(Benefice), 0) AS Benefice, coalesce(sum(Frais), 0) "
            "AS Frais FROM (%1) c GROUP BY Cle), "
            "r AS (SELECT Annee, Mois, Jour_Op, sum(Benefice)::numeric(19,4) AS Benefice, "
            "sum(Frais)::numeric(19,4) AS Frais, (sum(Benefice) - sum(Frais))::numeric(19,4) AS "
            "Reste_Benefice, GROUPING(Annee, Mois, Jour_Op) AS g FROM j GROUP BY ROLLUP (Annee, Mois, "
            "Jour_Op)) "
            "SELECT Annee, Mois, Jour_Op, NULL::timestamp AS Date_Op, Benefice, Frais, Reste_Benefice, "
            "CASE g WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 3 THEN 3 ELSE 4 END AS Niveau, "
            "CASE g WHEN 0 THEN to_char(Jour_Op, 'DD/MM/YYYY') WHEN 1 THEN lpad(Mois::text, 2, '0') || '/' "
            "|| Annee WHEN 3 THEN Annee::text ELSE :Total END AS Libelle FROM r "
            "ORDER BY Annee NULLS LAST, Mois NULLS LAST, Jour_Op NULLS LAST")
            .arg(contributions(QStringLiteral("o.Date_Op::date"), {})),
        {{QStringLiteral("Total"), TexteTotal()}}};
}

db::QueryPart TStat_Benifice_Requetes::Instants(const QDate& jour) {
    return {
        QStringLiteral(
            "SELECT extract(year FROM Cle)::integer AS Annee, extract(month FROM Cle)::integer AS Mois, "
            "Cle::date AS Jour_Op, Cle AS Date_Op, coalesce(sum(Benefice), 0)::numeric(19,4) AS Benefice, "
            "coalesce(sum(Frais), 0)::numeric(19,4) AS Frais, (coalesce(sum(Benefice), 0) - "
            "coalesce(sum(Frais), 0))::numeric(19,4) AS Reste_Benefice, 0 AS Niveau, "
            "to_char(Cle, 'DD/MM/YYYY HH24:MI:SS') AS Libelle FROM (%1) c GROUP BY Cle ORDER BY Cle")
            .arg(contributions(QStringLiteral("o.Date_Op"),
                               QStringLiteral(" AND o.Date_Op >= :D1 AND o.Date_Op < :D2"))),
        periode(jour, jour)};
}

db::QueryPart TStat_Benifice_Requetes::Frais() {
    // The months are grouped on the case-insensitive direction once; the totals then group
    // and sort on the rank of its class among the directions (a direction typed in
    // another case ranks the same), not on the direction itself.
    return {
        QStringLiteral(
            "WITH d AS (SELECT e.Encaissement_Decaissement::text AS t, extract(year FROM e.Date_Op)::integer "
            "AS "
            "Annee, extract(month FROM e.Date_Op)::integer AS Mois, sum(e.Montant) AS Montant "
            "FROM Encaissement_Decaissement e WHERE e.Valide = 1 GROUP BY e.Encaissement_Decaissement, 2, "
            "3), "
            "k AS (SELECT t, dense_rank() OVER (ORDER BY t::citext) AS Rang FROM (SELECT DISTINCT t FROM d) "
            "x), "
            "s AS (SELECT t, Rang, min(t) OVER (PARTITION BY Rang) AS Sens FROM k), "
            "r AS (SELECT s.Rang, s.Sens AS t, d.Annee, d.Mois, sum(d.Montant)::numeric(19,4) AS Montant, "
            "GROUPING(s.Sens, d.Annee, d.Mois) AS g FROM d JOIN s ON s.t = d.t "
            "GROUP BY ROLLUP ((s.Rang, s.Sens), d.Annee, d.Mois)) "
            "SELECT t AS Encaissement_Decaissement, Annee, Mois, NULL::timestamp AS Date_Op, Montant, "
            "CASE g WHEN 0 THEN 1 WHEN 1 THEN 2 ELSE 3 END AS Niveau, "
            "CASE g WHEN 0 THEN lpad(Mois::text, 2, '0') || '/' || Annee WHEN 1 THEN Annee::text "
            "ELSE t END AS Libelle FROM r WHERE g < 7 ORDER BY Rang, Annee NULLS LAST, Mois NULLS LAST"),
        {}};
}

db::QueryPart TStat_Benifice_Requetes::Dates(const QString& sens, int annee, int mois) {
    const QDate debut(annee, mois, 1);
    db::Params p = periode(debut, debut.addMonths(1).addDays(-1));
    p.append({QStringLiteral("Sens"), sens});
    return {
        QStringLiteral(
            "SELECT CAST(:Sens AS text) AS Encaissement_Decaissement, extract(year FROM e.Date_Op)::integer "
            "AS Annee, extract(month FROM e.Date_Op)::integer AS Mois, e.Date_Op, "
            "sum(e.Montant)::numeric(19,4) AS Montant, 0 AS Niveau, "
            "to_char(e.Date_Op, 'DD/MM/YYYY HH24:MI:SS') AS Libelle FROM Encaissement_Decaissement e "
            "WHERE e.Valide = 1 AND e.Encaissement_Decaissement = CAST(:Sens AS citext) "
            "AND e.Date_Op >= :D1 AND e.Date_Op < :D2 GROUP BY e.Date_Op ORDER BY e.Date_Op"),
        p};
}

} // namespace korvel::accounting
