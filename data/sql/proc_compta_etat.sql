-- The general accounting statements of a period, one function per statement.
-- Each takes the first and last day of the period; a last day without a time
-- of day runs to the end of that day.

-- General journal: the entries of the period.
CREATE OR REPLACE FUNCTION P_Compta_Etat_J(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Date" timestamp, "Journal" text, "Piece" text, "Compte" text, "Intitule" text,
               "Libelle" text, "Debit" numeric(19,2), "Credit" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    SELECT e.Dt, e.Jrn, e.Piece, e.Cpt, coalesce(p.libelle, ''), e.Lib,
           greatest(e.S, 0)::numeric(19,2), greatest(-e.S, 0)::numeric(19,2)
      FROM P_Compta_Calcul(p_d1, korvel_fin_jour(p_d2), 1) e
      LEFT JOIN compta_plan p ON p.compte = e.Cpt::citext
     WHERE e.Ouv = 0
     ORDER BY e.Dt, e.Piece, e.Cpt, e.Jrn, e.Lib, e.S
$$;
GO

-- General ledger: per account its opening balance, then the period's entries
-- with the running balance.
CREATE OR REPLACE FUNCTION P_Compta_Etat_G(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Compte" text, "Intitule" text, "Date" timestamp, "Journal" text, "Piece" text,
               "Libelle" text, "Debit" numeric(19,2), "Credit" numeric(19,2), "Solde" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    WITH e AS MATERIALIZED (
        SELECT * FROM P_Compta_Calcul(p_d1, korvel_fin_jour(p_d2), 1)
    ), r AS (
        SELECT e.Cpt AS cpt, 0 AS k, NULL::timestamp AS dt, 'AN' AS jrn, 'À nouveau' AS piece,
               'Solde à l''ouverture' AS lib, sum(e.S) AS s
          FROM e WHERE e.Ouv = 1 GROUP BY e.Cpt HAVING sum(e.S) <> 0
        UNION ALL
        SELECT e.Cpt, 1, e.Dt, e.Jrn, e.Piece, e.Lib, e.S FROM e WHERE e.Ouv = 0
    )
    SELECT r.cpt, coalesce(p.libelle, ''), r.dt, r.jrn, r.piece, r.lib,
           greatest(r.s, 0)::numeric(19,2), greatest(-r.s, 0)::numeric(19,2),
           sum(r.s) OVER (PARTITION BY r.cpt
                          ORDER BY r.k, r.dt, r.piece, r.jrn, r.lib, greatest(r.s, 0), greatest(-r.s, 0)
                          ROWS UNBOUNDED PRECEDING)::numeric(19,2)
      FROM r
      LEFT JOIN compta_plan p ON p.compte = r.cpt::citext
     ORDER BY r.cpt, r.k, r.dt, r.piece, r.jrn, r.lib, greatest(r.s, 0), greatest(-r.s, 0)
$$;
GO

-- Trial balance: opening, movements of the period and balance of every account.
CREATE OR REPLACE FUNCTION P_Compta_Etat_B(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Compte" text, "Intitule" text, "Ouverture debit" numeric(19,2), "Ouverture credit" numeric(19,2),
               "Mouvement debit" numeric(19,2), "Mouvement credit" numeric(19,2),
               "Solde debit" numeric(19,2), "Solde credit" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    WITH b AS (
        SELECT e.Cpt AS cpt,
               coalesce(sum(e.S) FILTER (WHERE e.Ouv = 1), 0) AS ouv,
               coalesce(sum(e.S) FILTER (WHERE e.Ouv = 0 AND e.S > 0), 0) AS md,
               coalesce(-sum(e.S) FILTER (WHERE e.Ouv = 0 AND e.S < 0), 0) AS mc,
               sum(e.S) AS solde
          FROM P_Compta_Calcul(p_d1, korvel_fin_jour(p_d2), 1) e
         GROUP BY e.Cpt
    )
    SELECT b.cpt, coalesce(p.libelle, ''),
           greatest(b.ouv, 0)::numeric(19,2), greatest(-b.ouv, 0)::numeric(19,2),
           b.md::numeric(19,2), b.mc::numeric(19,2),
           greatest(b.solde, 0)::numeric(19,2), greatest(-b.solde, 0)::numeric(19,2)
      FROM b
      LEFT JOIN compta_plan p ON p.compte = b.cpt::citext
     ORDER BY b.cpt
$$;
GO

-- Income statement (TCR) of the period: always its fourteen rows.
CREATE OR REPLACE FUNCTION P_Compta_Etat_R(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Ordre" integer, "Rubrique" text, "Montant" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    WITH e AS (
        SELECT x.Cpt AS c, x.S AS s FROM P_Compta_Calcul(p_d1, korvel_fin_jour(p_d2), 1) x WHERE x.Ouv = 0
    ), k AS (
        SELECT coalesce(-sum(e.s) FILTER (WHERE e.c IN ('700', '709')), 0) AS ca,
               coalesce(-sum(e.s) FILTER (WHERE e.c LIKE '72%'), 0) AS ps,
               coalesce(sum(e.s) FILTER (WHERE e.c IN ('600', '601', '603')), 0) AS ac,
               coalesce(sum(e.s) FILTER (WHERE e.c LIKE '61%' OR e.c LIKE '62%'), 0) AS se,
               coalesce(sum(e.s) FILTER (WHERE e.c LIKE '63%'), 0) AS pe,
               coalesce(sum(e.s) FILTER (WHERE e.c LIKE '64%'), 0) AS it,
               coalesce(-sum(e.s) FILTER (WHERE e.c LIKE '7%' AND e.c NOT IN ('700', '709')
                                            AND e.c NOT LIKE '72%'), 0) AS ap,
               coalesce(sum(e.s) FILTER (WHERE e.c LIKE '6%' AND e.c NOT LIKE '69%'
                                           AND e.c NOT IN ('600', '601', '603')
                                           AND e.c NOT LIKE '61%' AND e.c NOT LIKE '62%'
                                           AND e.c NOT LIKE '63%' AND e.c NOT LIKE '64%'), 0) AS ah,
               coalesce(sum(e.s) FILTER (WHERE e.c LIKE '69%'), 0) AS ib
          FROM e
    )
    SELECT r.o, r.lib, r.m::numeric(19,2)
      FROM k
      CROSS JOIN LATERAL (VALUES
          (1, 'Chiffre d''affaires net', k.ca),
          (2, 'Production stockée', k.ps),
          (3, 'Production de l''exercice', k.ca + k.ps),
          (4, 'Achats consommés', -k.ac),
          (5, 'Services extérieurs', -k.se),
          (6, 'Valeur ajoutée', k.ca + k.ps - k.ac - k.se),
          (7, 'Charges de personnel', -k.pe),
          (8, 'Impôts et taxes', -k.it),
          (9, 'Excédent brut d''exploitation', k.ca + k.ps - k.ac - k.se - k.pe - k.it),
          (10, 'Autres produits', k.ap),
          (11, 'Autres charges', -k.ah),
          (12, 'Résultat avant impôts', k.ca + k.ps - k.ac - k.se - k.pe - k.it + k.ap - k.ah),
          (13, 'Impôts sur les bénéfices', -k.ib),
          (14, 'Résultat net de l''exercice', k.ca + k.ps - k.ac - k.se - k.pe - k.it + k.ap - k.ah - k.ib)
      ) AS r(o, lib, m)
     ORDER BY r.o
$$;
GO

-- Balance sheet at the end of the period.
CREATE OR REPLACE FUNCTION P_Compta_Etat_L(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Ordre" integer, "Cote" text, "Compte" text, "Intitule" text, "Montant" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    WITH e AS MATERIALIZED (
        SELECT * FROM P_Compta_Calcul(p_d1, korvel_fin_jour(p_d2), 1)
    ), b AS (
        SELECT e.Cpt AS cpt, sum(e.S) AS s
          FROM e WHERE e.Cpt NOT LIKE '6%' AND e.Cpt NOT LIKE '7%'
         GROUP BY e.Cpt HAVING sum(e.S) <> 0
    ), l AS (
        SELECT CASE WHEN (b.s > 0 AND b.cpt NOT LIKE '1%') OR b.cpt LIKE '28%' OR b.cpt LIKE '29%'
                    THEN 10 ELSE 30 END AS ordre,
               b.cpt, b.s
          FROM b
    ), res AS (
        SELECT -coalesce(sum(e.S), 0) AS m FROM e WHERE e.Ouv = 0 AND (e.Cpt LIKE '6%' OR e.Cpt LIKE '7%')
    ), t AS (
        SELECT l.ordre, CASE WHEN l.ordre = 10 THEN 'Actif' ELSE 'Passif' END AS cote, l.cpt,
               coalesce(p.libelle, '') AS lib, CASE WHEN l.ordre = 10 THEN l.s ELSE -l.s END AS m
          FROM l LEFT JOIN compta_plan p ON p.compte = l.cpt::citext
        UNION ALL
        SELECT 31, 'Passif', '', 'Résultat de la période', res.m FROM res
    )
    SELECT x.ordre, x.cote, x.cpt, x.lib, x.m::numeric(19,2)
      FROM (SELECT * FROM t
            UNION ALL
            SELECT 20, 'Actif', '', 'TOTAL ACTIF', coalesce(sum(t.m) FILTER (WHERE t.cote = 'Actif'), 0) FROM t
            UNION ALL
            SELECT 40, 'Passif', '', 'TOTAL PASSIF', coalesce(sum(t.m) FILTER (WHERE t.cote = 'Passif'), 0) FROM t) x
     ORDER BY x.ordre, x.cpt
$$;
GO

-- VAT month by month since the first document, the credit carried from month to
-- month. p_w also counts the months that have sales without VAT.
CREATE OR REPLACE FUNCTION korvel_compta_tva_mois(p_d1 timestamp, p_d2 timestamp, p_w boolean)
RETURNS TABLE (mois text, collectee numeric, deductible numeric, reporte numeric, a_payer numeric,
               a_reporter numeric, timbre numeric, ded_bs numeric, immo numeric, precompte numeric,
               irg_sal numeric, irg_aut numeric, acompte_ibs numeric, solde_ibs numeric, autres numeric)
LANGUAGE plpgsql VOLATILE AS $$
#variable_conflict use_column
DECLARE
    r record;
    credit numeric := 0;
    net numeric;
BEGIN
    FOR r IN
        WITH e AS (
            SELECT to_char(x.Dt, 'YYYY-MM') AS m, x.Cpt AS c, x.S AS s
              FROM P_Compta_Calcul(p_d1, korvel_fin_jour(p_d2), 0) x
             WHERE x.Jrn IN ('VE', 'AC') AND x.Dt IS NOT NULL
        ), em AS (
            SELECT e.m,
                   coalesce(-sum(e.s) FILTER (WHERE e.c = '4457'), 0) AS coll,
                   coalesce(sum(e.s) FILTER (WHERE e.c = '4456'), 0) AS ded,
                   coalesce(-sum(e.s) FILTER (WHERE e.c = '447'), 0) AS tim,
                   bool_or(e.c IN ('4457', '4456', '447')) AS tva,
                   bool_or(e.c IN ('700', '709')) AS ventes
              FROM e GROUP BY e.m
        ), g AS (
            SELECT s.mois::text AS m,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'Crédit de TVA initial'), 0) AS ci,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'TVA déductible sur immobilisations'), 0) AS imm,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'Précompte TVA'), 0) AS pre,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'IRG salaires'), 0) AS irg_s,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'IRG autres retenues'), 0) AS irg_a,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'Acompte IBS'), 0) AS aco,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'Solde IBS'), 0) AS sol,
                   coalesce(sum(s.montant) FILTER (WHERE s.rubrique = 'Autres impôts'), 0) AS aut
              FROM compta_g50_saisie s
             WHERE s.mois::text <= to_char(korvel_fin_jour(p_d2), 'YYYY-MM')
             GROUP BY s.mois::text
        )
        SELECT coalesce(em.m, g.m) AS m, coalesce(em.coll, 0) AS coll, coalesce(em.ded, 0) AS ded,
               coalesce(em.tim, 0) AS tim, coalesce(g.ci, 0) AS ci, coalesce(g.imm, 0) AS imm,
               coalesce(g.pre, 0) AS pre, coalesce(g.irg_s, 0) AS irg_s, coalesce(g.irg_a, 0) AS irg_a,
               coalesce(g.aco, 0) AS aco, coalesce(g.sol, 0) AS sol, coalesce(g.aut, 0) AS aut
          FROM em
          FULL JOIN g ON g.m = em.m
         WHERE em.tva OR g.m IS NOT NULL OR (p_w AND em.ventes)
         ORDER BY 1
    LOOP
        credit := credit + r.ci;
        net := r.coll - (r.ded + r.imm + r.pre) - credit;
        mois := r.m;
        collectee := r.coll;
        deductible := r.ded + r.imm + r.pre;
        reporte := credit;
        a_payer := greatest(net, 0);
        a_reporter := greatest(-net, 0);
        timbre := r.tim;
        ded_bs := r.ded;
        immo := r.imm;
        precompte := r.pre;
        irg_sal := r.irg_s;
        irg_aut := r.irg_a;
        acompte_ibs := r.aco;
        solde_ibs := r.sol;
        autres := r.aut;
        RETURN NEXT;
        credit := greatest(-net, 0);
    END LOOP;
