-- Money rules shared by screens, prints and journals: the costing method at a
-- date, lot sale prices, VAT of a document, journal amounts, stamp duty, the
-- default price labels and the purchase prices kept for information.

-- The company's settings row, for every statement that reads a setting.
CREATE OR REPLACE FUNCTION F_Societe_Parametres()
RETURNS SETOF Societe_Parametres
LANGUAGE sql STABLE AS $$
    SELECT * FROM Societe_Parametres ORDER BY Societe LIMIT 1
$$;
GO

CREATE OR REPLACE FUNCTION P_Methode_Noter(p_ancienne text, p_nouvelle text, p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_nouvelle text := btrim(p_nouvelle);
    v_ancienne text := coalesce(btrim(p_ancienne), '');
BEGIN
    IF v_nouvelle IS NULL OR lower(v_nouvelle) NOT IN ('lot', 'prix moyen', 'dernier prix') THEN
        RAISE EXCEPTION USING MESSAGE = 'Methode inconnue.', ERRCODE = 'ZK020', DETAIL = '50020';
    END IF;
    IF lower(v_ancienne) = lower(v_nouvelle) THEN
        RETURN;
    END IF;
    INSERT INTO Methode_Changement (Date_Effet, Ancienne, Nouvelle, utilisateur)
    VALUES (localtimestamp, CASE WHEN v_ancienne = '' THEN 'Dernier Prix' ELSE v_ancienne END,
            v_nouvelle, p_utilisateur);
END
$$;
GO

-- 1 when the costing method in force at p_dt is "Lot".
CREATE OR REPLACE FUNCTION F_Methode_Lot_A(p_dt timestamp)
RETURNS smallint
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN lower(btrim(m.methode)) = 'lot' THEN 1 ELSE 0 END::smallint
      FROM (SELECT CASE
                WHEN p_dt IS NULL OR NOT EXISTS (SELECT 1 FROM Methode_Changement) THEN
                    (SELECT s.Methode_Prix_Achat::text FROM F_Societe_Parametres() s)
                ELSE coalesce(
                    (SELECT c.Nouvelle::text FROM Methode_Changement c
                      WHERE c.Date_Effet <= p_dt ORDER BY c.Date_Effet DESC, c.Id DESC LIMIT 1),
                    (SELECT c.Ancienne::text FROM Methode_Changement c
                      ORDER BY c.Date_Effet, c.Id LIMIT 1))
            END AS methode) m
$$;
GO

-- Every lot with its effective sale prices: its own, else the article's, else
-- its purchase price (with its VAT when lot prices include VAT) plus the margin.
CREATE OR REPLACE VIEW V_Article_Lot_Prix AS
SELECT l.Ref, l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva, l.Qte, l.Date_EV, l.Date_CR,
       CASE WHEN coalesce(l.Prix_01, 0) <> 0 THEN l.Prix_01
            WHEN coalesce(a.Prix_01, 0) <> 0 THEN a.Prix_01
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_01, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_01 / 100), 6), 2)::numeric(19,4)
       END AS Prix_01,
       CASE WHEN coalesce(l.Prix_02, 0) <> 0 THEN l.Prix_02
            WHEN coalesce(a.Prix_02, 0) <> 0 THEN a.Prix_02
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_02, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_02 / 100), 6), 2)::numeric(19,4)
       END AS Prix_02,
       CASE WHEN coalesce(l.Prix_03, 0) <> 0 THEN l.Prix_03
            WHEN coalesce(a.Prix_03, 0) <> 0 THEN a.Prix_03
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_03, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_03 / 100), 6), 2)::numeric(19,4)
       END AS Prix_03,
       CASE WHEN coalesce(l.Prix_04, 0) <> 0 THEN l.Prix_04
            WHEN coalesce(a.Prix_04, 0) <> 0 THEN a.Prix_04
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_04, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_04 / 100), 6), 2)::numeric(19,4)
       END AS Prix_04,
       CASE WHEN coalesce(l.Prix_05, 0) <> 0 THEN l.Prix_05
            WHEN coalesce(a.Prix_05, 0) <> 0 THEN a.Prix_05
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_05, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_05 / 100), 6), 2)::numeric(19,4)
       END AS Prix_05,
       CASE WHEN coalesce(l.Prix_06, 0) <> 0 THEN l.Prix_06
            WHEN coalesce(a.Prix_06, 0) <> 0 THEN a.Prix_06
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_06, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_06 / 100), 6), 2)::numeric(19,4)
       END AS Prix_06,
       CASE WHEN coalesce(l.Prix_07, 0) <> 0 THEN l.Prix_07
            WHEN coalesce(a.Prix_07, 0) <> 0 THEN a.Prix_07
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_07, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_07 / 100), 6), 2)::numeric(19,4)
       END AS Prix_07,
       CASE WHEN coalesce(l.Prix_08, 0) <> 0 THEN l.Prix_08
            WHEN coalesce(a.Prix_08, 0) <> 0 THEN a.Prix_08
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_08, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_08 / 100), 6), 2)::numeric(19,4)
       END AS Prix_08,
       CASE WHEN coalesce(l.Prix_09, 0) <> 0 THEN l.Prix_09
            WHEN coalesce(a.Prix_09, 0) <> 0 THEN a.Prix_09
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_09, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_09 / 100), 6), 2)::numeric(19,4)
       END AS Prix_09,
       CASE WHEN coalesce(l.Prix_10, 0) <> 0 THEN l.Prix_10
            WHEN coalesce(a.Prix_10, 0) <> 0 THEN a.Prix_10
            WHEN l.Prix_Achat = 0 OR coalesce(s.Marge_Prix_10, 0) = 0 THEN NULL
            ELSE round(round(l.Prix_Achat * (CASE WHEN coalesce(s.PRIX_LOT_TTC, 1) = 1 THEN (100 + l.Taxe_tva) / 100 ELSE 1 END) * (1 + s.Marge_Prix_10 / 100), 6), 2)::numeric(19,4)
       END AS Prix_10
  FROM Article_Lot l
  LEFT JOIN Article a ON a.Ref = l.Ref
  LEFT JOIN LATERAL F_Societe_Parametres() s ON true;
