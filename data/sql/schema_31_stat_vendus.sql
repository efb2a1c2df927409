-- The lines of validated client invoices and orders summed per month, kind, article
-- and sale price, and per year likewise: the articles sold of a long period read a
-- year's or a month's sums instead of its lines. Kept exact by the triggers below
-- (the lines' once per statement, the documents' per row). n counts the lines, nq
-- those with a quantity (sum(Qte) of lines without one is NULL, as the lines give it);
-- a row with n = 0 sells nothing. The price may be NULL: it is a key like any other.
CREATE TABLE IF NOT EXISTS stat_vendus_mois (
    mois date NOT NULL,
    op text NOT NULL,
    ref citext NOT NULL,
    prix_vente numeric(19,4),
    n integer NOT NULL DEFAULT 0,
    nq integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Vendus_Mois', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_vendus_mois
    ON stat_vendus_mois (mois, op, ref, prix_vente) NULLS NOT DISTINCT;
GO
CREATE TABLE IF NOT EXISTS stat_vendus_annee (
    annee date NOT NULL,
    op text NOT NULL,
    ref citext NOT NULL,
    prix_vente numeric(19,4),
    n integer NOT NULL DEFAULT 0,
    nq integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Vendus_Annee', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_vendus_annee
    ON stat_vendus_annee (annee, op, ref, prix_vente) NULLS NOT DISTINCT;
GO
-- The reference's lower case, in byte order: the articles sold group, join and sort
-- on it (the equality of citext, without lower-casing both sides at each comparison).
ALTER TABLE stat_vendus_mois
    ADD COLUMN IF NOT EXISTS cle text COLLATE "C" GENERATED ALWAYS AS (lower(ref::text)) STORED;
GO
ALTER TABLE stat_vendus_annee
    ADD COLUMN IF NOT EXISTS cle text COLLATE "C" GENERATED ALWAYS AS (lower(ref::text)) STORED;
GO
-- Adds the lines given (k = 1) or takes them away (k = -1), in key order so that two
-- documents sharing articles take their rows in the same order; lines that cancel
-- out write nothing. PL/pgSQL, so that a session plans the statement once rather than
-- at every call.
CREATE OR REPLACE FUNCTION stat_vendus_ajouter(p_mois date[], p_op text[], p_k integer[], p_refs citext[],
                                               p_prix numeric[], p_qte numeric[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    WITH d AS (
        SELECT x.mois, x.op, x.ref, x.prix, sum(x.k) AS n, sum(CASE WHEN x.qte IS NULL THEN 0 ELSE x.k END) AS nq,
               coalesce(sum(x.k * x.qte), 0) AS qte
          FROM unnest(p_mois, p_op, p_k, p_refs, p_prix, p_qte) AS x(mois, op, k, ref, prix, qte)
         GROUP BY x.mois, x.op, x.ref, x.prix
    ), m AS (
        SELECT * FROM d WHERE n <> 0 OR nq <> 0 OR qte <> 0
    ), a AS (
        INSERT INTO stat_vendus_annee AS s (annee, op, ref, prix_vente, n, nq, qte)
        SELECT date_trunc('year', m.mois)::date, m.op, m.ref, m.prix, sum(m.n), sum(m.nq), sum(m.qte)
          FROM m
         GROUP BY 1, 2, 3, 4
         ORDER BY 1, 2, 3, 4
            ON CONFLICT (annee, op, ref, prix_vente) DO UPDATE
           SET n = s.n + EXCLUDED.n, nq = s.nq + EXCLUDED.nq, qte = s.qte + EXCLUDED.qte
    )
    INSERT INTO stat_vendus_mois AS s (mois, op, ref, prix_vente, n, nq, qte)
    SELECT m.mois, m.op, m.ref, m.prix, m.n, m.nq, m.qte
      FROM m
     ORDER BY 1, 2, 3, 4
        ON CONFLICT (mois, op, ref, prix_vente) DO UPDATE
       SET n = s.n + EXCLUDED.n, nq = s.nq + EXCLUDED.nq, qte = s.qte + EXCLUDED.qte;
END
$$;
GO
-- The lines of one statement on client invoices and orders: those of validated
-- documents count, in their document's month. Their documents are held meanwhile, with
-- the lock the lines' totals take on them next anyway (a weaker one first would let two
-- workstations writing lines of one document deadlock on its upgrade): a validation,
-- a take-back or a change of date elsewhere waits for this transaction and then sees
-- the lines, or this one waits and reads the new state. An update whose
-- lines' document no longer has their former key is the cascade of that document's
-- new key, which the document trigger moves.
CREATE OR REPLACE FUNCTION stat_vendus_lignes() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_mois date[];
    v_op text[];
    v_k integer[];
    v_refs citext[];
    v_prix numeric[];
    v_qte numeric[];
BEGIN
    -- Lines following their header to its new number: their month, kind and article
    -- stand, and so do the sums.
    IF TG_OP = 'UPDATE' AND current_setting('korvel.numerotation', true) = 'suivre' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        IF NOT EXISTS (SELECT 1 FROM nouveau n WHERE n.f_c = 'C' AND n.op IN ('F', 'C')) THEN
            RETURN NULL;
        END IF;
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT n.f_c, n.op, n.num FROM nouveau n
                                         WHERE n.f_c = 'C' AND n.op IN ('F', 'C'))
           FOR NO KEY UPDATE;
        SELECT array_agg(date_trunc('month', o.date_op)::date), array_agg(upper(o.op)), array_agg(1),
               array_agg(l.ref), array_agg(l.prix_vente), array_agg(l.qte)
          INTO v_mois, v_op, v_k, v_refs, v_prix, v_qte
          FROM nouveau l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
         WHERE o.valide = 1 AND l.f_c = 'C' AND l.op IN ('F', 'C');
    ELSIF TG_OP = 'DELETE' THEN
        IF NOT EXISTS (SELECT 1 FROM ancien a WHERE a.f_c = 'C' AND a.op IN ('F', 'C')) THEN
            RETURN NULL;
        END IF;
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT a.f_c, a.op, a.num FROM ancien a
                                         WHERE a.f_c = 'C' AND a.op IN ('F', 'C'))
           FOR NO KEY UPDATE;
        SELECT array_agg(date_trunc('month', o.date_op)::date), array_agg(upper(o.op)), array_agg(-1),
               array_agg(l.ref), array_agg(l.prix_vente), array_agg(l.qte)
          INTO v_mois, v_op, v_k, v_refs, v_prix, v_qte
          FROM ancien l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
         WHERE o.valide = 1 AND l.f_c = 'C' AND l.op IN ('F', 'C');
    ELSE
        IF NOT EXISTS (SELECT 1 FROM ancien a WHERE a.f_c = 'C' AND a.op IN ('F', 'C'))
           AND NOT EXISTS (SELECT 1 FROM nouveau n WHERE n.f_c = 'C' AND n.op IN ('F', 'C')) THEN
            RETURN NULL;
        END IF;
        IF EXISTS (SELECT 1 FROM (SELECT DISTINCT a.f_c, a.op, a.num FROM ancien a) a
                    WHERE NOT EXISTS (SELECT 1 FROM operation o
                                       WHERE o.f_c = a.f_c AND o.op = a.op AND o.num = a.num)) THEN
            RETURN NULL;
        END IF;
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT a.f_c, a.op, a.num FROM ancien a
                                         WHERE a.f_c = 'C' AND a.op IN ('F', 'C')
                                         UNION
                                         SELECT n.f_c, n.op, n.num FROM nouveau n
                                         WHERE n.f_c = 'C' AND n.op IN ('F', 'C'))
           FOR NO KEY UPDATE;
        SELECT array_agg(x.mois), array_agg(x.op), array_agg(x.k), array_agg(x.ref), array_agg(x.prix),
               array_agg(x.qte)
          INTO v_mois, v_op, v_k, v_refs, v_prix, v_qte
          FROM (SELECT date_trunc('month', o.date_op)::date AS mois, upper(o.op) AS op, -1 AS k, l.ref,
                       l.prix_vente AS prix, l.qte
                  FROM ancien l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
                 WHERE o.valide = 1 AND l.f_c = 'C' AND l.op IN ('F', 'C')
                UNION ALL
                SELECT date_trunc('month', o.date_op)::date, upper(o.op), 1, l.ref, l.prix_vente, l.qte
                  FROM nouveau l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
                 WHERE o.valide = 1 AND l.f_c = 'C' AND l.op IN ('F', 'C')) x;
    END IF;
    IF v_refs IS NOT NULL THEN
        PERFORM stat_vendus_ajouter(v_mois, v_op, v_k, v_refs, v_prix, v_qte);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_vendus_lignes_ins AFTER INSERT ON operation_lig
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_vendus_lignes();
GO
CREATE OR REPLACE TRIGGER stat_vendus_lignes_sup AFTER DELETE ON operation_lig
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_vendus_lignes();
GO
CREATE OR REPLACE TRIGGER stat_vendus_lignes_maj AFTER UPDATE ON operation_lig
    REFERENCING OLD TABLE AS ancien NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_vendus_lignes();
