-- Payments: the cash account of a document, a changed payment with its history
-- row, and the removal of a stand-alone payment. Each call is one statement of the
-- caller's transaction, so the account, the amounts and the history go together.

-- The payment mode an account's type gives to an invoice: the known modes stand,
-- any other non-empty type is a bank transfer; NULL for an empty type.
CREATE OR REPLACE FUNCTION F_Mode_De_Compte(p_type text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
               WHEN coalesce(btrim(p_type), '') = '' THEN NULL
               WHEN lower(btrim(p_type)) IN ('espece', 'cheque', 'virement', 'a terme',
                                             'versement bancaire', 'espece_') THEN btrim(p_type)
               ELSE 'Virement' END
$$;
GO

-- Points the document at the account; an invoice or delivery note also takes the
-- mode of the account's type. Returns the mode written (NULL: the mode stayed).
CREATE OR REPLACE FUNCTION P_Caisse_Choisir(p_f_c text, p_op text, p_num integer, p_compte text)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    v_mode text;
BEGIN
    IF coalesce(btrim(p_compte), '') = '' THEN
        RAISE EXCEPTION 'Compte vide';
    END IF;
    IF upper(btrim(p_op)) = 'F' THEN
        SELECT F_Mode_De_Compte(c.Type1::text) INTO v_mode FROM Comptes c WHERE c.Compte1 = p_compte::citext;
    END IF;
    UPDATE Operation o
       SET Compte1 = p_compte::citext,
           Mode_Reglement = coalesce(v_mode::citext, o.Mode_Reglement)
     WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Document introuvable';
    END IF;
    RETURN v_mode;
END
$$;
GO

-- Appends a history row at the server's time; a row already at that second (two
-- saves within one second) moves the new one a second later, until it is free.
CREATE OR REPLACE FUNCTION P_Historique_Ajouter(p_f_c text, p_op text, p_num integer, p_modification text,
                                                p_utilisateur text, p_observation text)
RETURNS timestamp
LANGUAGE plpgsql AS $$
DECLARE
    v_date timestamp := localtimestamp(0);
BEGIN
    -- One writer at a time per document, so that two workstations never pick the same second.
    PERFORM 1 FROM Operation o WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num FOR UPDATE;
    WHILE EXISTS (SELECT 1 FROM Operation_Modification m
                   WHERE m.F_C = p_f_c::citext AND m.Op = p_op::citext AND m.Num = p_num
                     AND m.date_modification = v_date) LOOP
        v_date := v_date + interval '1 second';
    END LOOP;
    INSERT INTO Operation_Modification (F_C, Op, Num, date_modification, modification, utilisateur, observation)
    VALUES (p_f_c, p_op, p_num, v_date, p_modification, p_utilisateur, p_observation);
    RETURN v_date;
END
$$;
GO

-- The payment and discount of a document changed from the payment dialog, with its
-- account when one is given, and its history row. p_versement_vu and p_remise_vu are
-- what the dialog showed: when another workstation wrote either meanwhile, nothing is
-- written and the dialog reads the document again, so that no payment is lost.
DROP FUNCTION IF EXISTS P_Versement_Operation(text, text, integer, text, numeric, numeric, text, text);
GO

CREATE OR REPLACE FUNCTION P_Versement_Operation(p_f_c text, p_op text, p_num integer, p_compte text,
                                                 p_versement numeric, p_remise numeric,
                                                 p_versement_vu numeric, p_remise_vu numeric,
                                                 p_utilisateur text, p_observation text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_versement numeric;
    v_remise numeric;
BEGIN
    SELECT coalesce(o.Versement, 0), coalesce(o.Remise, 0) INTO v_versement, v_remise
      FROM Operation o WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Document introuvable';
    END IF;
    IF v_versement <> coalesce(p_versement_vu, 0) OR v_remise <> coalesce(p_remise_vu, 0) THEN
        RAISE EXCEPTION USING
            MESSAGE = format('Ce document a été modifié sur un autre poste : versement %s, remise %s. '
                             'Rien n''a été enregistré ; le document est relu, saisissez le versement à nouveau.',
                             round(v_versement, 2), round(v_remise, 2)),
            ERRCODE = 'ZK140', DETAIL = '50140';
    END IF;
    IF coalesce(btrim(p_compte), '') <> '' THEN
        PERFORM P_Caisse_Choisir(p_f_c, p_op, p_num, p_compte);
    END IF;
    UPDATE Operation o
       SET Versement = coalesce(p_versement, 0), Remise = coalesce(p_remise, 0)
     WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num;
    PERFORM P_Historique_Ajouter(p_f_c, p_op, p_num, 'Modifier Versement', p_utilisateur, p_observation);
END
$$;
GO

-- Removes a stand-alone payment (Op V) in one statement: unvalidated, then deleted.
-- With p_si_vide only a payment whose amount and discount are both 0 goes (an empty
-- new payment left by "Fermer"). True when the payment was removed.
CREATE OR REPLACE FUNCTION P_Versement_Supprimer(p_f_c text, p_num integer, p_si_vide boolean)
RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
    v_versement numeric;
    v_remise numeric;
BEGIN
    SELECT coalesce(o.Versement, 0), coalesce(o.Remise, 0) INTO v_versement, v_remise
      FROM Operation o WHERE o.F_C = p_f_c::citext AND o.Op = 'V' AND o.Num = p_num FOR UPDATE;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    IF p_si_vide AND (v_versement <> 0 OR v_remise <> 0) THEN
        RETURN false;
    END IF;
    UPDATE Operation o SET Valide = 0 WHERE o.F_C = p_f_c::citext AND o.Op = 'V' AND o.Num = p_num;
    DELETE FROM Operation o WHERE o.F_C = p_f_c::citext AND o.Op = 'V' AND o.Num = p_num;
    RETURN true;
END
$$;
GO
