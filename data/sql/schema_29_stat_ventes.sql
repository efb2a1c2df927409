-- The accepted client sale and return lines summed per month, article and kind, and
-- per year likewise, so that the per-article statistics of a long period read a
-- year's or a month's sums instead of its lines. Kept by the triggers below (the
-- lines' once per statement, the documents' per row), exact sums (numeric without
-- scale, as the lines' products are). n counts the
-- lines: a row whose lines all went back (n = 0) is no longer a movement.
-- No primary key: its text columns would get the key guard's row trigger.
CREATE TABLE IF NOT EXISTS stat_ventes_mois (
    mois date NOT NULL,
    op text NOT NULL,
    ref citext NOT NULL,
    n integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0,
    total_achat numeric NOT NULL DEFAULT 0,
    total_vente numeric NOT NULL DEFAULT 0,
    benefice numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Ventes_Mois', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_ventes_mois ON stat_ventes_mois (mois, op, ref);
GO
CREATE TABLE IF NOT EXISTS stat_ventes_annee (
    annee date NOT NULL,
    op text NOT NULL,
    ref citext NOT NULL,
    n integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0,
    total_achat numeric NOT NULL DEFAULT 0,
    total_vente numeric NOT NULL DEFAULT 0,
    benefice numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Ventes_Annee', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_ventes_annee ON stat_ventes_annee (annee, op, ref);
GO
-- Adds the lines given (k = 1) or takes them away (k = -1), each to its month's and
-- year's row of its kind and article. Rows are written in key order: two documents
-- that share articles take their rows in the same order. Lines that cancel out
-- (an update that moves nothing) write nothing. PL/pgSQL, so that a session plans
-- the statement once rather than at every call.
CREATE OR REPLACE FUNCTION stat_ventes_ajouter(p_mois date[], p_op text[], p_k integer[], p_refs citext[],
                                               p_qte numeric[], p_pa numeric[], p_pv numeric[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    WITH d AS (
        SELECT x.mois, x.op, x.ref, sum(x.k) AS n, coalesce(sum(x.k * x.qte), 0) AS qte,
               coalesce(sum(x.k * x.qte * x.pa), 0) AS total_achat,
               coalesce(sum(x.k * x.qte * x.pv), 0) AS total_vente,
               coalesce(sum(x.k * x.qte * (x.pv - x.pa)), 0) AS benefice
          FROM unnest(p_mois, p_op, p_k, p_refs, p_qte, p_pa, p_pv) AS x(mois, op, k, ref, qte, pa, pv)
         GROUP BY x.mois, x.op, x.ref
    ), m AS (
        SELECT * FROM d WHERE n <> 0 OR qte <> 0 OR total_achat <> 0 OR total_vente <> 0 OR benefice <> 0
    ), a AS (
        INSERT INTO stat_ventes_annee AS s (annee, op, ref, n, qte, total_achat, total_vente, benefice)
        SELECT date_trunc('year', m.mois)::date, m.op, m.ref, sum(m.n), sum(m.qte), sum(m.total_achat),
               sum(m.total_vente), sum(m.benefice)
          FROM m
         GROUP BY 1, 2, 3
         ORDER BY 1, 2, 3
            ON CONFLICT (annee, op, ref) DO UPDATE
           SET n = s.n + EXCLUDED.n, qte = s.qte + EXCLUDED.qte,
               total_achat = s.total_achat + EXCLUDED.total_achat,
               total_vente = s.total_vente + EXCLUDED.total_vente, benefice = s.benefice + EXCLUDED.benefice
    )
    INSERT INTO stat_ventes_mois AS s (mois, op, ref, n, qte, total_achat, total_vente, benefice)
    SELECT m.mois, m.op, m.ref, m.n, m.qte, m.total_achat, m.total_vente, m.benefice
      FROM m
     ORDER BY 1, 2, 3
        ON CONFLICT (mois, op, ref) DO UPDATE
       SET n = s.n + EXCLUDED.n, qte = s.qte + EXCLUDED.qte, total_achat = s.total_achat + EXCLUDED.total_achat,
           total_vente = s.total_vente + EXCLUDED.total_vente, benefice = s.benefice + EXCLUDED.benefice;
END
$$;
GO
-- The lines of one statement, once for the whole statement: their documents give the
-- months. Lines whose document is gone (deleted with it) count no more; an update
-- whose lines' document no longer has their former key is the cascade of that
-- document's new key, which the document trigger moves. The documents are held
-- meanwhile: a change of their date elsewhere waits for this transaction and then
-- sees the lines, or this one waits and reads the new date.
CREATE OR REPLACE FUNCTION stat_ventes_lignes() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_mois date[];
    v_op text[];
    v_k integer[];
    v_refs citext[];
    v_qte numeric[];
    v_pa numeric[];
    v_pv numeric[];
BEGIN
    -- Lines following their header to its new number: their month, kind and article
    -- stand, and so do the sums.
    IF TG_OP = 'UPDATE' AND current_setting('korvel.numerotation', true) = 'suivre' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT n.f_c, n.op, n.num FROM nouveau n
                                         WHERE n.stocker = 1 AND n.f_c = 'C' AND n.op IN ('F', 'A'))
           FOR SHARE;
        SELECT array_agg(date_trunc('month', o.date_op)::date), array_agg(upper(o.op)), array_agg(1),
               array_agg(l.ref), array_agg(l.qte), array_agg(l.prix_achat), array_agg(l.prix_vente)
          INTO v_mois, v_op, v_k, v_refs, v_qte, v_pa, v_pv
          FROM nouveau l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
         WHERE l.stocker = 1 AND l.f_c = 'C' AND l.op IN ('F', 'A');
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT a.f_c, a.op, a.num FROM ancien a
                                         WHERE a.stocker = 1 AND a.f_c = 'C' AND a.op IN ('F', 'A'))
           FOR SHARE;
        SELECT array_agg(date_trunc('month', o.date_op)::date), array_agg(upper(o.op)), array_agg(-1),
               array_agg(l.ref), array_agg(l.qte), array_agg(l.prix_achat), array_agg(l.prix_vente)
          INTO v_mois, v_op, v_k, v_refs, v_qte, v_pa, v_pv
          FROM ancien l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
         WHERE l.stocker = 1 AND l.f_c = 'C' AND l.op IN ('F', 'A');
    ELSE
        IF NOT EXISTS (SELECT 1 FROM ancien a WHERE a.stocker = 1 AND a.f_c = 'C' AND a.op IN ('F', 'A'))
           AND NOT EXISTS (SELECT 1 FROM nouveau n WHERE n.stocker = 1 AND n.f_c = 'C' AND n.op IN ('F', 'A')) THEN
            RETURN NULL;
        END IF;
        IF EXISTS (SELECT 1 FROM (SELECT DISTINCT a.f_c, a.op, a.num FROM ancien a) a
                    WHERE NOT EXISTS (SELECT 1 FROM operation o
                                       WHERE o.f_c = a.f_c AND o.op = a.op AND o.num = a.num)) THEN
            RETURN NULL;
        END IF;
        PERFORM 1 FROM operation o
         WHERE (o.f_c, o.op, o.num) IN (SELECT a.f_c, a.op, a.num FROM ancien a
                                         WHERE a.stocker = 1 AND a.f_c = 'C' AND a.op IN ('F', 'A')
                                         UNION
                                         SELECT n.f_c, n.op, n.num FROM nouveau n
                                         WHERE n.stocker = 1 AND n.f_c = 'C' AND n.op IN ('F', 'A'))
           FOR SHARE;
        SELECT array_agg(x.mois), array_agg(x.op), array_agg(x.k), array_agg(x.ref), array_agg(x.qte),
               array_agg(x.prix_achat), array_agg(x.prix_vente)
          INTO v_mois, v_op, v_k, v_refs, v_qte, v_pa, v_pv
          FROM (SELECT date_trunc('month', o.date_op)::date AS mois, upper(o.op) AS op, -1 AS k, l.ref, l.qte,
                       l.prix_achat, l.prix_vente
                  FROM ancien l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
                 WHERE l.stocker = 1 AND l.f_c = 'C' AND l.op IN ('F', 'A')
                UNION ALL
                SELECT date_trunc('month', o.date_op)::date, upper(o.op), 1, l.ref, l.qte, l.prix_achat,
                       l.prix_vente
                  FROM nouveau l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
                 WHERE l.stocker = 1 AND l.f_c = 'C' AND l.op IN ('F', 'A')) x;
    END IF;
    IF v_refs IS NOT NULL THEN
        PERFORM stat_ventes_ajouter(v_mois, v_op, v_k, v_refs, v_qte, v_pa, v_pv);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_ventes_lignes_ins AFTER INSERT ON operation_lig
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_ventes_lignes();
GO
CREATE OR REPLACE TRIGGER stat_ventes_lignes_sup AFTER DELETE ON operation_lig
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_ventes_lignes();
GO
CREATE OR REPLACE TRIGGER stat_ventes_lignes_maj AFTER UPDATE ON operation_lig
    REFERENCING OLD TABLE AS ancien NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_ventes_lignes();
GO
-- A document that changes month, year or kind moves its lines' sums; its lines carry
-- the old key or the new one, whichever the cascade has left them with.
CREATE OR REPLACE FUNCTION stat_ventes_operation() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_n integer;
    v_refs citext[];
    v_qte numeric[];
    v_pa numeric[];
    v_pv numeric[];
BEGIN
    IF TG_OP = 'DELETE' THEN
        SELECT array_agg(l.ref), array_agg(l.qte), array_agg(l.prix_achat), array_agg(l.prix_vente)
          INTO v_refs, v_qte, v_pa, v_pv
          FROM operation_lig l
         WHERE l.f_c = OLD.f_c AND l.op = OLD.op AND l.num = OLD.num AND l.stocker = 1;
        v_n := coalesce(cardinality(v_refs), 0);
        IF v_n > 0 THEN
            PERFORM stat_ventes_ajouter(array_fill(date_trunc('month', OLD.date_op)::date, ARRAY[v_n]),
                                        array_fill(upper(OLD.op)::text, ARRAY[v_n]), array_fill(-1, ARRAY[v_n]),
                                        v_refs, v_qte, v_pa, v_pv);
        END IF;
        RETURN OLD;
    END IF;
    SELECT array_agg(l.ref), array_agg(l.qte), array_agg(l.prix_achat), array_agg(l.prix_vente)
      INTO v_refs, v_qte, v_pa, v_pv
      FROM operation_lig l
     WHERE ((l.f_c = NEW.f_c AND l.op = NEW.op AND l.num = NEW.num)
            OR (l.f_c = OLD.f_c AND l.op = OLD.op AND l.num = OLD.num))
       AND l.stocker = 1;
    v_n := coalesce(cardinality(v_refs), 0);
    IF v_n > 0 AND OLD.f_c = 'C' AND OLD.op IN ('F', 'A') THEN
        PERFORM stat_ventes_ajouter(array_fill(date_trunc('month', OLD.date_op)::date, ARRAY[v_n]),
                                    array_fill(upper(OLD.op)::text, ARRAY[v_n]), array_fill(-1, ARRAY[v_n]),
                                    v_refs, v_qte, v_pa, v_pv);
    END IF;
    IF v_n > 0 AND NEW.f_c = 'C' AND NEW.op IN ('F', 'A') THEN
        PERFORM stat_ventes_ajouter(array_fill(date_trunc('month', NEW.date_op)::date, ARRAY[v_n]),
                                    array_fill(upper(NEW.op)::text, ARRAY[v_n]), array_fill(1, ARRAY[v_n]),
                                    v_refs, v_qte, v_pa, v_pv);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_ventes_operation_maj AFTER UPDATE ON operation
    FOR EACH ROW WHEN (((OLD.f_c = 'C' AND OLD.op IN ('F', 'A')) OR (NEW.f_c = 'C' AND NEW.op IN ('F', 'A')))
                       AND (OLD.f_c IS DISTINCT FROM NEW.f_c OR OLD.op IS DISTINCT FROM NEW.op
                            OR date_trunc('month', OLD.date_op) IS DISTINCT FROM date_trunc('month', NEW.date_op)))
    EXECUTE FUNCTION stat_ventes_operation();
GO
-- Before the lines go with their document; named to come after the guards that may
-- refuse the deletion.
CREATE OR REPLACE TRIGGER z_stat_ventes_operation_sup BEFORE DELETE ON operation
    FOR EACH ROW WHEN (OLD.f_c = 'C' AND OLD.op IN ('F', 'A'))
    EXECUTE FUNCTION stat_ventes_operation();
GO
-- Everything again from the lines, after writes made with the triggers off (a
-- transfer, a bulk load) or to check the sums. Writers wait meanwhile.
CREATE OR REPLACE FUNCTION stat_ventes_recalculer() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE operation, operation_lig IN SHARE MODE;
    LOCK TABLE stat_ventes_mois, stat_ventes_annee IN EXCLUSIVE MODE;
    DELETE FROM stat_ventes_mois;
    DELETE FROM stat_ventes_annee;
    INSERT INTO stat_ventes_mois (mois, op, ref, n, qte, total_achat, total_vente, benefice)
    SELECT date_trunc('month', o.date_op)::date, upper(o.op), l.ref, count(*), coalesce(sum(l.qte), 0),
           coalesce(sum(l.qte * l.prix_achat), 0), coalesce(sum(l.qte * l.prix_vente), 0),
           coalesce(sum(l.qte * (l.prix_vente - l.prix_achat)), 0)
      FROM operation o
      JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num
     WHERE o.f_c = 'C' AND o.op IN ('F', 'A') AND l.stocker = 1
     GROUP BY 1, 2, 3
     -- in the order later months come in: a period's rows lie together
     ORDER BY 1, 2, 3;
    INSERT INTO stat_ventes_annee (annee, op, ref, n, qte, total_achat, total_vente, benefice)
    SELECT date_trunc('year', m.mois)::date, m.op, m.ref, sum(m.n), sum(m.qte), sum(m.total_achat),
           sum(m.total_vente), sum(m.benefice)
      FROM stat_ventes_mois m
     GROUP BY 1, 2, 3
     ORDER BY 1, 2, 3;
END $$;
GO
-- A database that had its documents before this table gets their sums once.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stat_ventes_mois)
       AND EXISTS (SELECT 1 FROM operation_lig l
                    WHERE l.f_c = 'C' AND l.op IN ('F', 'A') AND l.stocker = 1) THEN
        PERFORM stat_ventes_recalculer();
    END IF;
END $$;
GO
