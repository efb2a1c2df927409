-- Secondary indexes: the article search filters on stock first, orders ask for
-- quantities per source document, users list their unvalidated documents, and
-- journals read by payment mode and date range.
CREATE INDEX IF NOT EXISTS ix_operation_lig_demande
    ON operation_lig (f_c, op, num_achat_vente, stocker, ref) INCLUDE (qte) WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS ix_article_qte_couverture
    ON article (qte) INCLUDE (designation, marque, famille, rayon, ref_or, ref_ob, ref_ox, code_barre,
        qte_min, prix_achat, prix_01, prix_02, prix_03, prix_04, prix_05, prix_06, prix_07, prix_08,
        prix_09, prix_10, bloque, bloque_1, bloque_2, bloque_3, bloque_4, prix_fixe, qte_vente_max,
        poid, classe)
    WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS ix_operation_utilisateur_valide
    ON operation (f_c, valide, utilisateur, op) INCLUDE (num, num_fact, code, date_op, net_a_payer)
    WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS ix_operation_mode_reglement ON operation (mode_reglement);
GO
CREATE INDEX IF NOT EXISTS ix_operation_op_valide_date
    ON operation (op, valide, date_op) INCLUDE (f_c, num, code, net_a_payer) WITH (fillfactor = 90);
GO