GO

-- VAT of a document per rate under the lot method. p_remise NULL: the
-- document's own discount.
CREATE OR REPLACE FUNCTION F_Facture_TVA(p_f_c text, p_op text, p_num integer, p_remise numeric)
RETURNS TABLE (Taux numeric(19,4), TTC smallint, Net numeric(28,6), TVA numeric(19,2))
LANGUAGE sql STABLE AS $$
    WITH d AS (
        SELECT o.F_C, o.Op, o.Num,
               coalesce(o.Lot_TTC, CASE WHEN o.F_C = 'F' THEN coalesce(s.PRIX_LOT_ACHAT_TTC, 0)
                                        ELSE coalesce(s.PRIX_LOT_TTC, 1) END)::smallint AS ttc,
               coalesce(CASE WHEN o.F_C = 'F' THEN o.Total_Achat ELSE o.Total_Vente END, 0) AS brut,
               coalesce(p_remise, o.Remise, 0) AS rem
          FROM Operation o
          LEFT JOIN LATERAL F_Societe_Parametres() s ON true
         WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num
    ), mv AS (
        SELECT m.Ref, m.NAV, m.Taxe_tva, m.Qte, sum(m.Qte) OVER (PARTITION BY m.Ref, m.NAV) AS tot
          FROM Operation_Lig_Lot m, d
         WHERE m.F_C = d.F_C AND m.Op = d.Op AND m.Num = d.Num
    ), lig AS (
        SELECT l.Ref, l.Num_Achat_Vente AS nav, l.Taxe_tva, btrim(l.N_Lot) <> '' AS choisi,
               coalesce(l.Qte, 0) * CASE WHEN d.F_C = 'F' THEN l.Prix_Achat ELSE coalesce(l.Prix_Vente, 0) END AS montant
          FROM Operation_Lig l, d
         WHERE l.F_C = d.F_C AND l.Op = d.Op AND l.Num = d.Num
    ), parts AS (
        SELECT g.Taxe_tva AS taux, g.montant
          FROM lig g
         WHERE g.choisi OR NOT EXISTS (SELECT 1 FROM mv WHERE mv.Ref = g.Ref AND mv.NAV = g.nav)
        UNION ALL
        SELECT mv.Taxe_tva, g.montant * mv.Qte / mv.tot
          FROM lig g
          JOIN mv ON mv.Ref = g.Ref AND mv.NAV = g.nav
         WHERE NOT g.choisi AND mv.tot <> 0
    ), n AS (
        SELECT p.taux, d.ttc,
               round(sum(p.montant) * CASE WHEN d.brut = 0 THEN 1 ELSE 1 - d.rem / d.brut END, 6) AS net
          FROM parts p, d
         GROUP BY p.taux, d.ttc, d.brut, d.rem
    )
    SELECT n.taux::numeric(19,4), n.ttc, n.net::numeric(28,6),
           round(CASE WHEN n.ttc = 1 THEN n.net * n.taux / (100 + n.taux) ELSE n.net * n.taux / 100 END, 2)::numeric(19,2)
      FROM n
     ORDER BY n.taux
