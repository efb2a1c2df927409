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
