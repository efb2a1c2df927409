-- Inventory screens: opening an inventory, counting with or without lots, closing,
-- each in the caller's transaction. Every change of an article's stock made by an
-- inventory leaves its Article_Modifier_Qte row, of kind 'Inventaire'.

ALTER TABLE article_modifier_qte ADD COLUMN IF NOT EXISTS genre citext NOT NULL DEFAULT 'Manuel';
GO

-- One trace row; two changes of one article within the same instant keep both.
CREATE OR REPLACE FUNCTION P_Inventaire_Trace(p_ref text, p_ancien numeric, p_nouveau numeric,
                                              p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_quand timestamp := clock_timestamp()::timestamp;
BEGIN
    IF p_ancien IS NOT DISTINCT FROM p_nouveau THEN
        RETURN;
    END IF;
    WHILE EXISTS (SELECT 1 FROM Article_Modifier_Qte m WHERE m.Ref = p_ref::citext AND m.Modification = v_quand) LOOP
        v_quand := v_quand + interval '1 millisecond';
    END LOOP;
    INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur, genre)
    VALUES (p_ref, v_quand, p_ancien, p_nouveau, p_utilisateur, 'Inventaire');
END
$$;
GO

-- A new open inventory, unless one is open: then that one is returned and nothing is
-- created. Two workstations asking at once get one inventory between them.
CREATE OR REPLACE FUNCTION P_Inventaire_Nouvel()
RETURNS TABLE (datep timestamp, description text, cree boolean)
LANGUAGE plpgsql AS $$
DECLARE
    v_datep timestamp;
    v_desc text;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('korvel.liste_inventaire'));
    SELECT i.Datep, i.Description INTO v_datep, v_desc
      FROM Liste_Inventaire i WHERE coalesce(i.Cloture, 0) = 0
     ORDER BY i.Datep DESC LIMIT 1;
    IF FOUND THEN
        RETURN QUERY SELECT v_datep, v_desc::text, false;
        RETURN;
    END IF;
    v_datep := date_trunc('second', localtimestamp);
    -- A second inventory within the same second takes the next one.
    WHILE EXISTS (SELECT 1 FROM Liste_Inventaire i WHERE i.Datep = v_datep) LOOP
        v_datep := v_datep + interval '1 second';
    END LOOP;
    v_desc := 'Inventaire ' || to_char(v_datep, 'DD/MM/YYYY HH24:MI');
    INSERT INTO Liste_Inventaire (Datep, Description, Cloture) VALUES (v_datep, v_desc, 0);
    RETURN QUERY SELECT v_datep, v_desc, true;
END
$$;
GO

-- The count must go to an inventory still open.
CREATE OR REPLACE FUNCTION P_Inventaire_Ouvert(p_datep timestamp)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM Liste_Inventaire i WHERE i.Datep = p_datep AND coalesce(i.Cloture, 0) = 0 FOR SHARE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'Aucun inventaire ouvert.', ERRCODE = 'ZK022', DETAIL = '50022';
    END IF;
END
$$;
GO

