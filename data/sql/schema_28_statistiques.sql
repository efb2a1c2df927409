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
