-- The statistics screens read the documents of a period by side, kind and date: this
-- index gives a period's documents with the figures the statements sum, without
-- reading the documents of other periods or other kinds.
CREATE INDEX IF NOT EXISTS ix_operation_periode
    ON operation (f_c, op, date_op)
    INCLUDE (num, valide, code, net_a_payer, versement, benefice, remise, total_achat, total_vente)
    WITH (fillfactor = 90);
GO
-- The consumption statement takes the road invoices of a period by their date.
CREATE INDEX IF NOT EXISTS ix_facture_route_date ON facture_route (date_f) INCLUDE (f_c, op, num);
GO
-- Expenses and cash payments of a period (profit, daily statement).
CREATE INDEX IF NOT EXISTS ix_encaissement_decaissement_date
    ON encaissement_decaissement (date_op) INCLUDE (valide, categorie, encaissement_decaissement, montant);
GO
-- The purchase and consumption statements list the stocked lines of purchase and
-- client invoices by document: read from this index alone (a tenth of the lines'
-- pages), not from every line of the table.
CREATE INDEX IF NOT EXISTS ix_operation_lig_etat
    ON operation_lig (f_c, op, num) INCLUDE (num_achat_vente, ref, qte, prix_achat)
    WHERE op = 'F' AND stocker = 1;
GO
-- The purchase and consumption statements show a long period's first lines in the
-- articles' order before the rest is read: the articles in that order (their name's
-- and reference's lower case), each one's lines by its reference (ix_operation_lig_ref)
-- and, for the consumption, each client invoice's road invoice by its number. Without
-- its date, that index is not worth reading whole for a short period: a month's road
-- invoices still come from ix_facture_route_date.
CREATE INDEX IF NOT EXISTS ix_article_ordre_liste ON article (lower(designation::text), lower(ref::text));
GO
CREATE INDEX IF NOT EXISTS ix_facture_route_client ON facture_route (num) WHERE f_c = 'C' AND op = 'F';
GO
-- The client and supplier invoices' stocked lines by number, compared as an integer
-- (in pk_operation_lig every entry also compares the citext side and kind), read from
-- the index alone: side, kind and acceptance included for that. A month's lines and
-- its sums, and a long period's sums, come from them.
CREATE INDEX IF NOT EXISTS ix_operation_lig_facture_client
    ON operation_lig (num) INCLUDE (num_achat_vente, ref, qte, prix_achat, n_lot, peremp, taxe_tva, f_c, op, stocker)
    WHERE f_c = 'C' AND op = 'F' AND stocker = 1;
GO
CREATE INDEX IF NOT EXISTS ix_operation_lig_facture_fournisseur
    ON operation_lig (num) INCLUDE (num_achat_vente, ref, qte, prix_achat, n_lot, peremp, taxe_tva, f_c, op, stocker)
    WHERE f_c = 'F' AND op = 'F' AND stocker = 1;
GO
-- The consumption finds each road invoice's client invoice by its number, compared as
-- an integer, and whether it is validated, from the index alone.
CREATE INDEX IF NOT EXISTS ix_operation_facture_client ON operation (num) INCLUDE (valide, f_c, op)
    WHERE f_c = 'C' AND op = 'F';
GO
