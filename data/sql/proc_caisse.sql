-- Money movements of the cash accounts: every payment written on a document and
-- every receipt or payment of the cash desk. An account's balance is its
-- Solde_Initial plus the sum of its Montant; nothing else feeds the balances.

CREATE OR REPLACE VIEW V_Compte_Mouvement AS
WITH m AS (
    SELECT coalesce(o.Compte1, 'CAISSE'::citext) AS Compte,
           o.Date_Op,
           (CASE upper(o.F_C) || upper(o.Op)
                WHEN 'CF' THEN 'Vente'
                WHEN 'CA' THEN 'Avoir client'
                WHEN 'CV' THEN 'Versement client'
                WHEN 'FF' THEN 'Achat'
                WHEN 'FA' THEN 'Avoir fournisseur'
                ELSE 'Versement fournisseur' END)::text AS Origine,
           (o.Num::text || '  ' || coalesce(o.Num_Fact::text, ''))::text AS Piece,
           coalesce(p.Nom::text, '') AS Tiers,
           coalesce(o.Mode_Reglement::text, '') AS Mode,
           (CASE WHEN upper(o.F_C) || upper(o.Op) IN ('CF', 'CV', 'FA') THEN o.Versement
                 ELSE -o.Versement END)::numeric(19,4) AS Montant
      FROM Operation o
      LEFT JOIN Fournisseur_Client p ON p.F_C = o.F_C AND p.Code = o.Code
     WHERE o.Valide = 1 AND upper(o.F_C) IN ('C', 'F') AND upper(o.Op) IN ('F', 'V', 'A')
       AND coalesce(o.Versement, 0) <> 0
    UNION ALL
    SELECT e.Compte1,
           e.Date_Op,
           (CASE WHEN lower(e.Encaissement_Decaissement::text) = 'decaissement' THEN 'Decaissement'
                 ELSE 'Encaissement' END)::text,
           ('ED ' || e.Num::text)::text,
           (coalesce(e.Categorie::text, '') || '  ' || coalesce(e.Motif::text, ''))::text,
           ''::text,
           (CASE WHEN lower(e.Encaissement_Decaissement::text) = 'decaissement' THEN -e.Montant
                 ELSE e.Montant END)::numeric(19,4)
      FROM Encaissement_Decaissement e
     WHERE e.Valide = 1 AND coalesce(e.Montant, 0) <> 0
       AND lower(e.Encaissement_Decaissement::text) IN ('encaissement', 'decaissement')
)
SELECT m.Compte, m.Date_Op, m.Origine, m.Piece, m.Tiers, m.Mode, m.Montant,
       (CASE WHEN m.Montant >= 0 THEN m.Tiers ELSE m.Compte::text END)::text AS De,
       (CASE WHEN m.Montant >= 0 THEN m.Compte::text ELSE m.Tiers END)::text AS Vers
  FROM m;
GO

-- The account a document's payment went to; empty when it has no payment.
CREATE OR REPLACE FUNCTION F_Caisse(p_f_c text, p_op text, p_num integer)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT coalesce(o.Compte1::text, 'CAISSE')
                       FROM Operation o
                      WHERE o.F_C = p_f_c::citext AND o.Op = p_op::citext AND o.Num = p_num
                        AND coalesce(o.Versement, 0) <> 0), '')
$$;
GO