GO
-- A document validated or taken back, or moved to another month or kind: its lines'
-- sums follow. Its lines carry the old key or the new one, whichever the cascade has
-- left them with.
CREATE OR REPLACE FUNCTION stat_vendus_operation() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_n integer;
    v_refs citext[];
    v_prix numeric[];
    v_qte numeric[];
BEGIN
    IF TG_OP = 'DELETE' THEN
        SELECT array_agg(l.ref), array_agg(l.prix_vente), array_agg(l.qte) INTO v_refs, v_prix, v_qte
          FROM operation_lig l
         WHERE l.f_c = OLD.f_c AND l.op = OLD.op AND l.num = OLD.num;
        v_n := coalesce(cardinality(v_refs), 0);
        IF v_n > 0 THEN
            PERFORM stat_vendus_ajouter(array_fill(date_trunc('month', OLD.date_op)::date, ARRAY[v_n]),
                                        array_fill(upper(OLD.op)::text, ARRAY[v_n]), array_fill(-1, ARRAY[v_n]),
                                        v_refs, v_prix, v_qte);
        END IF;
        RETURN OLD;
    END IF;
    SELECT array_agg(l.ref), array_agg(l.prix_vente), array_agg(l.qte) INTO v_refs, v_prix, v_qte
      FROM operation_lig l
     WHERE (l.f_c = NEW.f_c AND l.op = NEW.op AND l.num = NEW.num)
        OR (l.f_c = OLD.f_c AND l.op = OLD.op AND l.num = OLD.num);
    v_n := coalesce(cardinality(v_refs), 0);
    IF v_n > 0 AND OLD.valide = 1 AND OLD.f_c = 'C' AND OLD.op IN ('F', 'C') THEN
        PERFORM stat_vendus_ajouter(array_fill(date_trunc('month', OLD.date_op)::date, ARRAY[v_n]),
                                    array_fill(upper(OLD.op)::text, ARRAY[v_n]), array_fill(-1, ARRAY[v_n]),
                                    v_refs, v_prix, v_qte);
    END IF;
    IF v_n > 0 AND NEW.valide = 1 AND NEW.f_c = 'C' AND NEW.op IN ('F', 'C') THEN
        PERFORM stat_vendus_ajouter(array_fill(date_trunc('month', NEW.date_op)::date, ARRAY[v_n]),
                                    array_fill(upper(NEW.op)::text, ARRAY[v_n]), array_fill(1, ARRAY[v_n]),
                                    v_refs, v_prix, v_qte);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_vendus_operation_maj AFTER UPDATE ON operation
    FOR EACH ROW WHEN (((OLD.f_c = 'C' AND OLD.op IN ('F', 'C') AND OLD.valide = 1)
                        OR (NEW.f_c = 'C' AND NEW.op IN ('F', 'C') AND NEW.valide = 1))
                       AND (OLD.valide IS DISTINCT FROM NEW.valide OR OLD.f_c IS DISTINCT FROM NEW.f_c
                            OR OLD.op IS DISTINCT FROM NEW.op
                            OR date_trunc('month', OLD.date_op) IS DISTINCT FROM date_trunc('month', NEW.date_op)))
    EXECUTE FUNCTION stat_vendus_operation();
