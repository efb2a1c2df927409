-- Creation of document headers and lines.

-- A new empty header; returns its number. The numbering trigger takes the
-- number under the lock of its kind, so two workstations never share one.
CREATE OR REPLACE FUNCTION Insert_Operation(p_f_c text, p_op text, p_utilisateur text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    n integer;
BEGIN
    PERFORM korvel_verrou_numero(v_fc, v_op);
    SELECT coalesce(max(o.Num), 0) + 1 INTO n FROM Operation o WHERE o.F_C = v_fc AND o.Op = v_op;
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