$$;
GO

-- What VAT adds to a document's amount in balances that include VAT.
CREATE OR REPLACE FUNCTION F_Op_TVA_Ajout(p_f_c text, p_op text, p_num integer, p_net numeric)
RETURNS numeric(19,4)
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN F_Methode_Lot_A(o.Date_Op) = 0 THEN
            round(p_net * (SELECT s.Taxe_Tva FROM F_Societe_Parametres() s) / 100, 4)
        WHEN o.F_C = 'F' THEN 0
        ELSE coalesce((SELECT sum(t.TVA) FROM F_Facture_TVA(p_f_c, p_op, p_num, NULL) t WHERE t.TTC = 0), 0)
    END::numeric(19,4)
      FROM Operation o
     WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num
$$;
GO

-- A document's amounts for journals and statements.
CREATE OR REPLACE FUNCTION F_Op_Montants(p_f_c text, p_op text, p_num integer)
RETURNS TABLE (HT numeric(19,4), TVA numeric(38,6), TTC numeric(38,6))
LANGUAGE sql STABLE AS $$
    WITH d AS (
        SELECT o.F_C,
               coalesce(CASE WHEN o.F_C = 'F' THEN o.Total_Achat ELSE o.Total_Vente END, 0) AS total,
               coalesce(o.Remise, 0) AS remise,
               coalesce(o.Taux_TVA, (SELECT s.Taxe_Tva FROM F_Societe_Parametres() s)) AS taux,
               F_Methode_Lot_A(o.Date_Op) = 1 AS lot
          FROM Operation o
         WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num
    ), v AS (
        SELECT d.*, round((d.total - d.remise) * d.taux / 100, 2) AS g, l.l, l.ttc
          FROM d
          LEFT JOIN LATERAL (SELECT sum(t.TVA) AS l, max(t.TTC) AS ttc
                               FROM F_Facture_TVA(p_f_c, p_op, p_num, NULL) t
                             HAVING count(*) > 0) l ON d.lot
    )
    SELECT (CASE WHEN v.l IS NOT NULL AND (v.F_C = 'F' OR v.ttc = 1) THEN v.total - v.l ELSE v.total END)::numeric(19,4),
           coalesce(v.l, v.g)::numeric(38,6),
           (v.total - v.remise + CASE WHEN v.l IS NULL THEN v.g
                                      WHEN v.F_C = 'F' OR v.ttc = 1 THEN 0
                                      ELSE v.l END)::numeric(38,6)
      FROM v
$$;
GO

-- Stamp duty on a payment; only cash pays it.
CREATE OR REPLACE FUNCTION F_Timbre(p_date timestamp, p_ttc numeric, p_mode text)
RETURNS numeric(19,2)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    ttc numeric := coalesce(p_ttc, 0);
    t numeric(19,2) := 0;
BEGIN
    IF p_mode IS NULL OR lower(btrim(p_mode)) <> 'espece' THEN
        RETURN t;
    END IF;
    IF p_date IS NOT NULL AND p_date < TIMESTAMP '2025-01-01' THEN
        t := round(ttc / 100, 0);
        IF t < 20 THEN
            t := 0;
        ELSIF t >= 10000 THEN
            t := 10000;
        END IF;
        RETURN t;
    END IF;
    IF ttc > 300 THEN
        t := greatest(round(ttc * CASE WHEN ttc <= 30000 THEN 1 WHEN ttc <= 100000 THEN 1.5 ELSE 2 END / 100, 0), 5);
    END IF;
    RETURN t;
END
$$;
GO

