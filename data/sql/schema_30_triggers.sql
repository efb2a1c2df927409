-- Business triggers of the documents. PostgreSQL fires triggers of one kind in
-- name order; the header rules run BEFORE ROW so that they never recurse.

-- Document numbers are taken under a transaction lock per (F_C, Op), so two
-- workstations never get the same number and a rolled-back document frees its
-- own. Code that renumbers a document itself (conversions) takes the same lock.
CREATE OR REPLACE FUNCTION korvel_verrou_numero(p_f_c text, p_op text) RETURNS void
LANGUAGE sql AS $$
    SELECT pg_advisory_xact_lock(1263488833, hashtext(upper(p_f_c) || '/' || upper(p_op)))
$$;
GO
-- Num (when the insert leaves it empty), then the yearly Num_Annee / Num_Fact of
-- client invoices and proformas, each kind on its own counter. Both read from the end
-- of their indexes, never by sorting a kind's or a year's headers: in a database whose
-- headers have no statistics yet the planner cannot tell the two apart.
CREATE OR REPLACE FUNCTION operation_num_annee_fp() RETURNS trigger
LANGUAGE plpgsql
SET enable_sort = off AS $$
DECLARE
    annee integer;
    n integer;
BEGIN
    -- A provisional number (below 0) is replaced at the end of its transaction.
    IF NEW.num < 0 THEN
        RETURN NEW;
    END IF;
    PERFORM korvel_verrou_numero(NEW.f_c, NEW.op);
    IF NEW.num IS NULL THEN
        SELECT coalesce((SELECT o.num FROM operation o WHERE o.f_c = NEW.f_c AND o.op = NEW.op
                          ORDER BY o.num DESC LIMIT 1), 0) + 1 INTO NEW.num;
    END IF;
    IF upper(NEW.f_c) = 'C' AND upper(NEW.op) IN ('F', 'P') THEN
        annee := extract(year FROM coalesce(NEW.date_op, localtimestamp))::integer;
        -- From the end of the yearly-number index, not over the year's documents.
        SELECT coalesce((SELECT o.num_annee FROM operation o
                          WHERE o.f_c = NEW.f_c AND o.op = NEW.op
                            AND extract(year FROM o.date_op) = annee AND o.num_annee IS NOT NULL
                          ORDER BY o.num_annee DESC LIMIT 1), 0) + 1 INTO n;
        NEW.num_annee := n;
        NEW.num_fact := lpad(annee::text, 4, '0') || '/' || lpad(n::text, greatest(5, length(n::text)), '0');
    END IF;
    RETURN NEW;
END $$;
GO
CREATE OR REPLACE TRIGGER operation_num_annee_fp BEFORE INSERT ON operation
    FOR EACH ROW EXECUTE FUNCTION operation_num_annee_fp();
GO
-- Each header keeps the exact sums of its lines (see total_insert below).
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'operation'::regclass
                      AND attname = 'somme_lig_tva' AND NOT attisdropped) THEN
        ALTER TABLE operation ADD COLUMN somme_lig_achat numeric(19,4),
                              ADD COLUMN somme_lig_vente numeric(19,4),
                              ADD COLUMN somme_lig_tva numeric;
    END IF;
END $$;
GO
-- Header totals from the line totals: net to pay, margin, and the counter
-- client's payment, which always equals the net.
CREATE OR REPLACE FUNCTION operation_date_ev() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    ta numeric(19,4) := coalesce(NEW.total_achat, 0);
    tv numeric(19,4) := coalesce(NEW.total_vente, 0);
    r numeric(19,4) := coalesce(NEW.remise, 0);
BEGIN
    IF upper(NEW.f_c) = 'F' THEN
        NEW.net_a_payer := ta - r;
        NEW.benefice := tv - ta + r;
    ELSE
        NEW.net_a_payer := tv - r;
        NEW.benefice := tv - ta - r;
    END IF;
    IF NEW.code = -2 THEN
        NEW.versement := tv - r;
    END IF;
    -- A new header has no lines yet: its line sums start at zero.
    IF TG_OP = 'INSERT' THEN
        NEW.somme_lig_achat := 0;
        NEW.somme_lig_vente := 0;
        NEW.somme_lig_tva := 0;
    END IF;
    RETURN NEW;
