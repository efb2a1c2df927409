-- Merging, order transfer and the delete of unvalidated documents from the document search.

-- Merges validated documents of one kind and one partner into a new validated
-- document, created here so that a failed merge leaves no empty header behind.
-- Stocked lines of one article (and, under the lot method, of one lot) become one
-- line; the lot movements of the merged documents move to the new one, so the
-- stock by lot stays as it was and taking the new document back returns every
-- lot exactly. Returns the new number.
CREATE OR REPLACE FUNCTION P_Regroupement(p_f_c text, p_op text, p_nums integer[], p_code integer,
                                          p_utilisateur text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    v_lot boolean := F_Methode_Lot_A(localtimestamp) = 1;
    n integer;
    trouves integer;
    comptes integer;
    compte citext;
BEGIN
    IF p_nums IS NULL OR cardinality(p_nums) < 2 THEN
        RAISE EXCEPTION 'Nombre Facture <=1';
    END IF;
    -- The merged documents are locked in number order, so two merges never deadlock.
    SELECT count(*), count(DISTINCT coalesce(o.Compte1, 'CAISSE')), min(coalesce(o.Compte1, 'CAISSE'))
      INTO trouves, comptes, compte
      FROM (SELECT o.* FROM Operation o
             WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = ANY (p_nums) AND o.Valide = 1
             ORDER BY o.Num FOR UPDATE) o;
    IF trouves <> (SELECT count(DISTINCT x) FROM unnest(p_nums) x) THEN
        RAISE EXCEPTION 'Regroupement refusé : une des factures n''existe plus ou n''est pas validée.';
    END IF;
    IF v_op = 'F' AND EXISTS (SELECT 1 FROM Operation_Lig l
                               WHERE l.F_C = v_fc AND l.Op = 'A' AND l.Num_Achat_Vente = ANY (p_nums)) THEN
        RAISE EXCEPTION 'Produit en Avoir';
    END IF;

    n := Insert_Operation(v_fc, v_op, p_utilisateur);
    PERFORM P_Historique_Ajouter(v_fc, v_op, n, 'Creation', p_utilisateur, NULL);

    UPDATE Operation o
       SET Code = p_code, Valide = 1,
           Versement = (SELECT coalesce(sum(s.Versement), 0) FROM Operation s
                         WHERE s.F_C = v_fc AND s.Op = v_op AND s.Num = ANY (p_nums)),
           Remise = (SELECT coalesce(sum(s.Remise), 0) FROM Operation s
                      WHERE s.F_C = v_fc AND s.Op = v_op AND s.Num = ANY (p_nums)),
           Date_Op = localtimestamp(3),
           -- The payments stay in the account that received them when they share one.
           Compte1 = CASE WHEN comptes = 1 THEN compte ELSE o.Compte1 END
     WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = n;

    -- Stocked lines: one per article (per article and lot under the lot method);
    -- the other values come from the newest merged document holding that group.
    INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, Prix_01, Prix_02,
                               Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, Prix_09, Prix_10, Rayon,
                               Stocker, N_Lot, Peremp, Taxe_tva)
    WITH l AS (
        SELECT s.*,
               CASE WHEN v_lot THEN s.N_Lot ELSE ''::citext END AS g_lot,
               CASE WHEN v_lot THEN s.Peremp ELSE DATE '3000-01-01' END AS g_peremp,
               CASE WHEN v_lot THEN s.Prix_Achat ELSE 0 END AS g_prix,
               CASE WHEN v_lot THEN s.Taxe_tva ELSE 0 END AS g_tva
          FROM Operation_Lig s
         WHERE s.F_C = v_fc AND s.Op = v_op AND s.Num = ANY (p_nums) AND s.Stocker = 1
    ), g AS (
        SELECT l.Ref, l.g_lot, l.g_peremp, l.g_prix, l.g_tva, sum(l.Qte) AS qte,
               CASE WHEN sum(l.Qte) = 0 THEN max(l.Prix_Vente)
                    ELSE round(sum(l.Qte * coalesce(l.Prix_Vente, 0)) / sum(l.Qte), 4) END AS prix_vente,
               max(l.Num) AS source
          FROM l GROUP BY l.Ref, l.g_lot, l.g_peremp, l.g_prix, l.g_tva
    )
    SELECT v_fc, v_op, n, -1, g.Ref, g.qte,
           (SELECT max(l.Prix_Achat) FROM l WHERE l.Num = g.source AND l.Ref = g.Ref AND l.g_lot = g.g_lot
               AND l.g_peremp = g.g_peremp AND l.g_prix = g.g_prix AND l.g_tva = g.g_tva),
           g.prix_vente, s.p01, s.p02, s.p03, s.p04, s.p05, s.p06, s.p07, s.p08, s.p09, s.p10, s.rayon, 1,
           CASE WHEN v_lot THEN g.g_lot ELSE s.n_lot END,
           CASE WHEN v_lot THEN g.g_peremp ELSE s.peremp END,
           CASE WHEN v_lot THEN g.g_tva ELSE s.tva END
      FROM g
      CROSS JOIN LATERAL (
          SELECT max(l.Prix_01) AS p01, max(l.Prix_02) AS p02, max(l.Prix_03) AS p03, max(l.Prix_04) AS p04,
                 max(l.Prix_05) AS p05, max(l.Prix_06) AS p06, max(l.Prix_07) AS p07, max(l.Prix_08) AS p08,
                 max(l.Prix_09) AS p09, max(l.Prix_10) AS p10, max(l.Rayon) AS rayon, max(l.N_Lot) AS n_lot,
                 max(l.Peremp) AS peremp, max(l.Taxe_tva) AS tva
            FROM l
           WHERE l.Num = g.source AND l.Ref = g.Ref AND l.g_lot = g.g_lot AND l.g_peremp = g.g_peremp
             AND l.g_prix = g.g_prix AND l.g_tva = g.g_tva) s
     ORDER BY g.Ref, g.g_lot, g.g_peremp;

    -- Lines the validation refused moved no stock: they stay unstocked.
    INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, Prix_01, Prix_02,
                               Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, Prix_09, Prix_10, Rayon,
                               Stocker, N_Lot, Peremp, Taxe_tva)
    SELECT v_fc, v_op, n, s.Num_Achat_Vente, s.Ref, sum(s.Qte), s.Prix_Achat, max(s.Prix_Vente), max(s.Prix_01),
           max(s.Prix_02), max(s.Prix_03), max(s.Prix_04), max(s.Prix_05), max(s.Prix_06), max(s.Prix_07),
           max(s.Prix_08), max(s.Prix_09), max(s.Prix_10), max(s.Rayon), 0, s.N_Lot, s.Peremp, s.Taxe_tva
      FROM Operation_Lig s
     WHERE s.F_C = v_fc AND s.Op = v_op AND s.Num = ANY (p_nums) AND coalesce(s.Stocker, 0) <> 1
     GROUP BY s.Num_Achat_Vente, s.Ref, s.N_Lot, s.Peremp, s.Prix_Achat, s.Taxe_tva
     ORDER BY s.Ref;

    -- The lots the merged documents moved now belong to the new one.
    INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
    SELECT v_fc, v_op, n, m.Ref, -1, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva, sum(m.Qte)
      FROM Operation_Lig_Lot m
     WHERE m.F_C = v_fc AND m.Op = v_op AND m.Num = ANY (p_nums)
     GROUP BY m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva
     ORDER BY m.Ref, m.N_Lot, m.Peremp, m.Prix_Achat, m.Taxe_tva;
    DELETE FROM Operation_Lig_Lot m WHERE m.F_C = v_fc AND m.Op = v_op AND m.Num = ANY (p_nums);
    DELETE FROM Operation_Lig s WHERE s.F_C = v_fc AND s.Op = v_op AND s.Num = ANY (p_nums);

    PERFORM set_config('korvel.can_delete', 'on', true);
    DELETE FROM Operation o WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = ANY (p_nums);
    PERFORM set_config('korvel.can_delete', 'off', true);

    PERFORM total_insert_document(v_fc, v_op, n);
    RETURN n;
