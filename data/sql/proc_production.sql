-- Production orders: creation, validation and taking back, automatic lot choice,
-- deletion. Each function runs in the caller's transaction; a refusal raises before
-- anything is written, so stock, lots and the order stay as they were.

-- A new empty order; two workstations never share a number.
CREATE OR REPLACE FUNCTION Insert_Production(p_utilisateur text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    PERFORM pg_advisory_xact_lock(1263488833, hashtext('PRODUCTION'));
    SELECT coalesce(max(p.Num_Pro), 0) + 1 INTO n FROM Production p;
    INSERT INTO Production (Num_Pro, Date_Op, Qte_Pro, Total_Cout, utilisateur, Valide)
    VALUES (n, localtimestamp(3), 0, 0, p_utilisateur, 0);
    RETURN n;
END
$$;
GO

-- The purchase price of the order's articles under the lot method: the average of
-- their lots in stock with a price.
CREATE OR REPLACE FUNCTION P_Production_Prix_Lots(p_num_pro integer)
RETURNS void
LANGUAGE sql AS $$
    UPDATE Article a
       SET Prix_Achat = s.prix
      FROM (SELECT l.Ref, round(sum(l.Qte * l.Prix_Achat) / sum(l.Qte), 4) AS prix
              FROM Article_Lot l
             WHERE l.Qte > 0 AND l.Prix_Achat > 0
               AND l.Ref IN (SELECT d.Ref FROM Production_Des d WHERE d.Num_Pro = p_num_pro
                             UNION SELECT r.Ref FROM Production_Pro r WHERE r.Num_Pro = p_num_pro)
             GROUP BY l.Ref) s
     WHERE a.Ref = s.Ref;
$$;
GO

-- Validates the order (p_attendu 0) or takes it back (p_attendu 1); p_attendu is the
-- state the caller last saw, so that a second workstation changes nothing.
CREATE OR REPLACE FUNCTION P_Production_Valider(p_num_pro integer, p_attendu integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_valide integer;
    v_qte_pro numeric(19,4);
    v_frais numeric(19,4);
    v_methode text := F_Methode_Effective(NULL);
    v_ref citext;
    v_cout numeric(19,4);
BEGIN
    SELECT coalesce(p.Valide, 0), coalesce(p.Qte_Pro, 0), coalesce(p.Frais_Pro, 0)
      INTO v_valide, v_qte_pro, v_frais
      FROM Production p WHERE p.Num_Pro = p_num_pro FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'Production introuvable.', ERRCODE = 'ZK010', DETAIL = '50010';
    END IF;
    IF v_valide IS DISTINCT FROM p_attendu THEN
        RAISE EXCEPTION USING
            MESSAGE = 'Cette production a deja ete modifiee par un autre poste. Rien n''a ete change.',
            ERRCODE = 'ZK011', DETAIL = '50011';
    END IF;

    -- Articles, then lots, in reference order as validation locks them.
    PERFORM 1 FROM Article a
     WHERE a.Ref IN (SELECT d.Ref FROM Production_Des d WHERE d.Num_Pro = p_num_pro
                     UNION SELECT r.Ref FROM Production_Pro r WHERE r.Num_Pro = p_num_pro)
     ORDER BY a.Ref FOR NO KEY UPDATE;
    PERFORM 1 FROM Article_Lot l
     WHERE l.Ref IN (SELECT d.Ref FROM Production_Des d WHERE d.Num_Pro = p_num_pro
                     UNION SELECT r.Ref FROM Production_Pro r WHERE r.Num_Pro = p_num_pro)
     ORDER BY l.Ref, l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva FOR UPDATE;

    IF p_attendu = 0 THEN
        IF NOT EXISTS (SELECT 1 FROM Production_Pro r WHERE r.Num_Pro = p_num_pro AND r.Qte_Prod > 0) THEN
            RAISE EXCEPTION USING
                MESSAGE = 'Aucun produit a fabriquer : chargez la formule et saisissez la quantite.',
                ERRCODE = 'ZK012', DETAIL = '50012';
        END IF;
        SELECT d.Ref INTO v_ref
          FROM Production_Des d
         WHERE d.Num_Pro = p_num_pro
           AND d.Qte_Dest <> coalesce((SELECT sum(x.Qte) FROM Production_Des_Lig x
                                        WHERE x.Num_Pro = d.Num_Pro AND x.Ref = d.Ref), 0)
         ORDER BY d.Ref LIMIT 1;
        IF v_ref IS NOT NULL THEN
            RAISE EXCEPTION USING
                MESSAGE = 'Choisissez les lots de toute la quantite de la matiere : ' || v_ref,
                ERRCODE = 'ZK013', DETAIL = '50013';
        END IF;
        SELECT x.Ref INTO v_ref
          FROM Production_Des_Lig x
          LEFT JOIN Article_Lot l ON l.Ref = x.Ref AND l.N_Lot = x.N_Lot AND l.Peremp = x.Peremp
                                 AND l.Prix_Achat = x.Prix_Achat AND l.Taxe_tva = x.Taxe_tva
         WHERE x.Num_Pro = p_num_pro AND x.Qte > coalesce(l.Qte, 0)
         ORDER BY x.Ref, x.N_Lot LIMIT 1;
        IF v_ref IS NOT NULL THEN
            RAISE EXCEPTION USING
                MESSAGE = 'Quantite insuffisante dans le lot choisi de la matiere : ' || v_ref,
                ERRCODE = 'ZK014', DETAIL = '50014';
        END IF;

        SELECT coalesce(sum(x.Qte * CASE WHEN x.Prix_Achat = 0 THEN coalesce(a.Prix_Achat, 0)
                                         ELSE x.Prix_Achat END), 0) + v_frais
          INTO v_cout
          FROM Production_Des_Lig x JOIN Article a ON a.Ref = x.Ref
         WHERE x.Num_Pro = p_num_pro;
        UPDATE Production p SET Total_Cout = v_cout WHERE p.Num_Pro = p_num_pro;
        IF v_qte_pro > 0 THEN
            -- One price for every product lot; lots that now share a key become one.
            CREATE TEMP TABLE IF NOT EXISTS korvel_production_pro
                (LIKE Production_Pro INCLUDING DEFAULTS) ON COMMIT DROP;
            DELETE FROM korvel_production_pro;
            WITH pris AS (DELETE FROM Production_Pro r WHERE r.Num_Pro = p_num_pro RETURNING r.*)
            INSERT INTO korvel_production_pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro,
                                               Qte_Form, Qte_Prod)
            SELECT p_num_pro, Ref, N_Lot, Peremp, round(v_cout / v_qte_pro, 2), Taxe_tva, min(Pro),
                   sum(Qte_Form), sum(coalesce(Qte_Prod, 0))
              FROM pris GROUP BY Ref, N_Lot, Peremp, Taxe_tva;
            INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro, Qte_Form, Qte_Prod)
            SELECT Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro, Qte_Form, Qte_Prod
              FROM korvel_production_pro;
        END IF;

        -- Materials leave their chosen lots, then the article's stock.
        UPDATE Article_Lot l
           SET Qte = l.Qte - x.Qte, Date_EV = clock_timestamp()
          FROM Production_Des_Lig x
         WHERE x.Num_Pro = p_num_pro AND x.Qte > 0
           AND l.Ref = x.Ref AND l.N_Lot = x.N_Lot AND l.Peremp = x.Peremp
           AND l.Prix_Achat = x.Prix_Achat AND l.Taxe_tva = x.Taxe_tva;
        DELETE FROM Article_Lot l
         WHERE coalesce(l.Qte, 0) = 0
           AND l.Ref IN (SELECT d.Ref FROM Production_Des d WHERE d.Num_Pro = p_num_pro);
        UPDATE Article a
           SET Qte = coalesce(a.Qte, 0) - m.q
          FROM (SELECT x.Ref, sum(x.Qte) AS q FROM Production_Des_Lig x
                 WHERE x.Num_Pro = p_num_pro GROUP BY x.Ref) m
         WHERE a.Ref = m.Ref AND m.q <> 0;

        -- Products enter their lots; the article's price follows the costing method.
        INSERT INTO Article_Lot AS l (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
        SELECT r.Ref, r.N_Lot, r.Peremp, r.Prix_Achat, r.Taxe_tva, sum(r.Qte_Prod)
          FROM Production_Pro r
         WHERE r.Num_Pro = p_num_pro
         GROUP BY r.Ref, r.N_Lot, r.Peremp, r.Prix_Achat, r.Taxe_tva
        HAVING sum(r.Qte_Prod) > 0
            ON CONFLICT (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva)
            DO UPDATE SET Qte = coalesce(l.Qte, 0) + EXCLUDED.Qte, Date_EV = clock_timestamp();
        UPDATE Article a
           SET Prix_Achat = CASE
                   WHEN v_methode = 'Prix Moyen' AND coalesce(a.Qte, 0) + x.q > 0 THEN
                       round((coalesce(a.Prix_Achat, 0) * greatest(coalesce(a.Qte, 0), 0) + x.val)
                             / (greatest(coalesce(a.Qte, 0), 0) + x.q), 4)
                   WHEN v_methode = 'Dernier Prix' THEN round(x.val / x.q, 4)
                   ELSE a.Prix_Achat END,
               Qte = coalesce(a.Qte, 0) + x.q
          FROM (SELECT r.Ref, sum(r.Qte_Prod) AS q, sum(r.Qte_Prod * r.Prix_Achat) AS val
                  FROM Production_Pro r WHERE r.Num_Pro = p_num_pro
                 GROUP BY r.Ref HAVING sum(r.Qte_Prod) > 0) x
         WHERE a.Ref = x.Ref;

        UPDATE Production p SET Valide = 1 WHERE p.Num_Pro = p_num_pro;
    ELSE
        SELECT r.Ref INTO v_ref
          FROM (SELECT r.Ref, r.N_Lot, r.Peremp, r.Prix_Achat, r.Taxe_tva, sum(r.Qte_Prod) AS q
                  FROM Production_Pro r WHERE r.Num_Pro = p_num_pro
                 GROUP BY r.Ref, r.N_Lot, r.Peremp, r.Prix_Achat, r.Taxe_tva) r
          LEFT JOIN Article_Lot l ON l.Ref = r.Ref AND l.N_Lot = r.N_Lot AND l.Peremp = r.Peremp
                                 AND l.Prix_Achat = r.Prix_Achat AND l.Taxe_tva = r.Taxe_tva
         WHERE r.q > coalesce(l.Qte, 0)
         ORDER BY r.Ref LIMIT 1;
        IF v_ref IS NOT NULL THEN
            RAISE EXCEPTION USING
                MESSAGE = 'Modification impossible : le produit a deja ete consomme ou vendu : ' || v_ref,
                ERRCODE = 'ZK015', DETAIL = '50015';
        END IF;

        UPDATE Article_Lot l
           SET Qte = l.Qte - r.q, Date_EV = clock_timestamp()
          FROM (SELECT r.Ref, r.N_Lot, r.Peremp, r.Prix_Achat, r.Taxe_tva, sum(r.Qte_Prod) AS q
                  FROM Production_Pro r WHERE r.Num_Pro = p_num_pro
                 GROUP BY r.Ref, r.N_Lot, r.Peremp, r.Prix_Achat, r.Taxe_tva) r
         WHERE l.Ref = r.Ref AND l.N_Lot = r.N_Lot AND l.Peremp = r.Peremp
           AND l.Prix_Achat = r.Prix_Achat AND l.Taxe_tva = r.Taxe_tva AND r.q > 0;
        DELETE FROM Article_Lot l
         WHERE coalesce(l.Qte, 0) = 0
           AND l.Ref IN (SELECT r.Ref FROM Production_Pro r WHERE r.Num_Pro = p_num_pro);
        UPDATE Article a
           SET Prix_Achat = CASE
                   WHEN v_methode = 'Prix Moyen' AND coalesce(a.Qte, 0) - x.q > 0
                        AND coalesce(a.Prix_Achat, 0) * coalesce(a.Qte, 0) - x.val > 0 THEN
                       round((coalesce(a.Prix_Achat, 0) * coalesce(a.Qte, 0) - x.val)
                             / (coalesce(a.Qte, 0) - x.q), 4)
                   ELSE a.Prix_Achat END,
               Qte = coalesce(a.Qte, 0) - x.q
          FROM (SELECT r.Ref, sum(r.Qte_Prod) AS q, sum(r.Qte_Prod * r.Prix_Achat) AS val
                  FROM Production_Pro r WHERE r.Num_Pro = p_num_pro
                 GROUP BY r.Ref HAVING sum(r.Qte_Prod) > 0) x
         WHERE a.Ref = x.Ref;

        -- Materials go back to their exact lots.
        INSERT INTO Article_Lot AS l (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
        SELECT x.Ref, x.N_Lot, x.Peremp, x.Prix_Achat, x.Taxe_tva, x.Qte
          FROM Production_Des_Lig x
         WHERE x.Num_Pro = p_num_pro AND x.Qte > 0
            ON CONFLICT (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva)
            DO UPDATE SET Qte = coalesce(l.Qte, 0) + EXCLUDED.Qte, Date_EV = clock_timestamp();
        UPDATE Article a
           SET Qte = coalesce(a.Qte, 0) + m.q
          FROM (SELECT x.Ref, sum(x.Qte) AS q FROM Production_Des_Lig x
                 WHERE x.Num_Pro = p_num_pro GROUP BY x.Ref) m
         WHERE a.Ref = m.Ref AND m.q <> 0;

        UPDATE Production p SET Valide = 0 WHERE p.Num_Pro = p_num_pro;
    END IF;

    IF v_methode = 'Lot' THEN
        PERFORM P_Production_Prix_Lots(p_num_pro);
    END IF;
END
$$;
GO

-- The lots of one material, earliest expiry first, until its quantity is reached.
CREATE OR REPLACE FUNCTION P_Production_Choix_Auto(p_num_pro integer, p_ref text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_valide integer;
    v_q numeric(19,4);
    v_dispo numeric(19,4);
BEGIN
    SELECT coalesce(p.Valide, 0) INTO v_valide FROM Production p WHERE p.Num_Pro = p_num_pro FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'Production introuvable.', ERRCODE = 'ZK010', DETAIL = '50010';
    END IF;
    IF v_valide = 1 THEN
        RAISE EXCEPTION USING MESSAGE = 'Cette production est deja validee.', ERRCODE = 'ZK016', DETAIL = '50016';
    END IF;
    SELECT coalesce(d.Qte_Dest, 0) INTO v_q
      FROM Production_Des d WHERE d.Num_Pro = p_num_pro AND d.Ref = p_ref::citext;
    v_q := coalesce(v_q, 0);
    PERFORM 1 FROM Article_Lot l WHERE l.Ref = p_ref::citext AND l.Qte > 0
     ORDER BY l.N_Lot, l.Peremp, l.Prix_Achat, l.Taxe_tva FOR UPDATE;
    SELECT coalesce(sum(l.Qte), 0) INTO v_dispo FROM Article_Lot l WHERE l.Ref = p_ref::citext AND l.Qte > 0;
    IF v_q > v_dispo THEN
        RAISE EXCEPTION USING
            MESSAGE = 'Stock insuffisant pour la matiere ' || p_ref || ' : il faut '
                      || to_char(v_q, 'FM999999999999990.00') || ', disponible '
                      || to_char(v_dispo, 'FM999999999999990.00') || '.',
            ERRCODE = 'ZK017', DETAIL = '50017';
    END IF;

    DELETE FROM Production_Des_Lig x WHERE x.Num_Pro = p_num_pro AND x.Ref = p_ref::citext;
    INSERT INTO Production_Des_Lig (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
    SELECT p_num_pro, c.Ref, c.N_Lot, c.Peremp, c.Prix_Achat, c.Taxe_tva,
           least(c.Qte, v_q - (c.cumul - c.Qte))
      FROM (SELECT l.*, sum(l.Qte) OVER (ORDER BY l.Peremp, l.N_Lot, l.Prix_Achat, l.Taxe_tva
                                         ROWS UNBOUNDED PRECEDING) AS cumul
              FROM Article_Lot l WHERE l.Ref = p_ref::citext AND l.Qte > 0) c
     WHERE c.cumul - c.Qte < v_q;
END
$$;
GO

-- Deletes an order that is not validated, with its materials, lots and products.
CREATE OR REPLACE FUNCTION P_Production_Supprimer(p_num_pro integer)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM Production p WHERE p.Num_Pro = p_num_pro AND p.Valide = 1 FOR UPDATE) THEN
        RAISE EXCEPTION USING MESSAGE = 'Une production validee ne peut pas etre supprimee.',
            ERRCODE = 'ZK016', DETAIL = '50016';
    END IF;
    DELETE FROM Production p WHERE p.Num_Pro = p_num_pro;
END
$$;
GO
