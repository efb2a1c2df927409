-- Validation and taking back of a document, and the purchase price afterwards.
-- Both run inside the caller's transaction; any error undoes everything.

-- Where the information prices stand (see the price script). Also here because the
-- connection writes this file again on databases whose schema is not replayed.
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

-- Costing method given by the caller, else the company's. Unknown names are refused.
CREATE OR REPLACE FUNCTION F_Methode_Effective(p_methode text)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    m text := nullif(btrim(p_methode), '');
BEGIN
    IF m IS NULL THEN
        SELECT s.Methode_Prix_Achat INTO m FROM F_Societe_Parametres() s;
        m := coalesce(nullif(btrim(m), ''), 'Dernier Prix');
    END IF;
    CASE lower(m)
        WHEN 'dernier prix' THEN RETURN 'Dernier Prix';
        WHEN 'prix moyen' THEN RETURN 'Prix Moyen';
        WHEN 'lot' THEN RETURN 'Lot';
        ELSE
            RAISE EXCEPTION USING MESSAGE = 'Methode inconnue.', ERRCODE = 'ZK020', DETAIL = '50020';
    END CASE;
END
$$;
GO

-- Under "Lot", what each (Ref, NAV) of a sale's accepted lines really took from
-- the lots, per unit, for its lines without a chosen lot: the value of its lot
-- movements (a lot at price 0 at the article's price before the validation) less
-- the value of its lines with a chosen lot, over the same quantities.
CREATE OR REPLACE FUNCTION F_Cout_Sortie_Lot(p_f_c citext, p_op citext, p_num integer,
                                             p_refs citext[], p_avant numeric[])
RETURNS TABLE (ref citext, nav integer, prix numeric)
LANGUAGE sql STABLE AS $$
    WITH av AS (
        SELECT r.ref, r.prix FROM unnest(p_refs, p_avant) AS r(ref, prix)
    ), sortie AS (
        SELECT m.Ref, m.NAV,
               sum(m.Qte * CASE WHEN m.Prix_Achat = 0 THEN coalesce(av.prix, 0) ELSE m.Prix_Achat END) AS valeur,
               sum(m.Qte) AS q
          FROM Operation_Lig_Lot m
          LEFT JOIN av ON av.ref = m.Ref
         WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num AND m.Ref = ANY (p_refs)
         GROUP BY m.Ref, m.NAV
    ), choisi AS (
        SELECT l.Ref, l.Num_Achat_Vente AS NAV,
               sum(l.Qte * l.Prix_Achat) AS valeur, sum(l.Qte) AS q
          FROM Operation_Lig l
         WHERE l.F_C = p_f_c AND l.Op = p_op AND l.Num = p_num AND btrim(l.N_Lot) <> ''
         GROUP BY 1, 2
    )
    SELECT s.Ref, s.NAV,
           round((s.valeur - coalesce(c.valeur, 0)) / nullif(s.q - coalesce(c.q, 0), 0), 4)
      FROM sortie s
      LEFT JOIN choisi c ON c.Ref = s.Ref AND c.NAV = s.NAV
$$;
GO

-- The purchase price once the stock moved. p_refs/p_avant: the accepted
-- articles and their price just before the stock update. The cost of a sale's
-- lines under "Lot" is written by Validation with their Stocker (F_Cout_Sortie_Lot),
-- and the articles' average of their lots by its stock update.
CREATE OR REPLACE FUNCTION P_Prix_Apres_Validation(p_f_c citext, p_op citext, p_num integer, p_val integer,
                                                   p_methode text, p_refs citext[], p_avant numeric[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_refs IS NULL OR cardinality(p_refs) = 0 THEN
        RETURN;
    END IF;

    IF p_methode = 'Lot' THEN
        -- The stock update has already written each article's lots' average, from the
        -- lots as they now stand: the article rows are not read and written again.
        IF p_f_c <> 'F' THEN
            RETURN;
        END IF;
        IF p_val = 0 THEN
            -- An article left without a costed lot gets back the price this
            -- purchase replaced, unless something changed it since.
            UPDATE Article a
               SET Prix_Achat = r.Prix_Avant
              FROM unnest(p_refs, p_avant) AS v(ref, prix)
              JOIN Operation_Lig_Prix r ON r.Ref = v.ref AND r.F_C = p_f_c AND r.Op = p_op AND r.Num = p_num
             WHERE a.Ref = v.ref AND coalesce(v.prix, -1) = coalesce(r.Prix_Apres, -1)
               AND NOT EXISTS (SELECT 1 FROM Article_Lot l WHERE l.Ref = a.Ref AND l.Qte > 0 AND l.Prix_Achat > 0);
        END IF;
    ELSIF p_f_c <> 'F' THEN
        -- Prices of client documents never move under the other methods.
        RETURN;
    END IF;

    IF p_val = 1 THEN
        -- What this validation did to each price, so that taking it back can undo it.
        INSERT INTO Operation_Lig_Prix AS r (F_C, Op, Num, Ref, Prix_Avant, Prix_Apres)
        SELECT p_f_c, p_op, p_num, a.Ref, v.prix, a.Prix_Achat
          FROM unnest(p_refs, p_avant) AS v(ref, prix)
          JOIN Article a ON a.Ref = v.ref
         ORDER BY a.Ref
            ON CONFLICT (F_C, Op, Num, Ref)
            DO UPDATE SET Prix_Avant = EXCLUDED.Prix_Avant, Prix_Apres = EXCLUDED.Prix_Apres;
        RETURN;
    END IF;

    -- Taking back: when no later movement changed the price, the former price
    -- comes back exactly; under "Dernier Prix" a price changed since is left alone,
    -- and a purchase invoice with a previous invoice of the article leaves the
    -- price that invoice gave it.
    IF p_methode <> 'Lot' THEN
        UPDATE Article a
           SET Prix_Achat = CASE WHEN coalesce(v.prix, -1) = coalesce(r.Prix_Apres, -1) THEN r.Prix_Avant
                                 ELSE v.prix END
          FROM unnest(p_refs, p_avant) AS v(ref, prix)
          JOIN Operation_Lig_Prix r ON r.Ref = v.ref AND r.F_C = p_f_c AND r.Op = p_op AND r.Num = p_num
         WHERE a.Ref = v.ref
           AND (coalesce(v.prix, -1) = coalesce(r.Prix_Apres, -1) OR p_methode = 'Dernier Prix')
           AND NOT (p_methode = 'Dernier Prix' AND p_op = 'F'
                    AND EXISTS (SELECT 1 FROM Operation_Lig s
                                 WHERE s.Ref = v.ref AND s.F_C = p_f_c AND s.Op = 'F'
                                   AND s.Num <> p_num AND s.Stocker = 1));
    END IF;

    DELETE FROM Operation_Lig_Prix r
     WHERE r.F_C = p_f_c AND r.Op = p_op AND r.Num = p_num AND r.Ref = ANY (p_refs);
END
$$;
GO

-- Locks the given articles for a stock change, all of them or none of them: a
-- validation never holds some articles while it waits for another, so that the
-- workstations sharing articles do not queue behind each other's queue. A busy
-- article is waited for alone, then every article is tried again.
-- This function, Validation and Valider_Document (with everything they call and the
-- triggers they fire) read through the keys' indexes only: on a table of a few hundred
-- rows the planner would read it whole, comparing every citext key (each a lower-casing)
-- with the ones looked up, and that while the articles and the number are held.
-- The last two also keep one plan per statement and session: their statements look
-- up keys and arrays of keys, whose plans do not depend on the values, and planning
-- them again at every call (the planner's choice for statements whose values it
-- cannot weigh in advance) cost about a fifth of a validation's time. Nor are their
-- statements compiled to machine code: they read a few rows each, and a plan made on
-- a new database's first statistics can look costly enough for the compiler, which
-- then took seconds at every call.
CREATE OR REPLACE FUNCTION korvel_verrou_articles(p_refs citext[])
RETURNS void
LANGUAGE plpgsql
SET enable_seqscan = off AS $$
DECLARE
    v_refs citext[];
    v_pris citext[];
    v_attente citext;
BEGIN
    SELECT array_agg(DISTINCT r ORDER BY r) INTO v_refs FROM unnest(p_refs) AS r WHERE r IS NOT NULL;
    IF v_refs IS NULL THEN
        RETURN;
    END IF;
    LOOP
        BEGIN
            IF v_attente IS NOT NULL THEN
                PERFORM 1 FROM Article a WHERE a.Ref = v_attente FOR NO KEY UPDATE;
                IF NOT FOUND THEN
                    -- Deleted or renamed meanwhile: nothing of it is left to lock.
                    v_refs := array_remove(v_refs, v_attente);
                END IF;
            END IF;
            SELECT array_agg(x.Ref) INTO v_pris
              FROM (SELECT a.Ref FROM Article a WHERE a.Ref = ANY (v_refs)
                     ORDER BY a.Ref FOR NO KEY UPDATE SKIP LOCKED) x;
            SELECT min(r) INTO v_attente FROM unnest(v_refs) AS r WHERE r <> ALL (coalesce(v_pris, '{}'));
            IF v_attente IS NULL THEN
                RETURN;
            END IF;
            -- Gives back what this turn took.
            RAISE EXCEPTION USING ERRCODE = 'ZK099';
        EXCEPTION WHEN SQLSTATE 'ZK099' THEN
            NULL;
        END;
    END LOOP;
END
$$;
GO

-- Validates the document when it is not validated, takes it back otherwise.
-- p_methode: the costing method to apply (NULL: the company's). p_attendu: the
-- Valide the caller saw; when given and the document changed meanwhile, nothing
-- is done. Groups of lines that cannot move keep their Stocker (partial
-- acceptance); callers compare Stocker with Valide.
CREATE OR REPLACE FUNCTION Validation(p_f_c text, p_op text, p_num integer,
                                      p_methode text DEFAULT NULL, p_attendu integer DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql
SET enable_seqscan = off
SET plan_cache_mode = force_generic_plan
SET jit = off AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    v_m text;
    v_valide integer;
    v_val integer;
    v_sens integer;
    v_lignes boolean;
    v_refs citext[];
    v_navs integer[];
    v_arts citext[];
    v_avant numeric[];
    v_taux numeric;
    v_ttc_achat integer;
    v_ttc_vente integer;
    v_date timestamp;
    v_pi_refs citext[];
    v_c_refs citext[];
    v_c_navs integer[];
    v_c_prix numeric[];
    -- A provisional number (below 0) becomes the kind's next one at commit: it
    -- comes after every number already given.
    v_rang integer := CASE WHEN p_num < 0 THEN 2147483647 ELSE p_num END;
BEGIN
    IF v_fc IS NULL OR v_fc NOT IN ('F', 'C') OR v_op IS NULL OR v_op NOT IN ('F', 'A', 'C', 'P') THEN
        RAISE EXCEPTION USING MESSAGE = 'Validation_ALL : F_C/Op inconnu', ERRCODE = 'ZK001', DETAIL = '50001';
    END IF;
    v_m := F_Methode_Effective(p_methode);

    -- 1. The document row: a second validation of the same document waits here.
    -- No key changes, so lines being inserted on it elsewhere do not block this lock.
    SELECT o.Valide, o.Date_Op INTO v_valide, v_date
      FROM Operation o
     WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num
       FOR NO KEY UPDATE;
    IF NOT FOUND OR v_valide IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Validation : operation introuvable', ERRCODE = 'ZK002', DETAIL = '50002';
    END IF;
    IF p_attendu IS NOT NULL AND v_valide <> p_attendu THEN
        RETURN;
    END IF;
    v_val := CASE WHEN v_valide = 0 THEN 1 ELSE 0 END;

    IF v_val = 1 AND EXISTS (SELECT 1 FROM Operation_Lig l
                              WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num
                                AND (l.Qte IS NULL OR l.Qte <= 0)) THEN
        RAISE EXCEPTION USING MESSAGE = 'Validation refusee : quantite nulle ou negative sur une ligne.',
                              ERRCODE = 'ZK032', DETAIL = '50032';
    END IF;

    SELECT s.Taxe_Tva, s.PRIX_LOT_ACHAT_TTC, s.PRIX_LOT_TTC INTO v_taux, v_ttc_achat, v_ttc_vente
      FROM F_Societe_Parametres() s;

    IF v_op IN ('C', 'P') THEN
        -- Orders and proformas: no stock, every line flips.
        UPDATE Operation_Lig l SET Stocker = v_val
         WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num AND l.Stocker IS DISTINCT FROM v_val;
    ELSE
        v_sens := CASE WHEN (v_fc = 'F' AND v_op = 'F') OR (v_fc = 'C' AND v_op = 'A') THEN 1 ELSE -1 END;
        IF v_val = 0 THEN
            v_sens := -v_sens;
        END IF;

        -- 2. Its articles, all at once, so that validations sharing articles
        -- neither deadlock nor hold one article while waiting for another. The
        -- article's key never changes here: the lock leaves alone the key-share
        -- locks that lines being typed on other workstations hold on the same articles.
        PERFORM korvel_verrou_articles(ARRAY(SELECT DISTINCT l.Ref FROM Operation_Lig l
                                              WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num));

        -- A document created in this transaction and numbered at its end is dated
        -- now, after the last movement of each of its articles (one in the same
        -- instant is followed a millisecond later; one dated ahead by hand is not):
        -- its information prices follow on from where the articles stand instead of
        -- replaying their history, however the workstations' transactions interleave.
        IF p_num < 0 AND v_val = 1 THEN
            SELECT CASE WHEN max(s.cle_date) >= t.maintenant
                         AND max(s.cle_date) < t.maintenant + interval '1 second'
                        THEN max(s.cle_date) + interval '1 millisecond'
                        ELSE t.maintenant END
              INTO v_date
              FROM (SELECT clock_timestamp()::timestamp(3) AS maintenant) t
              LEFT JOIN article_prix_info s
                ON s.ref IN (SELECT l.Ref FROM Operation_Lig l
                              WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num)
             GROUP BY t.maintenant;
        END IF;

        -- Groups (Ref, NAV) of lines not yet in the target state, and which may move.
        WITH lig AS (
            SELECT l.*, l.Num_Achat_Vente AS nav
              FROM Operation_Lig l
             WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num AND l.Stocker = 1 - v_val
        ), grp AS (
            SELECT g.Ref, g.nav, sum(g.Qte) AS q, min(g.Qte) AS qmin,
                   sum(sum(g.Qte)) OVER (PARTITION BY g.Ref) AS qref
              FROM lig g
             GROUP BY g.Ref, g.nav
        ), lot_choisi AS (
            -- Articles whose chosen lots ask more than the lots hold.
            SELECT DISTINCT c.Ref
              FROM (SELECT g.Ref, btrim(g.N_Lot)::citext AS n, g.Peremp, g.Prix_Achat, g.Taxe_tva, sum(g.Qte) AS q
                      FROM lig g
                     WHERE btrim(g.N_Lot) <> ''
                     GROUP BY 1, 2, 3, 4, 5) c
              LEFT JOIN Article_Lot k ON k.Ref = c.Ref AND k.N_Lot = c.n AND k.Peremp = c.Peremp
                                     AND k.Prix_Achat = c.Prix_Achat AND k.Taxe_tva = c.Taxe_tva
             WHERE c.q > coalesce(k.Qte, 0)
        ), ok AS (
            SELECT g.Ref, g.nav
              FROM grp g
              LEFT JOIN Article a ON a.Ref = g.Ref
             WHERE (v_sens = 1 OR g.qref <= coalesce(a.Qte, 0))
               AND (v_val = 0 OR g.qmin >= 0)
               AND (v_val = 0 OR v_op <> 'A' OR g.q <=
                      (SELECT sum(s.Qte) FROM Operation_Lig s
                        WHERE s.F_C = v_fc AND s.Op = 'F' AND s.Num = g.nav AND s.Ref = g.Ref AND s.Stocker = 1)
                      - coalesce((SELECT sum(r.Qte) FROM Operation_Lig r
                                   WHERE r.F_C = v_fc AND r.Op = 'A' AND r.Num_Achat_Vente = g.nav
                                     AND r.Ref = g.Ref AND r.Stocker = 1), 0))
               AND (v_val = 1 OR v_op <> 'F' OR
                      coalesce((SELECT sum(r.Qte) FROM Operation_Lig r
                                 WHERE r.F_C = v_fc AND r.Op = 'A' AND r.Num_Achat_Vente = p_num
                                   AND r.Ref = g.Ref AND r.Stocker = 1), 0) = 0)
               AND (v_val = 0 OR v_sens = 1 OR g.Ref NOT IN (SELECT c.Ref FROM lot_choisi c))
               AND (v_val = 0 OR v_op <> 'A' OR NOT EXISTS (
                      SELECT 1 FROM lig x
                       WHERE x.Ref = g.Ref AND x.nav = g.nav AND btrim(x.N_Lot) <> ''
                         AND x.Qte > coalesce((SELECT sum(m.Qte) FROM Operation_Lig_Lot m
                                                WHERE m.F_C = v_fc AND m.Op = 'F' AND m.Num = g.nav
                                                  AND m.Ref = g.Ref AND m.N_Lot = btrim(x.N_Lot)::citext
                                                  AND m.Peremp = x.Peremp), 0)
                                     - coalesce((SELECT sum(m.Qte) FROM Operation_Lig_Lot m
                                                  WHERE m.F_C = v_fc AND m.Op = 'A' AND m.NAV = g.nav
                                                    AND m.Ref = g.Ref AND m.N_Lot = btrim(x.N_Lot)::citext
                                                    AND m.Peremp = x.Peremp), 0)))
        )
        SELECT array_agg(ok.Ref ORDER BY ok.Ref, ok.nav), array_agg(ok.nav ORDER BY ok.Ref, ok.nav)
          INTO v_refs, v_navs
          FROM ok;

        IF v_refs IS NOT NULL THEN
            -- 3. The lots, before the stock changes.
            PERFORM P_Lot_Mouvement(v_fc, v_op, p_num, v_val, v_sens, v_m = 'Lot', v_refs, v_navs);

            SELECT array_agg(a.Ref ORDER BY a.Ref), array_agg(a.Prix_Achat ORDER BY a.Ref)
              INTO v_arts, v_avant
              FROM Article a
             WHERE a.Ref IN (SELECT DISTINCT unnest(v_refs));

            -- 4. One update per article from its accepted lines.
            WITH x AS (
                SELECT l.Ref, sum(l.Qte) AS q, sum(l.Prix_Achat * l.Qte) AS val,
                       max(l.Prix_Achat) AS pa_max, sum(l.Qte) FILTER (WHERE l.Qte > 0) AS q_pos,
                       sum(l.Prix_Achat * l.Qte) FILTER (WHERE l.Qte > 0) AS val_pos,
                       max(l.Prix_01) AS p01, max(l.Prix_02) AS p02, max(l.Prix_03) AS p03, max(l.Prix_04) AS p04,
                       max(l.Prix_05) AS p05, max(l.Prix_06) AS p06, max(l.Prix_07) AS p07, max(l.Prix_08) AS p08,
                       max(l.Prix_09) AS p09, max(l.Prix_10) AS p10,
                       max(nullif(btrim(l.Rayon), '')) AS rayon
                  FROM Operation_Lig l
                  JOIN unnest(v_refs, v_navs) AS r(ref, nav)
                    ON l.Ref = r.ref AND l.Num_Achat_Vente = r.nav
                 WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num AND l.Stocker = 1 - v_val
                 GROUP BY l.Ref
            ), xp AS (
                SELECT x.*, p.num_prec,
                       (v_fc = 'F' AND v_op = 'F' AND (p.num_prec IS NULL OR v_rang > p.num_prec)) AS dernier,
                       (SELECT sum(s.Prix_Achat * s.Qte) / nullif(sum(s.Qte), 0)
                          FROM Operation_Lig s
                         WHERE s.F_C = v_fc AND s.Op = 'F' AND s.Num = p.num_prec
                           AND s.Ref = x.Ref AND s.Stocker = 1) AS prix_prec
                  FROM x
                  LEFT JOIN LATERAL (
                      SELECT max(s.Num) AS num_prec
                        FROM Operation_Lig s
                       WHERE v_fc = 'F' AND v_op = 'F'
                         AND s.F_C = v_fc AND s.Op = 'F' AND s.Num <> p_num AND s.Ref = x.Ref AND s.Stocker = 1
                  ) p ON true
            ), xl AS (
                -- Under "Lot" the lots have already moved: their average is the price
                -- step 5 would write, so the article row is written once.
                SELECT xp.*,
                       (SELECT round(sum(k.Qte * k.Prix_Achat) / sum(k.Qte), 4)
                          FROM Article_Lot k
                         WHERE v_m = 'Lot' AND k.Ref = xp.Ref AND k.Qte > 0 AND k.Prix_Achat > 0) AS prix_lots
                  FROM xp
            ), pi AS (
                -- Information prices: a document validated after every movement the
                -- article holds is added to where the article stands, with the same
                -- arithmetic as the replay; other articles are replayed after step 6.
                SELECT x.Ref, coalesce(s.stock, 0) AS stock, s.cout, coalesce(s.qte_achats, 0) AS qte_achats,
                       coalesce(s.val_achats, 0) AS val_achats, s.dernier_prix, s.dernier_date, s.dernier_num,
                       x.q, x.val / nullif(x.q, 0) AS prix,
                       (v_fc = 'F' AND v_op = 'F') AS achat,
                       (v_fc = 'F' AND v_op = 'F' AND x.q > 0) AS entre_cout,
                       (v_fc = 'F' AND v_op = 'F'
                        AND (s.dernier_num IS NULL OR s.dernier_date IS NULL
                             OR (v_date, v_rang) > (s.dernier_date, s.dernier_num))) AS dernier,
                       x.pa_max, x.q_pos, x.val_pos
                  FROM x
                  LEFT JOIN article_prix_info s ON s.ref = x.Ref
                 WHERE v_val = 1 AND v_date IS NOT NULL
                   -- An article without a row has never moved, or must be replayed.
                   AND (s.ref IS NOT NULL
                        OR NOT EXISTS (SELECT 1 FROM Operation_Lig h
                                        WHERE h.Ref = x.Ref AND h.Stocker = 1 AND h.Op IN ('F', 'A')))
                   AND (s.cle_num IS NULL
                        OR (s.cle_date IS NOT NULL
                            AND (v_date, v_rang, v_fc, v_op) > (s.cle_date, s.cle_num, s.cle_fc, s.cle_op)))
                   AND NOT EXISTS (SELECT 1 FROM Operation_Lig d
                                    WHERE d.F_C = v_fc AND d.Op = v_op AND d.Num = p_num
                                      AND d.Ref = x.Ref AND d.Stocker = 1)
            ), pim AS (
                INSERT INTO article_prix_info AS s (ref, stock, cout, cle_date, cle_num, cle_fc, cle_op,
                                                    qte_achats, val_achats, dernier_date, dernier_num, dernier_prix)
                SELECT k.Ref,
                       CASE WHEN k.entre_cout THEN k.stock + k.q
                            WHEN v_fc = 'C' AND v_op = 'A' THEN k.stock + k.q
                            ELSE k.stock - coalesce(k.q, 0) END,
                       CASE WHEN NOT k.entre_cout THEN k.cout
                            WHEN k.stock <= 0 OR k.cout IS NULL THEN round(k.prix, 4)
                            ELSE round((k.stock * k.cout + k.q * k.prix) / (k.stock + k.q), 4) END,
                       v_date, p_num, v_fc, v_op,
                       k.qte_achats + CASE WHEN k.achat THEN coalesce(k.q_pos, 0) ELSE 0 END,
                       k.val_achats + CASE WHEN k.achat THEN coalesce(k.val_pos, 0) ELSE 0 END,
                       CASE WHEN k.dernier THEN v_date ELSE k.dernier_date END,
                       CASE WHEN k.dernier THEN p_num ELSE k.dernier_num END,
                       CASE WHEN k.dernier THEN k.pa_max ELSE k.dernier_prix END
                  FROM pi k
                 ORDER BY k.Ref
                    ON CONFLICT (ref) DO UPDATE
                   SET stock = EXCLUDED.stock, cout = EXCLUDED.cout, cle_date = EXCLUDED.cle_date,
                       cle_num = EXCLUDED.cle_num, cle_fc = EXCLUDED.cle_fc, cle_op = EXCLUDED.cle_op,
                       qte_achats = EXCLUDED.qte_achats, val_achats = EXCLUDED.val_achats,
                       dernier_date = EXCLUDED.dernier_date, dernier_num = EXCLUDED.dernier_num,
                       dernier_prix = EXCLUDED.dernier_prix
                RETURNING s.ref, s.dernier_prix, s.cout,
                          CASE WHEN s.qte_achats > 0 THEN round(s.val_achats / s.qte_achats, 4) END AS moy
            ), maj AS (
                UPDATE Article a
               SET Qte = coalesce(a.Qte, 0) + v_sens * xp.q,
                   Prix_Achat = CASE
                       WHEN v_m = 'Dernier Prix' AND xp.dernier AND v_val = 1 THEN
                           CASE WHEN xp.q <> 0 THEN round(xp.val / xp.q, 4) ELSE a.Prix_Achat END
                       WHEN v_m = 'Dernier Prix' AND xp.dernier AND v_val = 0 THEN
                           coalesce(round(xp.prix_prec, 4), a.Prix_Achat)
                       WHEN v_m = 'Prix Moyen' AND v_fc = 'F' AND v_sens = 1
                            AND coalesce(a.Qte, 0) <= 0 AND xp.q > 0 THEN
                           round(xp.val / xp.q, 4)
                       WHEN v_m = 'Prix Moyen' AND v_fc = 'F'
                            AND coalesce(a.Qte, 0) + v_sens * xp.q > 0
                            AND a.Prix_Achat * coalesce(a.Qte, 0) + v_sens * xp.val > 0 THEN
                           round((a.Prix_Achat * coalesce(a.Qte, 0) + v_sens * xp.val)
                                 / (coalesce(a.Qte, 0) + v_sens * xp.q), 4)
                       WHEN v_m = 'Lot' THEN coalesce(xp.prix_lots, a.Prix_Achat)
                       ELSE a.Prix_Achat END,
                   Prix_01 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p01, a.Prix_01) ELSE a.Prix_01 END,
                   Prix_02 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p02, a.Prix_02) ELSE a.Prix_02 END,
                   Prix_03 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p03, a.Prix_03) ELSE a.Prix_03 END,
                   Prix_04 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p04, a.Prix_04) ELSE a.Prix_04 END,
                   Prix_05 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p05, a.Prix_05) ELSE a.Prix_05 END,
                   Prix_06 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p06, a.Prix_06) ELSE a.Prix_06 END,
                   Prix_07 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p07, a.Prix_07) ELSE a.Prix_07 END,
                   Prix_08 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p08, a.Prix_08) ELSE a.Prix_08 END,
                   Prix_09 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p09, a.Prix_09) ELSE a.Prix_09 END,
                   Prix_10 = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.p10, a.Prix_10) ELSE a.Prix_10 END,
                   Rayon = CASE WHEN xp.dernier AND v_val = 1 THEN coalesce(xp.rayon, a.Rayon) ELSE a.Rayon END,
                   Prix_Dernier = CASE WHEN pim.ref IS NULL THEN a.Prix_Dernier ELSE pim.dernier_prix END,
                   Prix_Moy_Achats = CASE WHEN pim.ref IS NULL THEN a.Prix_Moy_Achats ELSE pim.moy END,
                   Prix_CMUP = CASE WHEN pim.ref IS NULL THEN a.Prix_CMUP ELSE pim.cout END
              FROM xl AS xp
              LEFT JOIN pim ON pim.ref = xp.Ref
             WHERE a.Ref = xp.Ref
            RETURNING a.Ref, pim.ref IS NOT NULL AS suivi
            )
            SELECT array_agg(maj.Ref ORDER BY maj.Ref) FILTER (WHERE NOT maj.suivi) INTO v_pi_refs FROM maj;

            -- 5. The purchase price under the method, or its exact former value.
            PERFORM P_Prix_Apres_Validation(v_fc, v_op, p_num, v_val, v_m, v_arts, v_avant);
            IF v_m = 'Lot' AND v_val = 1 AND v_fc = 'C' AND v_op = 'F' THEN
                SELECT array_agg(k.ref), array_agg(k.nav), array_agg(k.prix)
                  INTO v_c_refs, v_c_navs, v_c_prix
                  FROM F_Cout_Sortie_Lot(v_fc, v_op, p_num, v_arts, v_avant) k
                 WHERE k.prix IS NOT NULL;
            END IF;

            -- 6. The lines that moved, and a sale line without a chosen lot its cost
            -- under "Lot", in one write. Their information prices are done here, not
            -- by the line trigger.
            PERFORM set_config('korvel.prix_info', 'validation', true);
            UPDATE Operation_Lig l
               SET Stocker = v_val,
                   Prix_Achat = CASE
                       WHEN k.prix IS NOT NULL AND btrim(l.N_Lot) = '' AND l.Prix_Achat <> k.prix
                            -- Prix_Achat belongs to the line's key: never merge two lines into one key.
                            AND NOT EXISTS (SELECT 1 FROM Operation_Lig o
                                             WHERE o.F_C = l.F_C AND o.Op = l.Op AND o.Num = l.Num
                                               AND o.Num_Achat_Vente = l.Num_Achat_Vente AND o.Ref = l.Ref
                                               AND o.N_Lot = l.N_Lot AND o.Peremp = l.Peremp
                                               AND o.Taxe_tva = l.Taxe_tva AND o.Prix_Achat <> l.Prix_Achat)
                       THEN k.prix ELSE l.Prix_Achat END
              FROM unnest(v_refs, v_navs) AS r(ref, nav)
              LEFT JOIN unnest(v_c_refs, v_c_navs, v_c_prix) AS k(ref, nav, prix)
                ON k.ref = r.ref AND k.nav = r.nav
             WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num
               AND l.Ref = r.ref AND l.Num_Achat_Vente = r.nav
               AND l.Stocker = 1 - v_val;
            PERFORM set_config('korvel.prix_info', '', true);
            IF v_pi_refs IS NOT NULL THEN
                PERFORM P_Prix_Info(v_pi_refs);
            END IF;

            -- What was ordered has arrived: its lines leave every supplier order.
            IF v_val = 1 AND v_fc = 'F' AND v_op = 'F' THEN
                PERFORM 1 FROM Operation o
                  WHERE o.F_C = 'F' AND o.Op = 'C'
                    AND o.Num IN (SELECT c.Num FROM Operation_Lig c
                                   WHERE c.F_C = 'F' AND c.Op = 'C' AND c.Ref = ANY (v_refs))
                  ORDER BY o.Num
                  FOR NO KEY UPDATE;
                DELETE FROM Operation_Lig c
                 WHERE c.F_C = 'F' AND c.Op = 'C' AND c.Ref = ANY (v_refs);
            END IF;
        END IF;

        SELECT EXISTS (SELECT 1 FROM Operation_Lig l WHERE l.F_C = v_fc AND l.Op = v_op AND l.Num = p_num)
          INTO v_lignes;
        IF v_refs IS NULL AND v_lignes THEN
            -- Nothing could move: the document keeps its state, nothing is written.
            RETURN;
        END IF;
    END IF;

    -- The date just given has been followed by the information prices already.
    PERFORM set_config('korvel.prix_info', 'validation', true);
    UPDATE Operation o
       SET Valide = v_val,
           Date_Op = v_date,
           Taux_TVA = coalesce(o.Taux_TVA, v_taux),
           Lot_TTC = CASE WHEN v_val = 0 THEN o.Lot_TTC
                          WHEN v_fc = 'F' THEN CASE WHEN coalesce(v_ttc_achat, 0) = 1 THEN 1 ELSE 0 END
                          ELSE CASE WHEN coalesce(v_ttc_vente, 1) = 1 THEN 1 ELSE 0 END END
     WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num;
    PERFORM set_config('korvel.prix_info', '', true);
