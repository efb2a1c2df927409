-- Credit follow-up: a partner's balance netted with its counterpart, from the one
-- definition of a partner's balance (credit_partenaire). Code_Relation -1, 0 or
-- NULL means no counterpart.

-- The counterpart's own balance; NULL without a link or when the counterpart is gone.
CREATE OR REPLACE FUNCTION credit_relation(p_f_c citext, p_code integer)
RETURNS numeric(19,4)
LANGUAGE sql STABLE AS $$
    SELECT credit_partenaire((CASE WHEN upper(fc.f_c) = 'C' THEN 'F' ELSE 'C' END)::citext, fc.code_relation)
      FROM fournisseur_client fc
     WHERE fc.f_c = p_f_c AND fc.code = p_code
       AND coalesce(fc.code_relation, -1) NOT IN (-1, 0)
$$;
GO

-- What the credit lists show: the own balance without a link; linked, the
-- difference on the side that owes more and 0 on the other. A counterpart that is
-- gone is no link: the own balance shows.
CREATE OR REPLACE FUNCTION credit_resultat(p_f_c citext, p_code integer)
RETURNS numeric(19,4)
LANGUAGE sql STABLE AS $$
    SELECT (CASE WHEN coalesce(fc.code_relation, -1) IN (-1, 0) THEN c.credit
                 WHEN r.credit IS NULL THEN c.credit
                 WHEN c.credit >= r.credit THEN c.credit - r.credit
                 ELSE 0 END)::numeric(19,4)
      FROM fournisseur_client fc
     CROSS JOIN LATERAL (SELECT credit_partenaire(fc.f_c, fc.code) AS credit) c
     CROSS JOIN LATERAL (SELECT credit_relation(fc.f_c, fc.code) AS credit) r
     WHERE fc.f_c = p_f_c AND fc.code = p_code
$$;
GO
