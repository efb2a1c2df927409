-- A partner's balance, one definition for every screen and print that shows it.
-- Validated invoices and payments add what is left to pay (net - payment), validated
-- returns take it off, from the partner's initial balance. A client that is also a
-- supplier (Code_Relation on the other side) is netted with that counterpart.

CREATE INDEX IF NOT EXISTS ix_operation_partenaire
    ON operation (f_c, code, valide, op) INCLUDE (date_op, net_a_payer, versement);
GO

-- The partner's own balance, counting documents dated on or before p_jusqu_au (the
-- whole day) when it is given; NULL when the partner does not exist.
CREATE OR REPLACE FUNCTION credit_partenaire(p_f_c citext, p_code integer,
                                             p_jusqu_au date DEFAULT NULL)
RETURNS numeric(19,4)
LANGUAGE sql STABLE AS $$
    SELECT (coalesce(fc.solde_initial, 0)
            + coalesce((SELECT sum(CASE WHEN o.op = 'A'
                                        THEN coalesce(o.versement, 0) - coalesce(o.net_a_payer, 0)
                                        ELSE coalesce(o.net_a_payer, 0) - coalesce(o.versement, 0) END)
                          FROM operation o
                         WHERE o.f_c = fc.f_c AND o.code = fc.code AND o.valide = 1
                           AND o.op IN ('F', 'V', 'A')
                           AND (p_jusqu_au IS NULL OR o.date_op < p_jusqu_au + 1)), 0))::numeric(19,4)
      FROM fournisseur_client fc
     WHERE fc.f_c = p_f_c AND fc.code = p_code
$$;
GO

-- The balance netted with the counterpart: what the Total Dette of a document shows.
CREATE OR REPLACE FUNCTION solde_partenaire(p_f_c citext, p_code integer,
                                            p_jusqu_au date DEFAULT NULL)
RETURNS numeric(19,4)
LANGUAGE sql STABLE AS $$
    SELECT (coalesce(credit_partenaire(p_f_c, p_code, p_jusqu_au), 0)
            - coalesce((SELECT credit_partenaire((CASE WHEN upper(p_f_c) = 'C' THEN 'F' ELSE 'C' END)::citext,
                                                 fc.code_relation, p_jusqu_au)
                          FROM fournisseur_client fc
                         WHERE fc.f_c = p_f_c AND fc.code = p_code
                           AND fc.code_relation IS DISTINCT FROM -1), 0))::numeric(19,4)
$$;
GO

-- The balances shown on a document: the whole debt, the balance after the document
-- (every document of its day counts; 0 until it is validated), the balance before
-- it and the total with this payment. A return gives its net amount back.
CREATE OR REPLACE FUNCTION soldes_document(p_f_c citext, p_op citext, p_num integer)
RETURNS TABLE (total_dette numeric(19,4), nouveau_solde numeric(19,4),
               ancien_solde numeric(19,4), total_g numeric(19,4))
LANGUAGE sql STABLE AS $$
    WITH d AS (
        SELECT o.op, coalesce(o.net_a_payer, 0) AS net, coalesce(o.versement, 0) AS vers,
               solde_partenaire(o.f_c, o.code) AS dette,
               CASE WHEN o.valide = 1 THEN solde_partenaire(o.f_c, o.code, o.date_op::date)
                    ELSE 0 END AS nouveau
          FROM operation o
         WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num)
    SELECT dette::numeric(19,4), nouveau::numeric(19,4),
           (CASE WHEN upper(op) = 'A' THEN nouveau + net - vers ELSE nouveau - net + vers END)::numeric(19,4),
           (CASE WHEN upper(op) = 'A' THEN nouveau - vers ELSE nouveau + vers END)::numeric(19,4)
      FROM d
$$;
GO
