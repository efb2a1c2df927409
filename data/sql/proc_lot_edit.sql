-- Editing a lot from the article screen: its identity and quantity, and its
-- own sale prices.

-- Changes a lot's identity and quantity; two lots that become identical merge.
CREATE OR REPLACE FUNCTION P_Lot_Modifier(p_ref text, p_n_av text, p_pe_av date, p_pa_av numeric, p_tv_av numeric,
                                          p_n text, p_pe date, p_pa numeric, p_tv numeric, p_qte numeric,
                                          p_utilisateur text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_ref citext := p_ref;
    v_n citext := coalesce(nullif(btrim(p_n), ''), '_');
    v_pe date := coalesce(p_pe, DATE '3000-01-01');
    v_pa numeric(19,4) := coalesce(p_pa, 0);
    v_tv numeric(19,4) := coalesce(p_tv, 0);
    v_qte numeric(19,4) := coalesce(p_qte, 0);
    v_ancien numeric;
    v_nouveau numeric;
    v_quand timestamp := localtimestamp(3);
BEGIN
    -- The article first, as validation does, so the two never interleave.
    SELECT coalesce(a.Qte, 0) INTO v_ancien FROM Article a WHERE a.Ref = v_ref FOR NO KEY UPDATE;

    PERFORM 1 FROM Article_Lot l
      WHERE l.Ref = v_ref AND l.N_Lot = p_n_av::citext AND l.Peremp = p_pe_av
        AND l.Prix_Achat = p_pa_av AND l.Taxe_tva = p_tv_av
        FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'Ce lot n''existe plus. Rien n''a ete change.', ERRCODE = 'ZK021', DETAIL = '50021';
    END IF;

    IF (v_n, v_pe, v_pa, v_tv) IS DISTINCT FROM (p_n_av::citext, p_pe_av, p_pa_av::numeric(19,4), p_tv_av::numeric(19,4))
       AND EXISTS (SELECT 1 FROM Article_Lot l
                    WHERE l.Ref = v_ref AND l.N_Lot = v_n AND l.Peremp = v_pe
                      AND l.Prix_Achat = v_pa AND l.Taxe_tva = v_tv) THEN
        UPDATE Article_Lot l SET Qte = coalesce(l.Qte, 0) + v_qte, Date_EV = clock_timestamp()
         WHERE l.Ref = v_ref AND l.N_Lot = v_n AND l.Peremp = v_pe AND l.Prix_Achat = v_pa AND l.Taxe_tva = v_tv;
        DELETE FROM Article_Lot l
         WHERE l.Ref = v_ref AND l.N_Lot = p_n_av::citext AND l.Peremp = p_pe_av
           AND l.Prix_Achat = p_pa_av AND l.Taxe_tva = p_tv_av;
    ELSE
        UPDATE Article_Lot l
           SET N_Lot = v_n, Peremp = v_pe, Prix_Achat = v_pa, Taxe_tva = v_tv, Qte = v_qte,
               Date_EV = clock_timestamp()
         WHERE l.Ref = v_ref AND l.N_Lot = p_n_av::citext AND l.Peremp = p_pe_av
           AND l.Prix_Achat = p_pa_av AND l.Taxe_tva = p_tv_av;
    END IF;

    DELETE FROM Article_Lot l WHERE l.Ref = v_ref AND coalesce(l.Qte, 0) = 0;

    SELECT coalesce(sum(l.Qte), 0) INTO v_nouveau FROM Article_Lot l WHERE l.Ref = v_ref;
    UPDATE Article a
       SET Qte = v_nouveau,
           Prix_Achat = coalesce((SELECT round(sum(l.Qte * l.Prix_Achat) / sum(l.Qte), 4)
                                    FROM Article_Lot l
                                   WHERE l.Ref = v_ref AND l.Qte > 0 AND l.Prix_Achat > 0
                                  HAVING sum(l.Qte) > 0), a.Prix_Achat)
     WHERE a.Ref = v_ref;

    IF v_ancien IS DISTINCT FROM v_nouveau THEN
        -- Two changes within the same instant keep both rows, one second apart.
        WHILE EXISTS (SELECT 1 FROM Article_Modifier_Qte m WHERE m.Ref = v_ref AND m.Modification = v_quand) LOOP
            v_quand := v_quand + interval '1 second';
        END LOOP;
        INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur)
        VALUES (v_ref, v_quand, v_ancien, v_nouveau, p_utilisateur);
    END IF;
