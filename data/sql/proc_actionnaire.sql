-- Shareholders and profit sharing. The calculation table is shared by every
-- workstation: it is rebuilt in one transaction under a lock, so that two
-- computations at once never interleave their periods.

-- Profit and sales of validated documents dated between two instants.
CREATE OR REPLACE FUNCTION f_actinner_benefice(p_d1 timestamp, p_d2 timestamp)
RETURNS TABLE (benefice numeric(19,4), net_a_payer numeric(19,4))
LANGUAGE sql STABLE AS $$
    SELECT coalesce(sum(CASE
               WHEN o.f_c = 'C' AND o.op = 'F' THEN coalesce(o.benefice, 0)
               WHEN o.f_c = 'C' AND o.op = 'A' THEN -coalesce(o.benefice, 0)
               WHEN o.f_c = 'C' AND o.op = 'V' THEN -coalesce(o.remise, 0)
               WHEN o.f_c = 'F' AND o.op IN ('V', 'F') THEN coalesce(o.remise, 0)
               WHEN o.f_c = 'F' AND o.op = 'A' THEN -coalesce(o.remise, 0)
               ELSE 0 END), 0)::numeric(19,4),
           coalesce(sum(CASE
               WHEN o.f_c = 'C' AND o.op = 'F' THEN coalesce(o.net_a_payer, 0)
               WHEN o.f_c = 'C' AND o.op = 'A' THEN -coalesce(o.net_a_payer, 0)
               ELSE 0 END), 0)::numeric(19,4)
      FROM operation o
     WHERE o.valide = 1 AND o.date_op BETWEEN p_d1 AND p_d2
$$;
GO

-- Expenses: cash payments of the category "Frais" itself (not one merely starting
-- with it, nor another case), drafts included.
CREATE OR REPLACE FUNCTION f_actinner_frais(p_d1 timestamp, p_d2 timestamp)
RETURNS numeric(19,4)
LANGUAGE sql STABLE AS $$
    SELECT coalesce(sum(coalesce(e.montant, 0)), 0)::numeric(19,4)
      FROM encaissement_decaissement e
     WHERE e.categorie::text = 'Frais' AND e.date_op BETWEEN p_d1 AND p_d2
$$;
GO

-- Rebuilds Actinner_Table and every movement's share, counting shares up to the
-- period ends on or before p_date_versement. The last period ends on the server's
-- date. A period without capital gives a rate of 0 and shares of 0.
CREATE OR REPLACE FUNCTION p_actinner_calcul(p_date_versement date)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_dates date[];
    v_n integer;
    v_debut0 date;
    v_prec numeric := 0;
    v_cumul numeric := 0;
    p record;
    m record;
    v_m numeric;
    v_s numeric;
    v_part numeric;
BEGIN
    LOCK TABLE actinner_table IN EXCLUSIVE MODE;
    PERFORM 1 FROM client_actionnaire_etat FOR UPDATE;
    DELETE FROM actinner_table;

    SELECT array_agg(d ORDER BY d) INTO v_dates
      FROM (SELECT DISTINCT date_operation AS d FROM client_actionnaire_etat) x;
    v_n := coalesce(array_length(v_dates, 1), 0);
    IF v_n = 0 THEN
        RETURN 0;
    END IF;
    v_debut0 := v_dates[1];

    FOR i IN 1 .. v_n LOOP
        INSERT INTO actinner_table (num, debut, fin, capital)
        SELECT i, v_dates[i],
               CASE WHEN i < v_n THEN v_dates[i + 1] - 1 ELSE current_date END,
               (SELECT coalesce(sum(coalesce(e.montant, 0)), 0) FROM client_actionnaire_etat e
                 WHERE e.date_operation <= v_dates[i]);
    END LOOP;

    UPDATE actinner_table t
       SET frais = f_actinner_frais(t.debut::timestamp, t.fin::timestamp),
           v_total = (SELECT b.benefice FROM f_actinner_benefice(v_debut0::timestamp, t.fin::timestamp) b),
           net_a_payer = (SELECT b.net_a_payer FROM f_actinner_benefice(v_debut0::timestamp, t.fin::timestamp) b);

    FOR p IN SELECT * FROM actinner_table ORDER BY num LOOP
        UPDATE actinner_table t
           SET ben = round(p.v_total - v_prec, 4),
               ben_net = round(p.v_total - v_prec - p.frais, 4),
               ben_total = round(v_cumul + (p.v_total - v_prec - p.frais), 4),
               capital_actuel = round(p.capital + v_cumul + (p.v_total - v_prec - p.frais), 4),
               taux = CASE WHEN p.capital = 0 THEN 0
                           ELSE round((p.v_total - v_prec - p.frais) * 100 / p.capital, 4) END,
               capital_depart = round(p.capital + v_cumul, 4)
         WHERE t.num = p.num;
        v_cumul := round(v_cumul + (p.v_total - v_prec - p.frais), 4);
        v_prec := p.v_total;
    END LOOP;

    UPDATE client_actionnaire_etat SET benefice = 0;

    FOR m IN SELECT e.nom_prenom, e.date_operation, coalesce(e.montant, 0) AS montant,
                    coalesce(a.taux, 0) AS taux_entree
               FROM client_actionnaire_etat e
               LEFT JOIN client_actionnaire a ON a.nom_prenom = e.nom_prenom
              ORDER BY e.date_operation, e.nom_prenom LOOP
        v_m := m.montant;
        v_s := 0;
        FOR p IN SELECT * FROM actinner_table
                  WHERE num >= (SELECT num FROM actinner_table WHERE debut = m.date_operation)
                  ORDER BY num LOOP
            EXIT WHEN p.fin > p_date_versement;
            v_part := CASE WHEN coalesce(p.capital_depart, 0) = 0 THEN 0
                           ELSE round(p.ben_net * v_m * m.taux_entree / (p.capital_depart * 100), 4) END;
            v_m := v_m + v_part;
            v_s := v_s + v_part;
        END LOOP;
        UPDATE client_actionnaire_etat
           SET benefice = v_s,
               taux = CASE WHEN m.montant <> 0 THEN round(v_s * 100 / m.montant, 4) ELSE 0 END
         WHERE nom_prenom = m.nom_prenom AND date_operation = m.date_operation;
    END LOOP;
    RETURN v_n;
END $$;
GO

-- A shareholder is deleted only once his movements are: they hold his capital.
CREATE OR REPLACE FUNCTION client_actionnaire_supprimer() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM client_actionnaire_etat e WHERE e.nom_prenom = OLD.nom_prenom) THEN
        RAISE EXCEPTION USING
            MESSAGE = 'Cet actionnaire a des mouvements : supprimez-les d''abord.',
            ERRCODE = 'ZK075', DETAIL = '50075';
    END IF;
    RETURN OLD;
END $$;
GO
CREATE OR REPLACE TRIGGER client_actionnaire_supprimer BEFORE DELETE ON client_actionnaire
    FOR EACH ROW EXECUTE FUNCTION client_actionnaire_supprimer();
GO
