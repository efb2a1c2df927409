-- Secondary indexes: the article search filters on stock first, orders ask for
-- quantities per source document, users list their unvalidated documents, and
-- journals read by payment mode and date range.
-- The source document comes first: an index led by the kind alone would tie, in the
-- planner's eyes, with the primary key for a document's own lines whenever the table
-- has no statistics yet (a new database's first documents), and reading it would
-- then go through every line of the kind.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_indexes
                WHERE schemaname = 'public' AND indexname = 'ix_operation_lig_demande'
                  AND indexdef !~* '\(num_achat_vente, f_c, op, stocker, ref\)') THEN
        DROP INDEX ix_operation_lig_demande;
    END IF;
END $$;
GO
CREATE INDEX IF NOT EXISTS ix_operation_lig_demande
    ON operation_lig (num_achat_vente, f_c, op, stocker, ref) INCLUDE (qte) WITH (fillfactor = 90);
GO
-- No index of the article names its stock or its prices, so that a validation
-- rewrites the article row in place (a HOT update) instead of touching every
-- index. The search filters on stock over the rows the trigram indexes give; the
-- index of this name serves the search of equivalents in stock (same Ref_OR).
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_indexes
                WHERE schemaname = 'public' AND indexname = 'ix_article_qte_couverture'
                  AND indexdef ~* '\(qte\)') THEN
        DROP INDEX ix_article_qte_couverture;
    END IF;
END $$;
GO
CREATE INDEX IF NOT EXISTS ix_article_qte_couverture ON article (ref_or) WITH (fillfactor = 90);
GO
-- Room on each page for the new version of a row written by a validation.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_class c
                    WHERE c.oid = 'article'::regclass AND 'fillfactor=80' = ANY (coalesce(c.reloptions, '{}'))) THEN
        ALTER TABLE article SET (fillfactor = 80);
    END IF;
END $$;
GO
-- The lines of an article: last purchase invoice, previous invoice, information
-- prices and the supplier orders it stands on, without reading other articles' lines.
CREATE INDEX IF NOT EXISTS ix_operation_lig_ref
    ON operation_lig (ref, f_c, op, num) INCLUDE (stocker, qte, prix_achat) WITH (fillfactor = 90);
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
-- The next yearly number reads one index entry instead of the year's documents.
CREATE INDEX IF NOT EXISTS ix_operation_num_annee
    ON operation (f_c, op, (extract(year FROM date_op)), num_annee) WHERE num_annee IS NOT NULL;
GO
