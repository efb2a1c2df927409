-- Stock by lot: reconciliation of lots with the article's stock, the guards
-- against negative stock, and the lot movements of a validation.
-- Every function runs inside the caller's transaction.

-- Brings the lots of the given articles (all articles when NULL) back in step
-- with Article.Qte: a decrease empties the nearest expiries first, whatever is
-- left goes to the no-lot row ("_", 3000-01-01, 0, 0).
CREATE OR REPLACE FUNCTION P_Lot_Reconcilier(p_refs citext[] DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    refs citext[] := p_refs;
BEGIN
    IF refs IS NULL THEN
        SELECT array_agg(a.Ref) INTO refs FROM Article a;
    END IF;
    IF refs IS NULL OR cardinality(refs) = 0 THEN
        RETURN;
    END IF;
    -- Only the articles whose lots are out of step (a validation moves its lots
    -- before the stock, so usually none): one read instead of three writes.
    SELECT array_agg(a.Ref) INTO refs
      FROM Article a
      LEFT JOIN LATERAL (SELECT sum(coalesce(l.Qte, 0)) AS total, bool_or(coalesce(l.Qte, 0) = 0) AS zero
                           FROM Article_Lot l WHERE l.Ref = a.Ref) s ON true
     WHERE a.Ref = ANY (refs)
       AND (coalesce(a.Qte, 0) <> coalesce(s.total, 0) OR coalesce(s.zero, false));
    IF refs IS NULL THEN
        RETURN;
    END IF;
    -- Decreases: consume lots in expiry order.
    WITH ecart AS (
        SELECT a.Ref, coalesce(a.Qte, 0) - coalesce(s.total, 0) AS e
          FROM Article a
          LEFT JOIN (SELECT l.Ref, sum(coalesce(l.Qte, 0)) AS total
                       FROM Article_Lot l
                      WHERE l.Ref = ANY (refs)
                      GROUP BY l.Ref) s ON s.Ref = a.Ref
         WHERE a.Ref = ANY (refs)
    ), cumul AS (
        SELECT l.Ref, l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva, l.Qte, -e.e AS amount,
               sum(l.Qte) OVER (PARTITION BY l.Ref
                                ORDER BY l.Peremp, l.N_Lot, l.Prix_Achat, l.Taxe_tva
                                ROWS UNBOUNDED PRECEDING) AS c
          FROM Article_Lot l
          JOIN ecart e ON e.Ref = l.Ref AND e.e < 0
         WHERE l.Qte > 0
    )
    UPDATE Article_Lot l
       SET Qte = CASE WHEN k.c <= k.amount THEN 0 ELSE k.c - k.amount END,
           Date_EV = clock_timestamp()
      FROM cumul k
     WHERE k.c - k.Qte < k.amount
       AND l.Ref = k.Ref AND l.N_Lot = k.N_Lot AND l.Peremp = k.Peremp
       AND l.Prix_Achat = k.Prix_Achat AND l.Taxe_tva = k.Taxe_tva;

    -- What still differs goes to the no-lot row.
    INSERT INTO Article_Lot AS l (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
    SELECT d.Ref, '_', DATE '3000-01-01', 0, 0, d.e
      FROM (SELECT a.Ref, coalesce(a.Qte, 0)
                   - coalesce((SELECT sum(coalesce(x.Qte, 0)) FROM Article_Lot x WHERE x.Ref = a.Ref), 0) AS e
              FROM Article a
             WHERE a.Ref = ANY (refs)) d
     WHERE d.e <> 0
     ORDER BY d.Ref
        ON CONFLICT (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva)
        DO UPDATE SET Qte = coalesce(l.Qte, 0) + EXCLUDED.Qte, Date_EV = clock_timestamp();

    DELETE FROM Article_Lot l
     WHERE l.Ref = ANY (refs)
       AND coalesce(l.Qte, 0) = 0;
END
$$;
GO

-- Last guard on the article's stock: it may rise while negative (old data),
-- never fall below zero. A BEFORE trigger, so that it runs ahead of the lot
-- reconciliation and the refusal names the article, not one of its lots.
CREATE OR REPLACE FUNCTION Article_Stock_Positif_F()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.Qte < 0 AND (TG_OP = 'INSERT' OR NEW.Qte < coalesce(OLD.Qte, 0)) THEN
        RAISE EXCEPTION USING
            MESSAGE = 'Stock insuffisant, stock negatif refuse : ' || NEW.Ref,
            ERRCODE = 'ZK030', DETAIL = '50030';
    END IF;
    RETURN NEW;
END
$$;
GO

CREATE OR REPLACE TRIGGER Article_Stock_Positif
    BEFORE INSERT OR UPDATE OF Qte ON Article
    FOR EACH ROW EXECUTE FUNCTION Article_Stock_Positif_F();
GO

-- Lots follow the article: once per statement, over the articles whose stock
-- was written (every inserted article, every updated one whose Qte changed).
CREATE OR REPLACE FUNCTION Article_Lot_Sync_F()
RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    refs citext[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(n.Ref) INTO refs FROM art_nouv n;
    ELSE
        SELECT array_agg(n.Ref) INTO refs
          FROM art_nouv n JOIN art_anc o ON o.Ref = n.Ref
         WHERE n.Qte IS DISTINCT FROM o.Qte;
    END IF;
    IF refs IS NOT NULL THEN
        PERFORM P_Lot_Reconcilier(refs);
    END IF;
    RETURN NULL;
END
$$;
GO

CREATE OR REPLACE TRIGGER Article_Lot_Sync
    AFTER UPDATE ON Article
    REFERENCING OLD TABLE AS art_anc NEW TABLE AS art_nouv
    FOR EACH STATEMENT EXECUTE FUNCTION Article_Lot_Sync_F();
CREATE OR REPLACE TRIGGER Article_Lot_Sync_Creation
    AFTER INSERT ON Article
    REFERENCING NEW TABLE AS art_nouv
    FOR EACH STATEMENT EXECUTE FUNCTION Article_Lot_Sync_F();
GO

CREATE OR REPLACE FUNCTION Article_Lot_Stock_Positif_F()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.Qte < 0 AND (TG_OP = 'INSERT' OR NEW.Qte < coalesce(OLD.Qte, 0)) THEN
        IF coalesce((SELECT a.Qte FROM Article a WHERE a.Ref = NEW.Ref), 0) >= 0 THEN
            RAISE EXCEPTION USING
                MESSAGE = 'Stock du lot insuffisant, stock negatif refuse : ' || NEW.Ref,
                ERRCODE = 'ZK031', DETAIL = '50031';
        END IF;
    END IF;
    RETURN NEW;
END
$$;
GO

CREATE OR REPLACE TRIGGER Article_Lot_Stock_Positif
    BEFORE INSERT OR UPDATE OF Qte ON Article_Lot
    FOR EACH ROW EXECUTE FUNCTION Article_Lot_Stock_Positif_F();
GO

-- "0.##" as the refusal texts show quantities.
CREATE OR REPLACE FUNCTION F_Qte_Texte(p numeric)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT rtrim(rtrim(to_char(round(coalesce(p, 0), 2), 'FM999999999999990.00'), '0'), '.')
$$;
GO

-- The lot side of a validation. p_refs/p_navs are the accepted (Ref, NAV)
-- groups; p_val 1 validates, 0 takes back; p_sens is the stock direction of
-- this call; p_lot is true under the costing method "Lot". Runs before the
-- article's stock changes, so that the reconciliation finds the lots in step.
CREATE OR REPLACE FUNCTION P_Lot_Mouvement(p_f_c citext, p_op citext, p_num integer, p_val integer,
                                           p_sens integer, p_lot boolean, p_refs citext[], p_navs integer[])
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    g record;
    k record;
    reste numeric;
    pris numeric;
    libres citext[];
BEGIN
    IF p_refs IS NULL OR cardinality(p_refs) = 0 THEN
        RETURN;
    END IF;

    -- Lots of these articles, in key order (the articles are already locked).
    PERFORM 1 FROM Article_Lot l
      WHERE l.Ref = ANY (p_refs)
      ORDER BY l.Ref, l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva
      FOR UPDATE;

    IF p_val = 0 THEN
        -- Taking back: undo exactly the recorded movements, summed per lot.
        IF p_sens = -1 AND p_lot THEN
            SELECT t.Ref, t.N_Lot, t.Peremp, t.Q, coalesce(l.Qte, 0) AS stock INTO k
              FROM (SELECT m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva, sum(m.Qte) AS Q
                      FROM Operation_Lig_Lot m
                      JOIN unnest(p_refs, p_navs) AS r(ref, nav) ON m.Ref = r.ref AND m.NAV = r.nav
                     WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num
                     GROUP BY m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva) t
              LEFT JOIN Article_Lot l ON l.Ref = t.Ref AND l.N_Lot = t.N_Lot AND l.Peremp = t.Peremp
                                     AND l.Prix_Achat = t.Prix_Achat AND l.Taxe_tva = t.Taxe_tva
             WHERE coalesce(l.Qte, 0) < t.Q
             ORDER BY t.Ref, t.Peremp, t.N_Lot
             LIMIT 1;
            IF FOUND THEN
                RAISE EXCEPTION USING
                    MESSAGE = 'Dévalidation refusée : le lot ' || k.N_Lot || ' (péremption '
                              || to_char(k.Peremp, 'DD/MM/YYYY') || ') de l''article ' || k.Ref
                              || ' n''a plus que ' || F_Qte_Texte(k.stock) || ' en stock ; l''opération en a mis '
                              || F_Qte_Texte(k.Q) || '. Ce lot a déjà été vendu ou utilisé : dévalidez d''abord ces sorties.',
                    ERRCODE = 'ZK033', DETAIL = '50033';
            END IF;
        END IF;

        WITH t AS (
            SELECT m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva, sum(m.Qte) AS Q
              FROM Operation_Lig_Lot m
              JOIN unnest(p_refs, p_navs) AS r(ref, nav) ON m.Ref = r.ref AND m.NAV = r.nav
             WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num
             GROUP BY m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva
        ), maj AS (
            UPDATE Article_Lot l
               SET Qte = greatest(coalesce(l.Qte, 0) + p_sens * t.Q, 0), Date_EV = clock_timestamp()
              FROM t
             WHERE l.Ref = t.Ref AND l.N_Lot = t.N_Lot AND l.Peremp = t.Peremp
               AND l.Prix_Achat = t.Prix_Achat AND l.Taxe_tva = t.Taxe_tva
            RETURNING l.Ref, l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva
        )
        -- Goods that come back return to their exact lots, recreated if emptied.
        INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
        SELECT t.Ref, t.N_Lot, t.Peremp, t.Prix_Achat, t.Taxe_tva, t.Q
          FROM t
         WHERE p_sens = 1 AND t.Q > 0
           AND NOT EXISTS (SELECT 1 FROM maj
                            WHERE maj.Ref = t.Ref AND maj.N_Lot = t.N_Lot AND maj.Peremp = t.Peremp
                              AND maj.Prix_Achat = t.Prix_Achat AND maj.Taxe_tva = t.Taxe_tva)
         ORDER BY 1, 2, 3, 4, 5;

        -- Only the lots this document moved are cleaned up.
        DELETE FROM Article_Lot l
         USING Operation_Lig_Lot m, unnest(p_refs, p_navs) AS r(ref, nav)
         WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num AND m.Ref = r.ref AND m.NAV = r.nav
           AND l.Ref = m.Ref AND l.N_Lot = m.N_Lot AND l.Peremp = m.Peremp
           AND l.Prix_Achat = m.Prix_Achat AND l.Taxe_tva = m.Taxe_tva
           AND coalesce(l.Qte, 0) <= 0;

        DELETE FROM Operation_Lig_Lot m
         USING unnest(p_refs, p_navs) AS r(ref, nav)
         WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num
           AND m.Ref = r.ref AND m.NAV = r.nav;
        RETURN;
    END IF;

    IF p_sens = 1 THEN
        -- Goods come in (purchase invoice, client return).
        INSERT INTO Operation_Lig_Lot AS m (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
        SELECT p_f_c, p_op, p_num, x.Ref, x.NAV, x.lot, x.pe,
               CASE WHEN x.lot = '_' AND x.pe = DATE '3000-01-01' AND NOT p_lot THEN 0
                    WHEN p_op = 'F' THEN x.Prix_Achat
                    WHEN x.lot <> '_' THEN x.Prix_Achat
                    ELSE 0 END,
               CASE WHEN x.lot = '_' AND p_op = 'A' THEN 0 ELSE x.Taxe_tva END,
               sum(x.Qte)
          FROM (SELECT l.Ref, l.Num_Achat_Vente AS NAV,
                       coalesce(nullif(btrim(l.N_Lot), ''), '_')::citext AS lot,
                       coalesce(l.Peremp, DATE '3000-01-01') AS pe,
                       coalesce(l.Prix_Achat, 0) AS Prix_Achat, coalesce(l.Taxe_tva, 0) AS Taxe_tva, l.Qte
                  FROM Operation_Lig l
                  JOIN unnest(p_refs, p_navs) AS r(ref, nav)
                    ON l.Ref = r.ref AND l.Num_Achat_Vente = r.nav
                 WHERE l.F_C = p_f_c AND l.Op = p_op AND l.Num = p_num AND l.Stocker = 0) x
         GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9
         ORDER BY 4, 5, 6, 7, 8, 9
            ON CONFLICT (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva)
            DO UPDATE SET Qte = m.Qte + EXCLUDED.Qte;

        INSERT INTO Article_Lot AS a (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
        SELECT m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva, sum(m.Qte)
          FROM Operation_Lig_Lot m
          JOIN unnest(p_refs, p_navs) AS r(ref, nav) ON m.Ref = r.ref AND m.NAV = r.nav
         WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num
         GROUP BY m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva
         ORDER BY 1, 2, 3, 4, 5
            ON CONFLICT (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva)
            DO UPDATE SET Qte = coalesce(a.Qte, 0) + EXCLUDED.Qte, Date_EV = clock_timestamp();

        IF p_op = 'F' THEN
            -- The lots of a purchase take the sale prices written on its lines.
            UPDATE Article_Lot a
               SET Prix_01 = coalesce(p.P01, a.Prix_01), Prix_02 = coalesce(p.P02, a.Prix_02),
                   Prix_03 = coalesce(p.P03, a.Prix_03), Prix_04 = coalesce(p.P04, a.Prix_04),
                   Prix_05 = coalesce(p.P05, a.Prix_05), Prix_06 = coalesce(p.P06, a.Prix_06),
                   Prix_07 = coalesce(p.P07, a.Prix_07), Prix_08 = coalesce(p.P08, a.Prix_08),
                   Prix_09 = coalesce(p.P09, a.Prix_09), Prix_10 = coalesce(p.P10, a.Prix_10)
              FROM (SELECT m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva,
                           max(l.Prix_01) P01, max(l.Prix_02) P02, max(l.Prix_03) P03, max(l.Prix_04) P04,
                           max(l.Prix_05) P05, max(l.Prix_06) P06, max(l.Prix_07) P07, max(l.Prix_08) P08,
                           max(l.Prix_09) P09, max(l.Prix_10) P10
                      FROM Operation_Lig_Lot m
                      JOIN unnest(p_refs, p_navs) AS r(ref, nav) ON m.Ref = r.ref AND m.NAV = r.nav
                      JOIN Operation_Lig l
                        ON l.F_C = m.F_C AND l.Op = m.Op AND l.Num = m.Num AND l.Ref = m.Ref
                       AND l.Num_Achat_Vente = m.NAV
                       AND coalesce(nullif(btrim(l.N_Lot), ''), '_')::citext = m.N_Lot
                       AND coalesce(l.Peremp, DATE '3000-01-01') = m.Peremp
                       AND (l.Prix_Achat = m.Prix_Achat OR m.Prix_Achat = 0)
                       AND l.Stocker = 0
                     WHERE m.F_C = p_f_c AND m.Op = p_op AND m.Num = p_num
                     GROUP BY m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva) p
             WHERE a.Ref = p.Ref AND a.N_Lot = p.N_Lot AND a.Peremp = p.Peremp
               AND a.Prix_Achat = p.Prix_Achat AND a.Taxe_tva = p.Taxe_tva;
        END IF;
        RETURN;
    END IF;

    -- Goods leave (sale invoice, supplier return): chosen lots first, then
    -- first expiry first. Articles with no chosen lot on this document take
    -- their lots in one statement: the groups' running demand is laid over the
    -- lots' running stock in expiry order, and each overlap is what a group
    -- takes from a lot.
    SELECT array_agg(x.Ref) INTO libres
      FROM (SELECT l.Ref
              FROM Operation_Lig l
              JOIN unnest(p_refs, p_navs) AS r(ref, nav) ON l.Ref = r.ref AND l.Num_Achat_Vente = r.nav
             WHERE l.F_C = p_f_c AND l.Op = p_op AND l.Num = p_num AND l.Stocker = 0
             GROUP BY l.Ref
            HAVING bool_and(btrim(l.N_Lot) = '')) x;

    IF libres IS NOT NULL THEN
        WITH dem AS (
            SELECT gr.Ref, gr.nav, gr.q, sum(gr.q) OVER (PARTITION BY gr.Ref ORDER BY gr.nav) AS d
              FROM (SELECT l.Ref, l.Num_Achat_Vente AS nav, sum(l.Qte) AS q
                      FROM Operation_Lig l
                      JOIN unnest(p_refs, p_navs) AS r(ref, nav) ON l.Ref = r.ref AND l.Num_Achat_Vente = r.nav
                     WHERE l.F_C = p_f_c AND l.Op = p_op AND l.Num = p_num AND l.Stocker = 0
                       AND l.Ref = ANY (libres)
                     GROUP BY 1, 2) gr
        ), stock AS (
            SELECT a.Ref, a.N_Lot, a.Peremp, a.Prix_Achat, a.Taxe_tva, a.Qte,
                   sum(a.Qte) OVER (PARTITION BY a.Ref ORDER BY a.Peremp, a.N_Lot, a.Prix_Achat, a.Taxe_tva
                                    ROWS UNBOUNDED PRECEDING) AS c
              FROM Article_Lot a
             WHERE a.Ref = ANY (libres) AND a.Qte > 0
        ), part AS (
            SELECT d.Ref, d.nav, lt.N_Lot, lt.Peremp, lt.Prix_Achat, lt.Taxe_tva,
                   least(d.d, lt.c) - greatest(d.d - d.q, lt.c - lt.Qte) AS qpris
              FROM dem d
              JOIN stock lt ON lt.Ref = d.Ref
             WHERE least(d.d, lt.c) > greatest(d.d - d.q, lt.c - lt.Qte)
        ), mvt AS (
            INSERT INTO Operation_Lig_Lot AS m (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
            SELECT p_f_c, p_op, p_num, t.Ref, t.nav, t.N_Lot, t.Peremp, t.Prix_Achat, t.Taxe_tva, t.qpris
              FROM part t
             ORDER BY 4, 5, 6, 7, 8, 9
                ON CONFLICT (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva)
                DO UPDATE SET Qte = m.Qte + EXCLUDED.Qte
        )
        UPDATE Article_Lot a
           SET Qte = a.Qte - t.qpris, Date_EV = clock_timestamp()
          FROM (SELECT Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, sum(qpris) AS qpris
                  FROM part GROUP BY 1, 2, 3, 4, 5) t
         WHERE a.Ref = t.Ref AND a.N_Lot = t.N_Lot AND a.Peremp = t.Peremp
           AND a.Prix_Achat = t.Prix_Achat AND a.Taxe_tva = t.Taxe_tva;
    END IF;

    FOR g IN
        SELECT s.* FROM (
            SELECT l.Ref, l.Num_Achat_Vente AS NAV, coalesce(btrim(l.N_Lot), '')::citext AS lot,
                   l.Peremp, coalesce(l.Taxe_tva, 0) AS tva, coalesce(l.Prix_Achat, 0) AS pa, sum(l.Qte) AS Q
              FROM Operation_Lig l
              JOIN unnest(p_refs, p_navs) AS r(ref, nav)
                ON l.Ref = r.ref AND l.Num_Achat_Vente = r.nav
             WHERE l.F_C = p_f_c AND l.Op = p_op AND l.Num = p_num AND l.Stocker = 0
               AND (libres IS NULL OR l.Ref <> ALL (libres))
             GROUP BY 1, 2, 3, 4, 5, 6) s
         ORDER BY s.Ref, s.NAV, (s.lot = ''), s.lot, s.Peremp, s.tva, s.pa
    LOOP
        reste := g.Q;
        FOR k IN
            SELECT a.N_Lot, a.Peremp, a.Prix_Achat, a.Taxe_tva, a.Qte
              FROM Article_Lot a
             WHERE a.Ref = g.Ref AND a.Qte > 0
               AND (g.lot = '' OR (a.N_Lot = g.lot AND a.Peremp = g.Peremp AND a.Taxe_tva = g.tva))
             ORDER BY CASE WHEN g.lot <> '' AND a.Prix_Achat = g.pa THEN 0 ELSE 1 END,
                      a.Peremp, a.N_Lot, a.Prix_Achat, a.Taxe_tva
        LOOP
            EXIT WHEN reste <= 0;
            pris := least(k.Qte, reste);
            reste := reste - pris;
            UPDATE Article_Lot a
               SET Qte = a.Qte - pris, Date_EV = clock_timestamp()
             WHERE a.Ref = g.Ref AND a.N_Lot = k.N_Lot AND a.Peremp = k.Peremp
               AND a.Prix_Achat = k.Prix_Achat AND a.Taxe_tva = k.Taxe_tva;
            INSERT INTO Operation_Lig_Lot AS m (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
            VALUES (p_f_c, p_op, p_num, g.Ref, g.NAV, k.N_Lot, k.Peremp, k.Prix_Achat, k.Taxe_tva, pris)
                ON CONFLICT (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva)
                DO UPDATE SET Qte = m.Qte + EXCLUDED.Qte;
        END LOOP;
    END LOOP;

    DELETE FROM Article_Lot a
     WHERE a.Ref = ANY (p_refs) AND coalesce(a.Qte, 0) = 0;
END
$$;
GO

-- Existing stock without lots lands in the no-lot row; a no-op once in step.
SELECT P_Lot_Reconcilier(NULL);
GO
