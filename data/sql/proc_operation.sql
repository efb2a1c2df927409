-- Creation of document headers and lines.

-- A new empty header; returns its number. The numbering trigger takes the
-- number under the lock of its kind, so two workstations never share one. The
-- kind's last number comes from the end of the key, never from a sort of its headers
-- (see Numeroter_Operation).
CREATE OR REPLACE FUNCTION Insert_Operation(p_f_c text, p_op text, p_utilisateur text)
RETURNS integer
LANGUAGE plpgsql
SET enable_sort = off AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    n integer;
BEGIN
    PERFORM korvel_verrou_numero(v_fc, v_op);
    SELECT coalesce((SELECT o.Num FROM Operation o WHERE o.F_C = v_fc AND o.Op = v_op
                      ORDER BY o.Num DESC LIMIT 1), 0) + 1 INTO n;
    INSERT INTO Operation (F_C, Op, Num, Num_Fact, N_Cheque, Observation, Date_Op, Code, Mode_Reglement,
                           Remise, Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, Verifier, Arondi)
    VALUES (v_fc, v_op, n, '', '', '', localtimestamp(3), 0, 'Espece', 0.00, 0.00, 0.00, 0.00, p_utilisateur,
            CASE WHEN v_op = 'V' THEN 1 ELSE 0 END, 0, 0, 0);
    RETURN n;
END
$$;
GO

CREATE OR REPLACE FUNCTION Insert_Operation_Lig(p_f_c text, p_op text, p_num integer, p_num_achat_vente integer,
                                                p_ref text, p_qte_str text, p_qte numeric, p_prix_achat numeric,
                                                p_prix_vente numeric, p_prix_01 numeric, p_prix_02 numeric,
                                                p_prix_03 numeric, p_prix_04 numeric, p_rayon text, p_stocker integer)
RETURNS void
LANGUAGE sql AS $$
    INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente,
                               Prix_01, Prix_02, Prix_03, Prix_04, Rayon, Stocker)
    VALUES (upper(btrim(p_f_c)), upper(btrim(p_op)), p_num, p_num_achat_vente, p_ref, p_qte,
            coalesce(p_prix_achat, 0), p_prix_vente, p_prix_01, p_prix_02, p_prix_03, p_prix_04, p_rayon, p_stocker)
$$;
GO

