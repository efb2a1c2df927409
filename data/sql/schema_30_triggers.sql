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
-- client invoices and proformas, each kind on its own counter.
CREATE OR REPLACE FUNCTION operation_num_annee_fp() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    annee integer;
    n integer;
BEGIN
    PERFORM korvel_verrou_numero(NEW.f_c, NEW.op);
    IF NEW.num IS NULL THEN
        SELECT coalesce(max(o.num), 0) + 1 INTO NEW.num
          FROM operation o WHERE o.f_c = NEW.f_c AND o.op = NEW.op;
    END IF;
    IF upper(NEW.f_c) = 'C' AND upper(NEW.op) IN ('F', 'P') THEN
        annee := extract(year FROM coalesce(NEW.date_op, localtimestamp))::integer;
        SELECT coalesce(max(o.num_annee), 0) + 1 INTO n
          FROM operation o
         WHERE o.f_c = NEW.f_c AND o.op = NEW.op
           AND o.date_op >= make_date(annee, 1, 1) AND o.date_op < make_date(annee + 1, 1, 1);
        NEW.num_annee := n;
        NEW.num_fact := lpad(annee::text, 4, '0') || '/' || lpad(n::text, greatest(5, length(n::text)), '0');
    END IF;
    RETURN NEW;
END $$;
GO
CREATE OR REPLACE TRIGGER operation_num_annee_fp BEFORE INSERT ON operation
    FOR EACH ROW EXECUTE FUNCTION operation_num_annee_fp();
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
-- Header totals from the lines, for every document the statement touched.
-- Lot VAT is added to the purchase total when the document's lines carry VAT,
-- the costing method at its date is "Lot" and its lot prices exclude VAT.
CREATE OR REPLACE FUNCTION total_insert_document(p_f_c citext, p_op citext, p_num integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    d record;
    avec_tva boolean := false;
    ttc integer;
    ta numeric(19,4);
    tv numeric(19,4);
BEGIN
    SELECT o.valide, o.lot_ttc, o.date_op INTO d
      FROM operation o WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM operation_lig l
                WHERE l.f_c = p_f_c AND l.op = p_op AND l.num = p_num AND l.taxe_tva <> 0) THEN
        IF upper(p_f_c) = 'F' AND d.valide = 1 AND d.lot_ttc IS NOT NULL THEN
            ttc := d.lot_ttc;
        ELSE
            SELECT s.prix_lot_achat_ttc INTO ttc FROM societe_parametres s LIMIT 1;
        END IF;
        IF coalesce(ttc, 0) = 0 THEN
            avec_tva := coalesce(f_methode_lot_a(d.date_op), 0) = 1;
        END IF;
    END IF;
    SELECT coalesce(sum(l.total_achat
                        + CASE WHEN avec_tva THEN coalesce(l.qte * l.prix_achat * l.taxe_tva / 100, 0)
                               ELSE 0 END), 0),
           coalesce(sum(l.total_vente), 0)
      INTO ta, tv
      FROM operation_lig l WHERE l.f_c = p_f_c AND l.op = p_op AND l.num = p_num;
    -- operation_date_ev derives the net, margin and counter payment from these.
    UPDATE operation o SET total_achat = ta, total_vente = tv
     WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num;
END $$;
GO
CREATE OR REPLACE FUNCTION total_insert() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    k record;
BEGIN
    IF TG_OP = 'INSERT' THEN
        FOR k IN SELECT DISTINCT f_c, op, num FROM nouveaux ORDER BY 1, 2, 3 LOOP
            PERFORM total_insert_document(k.f_c, k.op, k.num);
        END LOOP;
    ELSIF TG_OP = 'DELETE' THEN
        FOR k IN SELECT DISTINCT f_c, op, num FROM anciens ORDER BY 1, 2, 3 LOOP
            PERFORM total_insert_document(k.f_c, k.op, k.num);
        END LOOP;
    ELSE
        FOR k IN SELECT f_c, op, num FROM nouveaux UNION SELECT f_c, op, num FROM anciens
                 ORDER BY 1, 2, 3 LOOP
            PERFORM total_insert_document(k.f_c, k.op, k.num);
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