END $$;
GO
CREATE OR REPLACE TRIGGER operation_date_ev BEFORE INSERT OR UPDATE ON operation
    FOR EACH ROW EXECUTE FUNCTION operation_date_ev();
GO
-- A validated document is deleted only inside a transaction that said so with
-- SET LOCAL korvel.can_delete = 'on'; the statement fails as a whole otherwise.
CREATE OR REPLACE FUNCTION not_delete_operation() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(current_setting('korvel.can_delete', true), '') <> 'on'
       AND EXISTS (SELECT 1 FROM anciens WHERE valide = 1) THEN
        RAISE EXCEPTION 'Suppression refusee : un document valide ne peut pas etre supprime.'
            USING ERRCODE = 'P0001';
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER not_delete_operation AFTER DELETE ON operation
    REFERENCING OLD TABLE AS anciens
    FOR EACH STATEMENT EXECUTE FUNCTION not_delete_operation();
GO
-- Header totals from the lines. The header keeps the exact sums of its lines
-- (purchase, sale, and the lots' VAT unrounded), so that a line write adds its
-- difference instead of reading the whole document again; the totals are then
-- derived from those sums as a full count would give them. NULL sums are not
-- known (rows written without triggers, older databases): the next line write
-- counts the document's lines once.
-- Lot VAT is added to the purchase total when the costing method at the document's
-- date is "Lot" and lot prices exclude VAT (a validated purchase keeps its own flag).
CREATE OR REPLACE FUNCTION total_lot_avec_tva(p_f_c citext, p_valide integer, p_lot_ttc smallint,
                                              p_date_op timestamp)
RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
DECLARE
    ttc integer;
BEGIN
    IF upper(p_f_c) = 'F' AND p_valide = 1 AND p_lot_ttc IS NOT NULL THEN
        ttc := p_lot_ttc;
    ELSE
        SELECT s.prix_lot_achat_ttc INTO ttc FROM societe_parametres s LIMIT 1;
    END IF;
    RETURN coalesce(ttc, 0) = 0 AND coalesce(f_methode_lot_a(p_date_op), 0) = 1;
END $$;
GO
-- Counts a document's lines again. The header is locked first, so that the count
-- sees every line committed before it by another workstation.
CREATE OR REPLACE FUNCTION total_insert_document(p_f_c citext, p_op citext, p_num integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    d record;
    sa numeric(19,4);
    sv numeric(19,4);
    st numeric;
BEGIN
    SELECT o.f_c, o.valide, o.lot_ttc, o.date_op INTO d
      FROM operation o WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num
       FOR UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT coalesce(sum(l.total_achat), 0), coalesce(sum(l.total_vente), 0),
           coalesce(sum(coalesce(l.qte * l.prix_achat * l.taxe_tva / 100, 0)), 0)
      INTO sa, sv, st
      FROM operation_lig l WHERE l.f_c = p_f_c AND l.op = p_op AND l.num = p_num;
    -- operation_date_ev derives the net, margin and counter payment from these.
    UPDATE operation o
       SET somme_lig_achat = sa, somme_lig_vente = sv, somme_lig_tva = st,
           total_achat = sa + CASE WHEN st = 0 THEN 0
                                   WHEN total_lot_avec_tva(d.f_c, d.valide, d.lot_ttc, d.date_op) THEN st
                                   ELSE 0 END,
           total_vente = sv
     WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num;
END $$;
GO
-- Adds what a statement changed on one document's lines to its sums, in one
-- update of the header row: two workstations writing lines of the same document
-- wait for each other there and never lose a line.
CREATE OR REPLACE FUNCTION total_ajouter(p_f_c citext, p_op citext, p_num integer,
                                         p_achat numeric, p_vente numeric, p_tva numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE operation o
       SET somme_lig_achat = o.somme_lig_achat + p_achat,
           somme_lig_vente = o.somme_lig_vente + p_vente,
           somme_lig_tva = o.somme_lig_tva + p_tva,
           total_achat = o.somme_lig_achat + p_achat
                         + CASE WHEN o.somme_lig_tva + p_tva = 0 THEN 0
                                WHEN total_lot_avec_tva(o.f_c, o.valide, o.lot_ttc, o.date_op)
                                THEN o.somme_lig_tva + p_tva ELSE 0 END,
           total_vente = o.somme_lig_vente + p_vente
     WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num
       AND o.somme_lig_achat IS NOT NULL AND o.somme_lig_vente IS NOT NULL AND o.somme_lig_tva IS NOT NULL;
    IF NOT FOUND THEN
        PERFORM total_insert_document(p_f_c, p_op, p_num);
    END IF;
END $$;
GO
CREATE OR REPLACE FUNCTION total_insert() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    k record;
BEGIN
    -- Lines following their header to its number: the header keeps its sums.
    IF TG_OP = 'UPDATE' AND current_setting('korvel.numerotation', true) = 'suivre' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        FOR k IN SELECT n.f_c, n.op, n.num, sum(n.total_achat) AS a, sum(n.total_vente) AS v,
                        sum(coalesce(n.qte * n.prix_achat * n.taxe_tva / 100, 0)) AS t
                   FROM nouveaux n GROUP BY 1, 2, 3 ORDER BY 1, 2, 3 LOOP
            PERFORM total_ajouter(k.f_c, k.op, k.num, k.a, k.v, k.t);
        END LOOP;
    ELSIF TG_OP = 'DELETE' THEN
        FOR k IN SELECT o.f_c, o.op, o.num, -sum(o.total_achat) AS a, -sum(o.total_vente) AS v,
                        -sum(coalesce(o.qte * o.prix_achat * o.taxe_tva / 100, 0)) AS t
                   FROM anciens o GROUP BY 1, 2, 3 ORDER BY 1, 2, 3 LOOP
            PERFORM total_ajouter(k.f_c, k.op, k.num, k.a, k.v, k.t);
        END LOOP;
    ELSE
        -- Lines that changed document (a renumbered header takes its sums along)
        -- have their documents counted again; the others add their difference.
        FOR k IN SELECT e.f_c, e.op, e.num, sum(e.a) AS a, sum(e.v) AS v, sum(e.t) AS t,
                        bool_or(e.nouveau) AND bool_or(NOT e.nouveau) AS deux_cotes
                   FROM (SELECT n.f_c, n.op, n.num, n.total_achat AS a, n.total_vente AS v,
                                coalesce(n.qte * n.prix_achat * n.taxe_tva / 100, 0) AS t, true AS nouveau
                           FROM nouveaux n
                         UNION ALL
                         SELECT o.f_c, o.op, o.num, -o.total_achat, -o.total_vente,
                                -coalesce(o.qte * o.prix_achat * o.taxe_tva / 100, 0), false
                           FROM anciens o) e
                  GROUP BY 1, 2, 3 ORDER BY 1, 2, 3 LOOP
            IF k.deux_cotes THEN
                -- Lines whose amounts did not move (a validation's flags) leave the header alone.
                IF k.a IS DISTINCT FROM 0 OR k.v IS DISTINCT FROM 0 OR k.t IS DISTINCT FROM 0 THEN
                    PERFORM total_ajouter(k.f_c, k.op, k.num, k.a, k.v, k.t);
                END IF;
            ELSE
                PERFORM total_insert_document(k.f_c, k.op, k.num);
            END IF;
        END LOOP;
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER total_insert AFTER INSERT ON operation_lig
    REFERENCING NEW TABLE AS nouveaux
    FOR EACH STATEMENT EXECUTE FUNCTION total_insert();
CREATE OR REPLACE TRIGGER total_insert_maj AFTER UPDATE ON operation_lig
    REFERENCING OLD TABLE AS anciens NEW TABLE AS nouveaux
    FOR EACH STATEMENT EXECUTE FUNCTION total_insert();
CREATE OR REPLACE TRIGGER total_insert_sup AFTER DELETE ON operation_lig
    REFERENCING OLD TABLE AS anciens
    FOR EACH STATEMENT EXECUTE FUNCTION total_insert();
GO
-- Every right given to a user takes its Arabic explanation.
CREATE OR REPLACE FUNCTION utilisateur_tache_ar() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    e text;
BEGIN
    SELECT t.explication INTO e FROM tache_explication t WHERE t.tache = NEW.tache;
    IF e IS NOT NULL AND coalesce(NEW.button_ar, '') IS DISTINCT FROM e THEN
        NEW.button_ar := e;
    END IF;
    RETURN NEW;
END $$;
GO
CREATE OR REPLACE TRIGGER utilisateur_tache_ar BEFORE INSERT ON utilisateur_tache
    FOR EACH ROW EXECUTE FUNCTION utilisateur_tache_ar();
GO