END
$$;
GO

-- A lot's own sale prices: -1 keeps a level, 0 or NULL clears it (the lot then
-- follows the article's price, else the margin), any other value is the price.
CREATE OR REPLACE FUNCTION P_Lot_Prix_Modifier(p_ref text, p_n text, p_pe date, p_pa numeric, p_tv numeric,
                                               p_p1 numeric DEFAULT -1, p_p2 numeric DEFAULT -1,
                                               p_p3 numeric DEFAULT -1, p_p4 numeric DEFAULT -1,
                                               p_p5 numeric DEFAULT -1, p_p6 numeric DEFAULT -1,
                                               p_p7 numeric DEFAULT -1, p_p8 numeric DEFAULT -1,
                                               p_p9 numeric DEFAULT -1, p_p10 numeric DEFAULT -1)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_ref citext := p_ref;
    v_n citext := coalesce(nullif(btrim(p_n), ''), '_');
    v_pe date := coalesce(p_pe, DATE '3000-01-01');
    v_pa numeric(19,4) := coalesce(p_pa, 0);
    v_tv numeric(19,4) := coalesce(p_tv, 0);
BEGIN
    UPDATE Article_Lot l SET
           Prix_01 = CASE WHEN p_p1 = -1 THEN l.Prix_01 WHEN coalesce(p_p1, 0) = 0 THEN NULL ELSE p_p1 END,
           Prix_02 = CASE WHEN p_p2 = -1 THEN l.Prix_02 WHEN coalesce(p_p2, 0) = 0 THEN NULL ELSE p_p2 END,
           Prix_03 = CASE WHEN p_p3 = -1 THEN l.Prix_03 WHEN coalesce(p_p3, 0) = 0 THEN NULL ELSE p_p3 END,
           Prix_04 = CASE WHEN p_p4 = -1 THEN l.Prix_04 WHEN coalesce(p_p4, 0) = 0 THEN NULL ELSE p_p4 END,
           Prix_05 = CASE WHEN p_p5 = -1 THEN l.Prix_05 WHEN coalesce(p_p5, 0) = 0 THEN NULL ELSE p_p5 END,
           Prix_06 = CASE WHEN p_p6 = -1 THEN l.Prix_06 WHEN coalesce(p_p6, 0) = 0 THEN NULL ELSE p_p6 END,
           Prix_07 = CASE WHEN p_p7 = -1 THEN l.Prix_07 WHEN coalesce(p_p7, 0) = 0 THEN NULL ELSE p_p7 END,
           Prix_08 = CASE WHEN p_p8 = -1 THEN l.Prix_08 WHEN coalesce(p_p8, 0) = 0 THEN NULL ELSE p_p8 END,
           Prix_09 = CASE WHEN p_p9 = -1 THEN l.Prix_09 WHEN coalesce(p_p9, 0) = 0 THEN NULL ELSE p_p9 END,
           Prix_10 = CASE WHEN p_p10 = -1 THEN l.Prix_10 WHEN coalesce(p_p10, 0) = 0 THEN NULL ELSE p_p10 END     WHERE l.Ref = v_ref AND l.N_Lot = v_n AND l.Peremp = v_pe AND l.Prix_Achat = v_pa AND l.Taxe_tva = v_tv;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'Ce lot n''existe plus. Les prix n''ont pas ete changes.',
                              ERRCODE = 'ZK022', DETAIL = '50022';
    END IF;
END
$$;
GO
