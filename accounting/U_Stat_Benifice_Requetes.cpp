#include "accounting/U_Stat_Benifice_Requetes.h"

namespace korvel::accounting {

db::QueryPart TStat_Benifice_Requetes::Benefice() {
    return {
        QStringLiteral(
            "WITH c AS (SELECT o.Date_Op, CASE "
            "WHEN o.F_C = 'C' AND o.Op = 'F' THEN o.Net_a_payer - o.Total_Achat "
            "WHEN o.F_C = 'C' AND o.Op = 'A' THEN o.Total_Achat - o.Net_a_payer "
            "WHEN o.F_C = 'C' AND o.Op = 'V' THEN -o.Remise "
            "WHEN o.F_C = 'F' AND o.Op IN ('F', 'V') THEN o.Remise "
            "WHEN o.F_C = 'F' AND o.Op = 'A' THEN -o.Remise END AS Benefice, 0::numeric AS Frais "
            "FROM Operation o WHERE o.Valide = 1 AND o.Op IN ('F', 'A', 'V') "
            "UNION ALL SELECT e.Date_Op, 0, e.Montant FROM Encaissement_Decaissement e "
            "WHERE e.Valide = 1 AND e.Categorie LIKE '%Frais%'), "
            "j AS (SELECT extract(year FROM Date_Op)::integer AS Annee, extract(month FROM Date_Op)::integer "
            "AS Mois, Date_Op::date AS Jour_Op, Date_Op, coalesce(Benefice, 0) AS Benefice, Frais FROM c), "
            "r AS (SELECT Annee, Mois, Jour_Op, Date_Op, sum(Benefice)::numeric(19,4) AS Benefice, "
            "sum(Frais)::numeric(19,4) AS Frais, (sum(Benefice) - sum(Frais))::numeric(19,4) AS "
            "Reste_Benefice, GROUPING(Annee, Mois, Jour_Op, Date_Op) AS g FROM j "
            "GROUP BY ROLLUP (Annee, Mois, Jour_Op, Date_Op)) "
            "SELECT Annee, Mois, Jour_Op, Date_Op, Benefice, Frais, Reste_Benefice, "
            "CASE g WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 3 THEN 2 WHEN 7 THEN 3 ELSE 4 END AS Niveau, "
            "CASE g WHEN 0 THEN to_char(Date_Op, 'DD/MM/YYYY HH24:MI:SS') "
            "WHEN 1 THEN to_char(Jour_Op, 'DD/MM/YYYY') WHEN 3 THEN lpad(Mois::text, 2, '0') || '/' || "
            "Annee WHEN 7 THEN Annee::text ELSE :Total END AS Libelle FROM r "
            "ORDER BY Annee NULLS LAST, Mois NULLS LAST, Jour_Op NULLS LAST, Date_Op NULLS LAST"),
        {{QStringLiteral("Total"), TexteTotal()}}};
}

db::QueryPart TStat_Benifice_Requetes::Frais() {
    return {
        QStringLiteral(
            "WITH r AS (SELECT e.Encaissement_Decaissement::text AS Encaissement_Decaissement, "
            "extract(year FROM e.Date_Op)::integer AS Annee, extract(month FROM e.Date_Op)::integer AS Mois, "
            "e.Date_Op, sum(e.Montant)::numeric(19,4) AS Montant, "
            "GROUPING(e.Encaissement_Decaissement, extract(year FROM e.Date_Op), "
            "extract(month FROM e.Date_Op), e.Date_Op) AS g "
            "FROM Encaissement_Decaissement e WHERE e.Valide = 1 "
            "GROUP BY ROLLUP (e.Encaissement_Decaissement, extract(year FROM e.Date_Op), "
            "extract(month FROM e.Date_Op), e.Date_Op)) "
            "SELECT Encaissement_Decaissement, Annee, Mois, Date_Op, Montant, "
            "CASE g WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 3 THEN 2 ELSE 3 END AS Niveau, "
            "CASE g WHEN 0 THEN to_char(Date_Op, 'DD/MM/YYYY HH24:MI:SS') "
            "WHEN 1 THEN lpad(Mois::text, 2, '0') || '/' || Annee WHEN 3 THEN Annee::text "
            "ELSE Encaissement_Decaissement END AS Libelle FROM r WHERE g < 15 "
            "ORDER BY Encaissement_Decaissement, Annee NULLS LAST, Mois NULLS LAST, Date_Op NULLS LAST"),
        {}};
}

} // namespace korvel::accounting