END
$$;
GO

-- What a workstation runs to validate or take back a document: the validation, the
-- history row when the document's state changed, then a provisional document's
-- number as the last statement, so that its kind's lock is held from there to the
-- commit only and never while the articles are waited for. p_attendu: the Valide the
-- caller saw (NULL: the current one); no history row when p_modification is NULL.
-- p_ev_apres: the caller calls korvel_ev_publier once its transaction has committed,
-- which then stamps and notifies the tables the transaction wrote.
DROP FUNCTION IF EXISTS Valider_Document(text, text, integer, text, integer, text, text, text);
CREATE OR REPLACE FUNCTION Valider_Document(p_f_c text, p_op text, p_num integer, p_methode text DEFAULT NULL,
                                            p_attendu integer DEFAULT NULL, p_modification text DEFAULT NULL,
                                            p_utilisateur text DEFAULT NULL, p_observation text DEFAULT NULL,
                                            p_ev_apres boolean DEFAULT false)
RETURNS TABLE (num_document integer, valide_document integer)
LANGUAGE plpgsql
SET enable_seqscan = off
SET plan_cache_mode = force_generic_plan
SET jit = off AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    v_avant integer := p_attendu;
BEGIN
    IF p_ev_apres THEN
        PERFORM korvel_ev_apres_commit();
    END IF;
    IF v_avant IS NULL THEN
        SELECT o.Valide INTO v_avant FROM Operation o
         WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num
           FOR NO KEY UPDATE;
    END IF;
    PERFORM Validation(p_f_c, p_op, p_num, p_methode, p_attendu);
    SELECT o.Valide INTO valide_document FROM Operation o WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num;
    IF p_modification IS NOT NULL AND valide_document IS DISTINCT FROM v_avant THEN
        PERFORM P_Historique_Ajouter(v_fc, v_op, p_num, p_modification, p_utilisateur, p_observation);
    END IF;
    num_document := Numeroter_Operation(v_fc, v_op, p_num);
    RETURN NEXT;
END
$$;
GO

DROP FUNCTION IF EXISTS Validation_CA;
DROP FUNCTION IF EXISTS Validation_CC;
DROP FUNCTION IF EXISTS Validation_CF;
DROP FUNCTION IF EXISTS Validation_FA;
DROP FUNCTION IF EXISTS Validation_FC;
DROP FUNCTION IF EXISTS Validation_FF;
GO