-- Empty price labels become "Prix_kk", missing margins 5 + 5 x level.
CREATE OR REPLACE FUNCTION P_Prix_Defauts()
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE Societe_Parametres s SET Libelle_Prix_01 = 'Prix_01'
     WHERE s.Libelle_Prix_01 IS NULL OR btrim(s.Libelle_Prix_01) = ''
        OR lower(btrim(s.Libelle_Prix_01)) IN ('prix_1', 'prix 1');
    UPDATE Societe_Parametres s SET Marge_Prix_01 = 10 WHERE s.Marge_Prix_01 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_02 = 'Prix_02'
     WHERE s.Libelle_Prix_02 IS NULL OR btrim(s.Libelle_Prix_02) = ''
        OR lower(btrim(s.Libelle_Prix_02)) IN ('prix_2', 'prix 2');
    UPDATE Societe_Parametres s SET Marge_Prix_02 = 15 WHERE s.Marge_Prix_02 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_03 = 'Prix_03'
     WHERE s.Libelle_Prix_03 IS NULL OR btrim(s.Libelle_Prix_03) = ''
        OR lower(btrim(s.Libelle_Prix_03)) IN ('prix_3', 'prix 3');
    UPDATE Societe_Parametres s SET Marge_Prix_03 = 20 WHERE s.Marge_Prix_03 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_04 = 'Prix_04'
     WHERE s.Libelle_Prix_04 IS NULL OR btrim(s.Libelle_Prix_04) = ''
        OR lower(btrim(s.Libelle_Prix_04)) IN ('prix_4', 'prix 4');
    UPDATE Societe_Parametres s SET Marge_Prix_04 = 25 WHERE s.Marge_Prix_04 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_05 = 'Prix_05'
     WHERE s.Libelle_Prix_05 IS NULL OR btrim(s.Libelle_Prix_05) = ''
        OR lower(btrim(s.Libelle_Prix_05)) IN ('prix_5', 'prix 5');
    UPDATE Societe_Parametres s SET Marge_Prix_05 = 30 WHERE s.Marge_Prix_05 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_06 = 'Prix_06'
     WHERE s.Libelle_Prix_06 IS NULL OR btrim(s.Libelle_Prix_06) = ''
        OR lower(btrim(s.Libelle_Prix_06)) IN ('prix_6', 'prix 6');
    UPDATE Societe_Parametres s SET Marge_Prix_06 = 35 WHERE s.Marge_Prix_06 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_07 = 'Prix_07'
     WHERE s.Libelle_Prix_07 IS NULL OR btrim(s.Libelle_Prix_07) = ''
        OR lower(btrim(s.Libelle_Prix_07)) IN ('prix_7', 'prix 7');
    UPDATE Societe_Parametres s SET Marge_Prix_07 = 40 WHERE s.Marge_Prix_07 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_08 = 'Prix_08'
     WHERE s.Libelle_Prix_08 IS NULL OR btrim(s.Libelle_Prix_08) = ''
        OR lower(btrim(s.Libelle_Prix_08)) IN ('prix_8', 'prix 8');
    UPDATE Societe_Parametres s SET Marge_Prix_08 = 45 WHERE s.Marge_Prix_08 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_09 = 'Prix_09'
     WHERE s.Libelle_Prix_09 IS NULL OR btrim(s.Libelle_Prix_09) = ''
        OR lower(btrim(s.Libelle_Prix_09)) IN ('prix_9', 'prix 9');
    UPDATE Societe_Parametres s SET Marge_Prix_09 = 50 WHERE s.Marge_Prix_09 IS NULL;
    UPDATE Societe_Parametres s SET Libelle_Prix_10 = 'Prix_10'
     WHERE s.Libelle_Prix_10 IS NULL OR btrim(s.Libelle_Prix_10) = ''
        OR lower(btrim(s.Libelle_Prix_10)) IN ('prix_10', 'prix 10');
    UPDATE Societe_Parametres s SET Marge_Prix_10 = 55 WHERE s.Marge_Prix_10 IS NULL;
END
$$;
GO

SELECT P_Prix_Defauts();
GO

-- Where the information prices of each article stand, so that a validation adds
-- its own movement instead of replaying the article's history: the replayed
-- stock and cost after the last movement in replay order (Cle_*), the sums of
-- the purchase lines, and the latest purchase invoice. A missing row means
-- "replay this article at its next change".
CREATE TABLE IF NOT EXISTS article_prix_info (
    ref citext NOT NULL CONSTRAINT pk_article_prix_info PRIMARY KEY,
    stock numeric,
    cout numeric,
    cle_date timestamp,
    cle_num integer,
    cle_fc citext,
    cle_op citext,
    qte_achats numeric NOT NULL DEFAULT 0,
    val_achats numeric NOT NULL DEFAULT 0,
    dernier_date timestamp,
    dernier_num integer,
    dernier_prix numeric(19,4),
    CONSTRAINT fk_article_prix_info_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE
);
INSERT INTO ev (tb, date_ev) VALUES ('Article_Prix_Info', clock_timestamp()) ON CONFLICT DO NOTHING;
GO