-- One count of an article without lots. The first count replaces the stock and
-- notes the book quantity; a further one (p_edite 1) adds to both.
CREATE OR REPLACE FUNCTION P_Inventaire_Saisie(p_datep timestamp, p_ref text, p_qte numeric,
                                               p_edite integer, p_pa numeric, p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_ref citext;
    v_ancien numeric(19,4);
    v_qte numeric(19,4) := coalesce(p_qte, 0);
    v_nouveau numeric(19,4);
BEGIN
    PERFORM P_Inventaire_Ouvert(p_datep);
    SELECT a.Ref, a.Qte INTO v_ref, v_ancien FROM Article a WHERE a.Ref = p_ref::citext FOR NO KEY UPDATE;
    IF v_ref IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Article introuvable : ' || coalesce(p_ref, ''),
            ERRCODE = 'ZK023', DETAIL = '50023';
    END IF;
    IF coalesce(p_edite, 0) = 0 THEN
        INSERT INTO Liste_Inventaire_Lig (Datep, Ref, Qte_Stock, Prix_Achat, Qte_Inventaire)
        VALUES (p_datep, v_ref, coalesce(v_ancien, 0), coalesce(p_pa, 0), v_qte);
        v_nouveau := v_qte;
    ELSE
        UPDATE Liste_Inventaire_Lig i
           SET Qte_Inventaire = coalesce(i.Qte_Inventaire, 0) + v_qte
         WHERE i.Datep = p_datep AND i.Ref = v_ref AND i.N_Lot = '_' AND i.Peremp = DATE '3000-01-01'
           AND i.Taxe_tva = 0;
        v_nouveau := coalesce(v_ancien, 0) + v_qte;
    END IF;
    UPDATE Article a SET Qte = v_nouveau WHERE a.Ref = v_ref;
    PERFORM P_Inventaire_Trace(v_ref, v_ancien, v_nouveau, p_utilisateur);
END
$$;
GO

-- One count of a lot, traced.
CREATE OR REPLACE FUNCTION P_Inventaire_Saisie_Lot(p_datep timestamp, p_ref text, p_n text, p_pe date,
                                                   p_pa numeric, p_tv numeric, p_qte numeric,
                                                   p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_ancien numeric(19,4);
    v_nouveau numeric(19,4);
BEGIN
    PERFORM P_Inventaire_Ouvert(p_datep);
    SELECT a.Qte INTO v_ancien FROM Article a WHERE a.Ref = p_ref::citext FOR NO KEY UPDATE;
    PERFORM P_Inventaire_Lot(p_datep, p_ref, coalesce(nullif(btrim(p_n), ''), '_'),
                             coalesce(p_pe, DATE '3000-01-01'), coalesce(p_pa, 0), coalesce(p_tv, 0), p_qte);
    SELECT a.Qte INTO v_nouveau FROM Article a WHERE a.Ref = p_ref::citext;
    PERFORM P_Inventaire_Trace(p_ref, v_ancien, v_nouveau, p_utilisateur);
END
$$;
GO

-- Closes the open inventory of the mode without lots: every uncounted article with
-- stock gets a zero line and a stock of 0; the totals are written.
CREATE OR REPLACE FUNCTION P_Inventaire_Cloture(p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_datep timestamp;
    r record;
BEGIN
    BEGIN
        SELECT i.Datep INTO STRICT v_datep FROM Liste_Inventaire i WHERE coalesce(i.Cloture, 0) = 0 FOR UPDATE;
    EXCEPTION
        WHEN no_data_found THEN
            RAISE EXCEPTION USING MESSAGE = 'Aucun inventaire ouvert.', ERRCODE = 'ZK022', DETAIL = '50022';
        WHEN too_many_rows THEN
            RAISE EXCEPTION USING MESSAGE = 'Plusieurs inventaires sont ouverts : un seul peut l''etre.',
                ERRCODE = 'ZK024', DETAIL = '50024';
    END;
    DELETE FROM Ref_Inventaire;
    INSERT INTO Ref_Inventaire (Ref)
    SELECT a.Ref FROM Article a
     WHERE coalesce(a.Qte, 0) <> 0
       AND NOT EXISTS (SELECT 1 FROM Liste_Inventaire_Lig i WHERE i.Datep = v_datep AND i.Ref = a.Ref)
     ORDER BY a.Ref;
    FOR r IN SELECT a.Ref, a.Qte, a.Prix_Achat FROM Article a JOIN Ref_Inventaire x ON x.Ref = a.Ref
              ORDER BY a.Ref FOR NO KEY UPDATE OF a LOOP
        INSERT INTO Liste_Inventaire_Lig (Datep, Ref, Qte_Stock, Prix_Achat, Qte_Inventaire)
        VALUES (v_datep, r.Ref, r.Qte, coalesce(r.Prix_Achat, 0), 0);
        UPDATE Article a SET Qte = 0 WHERE a.Ref = r.Ref;
        PERFORM P_Inventaire_Trace(r.Ref, r.Qte, 0, p_utilisateur);
    END LOOP;
    DELETE FROM Ref_Inventaire;
    UPDATE Liste_Inventaire i
       SET Cloture = 1, Date_Cloture = current_date,
           Total_Stock = coalesce((SELECT sum(g.Prix_Achat * coalesce(g.Qte_Stock, 0))
                                     FROM Liste_Inventaire_Lig g WHERE g.Datep = v_datep), 0),
           Total_Inventaire = coalesce((SELECT sum(g.Prix_Achat * coalesce(g.Qte_Inventaire, 0))
                                          FROM Liste_Inventaire_Lig g WHERE g.Datep = v_datep), 0)
     WHERE i.Datep = v_datep;
END
$$;
GO

-- The lot closing, with a trace for every article whose stock it changed.
CREATE OR REPLACE FUNCTION P_Inventaire_Cloture_Lot_Trace(p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT c.o_ref, c.o_ancien, c.o_nouveau FROM P_Inventaire_Cloture_Lot_Articles() c LOOP
        PERFORM P_Inventaire_Trace(r.o_ref, r.o_ancien, r.o_nouveau, p_utilisateur);
    END LOOP;
END
$$;
GO

-- One supplier article read from a supplier file: a reference already listed for
-- that supplier is updated, not refused, so that a file can be loaded again.
CREATE OR REPLACE FUNCTION P_Fournisseur_Article_Charger(p_f_c text, p_code integer, p_ref_four text,
                                                         p_designation text, p_marque text, p_qte numeric,
                                                         p_prix numeric, p_ref_or text, p_date date,
                                                         p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO Fournisseur_Article AS f (F_C, Code, Ref_Four, Designation_Four, Marque_Four, Qte_Four,
                                          Prix_Achat_Four, Ref_OR_Four, Date_Arivage, utilisateur)
    VALUES (p_f_c, p_code, btrim(p_ref_four), p_designation, p_marque, p_qte, p_prix, p_ref_or, p_date,
            p_utilisateur)
        ON CONFLICT (F_C, Code, Ref_Four) DO UPDATE
       SET Designation_Four = EXCLUDED.Designation_Four, Marque_Four = EXCLUDED.Marque_Four,
           Qte_Four = EXCLUDED.Qte_Four, Prix_Achat_Four = EXCLUDED.Prix_Achat_Four,
           Ref_OR_Four = EXCLUDED.Ref_OR_Four, Date_Arivage = EXCLUDED.Date_Arivage,
           utilisateur = EXCLUDED.utilisateur;
END
$$;
GO
