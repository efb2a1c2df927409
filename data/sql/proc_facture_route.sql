-- Road-invoice numbers. A number is unique in its year over the whole table (both
-- sides share the key), so one lock serves every road-invoice number: the printing
-- of the invoice and the check of a number typed in the print dialog take it.
CREATE OR REPLACE FUNCTION korvel_verrou_facture_route() RETURNS void
LANGUAGE sql AS $$
    SELECT korvel_verrou_numero('C', 'Facture_Route')
$$;
GO
-- True when (year, number) is free, or held by that document itself.
CREATE OR REPLACE FUNCTION facture_route_numero_libre(p_f_c text, p_num integer, p_annee integer,
                                                      p_numero integer) RETURNS boolean
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM korvel_verrou_facture_route();
    RETURN NOT EXISTS (SELECT 1 FROM facture_route fr
                        WHERE fr.annee = p_annee AND fr.num_fact_route = p_numero
                          AND NOT (fr.f_c = p_f_c AND fr.num IS NOT DISTINCT FROM p_num));
END
$$;
GO
-- The road-invoice row of a document, created once: with the number typed in the
-- print dialog when one is given (refused when another document holds it), else the
-- next number of the invoice date's year. A document already numbered keeps its row.
-- The rate kept is the one the invoice printed with, the document's own before the
-- company's, so that a reprint shows the same VAT.
CREATE OR REPLACE FUNCTION p_facture_route_numeroter(p_f_c text, p_op text, p_num integer, p_date_f date,
                                                     p_annee integer, p_numero integer,
                                                     p_mode_reglement text)
RETURNS TABLE (annee integer, num_fact_route integer, cree boolean)
LANGUAGE plpgsql AS $$
DECLARE
    a integer;
    n integer;
BEGIN
    PERFORM korvel_verrou_facture_route();
    SELECT fr.annee, fr.num_fact_route INTO a, n
      FROM facture_route fr
     WHERE fr.f_c = p_f_c AND fr.op = p_op AND fr.num = p_num
     ORDER BY fr.annee, fr.num_fact_route
     LIMIT 1;
    IF FOUND THEN
        RETURN QUERY SELECT a, n, false;
        RETURN;
    END IF;
    IF p_numero IS NOT NULL THEN
        a := p_annee;
        n := p_numero;
        IF EXISTS (SELECT 1 FROM facture_route fr WHERE fr.annee = a AND fr.num_fact_route = n) THEN
            RAISE EXCEPTION USING MESSAGE = 'Ce numero de facture existe deja pour cette annee.',
                                  ERRCODE = 'unique_violation';
        END IF;
    ELSE
        a := extract(year FROM coalesce(p_date_f, current_date))::integer;
        SELECT coalesce(max(fr.num_fact_route), 0) + 1 INTO n FROM facture_route fr WHERE fr.annee = a;
    END IF;
    INSERT INTO facture_route (annee, num_fact_route, f_c, op, num, date_f, taxe_tva, reduction_fact_route,
                               mode_reglement)
    SELECT a, n, p_f_c, p_op, p_num, p_date_f, coalesce(o.taux_tva, sp.taxe_tva), sp.reduction_fact_route,
           p_mode_reglement
      FROM (SELECT 1) one
      LEFT JOIN LATERAL (SELECT s.taxe_tva, s.reduction_fact_route FROM societe_parametres s LIMIT 1) sp ON true
      LEFT JOIN operation o ON o.f_c = p_f_c AND o.op = p_op AND o.num = p_num;
    RETURN QUERY SELECT a, n, true;
END
$$;
GO