-- Purchase prices shown for information (latest, average of purchases, and the
-- weighted average replayed over the history) of the given articles, all when NULL.
-- Reads only the lines of those articles (through the index that starts with Ref).
CREATE OR REPLACE FUNCTION P_Prix_Info(p_refs citext[] DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
    cur citext;
    stock numeric := 0;
    cout numeric;
    cle record;
    c_refs citext[] := '{}';
    c_prix numeric[] := '{}';
    c_stock numeric[] := '{}';
    c_date timestamp[] := '{}';
    c_num integer[] := '{}';
    c_fc citext[] := '{}';
    c_op citext[] := '{}';
BEGIN
    -- Weighted average replayed document by document.
    FOR r IN
        SELECT l.Ref, l.F_C, l.Op, l.Num, o.Date_Op, sum(l.Qte) AS q,
               sum(l.Qte * l.Prix_Achat) / nullif(sum(l.Qte), 0) AS prix
          FROM Operation_Lig l
          JOIN Operation o ON o.F_C = l.F_C AND o.Op = l.Op AND o.Num = l.Num
         WHERE l.Op IN ('F', 'A') AND l.Stocker = 1 AND btrim(l.Ref) <> ''
           AND (p_refs IS NULL OR l.Ref = ANY (p_refs))
         GROUP BY l.Ref, l.F_C, l.Op, l.Num, o.Date_Op
         ORDER BY l.Ref, o.Date_Op, l.Num, l.F_C, l.Op
    LOOP
        IF cur IS NULL OR r.Ref <> cur THEN
            IF cur IS NOT NULL THEN
                c_refs := c_refs || cur;
                c_prix := c_prix || cout;
                c_stock := c_stock || stock;
                c_date := c_date || cle.Date_Op;
                c_num := c_num || cle.Num;
                c_fc := c_fc || cle.F_C;
                c_op := c_op || cle.Op;
            END IF;
            cur := r.Ref;
            stock := 0;
            cout := NULL;
        END IF;
        IF r.F_C = 'F' AND r.Op = 'F' AND r.q > 0 THEN
            IF stock <= 0 OR cout IS NULL THEN
                cout := round(r.prix, 4);
            ELSE
                cout := round((stock * cout + r.q * r.prix) / (stock + r.q), 4);
            END IF;
            stock := stock + r.q;
        ELSIF r.F_C = 'C' AND r.Op = 'A' THEN
            stock := stock + r.q;
        ELSE
            stock := stock - coalesce(r.q, 0);
        END IF;
        cle := r;
    END LOOP;
    IF cur IS NOT NULL THEN
        c_refs := c_refs || cur;
        c_prix := c_prix || cout;
        c_stock := c_stock || stock;
        c_date := c_date || cle.Date_Op;
        c_num := c_num || cle.Num;
        c_fc := c_fc || cle.F_C;
        c_op := c_op || cle.Op;
    END IF;

    WITH art AS (
        SELECT a.Ref FROM Article a
         WHERE btrim(a.Ref) <> '' AND (p_refs IS NULL OR a.Ref = ANY (p_refs))
    ), dernier AS (
        SELECT DISTINCT ON (l.Ref) l.Ref, l.Prix_Achat, o.Date_Op, o.Num
          FROM Operation_Lig l
          JOIN Operation o ON o.F_C = l.F_C AND o.Op = l.Op AND o.Num = l.Num
         WHERE l.F_C = 'F' AND l.Op = 'F' AND l.Stocker = 1 AND l.Ref IN (SELECT Ref FROM art)
         ORDER BY l.Ref, o.Date_Op DESC NULLS LAST, l.Num DESC, l.Prix_Achat DESC
    ), moy AS (
        SELECT l.Ref, sum(l.Qte) AS q, sum(l.Qte * l.Prix_Achat) AS val
          FROM Operation_Lig l
         WHERE l.F_C = 'F' AND l.Op = 'F' AND l.Stocker = 1 AND l.Qte > 0 AND l.Ref IN (SELECT Ref FROM art)
         GROUP BY l.Ref
    ), cmup AS (
        SELECT * FROM unnest(c_refs, c_prix, c_stock, c_date, c_num, c_fc, c_op)
                   AS c(ref, prix, stock, cle_date, cle_num, cle_fc, cle_op)
    )
    INSERT INTO article_prix_info AS s (ref, stock, cout, cle_date, cle_num, cle_fc, cle_op, qte_achats,
                                        val_achats, dernier_date, dernier_num, dernier_prix)
    SELECT art.Ref, coalesce(c.stock, 0), c.prix, c.cle_date, c.cle_num, c.cle_fc, c.cle_op,
           coalesce(m.q, 0), coalesce(m.val, 0), d.Date_Op, d.Num, d.Prix_Achat
      FROM art
      LEFT JOIN dernier d ON d.Ref = art.Ref
      LEFT JOIN moy m ON m.Ref = art.Ref
      LEFT JOIN cmup c ON c.ref = art.Ref
     ORDER BY art.Ref
        ON CONFLICT (ref) DO UPDATE
       SET stock = EXCLUDED.stock, cout = EXCLUDED.cout, cle_date = EXCLUDED.cle_date,
           cle_num = EXCLUDED.cle_num, cle_fc = EXCLUDED.cle_fc, cle_op = EXCLUDED.cle_op,
           qte_achats = EXCLUDED.qte_achats, val_achats = EXCLUDED.val_achats,
           dernier_date = EXCLUDED.dernier_date, dernier_num = EXCLUDED.dernier_num,
           dernier_prix = EXCLUDED.dernier_prix;

    PERFORM P_Prix_Info_Ecrire(p_refs);
END
$$;
GO

-- The articles' information prices from where they stand (only those that
-- change are written), for the given articles, all when NULL.
CREATE OR REPLACE FUNCTION P_Prix_Info_Ecrire(p_refs citext[])
RETURNS void
LANGUAGE sql AS $$
    UPDATE Article a
       SET Prix_Dernier = s.dernier_prix,
           Prix_Moy_Achats = CASE WHEN s.qte_achats > 0 THEN round(s.val_achats / s.qte_achats, 4) END,
           Prix_CMUP = s.cout
      FROM article_prix_info s
     WHERE a.Ref = s.ref AND (p_refs IS NULL OR s.ref = ANY (p_refs))
       AND (a.Prix_Dernier IS DISTINCT FROM s.dernier_prix
            OR a.Prix_Moy_Achats IS DISTINCT FROM CASE WHEN s.qte_achats > 0
                                                       THEN round(s.val_achats / s.qte_achats, 4) END
            OR a.Prix_CMUP IS DISTINCT FROM s.cout);