END
$$;
GO

-- Monthly VAT (G50) from the month of p_d1 on.
CREATE OR REPLACE FUNCTION P_Compta_Etat_T(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Mois" text, "TVA collectee" numeric(19,2), "TVA deductible" numeric(19,2),
               "Credit reporte" numeric(19,2), "TVA a payer" numeric(19,2), "Credit a reporter" numeric(19,2),
               "Timbre" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    SELECT t.mois, t.collectee::numeric(19,2), t.deductible::numeric(19,2), t.reporte::numeric(19,2),
           t.a_payer::numeric(19,2), t.a_reporter::numeric(19,2), t.timbre::numeric(19,2)
      FROM korvel_compta_tva_mois(p_d1, p_d2, false) t
     WHERE t.mois >= to_char(p_d1, 'YYYY-MM')
     ORDER BY t.mois
$$;
GO

-- The lines of the monthly return (G50) of every month of the period.
CREATE OR REPLACE FUNCTION P_Compta_Etat_W(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Ordre" numeric, "Mois" text, "Rubrique" text, "Base" numeric(19,2), "Montant" numeric(19,2))
LANGUAGE sql VOLATILE AS $$
    WITH t AS (
        SELECT * FROM korvel_compta_tva_mois(p_d1, p_d2, true) t
         WHERE t.mois BETWEEN to_char(p_d1, 'YYYY-MM') AND to_char(korvel_fin_jour(p_d2), 'YYYY-MM')
    ), v AS (
        SELECT v.Mois AS mois, v.Taux AS taux, sum(v.Base) AS base, sum(v.TVA) AS tva
          FROM P_Compta_TVA_Taux(p_d1, p_d2) v
         WHERE v.F_C = 'C'
         GROUP BY 1, 2
    ), l AS (
        SELECT 10 + v.taux AS o, v.mois AS m, 'Chiffre d''affaires TVA ' || trim_scale(v.taux)::text || ' %' AS r,
               v.base AS b, v.tva AS x
          FROM v JOIN t ON t.mois = v.mois
        UNION ALL
        SELECT k.o, t.mois, k.r, 0, k.x
          FROM t
          CROSS JOIN LATERAL (VALUES
              (200, 'Total TVA collectée', t.collectee),
              (210, 'TVA déductible sur biens et services', t.ded_bs),
              (220, 'TVA déductible sur immobilisations', t.immo),
              (230, 'Précompte TVA', t.precompte),
              (240, 'Crédit reporté', t.reporte),
              (250, 'TVA à payer', t.a_payer),
              (260, 'Crédit à reporter', t.a_reporter),
              (300, 'Droit de timbre', t.timbre),
              (310, 'IRG salaires', t.irg_sal),
              (311, 'IRG autres retenues', t.irg_aut),
              (312, 'Acompte IBS', t.acompte_ibs),
              (313, 'Solde IBS', t.solde_ibs),
              (314, 'Autres impôts', t.autres),
              (900, 'TOTAL À PAYER', t.a_payer + t.timbre + t.irg_sal + t.irg_aut + t.acompte_ibs
                                     + t.solde_ibs + t.autres)
          ) AS k(o, r, x)
    )
    SELECT trim_scale(l.o::numeric), l.m, l.r, l.b::numeric(19,2), l.x::numeric(19,2)
      FROM l
     ORDER BY l.m, l.o
$$;
GO

-- VAT of the period by month and rate, collected and deductible side by side.
CREATE OR REPLACE FUNCTION P_Compta_Etat_V(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Mois" text, "Taux" numeric(19,4), "Base collectee" numeric(19,2), "TVA collectee" numeric(19,2),
               "Base deductible" numeric(19,2), "TVA deductible" numeric(19,2))
LANGUAGE sql STABLE AS $$
    SELECT v.Mois, v.Taux,
           coalesce(sum(v.Base) FILTER (WHERE v.F_C = 'C'), 0)::numeric(19,2),
           coalesce(sum(v.TVA) FILTER (WHERE v.F_C = 'C'), 0)::numeric(19,2),
           coalesce(sum(v.Base) FILTER (WHERE v.F_C = 'F'), 0)::numeric(19,2),
           coalesce(sum(v.TVA) FILTER (WHERE v.F_C = 'F'), 0)::numeric(19,2)
      FROM P_Compta_TVA_Taux(p_d1, p_d2) v
     GROUP BY v.Mois, v.Taux
     ORDER BY v.Mois, v.Taux
$$;
GO

-- Consistency checks over every entry up to the end of the period.
CREATE OR REPLACE FUNCTION P_Compta_Etat_C(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE ("Controle" text, "Valeur 1" numeric(19,2), "Valeur 2" numeric(19,2), "Ecart" numeric(19,2),
               "Etat" text)
LANGUAGE sql VOLATILE AS $$
    WITH v AS MATERIALIZED (
        SELECT * FROM P_Stock_Moteur(p_d1, korvel_fin_jour(p_d2))
    ), t AS (
        SELECT coalesce(sum(v.VIni), 0) AS vi, coalesce(sum(v.VAchat), 0) AS va, coalesce(sum(v.VProd), 0) AS vp,
               coalesce(sum(v.VVente), 0) AS vv, coalesce(sum(v.VConso), 0) AS vc,
               coalesce(sum(v.VAjust), 0) AS vj, coalesce(sum(v.VFin), 0) AS vf,
               coalesce(sum(v.VIni) FILTER (WHERE v.QIni < 0), 0) AS neg_ini,
               coalesce(sum(v.VFin) FILTER (WHERE v.QFin < 0), 0) AS neg_fin
          FROM v
    ), e AS MATERIALIZED (
        SELECT * FROM korvel_compta_ecritures(p_d1, korvel_fin_jour(p_d2))
        UNION ALL
        SELECT s.* FROM t CROSS JOIN LATERAL korvel_compta_stock(korvel_fin_jour(p_d2), t.vi, t.va, t.vp, t.vv,
                                                                  t.vc, t.vj, t.vf) s
    ), k AS (
        SELECT coalesce(sum(e.S) FILTER (WHERE e.S > 0), 0) AS deb,
               coalesce(-sum(e.S) FILTER (WHERE e.S < 0), 0) AS cre,
               coalesce(sum(e.S) FILTER (WHERE e.Cpt = '30'), 0) AS c30,
               coalesce(sum(e.S) FILTER (WHERE e.Cpt = '380'), 0) AS c380,
               coalesce(sum(e.S) FILTER (WHERE e.Cpt = '471'), 0) AS c471,
               least(coalesce(sum(e.S) FILTER (WHERE e.Cpt = '53'), 0), 0) AS c53,
               coalesce(sum(e.S) FILTER (WHERE e.Cpt = '603' AND e.Ouv = 0), 0) AS c603
          FROM e
    ), od AS (
        SELECT coalesce(sum(abs(x.s)), 0) AS ecart
          FROM (SELECT sum(e.S) AS s FROM e WHERE e.Jrn = 'OD' GROUP BY e.Dt, e.Piece) x
    ), c AS (
        SELECT r.n, r.lib, round(r.v1, 2) AS v1, round(r.v2, 2) AS v2, r.regle
          FROM k, od, t
          CROSS JOIN LATERAL (VALUES
              (1, 'Total débit = total crédit', k.deb, k.cre, 'E'),
              (2, 'Compte 30 = balance des stocks', k.c30, round(t.vf, 2), 'E'),
              (3, 'Écart achats : compte 380 = 0', k.c380, 0, '1'),
              (4, 'Attente : compte 471 = 0', k.c471, 0, '='),
              (5, 'Caisse : solde jamais créditeur', k.c53, 0, '='),
              (6, 'Ajustements de stock : compte 603 = 0', k.c603, 0, '='),
              (7, 'Stock négatif à l''ouverture = 0', t.neg_ini, 0, '='),
              (8, 'Stock négatif en fin de période = 0', t.neg_fin, 0, '='),
              (9, 'Écritures diverses équilibrées par pièce', od.ecart, 0, 'E')
          ) AS r(n, lib, v1, v2, regle)
    )
    SELECT c.lib, c.v1::numeric(19,2), c.v2::numeric(19,2), abs(c.v1 - c.v2)::numeric(19,2),
           CASE c.regle
               WHEN 'E' THEN CASE WHEN abs(c.v1 - c.v2) < 0.05 THEN 'OK' ELSE 'ERREUR' END
               WHEN '1' THEN CASE WHEN abs(c.v1 - c.v2) <= 1 THEN 'OK' ELSE 'A JUSTIFIER' END
               ELSE CASE WHEN c.v1 = c.v2 THEN 'OK' ELSE 'A JUSTIFIER' END
           END
      FROM c
     ORDER BY c.n
$$;
GO
