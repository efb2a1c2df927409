-- Inventory counts under the lot method. Each function runs in the caller's
-- transaction; the article row is locked for it.

-- One count of one lot. The first count of a lot in an inventory replaces its
-- stock; a further count adds to what the first left.
CREATE OR REPLACE FUNCTION P_Inventaire_Lot(p_datep timestamp, p_ref text, p_n text, p_pe date,
                                            p_pa numeric, p_tv numeric, p_qte numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_ref citext;
    v_qte numeric(19,4) := coalesce(p_qte, 0);
    v_stock numeric(19,4);
    v_nouveau numeric(19,4);
BEGIN
    SELECT a.Ref INTO v_ref FROM Article a WHERE a.Ref = p_ref::citext FOR NO KEY UPDATE;
    IF v_ref IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Article introuvable : ' || coalesce(p_ref, ''),
            ERRCODE = 'ZK023', DETAIL = '50023';
    END IF;
    SELECT coalesce(l.Qte, 0) INTO v_stock
      FROM Article_Lot l
     WHERE l.Ref = v_ref AND l.N_Lot = p_n::citext AND l.Peremp = p_pe
       AND l.Prix_Achat = p_pa AND l.Taxe_tva = p_tv
       FOR UPDATE;
    v_stock := coalesce(v_stock, 0);

    UPDATE Liste_Inventaire_Lig i
       SET Qte_Inventaire = coalesce(i.Qte_Inventaire, 0) + v_qte
     WHERE i.Datep = p_datep AND i.Ref = v_ref AND i.N_Lot = p_n::citext AND i.Peremp = p_pe
       AND i.Prix_Achat = p_pa AND i.Taxe_tva = p_tv;
    IF FOUND THEN
        v_nouveau := v_stock + v_qte;
    ELSE
        INSERT INTO Liste_Inventaire_Lig (Datep, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte_Stock, Qte_Inventaire)
        VALUES (p_datep, v_ref, p_n, p_pe, p_pa, p_tv, v_stock, v_qte);
        v_nouveau := v_qte;
    END IF;

    INSERT INTO Article_Lot AS l (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
    VALUES (v_ref, p_n, p_pe, p_pa, p_tv, v_nouveau)
        ON CONFLICT (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva)
        DO UPDATE SET Qte = EXCLUDED.Qte, Date_EV = clock_timestamp();
    DELETE FROM Article_Lot l WHERE l.Ref = v_ref AND coalesce(l.Qte, 0) = 0;
    UPDATE Article a
       SET Qte = coalesce((SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = v_ref), 0)
     WHERE a.Ref = v_ref;
END
$$;
GO

-- Closes the open inventory and writes what the stock was worth and what was counted.
-- Only the articles it locked are touched: stock that reaches another article while it
-- waits for its locks comes after the closing and stays. Returns the articles whose
-- stock it changed, with the stock they had once locked.
CREATE OR REPLACE FUNCTION P_Inventaire_Cloture_Lot_Articles()
RETURNS TABLE (o_ref citext, o_ancien numeric, o_nouveau numeric)
LANGUAGE plpgsql AS $$
DECLARE
    v_datep timestamp;
    v_refs citext[];
    v_avant numeric[];
BEGIN
    BEGIN
        SELECT i.Datep INTO STRICT v_datep FROM Liste_Inventaire i WHERE i.Cloture = 0 FOR UPDATE;
    EXCEPTION
        WHEN no_data_found THEN
            RAISE EXCEPTION USING MESSAGE = 'Aucun inventaire ouvert.', ERRCODE = 'ZK022', DETAIL = '50022';
        WHEN too_many_rows THEN
            RAISE EXCEPTION USING MESSAGE = 'Plusieurs inventaires sont ouverts : un seul peut l''etre.',
                ERRCODE = 'ZK024', DETAIL = '50024';
    END;

    -- The articles touched, locked in reference order as validation does.
    SELECT array_agg(a.Ref ORDER BY a.Ref) INTO v_refs
      FROM (SELECT a.Ref FROM Article a
             WHERE EXISTS (SELECT 1 FROM Article_Lot l WHERE l.Ref = a.Ref AND coalesce(l.Qte, 0) <> 0)
                OR EXISTS (SELECT 1 FROM Liste_Inventaire_Lig i WHERE i.Datep = v_datep AND i.Ref = a.Ref)
             ORDER BY a.Ref
               FOR NO KEY UPDATE) a;
    v_refs := coalesce(v_refs, '{}');

    -- Their stock now that they are locked: what other workstations committed while
    -- the closing waited is theirs, not the inventory's.
    SELECT array_agg(a.Ref ORDER BY a.Ref), array_agg(a.Qte ORDER BY a.Ref) INTO v_refs, v_avant
      FROM Article a WHERE a.Ref = ANY (v_refs);
    v_refs := coalesce(v_refs, '{}');
    v_avant := coalesce(v_avant, '{}');

    -- A lot never counted is found empty: traced with a zero count, then removed. A lot
    -- counted 0 and refilled since (a purchase during the inventory) keeps that stock.
    WITH non_comptes AS (
        INSERT INTO Liste_Inventaire_Lig (Datep, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte_Stock,
                                          Qte_Inventaire)
        SELECT v_datep, l.Ref, l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva, l.Qte, 0
          FROM Article_Lot l
          JOIN unnest(v_refs) AS r(Ref) ON r.Ref = l.Ref
         WHERE coalesce(l.Qte, 0) <> 0
           AND NOT EXISTS (SELECT 1 FROM Liste_Inventaire_Lig i
                            WHERE i.Datep = v_datep AND i.Ref = l.Ref AND i.N_Lot = l.N_Lot
                              AND i.Peremp = l.Peremp AND i.Prix_Achat = l.Prix_Achat
                              AND i.Taxe_tva = l.Taxe_tva)
        RETURNING Liste_Inventaire_Lig.Ref, Liste_Inventaire_Lig.N_Lot, Liste_Inventaire_Lig.Peremp,
                  Liste_Inventaire_Lig.Prix_Achat, Liste_Inventaire_Lig.Taxe_tva)
    DELETE FROM Article_Lot l
     USING non_comptes n
     WHERE n.Ref = l.Ref AND n.N_Lot = l.N_Lot AND n.Peremp = l.Peremp
       AND n.Prix_Achat = l.Prix_Achat AND n.Taxe_tva = l.Taxe_tva;
    DELETE FROM Article_Lot l WHERE l.Ref = ANY (v_refs) AND coalesce(l.Qte, 0) = 0;

    -- Every article whose lots went gets the sum of those left.
    UPDATE Article a
       SET Qte = s.total
      FROM (SELECT r.Ref, coalesce((SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = r.Ref), 0) AS total
              FROM unnest(v_refs) AS r(Ref)) s
     WHERE a.Ref = s.Ref AND a.Qte IS DISTINCT FROM s.total;

    UPDATE Liste_Inventaire i
       SET Cloture = 1, Date_Cloture = current_date,
           Total_Stock = coalesce((SELECT sum(g.Prix_Achat * coalesce(g.Qte_Stock, 0))
                                     FROM Liste_Inventaire_Lig g WHERE g.Datep = v_datep), 0),
           Total_Inventaire = coalesce((SELECT sum(g.Prix_Achat * coalesce(g.Qte_Inventaire, 0))
                                          FROM Liste_Inventaire_Lig g WHERE g.Datep = v_datep), 0)
     WHERE i.Datep = v_datep;

    RETURN QUERY
    SELECT a.Ref, r.ancien, a.Qte
      FROM unnest(v_refs, v_avant) AS r(Ref, ancien)
      JOIN Article a ON a.Ref = r.Ref
     WHERE a.Qte IS DISTINCT FROM r.ancien
     ORDER BY a.Ref;
END
$$;
GO

CREATE OR REPLACE FUNCTION P_Inventaire_Cloture_Lot()
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM P_Inventaire_Cloture_Lot_Articles();
END
$$;
GO