$$;
GO

-- Lines of invoices and returns that changed Stocker refresh their articles'
-- information prices. A document that enters the stock after every movement an
-- article already has (the usual F12) is added to where the article stands; any
-- other change (taking back, an older document, part of a document) replays that
-- article alone. Stocked lines whose key or quantity changed make their articles
-- replay at their next change.
CREATE OR REPLACE FUNCTION Operation_Lig_Prix_Info_F()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    refs citext[];
    suivis citext[];
BEGIN
    IF current_setting('korvel.prix_info', true) = 'validation' THEN
        RETURN NULL; -- the validation in progress keeps them itself
    END IF;
    DELETE FROM article_prix_info s
     WHERE s.ref IN (SELECT n.Ref FROM lig_nouv n
                      WHERE n.Op IN ('F', 'A') AND n.Stocker = 1
                        AND NOT EXISTS (SELECT 1 FROM lig_anc o
                                         WHERE o.F_C = n.F_C AND o.Op = n.Op AND o.Num = n.Num
                                           AND o.Num_Achat_Vente = n.Num_Achat_Vente AND o.Ref = n.Ref
                                           AND o.N_Lot = n.N_Lot AND o.Peremp = n.Peremp
                                           AND o.Prix_Achat = n.Prix_Achat AND o.Taxe_tva = n.Taxe_tva
                                           AND o.Qte IS NOT DISTINCT FROM n.Qte)
                        AND EXISTS (SELECT 1 FROM lig_anc o
                                     WHERE o.F_C = n.F_C AND o.Op = n.Op AND o.Num = n.Num
                                       AND o.Num_Achat_Vente = n.Num_Achat_Vente AND o.Ref = n.Ref
                                       AND o.N_Lot = n.N_Lot AND o.Peremp = n.Peremp
                                       AND o.Prix_Achat = n.Prix_Achat AND o.Taxe_tva = n.Taxe_tva
                                       AND o.Stocker = 1)
                     UNION
                     SELECT o.Ref FROM lig_anc o
                      WHERE o.Op IN ('F', 'A') AND o.Stocker = 1
                        AND NOT EXISTS (SELECT 1 FROM lig_nouv n
                                         WHERE o.F_C = n.F_C AND o.Op = n.Op AND o.Num = n.Num
                                           AND o.Num_Achat_Vente = n.Num_Achat_Vente AND o.Ref = n.Ref
                                           AND o.N_Lot = n.N_Lot AND o.Peremp = n.Peremp
                                           AND o.Prix_Achat = n.Prix_Achat AND o.Taxe_tva = n.Taxe_tva));

    WITH chg AS (
        SELECT n.Ref, n.F_C, n.Op, n.Num, n.Qte, n.Prix_Achat,
               CASE WHEN n.Stocker = 1 THEN 1 ELSE -1 END AS sens
          FROM lig_nouv n
          JOIN lig_anc o ON o.F_C = n.F_C AND o.Op = n.Op AND o.Num = n.Num
                        AND o.Num_Achat_Vente = n.Num_Achat_Vente AND o.Ref = n.Ref AND o.N_Lot = n.N_Lot
                        AND o.Peremp = n.Peremp AND o.Prix_Achat = n.Prix_Achat AND o.Taxe_tva = n.Taxe_tva
         WHERE n.Op IN ('F', 'A') AND n.Stocker IS DISTINCT FROM o.Stocker
           AND (n.Stocker = 1 OR o.Stocker = 1)
    ), par_ref AS (
        SELECT c.Ref, count(DISTINCT (c.F_C, c.Op, c.Num)) AS ndocs, min(c.sens) AS smin,
               min(c.F_C) AS f_c, min(c.Op) AS op, min(c.Num) AS num, count(*) AS nlig,
               sum(c.Qte) AS q, sum(c.Qte * c.Prix_Achat) AS val, max(c.Prix_Achat) AS pa_max,
               sum(c.Qte) FILTER (WHERE c.Qte > 0) AS q_pos,
               sum(c.Qte * c.Prix_Achat) FILTER (WHERE c.Qte > 0) AS val_pos
          FROM chg c
         GROUP BY c.Ref
    ), suite AS (
        -- Movements that come after everything the article holds.
        SELECT p.*, o.Date_Op, s.stock AS s_stock, s.cout AS s_cout, s.qte_achats, s.val_achats,
               s.dernier_date, s.dernier_num, s.dernier_prix,
               p.val / nullif(p.q, 0) AS prix
          FROM par_ref p
          JOIN Operation o ON o.F_C = p.f_c AND o.Op = p.op AND o.Num = p.num
          JOIN article_prix_info s ON s.ref = p.Ref
         WHERE p.ndocs = 1 AND p.smin = 1 AND o.Date_Op IS NOT NULL
           AND (s.cle_num IS NULL
                OR (s.cle_date IS NOT NULL
                    AND (o.Date_Op, o.Num, o.F_C, o.Op) > (s.cle_date, s.cle_num, s.cle_fc, s.cle_op)))
           AND (SELECT count(*) FROM Operation_Lig l
                 WHERE l.Ref = p.Ref AND l.F_C = p.f_c AND l.Op = p.op AND l.Num = p.num AND l.Stocker = 1) = p.nlig
    ), calcul AS (
        SELECT x.*, (x.f_c = 'F' AND x.op = 'F') AS achat,
               (x.f_c = 'F' AND x.op = 'F' AND x.q > 0) AS entre_cout
          FROM suite x
    ), nouveau AS (
        SELECT k.*,
               k.achat AND (k.dernier_num IS NULL OR k.dernier_date IS NULL
                            OR (k.Date_Op, k.num) > (k.dernier_date, k.dernier_num)) AS dernier
          FROM calcul k
    ), ins AS (
        UPDATE article_prix_info s
           SET dernier_prix = CASE WHEN k.dernier THEN k.pa_max ELSE k.dernier_prix END,
               dernier_date = CASE WHEN k.dernier THEN k.Date_Op ELSE k.dernier_date END,
               dernier_num = CASE WHEN k.dernier THEN k.num ELSE k.dernier_num END,
               qte_achats = k.qte_achats + CASE WHEN k.achat THEN coalesce(k.q_pos, 0) ELSE 0 END,
               val_achats = k.val_achats + CASE WHEN k.achat THEN coalesce(k.val_pos, 0) ELSE 0 END,
               cout = CASE WHEN NOT k.entre_cout THEN k.s_cout
                           WHEN k.s_stock <= 0 OR k.s_cout IS NULL THEN round(k.prix, 4)
                           ELSE round((k.s_stock * k.s_cout + k.q * k.prix) / (k.s_stock + k.q), 4) END,
               stock = CASE WHEN k.entre_cout THEN k.s_stock + k.q
                            WHEN k.f_c = 'C' AND k.op = 'A' THEN k.s_stock + k.q
                            ELSE k.s_stock - coalesce(k.q, 0) END,
               cle_date = k.Date_Op, cle_num = k.num, cle_fc = k.f_c, cle_op = k.op
          FROM nouveau k
         WHERE s.ref = k.Ref
        RETURNING s.ref
    )
    SELECT (SELECT array_agg(p.Ref ORDER BY p.Ref) FROM par_ref p WHERE p.Ref NOT IN (SELECT ref FROM ins)),
           (SELECT array_agg(ref ORDER BY ref) FROM ins)
      INTO refs, suivis;

    IF suivis IS NOT NULL THEN
        PERFORM P_Prix_Info_Ecrire(suivis);
    END IF;
    IF refs IS NOT NULL THEN
        PERFORM P_Prix_Info(refs);
    END IF;
    RETURN NULL;