GO
-- Before the lines go with their document; named to come after the guards that may
-- refuse the deletion.
CREATE OR REPLACE TRIGGER z_stat_vendus_operation_sup BEFORE DELETE ON operation
    FOR EACH ROW WHEN (OLD.f_c = 'C' AND OLD.op IN ('F', 'C') AND OLD.valide = 1)
    EXECUTE FUNCTION stat_vendus_operation();
GO
-- Everything again from the lines, after writes made with the triggers off or to
-- check the sums. Writers wait meanwhile.
CREATE OR REPLACE FUNCTION stat_vendus_recalculer() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE operation, operation_lig IN SHARE MODE;
    LOCK TABLE stat_vendus_mois, stat_vendus_annee IN EXCLUSIVE MODE;
    DELETE FROM stat_vendus_mois;
    DELETE FROM stat_vendus_annee;
    INSERT INTO stat_vendus_mois (mois, op, ref, prix_vente, n, nq, qte)
    SELECT date_trunc('month', o.date_op)::date, upper(o.op), l.ref, l.prix_vente, count(*), count(l.qte),
           coalesce(sum(l.qte), 0)
      FROM operation o
      JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num
     WHERE o.f_c = 'C' AND o.op IN ('F', 'C') AND o.valide = 1
     GROUP BY 1, 2, 3, 4
     -- in the order later months come in: a period's rows lie together
     ORDER BY 1, 2, 3, 4;
    INSERT INTO stat_vendus_annee (annee, op, ref, prix_vente, n, nq, qte)
    SELECT date_trunc('year', m.mois)::date, m.op, m.ref, m.prix_vente, sum(m.n), sum(m.nq), sum(m.qte)
      FROM stat_vendus_mois m
     GROUP BY 1, 2, 3, 4
     ORDER BY 1, 2, 3, 4;
END $$;
GO
-- A database that had its documents before this table gets their sums once.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stat_vendus_mois)
       AND EXISTS (SELECT 1 FROM operation o
                    WHERE o.f_c = 'C' AND o.op IN ('F', 'C') AND o.valide = 1) THEN
        PERFORM stat_vendus_recalculer();
    END IF;
END $$;
GO