END
$$;
GO
-- An unvalidated order or proforma becomes an invoice of its side, numbered under
-- the invoices' lock: a supplier order in place, with the server's date; a client
-- order or proforma with the next yearly number of the date's year. Returns the
-- new number (NULL when the document is no longer an unvalidated order). The last
-- numbers come from the end of their indexes (see Numeroter_Operation).
CREATE OR REPLACE FUNCTION P_Transfert_Commande(p_f_c text, p_op text, p_num integer)
RETURNS integer
LANGUAGE plpgsql
SET enable_sort = off AS $$
DECLARE
    v_fc citext := upper(btrim(p_f_c));
    v_op citext := upper(btrim(p_op));
    n integer;
    y integer;
    annee integer;
    dt timestamp := localtimestamp(3);
BEGIN
    IF v_op NOT IN ('C', 'P') OR (v_fc = 'F' AND v_op <> 'C') THEN
        RETURN NULL;
    END IF;
    PERFORM 1 FROM Operation o
     WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num AND coalesce(o.Valide, 0) = 0
     FOR UPDATE;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    PERFORM korvel_verrou_numero(v_fc, 'F');
    SELECT coalesce((SELECT o.Num FROM Operation o WHERE o.F_C = v_fc AND o.Op = 'F'
                      ORDER BY o.Num DESC LIMIT 1), 0) + 1 INTO n;
    IF v_fc = 'F' THEN
        UPDATE Operation o SET Op = 'F', Valide = 0, Num = n, Date_Op = dt::date
         WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num;
        RETURN n;
    END IF;
    annee := extract(year FROM dt)::integer;
    -- From the end of the yearly-number index, not over the year's invoices.
    SELECT coalesce((SELECT o.Num_Annee FROM Operation o
                      WHERE o.F_C = 'C' AND o.Op = 'F' AND extract(year FROM o.Date_Op) = annee
                        AND o.Num_Annee IS NOT NULL
                      ORDER BY o.Num_Annee DESC LIMIT 1), 0) + 1 INTO y;
    UPDATE Operation o
       SET Op = 'F', Num = n, Date_Op = dt, Num_Annee = y,
           Num_Fact = annee::text || '/' || lpad(y::text, greatest(5, length(y::text)), '0')
     WHERE o.F_C = v_fc AND o.Op = v_op AND o.Num = p_num;
    RETURN n;
END
$$;
GO