END
$$;
GO

CREATE OR REPLACE TRIGGER Operation_Lig_Prix_Info
    AFTER UPDATE ON Operation_Lig
    REFERENCING OLD TABLE AS lig_anc NEW TABLE AS lig_nouv
    FOR EACH STATEMENT EXECUTE FUNCTION Operation_Lig_Prix_Info_F();
GO

-- Stocked lines written or removed by other means, and documents that change
-- date or number, make their articles replay at their next change.
CREATE OR REPLACE FUNCTION Operation_Lig_Prix_Info_Oubli_F()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        DELETE FROM article_prix_info s
         WHERE s.ref IN (SELECT n.Ref FROM lig_nouv n WHERE n.Op IN ('F', 'A') AND n.Stocker = 1);
    ELSE
        DELETE FROM article_prix_info s
         WHERE s.ref IN (SELECT o.Ref FROM lig_anc o WHERE o.Op IN ('F', 'A') AND o.Stocker = 1);
    END IF;
    RETURN NULL;
END
$$;
GO

CREATE OR REPLACE TRIGGER Operation_Lig_Prix_Info_Ajout
    AFTER INSERT ON Operation_Lig
    REFERENCING NEW TABLE AS lig_nouv
    FOR EACH STATEMENT EXECUTE FUNCTION Operation_Lig_Prix_Info_Oubli_F();
