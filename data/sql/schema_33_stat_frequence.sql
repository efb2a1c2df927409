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
-- The documents' instants are counted from the documents themselves: a kept row per
-- instant made every writer of a document at an instant shared by others (documents
-- dated by hand, typed in one batch) wait for them to the end of their transactions.
DROP TRIGGER IF EXISTS stat_instants_operation_ins ON operation;
GO
DROP TRIGGER IF EXISTS stat_instants_operation_sup ON operation;
GO
DROP TRIGGER IF EXISTS stat_instants_operation_maj ON operation;
GO
DROP FUNCTION IF EXISTS stat_instants_operation();
GO
DROP FUNCTION IF EXISTS stat_instants_ajouter(timestamp[], integer[]);
GO
DROP FUNCTION IF EXISTS stat_instants_recalculer();
GO
DROP TABLE IF EXISTS stat_instants, stat_instants_mois;
GO
