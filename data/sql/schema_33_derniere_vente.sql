-- The latest date of a client invoice having a line of the article accepted into
-- stock, whatever the invoice's validation: the unsold articles read it instead of
-- every invoice line. NULL once the article has no such line left. Kept by the
-- triggers below: a new line or date only raises it (GREATEST, in any order); a line
-- gone, moved or no longer stocked, or a date moved back, makes it read again from
-- the lines.
CREATE TABLE IF NOT EXISTS stat_derniere_vente (
    ref citext NOT NULL CONSTRAINT pk_stat_derniere_vente PRIMARY KEY,
    max_date timestamp
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Derniere_Vente', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE OR REPLACE FUNCTION stat_derniere_vente_ajouter(p_refs citext[], p_dates timestamp[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO stat_derniere_vente AS s (ref, max_date)
    SELECT x.ref, max(x.d) FROM unnest(p_refs, p_dates) AS x(ref, d)
     GROUP BY x.ref
     ORDER BY x.ref
        ON CONFLICT (ref) DO UPDATE SET max_date = GREATEST(s.max_date, EXCLUDED.max_date)
     WHERE s.max_date IS DISTINCT FROM GREATEST(s.max_date, EXCLUDED.max_date);
END $$;
GO
-- Lines of these articles gone, at these dates (NULL: not known). Their rows are
-- locked first, in key order; an article whose date is later than every one gone keeps
-- it, the others read theirs again from the lines. The statements after the locks see
-- what a writer that held them committed, and a writer that comes later raises or
-- reads again after this one.
CREATE OR REPLACE FUNCTION stat_derniere_vente_revoir(p_refs citext[], p_dates timestamp[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO stat_derniere_vente (ref)
    SELECT DISTINCT x.ref FROM unnest(p_refs) AS x(ref) ORDER BY 1
        ON CONFLICT (ref) DO NOTHING;
    PERFORM 1 FROM stat_derniere_vente s WHERE s.ref = ANY (p_refs) ORDER BY s.ref FOR UPDATE;
    UPDATE stat_derniere_vente s
       SET max_date = (SELECT max(o.date_op)
                         FROM operation_lig l
                         JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
                        WHERE l.ref = s.ref AND l.f_c = 'C' AND l.op = 'F' AND l.stocker = 1)
      FROM (SELECT x.ref, max(x.d) AS d, bool_or(x.d IS NULL) AS inconnue
              FROM unnest(p_refs, p_dates) AS x(ref, d) GROUP BY x.ref) x
     WHERE s.ref = x.ref AND (x.inconnue OR s.max_date IS NULL OR x.d >= s.max_date);
END $$;
GO
-- The lines of one statement. Their invoices are held meanwhile (the lock the sales
-- sums take on them too): a change of date elsewhere waits for this transaction and
-- then sees the lines, or this one waits and reads the new date.
CREATE OR REPLACE FUNCTION stat_derniere_vente_lignes() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_revoir citext[];
    v_revoir_dates timestamp[];
    v_refs citext[];
    v_dates timestamp[];
BEGIN
    -- Lines following their header to its new number: their date and article stand.
    IF TG_OP = 'UPDATE' AND current_setting('korvel.numerotation', true) = 'suivre' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        -- A line that goes with its invoice has no date left to compare.
        SELECT array_agg(a.ref), array_agg(o.date_op) INTO v_revoir, v_revoir_dates
          FROM ancien a LEFT JOIN operation o ON o.f_c = a.f_c AND o.op = a.op AND o.num = a.num
         WHERE a.f_c = 'C' AND a.op = 'F' AND a.stocker = 1;
    ELSIF TG_OP = 'UPDATE' THEN
        -- Only the stocked invoice lines whose article, invoice or stocking changed.
        -- (the cascade of an invoice's new key leaves the old key's date unknown).
        SELECT array_agg(x.ref), array_agg(o.date_op) INTO v_revoir, v_revoir_dates
          FROM (SELECT a.ref, a.f_c, a.op, a.num FROM ancien a
                 WHERE a.f_c = 'C' AND a.op = 'F' AND a.stocker = 1
                EXCEPT ALL
                SELECT n.ref, n.f_c, n.op, n.num FROM nouveau n
                 WHERE n.f_c = 'C' AND n.op = 'F' AND n.stocker = 1) x
          LEFT JOIN operation o ON o.f_c = x.f_c AND o.op = x.op AND o.num = x.num;
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT n.f_c, n.op, n.num FROM nouveau n
                                         WHERE n.f_c = 'C' AND n.op = 'F' AND n.stocker = 1)
           FOR NO KEY UPDATE;
        SELECT array_agg(x.ref), array_agg(o.date_op) INTO v_refs, v_dates
          FROM (SELECT n.ref, n.f_c, n.op, n.num FROM nouveau n
                 WHERE n.f_c = 'C' AND n.op = 'F' AND n.stocker = 1
                EXCEPT ALL
                SELECT a.ref, a.f_c, a.op, a.num FROM ancien a
                 WHERE a.f_c = 'C' AND a.op = 'F' AND a.stocker = 1) x
          JOIN operation o ON o.f_c = x.f_c AND o.op = x.op AND o.num = x.num
         WHERE o.date_op IS NOT NULL;
    ELSE
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT n.f_c, n.op, n.num FROM nouveau n
                                         WHERE n.f_c = 'C' AND n.op = 'F' AND n.stocker = 1)
           FOR NO KEY UPDATE;
        SELECT array_agg(n.ref), array_agg(o.date_op) INTO v_refs, v_dates
          FROM nouveau n JOIN operation o ON o.f_c = n.f_c AND o.op = n.op AND o.num = n.num
         WHERE n.f_c = 'C' AND n.op = 'F' AND n.stocker = 1 AND o.date_op IS NOT NULL;
    END IF;
    IF v_refs IS NOT NULL THEN
        PERFORM stat_derniere_vente_ajouter(v_refs, v_dates);
    END IF;
    IF v_revoir IS NOT NULL THEN
        PERFORM stat_derniere_vente_revoir(v_revoir, v_revoir_dates);
    END IF;
    RETURN NULL;
END $$;
GO
-- Named to come after the sales sums' triggers, which hold the same invoices first.
CREATE OR REPLACE TRIGGER stat_vendus_z_derniere_ins AFTER INSERT ON operation_lig
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_derniere_vente_lignes();
GO
CREATE OR REPLACE TRIGGER stat_vendus_z_derniere_sup AFTER DELETE ON operation_lig
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_derniere_vente_lignes();
GO
CREATE OR REPLACE TRIGGER stat_vendus_z_derniere_maj AFTER UPDATE ON operation_lig
    REFERENCING OLD TABLE AS ancien NEW TABLE AS nouveau
    FOR EACH STATEMENT EXECUTE FUNCTION stat_derniere_vente_lignes();
GO
-- An invoice given another date: a later one raises its articles' dates, an earlier
-- one or none makes them read again (a change of key reaches the lines by the
-- cascade, and their trigger).
CREATE OR REPLACE FUNCTION stat_derniere_vente_operation() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_refs citext[];
BEGIN
    SELECT array_agg(l.ref) INTO v_refs
      FROM operation_lig l
     WHERE l.f_c = NEW.f_c AND l.op = NEW.op AND l.num = NEW.num AND l.stocker = 1;
    IF v_refs IS NULL THEN
        RETURN NULL;
    END IF;
    IF NEW.date_op IS NOT NULL AND (OLD.date_op IS NULL OR NEW.date_op > OLD.date_op) THEN
        PERFORM stat_derniere_vente_ajouter(v_refs, array_fill(NEW.date_op, ARRAY[cardinality(v_refs)]));
    ELSE
        PERFORM stat_derniere_vente_revoir(v_refs, array_fill(OLD.date_op, ARRAY[cardinality(v_refs)]));
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_vendus_z_derniere_date AFTER UPDATE ON operation
    FOR EACH ROW WHEN (NEW.f_c = 'C' AND NEW.op = 'F' AND OLD.date_op IS DISTINCT FROM NEW.date_op)
    EXECUTE FUNCTION stat_derniere_vente_operation();
GO
-- Everything again from the lines, after writes made with the triggers off.
CREATE OR REPLACE FUNCTION stat_derniere_vente_recalculer() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE operation, operation_lig IN SHARE MODE;
    LOCK TABLE stat_derniere_vente IN EXCLUSIVE MODE;
    DELETE FROM stat_derniere_vente;
    INSERT INTO stat_derniere_vente (ref, max_date)
    SELECT l.ref, max(o.date_op)
      FROM operation o
      JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num
     WHERE o.f_c = 'C' AND o.op = 'F' AND l.stocker = 1
     GROUP BY l.ref;
END $$;
GO
-- A database that had its invoices before this table gets their dates once.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stat_derniere_vente)
       AND EXISTS (SELECT 1 FROM operation o WHERE o.f_c = 'C' AND o.op = 'F') THEN
        PERFORM stat_derniere_vente_recalculer();
    END IF;
END $$;
GO