-- A header numbered only at the end of its transaction, for work that creates and
-- validates a document at once: it carries a provisional number below 0 (never
-- seen by another workstation) until Numeroter_Operation gives it its own, so the
-- lock of its kind is held from that statement to the commit only.
CREATE SEQUENCE IF NOT EXISTS operation_num_provisoire AS integer CYCLE;
GO
CREATE OR REPLACE FUNCTION Insert_Operation_Provisoire(p_f_c text, p_op text, p_utilisateur text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    n integer := -nextval('operation_num_provisoire')::integer;
BEGIN
    INSERT INTO Operation (F_C, Op, Num, Num_Fact, N_Cheque, Observation, Date_Op, Code, Mode_Reglement,
                           Remise, Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, Verifier, Arondi)
    VALUES (v_fc, v_op, n, '', '', '', localtimestamp(3), 0, 'Espece', 0.00, 0.00, 0.00, 0.00, p_utilisateur,
            CASE WHEN v_op = 'V' THEN 1 ELSE 0 END, 0, 0, 0);
    RETURN n;
END
$$;
GO
-- The document's own number (and yearly number), taken under the lock of its kind;
-- lines, lot movements, price records and history follow the header. Returns the
-- number, or p_num itself when it is not provisional; NULL when no such header.
-- The last numbers are read from the end of their indexes, never by sorting what a
-- kind or a year holds: in a database whose headers have no statistics yet the planner
-- cannot tell the two apart, and the kind's lock is held meanwhile.
CREATE OR REPLACE FUNCTION Numeroter_Operation(p_f_c text, p_op text, p_num integer)
RETURNS integer
LANGUAGE plpgsql
SET enable_sort = off AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    v_date timestamp;
    v_ligne tid;
    v_refs citext[];
    n integer;
    y integer;
    annee integer;
BEGIN
    IF p_num IS NULL OR p_num >= 0 THEN
        RETURN p_num;
    END IF;
    -- The header's row is only this transaction's until its commit: nothing moves it
    -- before its renumbering below, which then takes it by its address rather than by
    -- an index the planner might choose among several in a database without statistics.
    SELECT o.ctid, o.Date_Op, ARRAY(SELECT DISTINCT l.Ref FROM Operation_Lig l
                                     WHERE l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num)
      INTO v_ligne, v_date, v_refs
      FROM Operation o WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;

    -- From here to the commit the kind's numbers wait for this document.
    PERFORM korvel_verrou_numero(v_fc, v_op);
    SELECT coalesce((SELECT o.Num FROM Operation o WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num > 0
                      ORDER BY o.Num DESC LIMIT 1), 0) + 1 INTO n;
    IF v_fc = 'C' AND v_op IN ('F', 'P') THEN
        annee := extract(year FROM coalesce(v_date, localtimestamp))::integer;
        SELECT coalesce((SELECT o.Num_Annee FROM Operation o
                          WHERE o.F_C = v_fc AND o.Op = v_op AND extract(year FROM o.Date_Op) = annee
                            AND o.Num_Annee IS NOT NULL
                          ORDER BY o.Num_Annee DESC LIMIT 1), 0) + 1 INTO y;
    END IF;
    -- The lines only change number: their information prices and the header's sums stand.
    PERFORM set_config('korvel.prix_info', 'validation', true);
    PERFORM set_config('korvel.numerotation', 'suivre', true);
    UPDATE Operation o
       SET Num = n,
           Num_Annee = coalesce(y, o.Num_Annee),
           Num_Fact = CASE WHEN y IS NULL THEN o.Num_Fact
                           ELSE lpad(annee::text, 4, '0') || '/' || lpad(y::text, greatest(5, length(y::text)), '0') END
     WHERE o.ctid = v_ligne AND o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num;
    IF NOT FOUND THEN
        -- Never left provisional in silence: the check at commit would not come back to it.
        RAISE EXCEPTION USING MESSAGE = 'Numeroter_Operation : operation introuvable', ERRCODE = 'ZK002',
                              DETAIL = '50002';
    END IF;
    PERFORM set_config('korvel.prix_info', '', true);
    PERFORM set_config('korvel.numerotation', '', true);
    -- The check at commit has nothing left to number for this header.
    PERFORM set_config('korvel.numerotes',
                       coalesce(current_setting('korvel.numerotes', true), '') || '|' || v_fc || '/' || v_op
                       || '/' || p_num::text || '|', true);
    IF cardinality(v_refs) > 0 THEN
        UPDATE article_prix_info s
           SET cle_num = CASE WHEN s.cle_num = p_num AND s.cle_fc = v_fc AND s.cle_op = v_op THEN n
                              ELSE s.cle_num END,
               dernier_num = CASE WHEN s.dernier_num = p_num THEN n ELSE s.dernier_num END
         WHERE s.ref = ANY (v_refs)
           AND ((s.cle_num = p_num AND s.cle_fc = v_fc AND s.cle_op = v_op) OR s.dernier_num = p_num);
    END IF;
    RETURN n;
END
$$;
GO
-- A provisional header still unnumbered at commit is numbered then: none is ever kept.
CREATE OR REPLACE FUNCTION operation_num_provisoire_fin() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF strpos(coalesce(current_setting('korvel.numerotes', true), ''),
              '|' || upper(NEW.F_C) || '/' || upper(NEW.Op) || '/' || NEW.Num::text || '|') = 0 THEN
        PERFORM Numeroter_Operation(NEW.F_C, NEW.Op, NEW.Num);
    END IF;
    RETURN NULL;
END $$;
GO
DROP TRIGGER IF EXISTS operation_num_provisoire_fin ON operation;
CREATE CONSTRAINT TRIGGER operation_num_provisoire_fin AFTER INSERT ON operation
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (NEW.num < 0) EXECUTE FUNCTION operation_num_provisoire_fin();
GO