CREATE OR REPLACE TRIGGER Operation_Lig_Prix_Info_Sup
    AFTER DELETE ON Operation_Lig
    REFERENCING OLD TABLE AS lig_anc
    FOR EACH STATEMENT EXECUTE FUNCTION Operation_Lig_Prix_Info_Oubli_F();
GO

CREATE OR REPLACE FUNCTION Operation_Prix_Info_Oubli_F()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('korvel.prix_info', true) = 'validation' THEN
        RETURN NULL; -- the validation dating its document keeps them itself
    END IF;
    DELETE FROM article_prix_info s
     WHERE s.ref IN (SELECT l.Ref FROM Operation_Lig l
                      WHERE l.Stocker = 1
                        AND ((l.F_C = OLD.F_C AND l.Op = OLD.Op AND l.Num = OLD.Num)
                             OR (l.F_C = NEW.F_C AND l.Op = NEW.Op AND l.Num = NEW.Num)));
    RETURN NULL;
END
$$;
GO

CREATE OR REPLACE TRIGGER Operation_Prix_Info_Oubli
    AFTER UPDATE OF Date_Op, Num, Op, F_C ON Operation
    FOR EACH ROW
    -- A provisional number (below 0) given its own keeps the place the validation gave it.
    WHEN (OLD.Date_Op IS DISTINCT FROM NEW.Date_Op OR (OLD.Num IS DISTINCT FROM NEW.Num AND OLD.Num >= 0)
          OR OLD.Op IS DISTINCT FROM NEW.Op OR OLD.F_C IS DISTINCT FROM NEW.F_C)
    EXECUTE FUNCTION Operation_Prix_Info_Oubli_F();
GO

-- The prices of a database that never had them; where each article stands is
-- found again at its next validation, so a replay of the script leaves no row.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM Article WHERE Prix_Dernier IS NOT NULL OR Prix_CMUP IS NOT NULL) THEN
        PERFORM P_Prix_Info(NULL);
        DELETE FROM article_prix_info;
    END IF;
END $$;
GO
