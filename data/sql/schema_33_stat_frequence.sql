-- The client order lines (any state) summed per article, for the sales frequency's
-- ordered quantity: n lines and their quantity. Kept by the lines' triggers (once per
-- statement) as rows of differences: a write adds one row per article it changes and
-- folds into it the article's earlier rows that no other transaction holds at that
-- moment (SKIP LOCKED). A writer therefore never waits for another on this table, so
-- that workstations writing orders on the same articles neither queue nor deadlock
-- here; an article keeps about one row per writer that met it at once. The figure of
-- an article is the sum of its rows. No primary key: its text column would get the key
-- guard's row trigger.
CREATE TABLE IF NOT EXISTS stat_commandes (
    ref citext NOT NULL,
    n integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Commandes', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE INDEX IF NOT EXISTS ix_stat_commandes_ref ON stat_commandes (ref);
GO
-- Adds the differences given (one entry per line, k = 1 added, -1 taken away) and
-- folds the articles' free rows into the new ones. Differences that cancel out write
-- nothing. PL/pgSQL, so that a session plans the statement once.
CREATE OR REPLACE FUNCTION stat_commandes_ajouter(p_refs citext[], p_k integer[], p_qte numeric[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    WITH d AS (
        SELECT x.ref, sum(x.k) AS n, coalesce(sum(x.k * x.qte), 0) AS qte
          FROM unnest(p_refs, p_k, p_qte) AS x(ref, k, qte)
         GROUP BY x.ref
    ), m AS (
        SELECT * FROM d WHERE n <> 0 OR qte <> 0
    ), anciens AS (
        DELETE FROM stat_commandes s
         WHERE s.ctid = ANY (ARRAY(SELECT t.ctid FROM stat_commandes t
                                    WHERE t.ref IN (SELECT m.ref FROM m)
                                      FOR UPDATE SKIP LOCKED))
        RETURNING s.ref, s.n, s.qte
    )
    INSERT INTO stat_commandes (ref, n, qte)
    SELECT min(x.ref), sum(x.n), sum(x.qte)
      FROM (SELECT m.ref, m.n, m.qte FROM m UNION ALL SELECT a.ref, a.n, a.qte FROM anciens a) x
     GROUP BY lower(x.ref::text)
    HAVING sum(x.n) <> 0 OR sum(x.qte) <> 0;
END
$$;
GO
-- The order lines of one statement: only their article, quantity and kind count, so
-- the lines' own rows say it all (a document that changes kind moves its lines by the
-- key's cascade, seen here as an update).
CREATE OR REPLACE FUNCTION stat_commandes_lignes() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_refs citext[];
    v_k integer[];
    v_qte numeric[];
BEGIN
    -- Lines following their header to its new number: nothing counted changes.
    IF TG_OP = 'UPDATE' AND current_setting('korvel.numerotation', true) = 'suivre' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(l.ref), array_agg(1), array_agg(l.qte) INTO v_refs, v_k, v_qte
          FROM nouveau l WHERE l.f_c = 'C' AND l.op = 'C';
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(l.ref), array_agg(-1), array_agg(l.qte) INTO v_refs, v_k, v_qte
          FROM ancien l WHERE l.f_c = 'C' AND l.op = 'C';
    ELSE
        SELECT array_agg(x.ref), array_agg(x.k), array_agg(x.qte) INTO v_refs, v_k, v_qte
          FROM (SELECT l.ref, -1 AS k, l.qte FROM ancien l WHERE l.f_c = 'C' AND l.op = 'C'
                UNION ALL
                SELECT l.ref, 1, l.qte FROM nouveau l WHERE l.f_c = 'C' AND l.op = 'C') x;
    END IF;
    IF v_refs IS NOT NULL THEN
        PERFORM stat_commandes_ajouter(v_refs, v_k, v_qte);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_commandes_lignes_ins AFTER INSERT ON operation_lig
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_commandes_lignes();
GO
CREATE OR REPLACE TRIGGER stat_commandes_lignes_sup AFTER DELETE ON operation_lig
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_commandes_lignes();
GO
CREATE OR REPLACE TRIGGER stat_commandes_lignes_maj AFTER UPDATE ON operation_lig
    REFERENCING OLD TABLE AS ancien NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_commandes_lignes();
GO
-- Everything again from the lines, one row per article, after writes made with the
-- triggers off or to check the sums. Writers wait meanwhile.
CREATE OR REPLACE FUNCTION stat_commandes_recalculer() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE operation_lig IN SHARE MODE;
    LOCK TABLE stat_commandes IN EXCLUSIVE MODE;
    DELETE FROM stat_commandes;
    INSERT INTO stat_commandes (ref, n, qte)
    SELECT min(l.ref), count(*), coalesce(sum(l.qte), 0)
      FROM operation_lig l
     WHERE l.f_c = 'C' AND l.op = 'C'
     GROUP BY lower(l.ref::text);
END $$;
GO
-- A database that had its orders before this table gets their sums once.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stat_commandes)
       AND EXISTS (SELECT 1 FROM operation_lig l WHERE l.f_c = 'C' AND l.op = 'C') THEN
        PERFORM stat_commandes_recalculer();
    END IF;
END $$;
GO
-- The distinct document instants (every side, kind and state), for the sales
-- frequency's number of days: per instant the documents dated then (n; a row at 0 is
-- no instant any more), and per month the instants that have documents, as rows of
-- differences folded like the ordered quantities'. An instant's row is taken by every
-- writer of a document at that instant (rare but for documents typed in one batch), so
-- that whether the instant comes or goes is decided by one transaction at a time; the
-- months' rows are never waited for.
CREATE TABLE IF NOT EXISTS stat_instants (
    date_op timestamp NOT NULL,
    n integer NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Instants', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_instants ON stat_instants (date_op);
GO
CREATE TABLE IF NOT EXISTS stat_instants_mois (
    mois date NOT NULL,
    jours integer NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Instants_Mois', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE INDEX IF NOT EXISTS ix_stat_instants_mois ON stat_instants_mois (mois);
GO
-- Adds k documents at each instant given (several entries of one instant add up), in
-- the instants' order; the months gain the instants that had none and lose those left
-- with none.
CREATE OR REPLACE FUNCTION stat_instants_ajouter(p_dates timestamp[], p_k integer[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    WITH d AS (
        SELECT x.d, sum(x.k)::integer AS k
          FROM unnest(p_dates, p_k) AS x(d, k)
         WHERE x.d IS NOT NULL
         GROUP BY x.d
        HAVING sum(x.k) <> 0
    ), i AS (
        INSERT INTO stat_instants AS s (date_op, n)
        SELECT d.d, d.k FROM d ORDER BY d.d
            ON CONFLICT (date_op) DO UPDATE SET n = s.n + EXCLUDED.n
        RETURNING s.date_op, s.n
    ), m AS (
        SELECT date_trunc('month', i.date_op)::date AS mois,
               sum(CASE WHEN i.n > 0 AND i.n - d.k <= 0 THEN 1
                        WHEN i.n <= 0 AND i.n - d.k > 0 THEN -1 ELSE 0 END)::integer AS jours
          FROM i JOIN d ON d.d = i.date_op
         GROUP BY 1
    ), anciens AS (
        DELETE FROM stat_instants_mois s
         WHERE s.ctid = ANY (ARRAY(SELECT t.ctid FROM stat_instants_mois t
                                    WHERE t.mois IN (SELECT m.mois FROM m WHERE m.jours <> 0)
                                      FOR UPDATE SKIP LOCKED))
        RETURNING s.mois, s.jours
    )
    INSERT INTO stat_instants_mois (mois, jours)
    SELECT x.mois, sum(x.jours)
      FROM (SELECT m.mois, m.jours FROM m WHERE m.jours <> 0 UNION ALL SELECT a.mois, a.jours FROM anciens a) x
     GROUP BY x.mois
    HAVING sum(x.jours) <> 0;
END
$$;
GO
-- A header counts once it has its number: a provisional one (a negative number, only
-- inside the transaction that creates it, numbered at its end) is taken when it is
-- numbered, after its validation has locked its articles, so that no writer waits for
-- an instant while it still has articles to lock (two validations would deadlock).
CREATE OR REPLACE FUNCTION stat_instants_operation() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_dates timestamp[];
    v_k integer[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(o.date_op), array_agg(1) INTO v_dates, v_k
          FROM nouveau o WHERE o.date_op IS NOT NULL AND o.num >= 0;
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(o.date_op), array_agg(-1) INTO v_dates, v_k
          FROM ancien o WHERE o.date_op IS NOT NULL AND o.num >= 0;
    ELSE
        v_dates := '{}';
        v_k := '{}';
        IF OLD.num >= 0 THEN
            v_dates := v_dates || OLD.date_op;
            v_k := v_k || -1;
        END IF;
        IF NEW.num >= 0 THEN
            v_dates := v_dates || NEW.date_op;
            v_k := v_k || 1;
        END IF;
    END IF;
    IF v_dates IS NOT NULL THEN
        PERFORM stat_instants_ajouter(v_dates, v_k);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_instants_operation_ins AFTER INSERT ON operation
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_instants_operation();
GO
CREATE OR REPLACE TRIGGER stat_instants_operation_sup AFTER DELETE ON operation
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_instants_operation();
GO
-- A document moved to another instant, or given its number: per row.
CREATE OR REPLACE TRIGGER stat_instants_operation_maj AFTER UPDATE ON operation
    FOR EACH ROW WHEN (OLD.date_op IS DISTINCT FROM NEW.date_op OR (OLD.num < 0) <> (NEW.num < 0))
    EXECUTE FUNCTION stat_instants_operation();
GO
-- Everything again from the documents, after writes made with the triggers off or to
-- check the counts. Writers wait meanwhile.
CREATE OR REPLACE FUNCTION stat_instants_recalculer() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE operation IN SHARE MODE;
    LOCK TABLE stat_instants, stat_instants_mois IN EXCLUSIVE MODE;
    DELETE FROM stat_instants;
    DELETE FROM stat_instants_mois;
    INSERT INTO stat_instants (date_op, n)
    SELECT o.date_op, count(*) FROM operation o WHERE o.date_op IS NOT NULL AND o.num >= 0
     GROUP BY 1 ORDER BY 1;
    INSERT INTO stat_instants_mois (mois, jours)
    SELECT date_trunc('month', s.date_op)::date, count(*) FROM stat_instants s GROUP BY 1 ORDER BY 1;
END $$;
GO
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stat_instants)
       AND EXISTS (SELECT 1 FROM operation o WHERE o.date_op IS NOT NULL) THEN
        PERFORM stat_instants_recalculer();
    END IF;
END $$;
GO
