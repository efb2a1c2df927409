-- Price levels are named on two digits (Prix_01 .. Prix_10): a one-digit column
-- takes its two-digit name unless that name exists, and so do the price
-- categories of the partners; then every level that is missing is added.
DO $$
DECLARE
    c record;
BEGIN
    FOR c IN
        SELECT a.table_name, a.column_name
          FROM information_schema.columns a
          JOIN information_schema.tables t
            ON t.table_schema = a.table_schema AND t.table_name = a.table_name
         WHERE a.table_schema = 'public' AND t.table_type = 'BASE TABLE'
           AND a.column_name ~* '^(libelle_prix_|marge_prix_|marge_|prix_)[1-9]$'
           AND NOT EXISTS (SELECT 1 FROM information_schema.columns b
                            WHERE b.table_schema = a.table_schema AND b.table_name = a.table_name
                              AND b.column_name = lower(f_col_korvel(a.column_name)))
    LOOP
        EXECUTE format('ALTER TABLE %I RENAME COLUMN %I TO %I',
                       c.table_name, c.column_name, lower(f_col_korvel(c.column_name)));
    END LOOP;
END $$;
GO
UPDATE fournisseur_client SET categorie = f_col_korvel(categorie)
 WHERE categorie ~* '^prix_[1-9]$';
GO
DO $$
DECLARE
    w record;
BEGIN
    FOR w IN
        SELECT v.tab, v.prefixe || lpad(i::text, 2, '0') AS col, v.genre
          FROM (VALUES ('article', 'prix_', 'numeric(19,4) DEFAULT 0'),
                       ('article_lot', 'prix_', 'numeric(19,4)'),
                       ('operation_lig', 'prix_', 'numeric(19,4)'),
                       ('operation_lig', 'marge_', 'numeric(19,4)'),
                       ('societe_parametres', 'marge_prix_', 'numeric(19,4)'),
                       ('societe_parametres', 'libelle_prix_', 'citext')) AS v(tab, prefixe, genre)
         CROSS JOIN generate_series(1, 10) AS i
         WHERE NOT EXISTS (SELECT 1 FROM information_schema.columns c
                            WHERE c.table_schema = 'public' AND c.table_name = v.tab
                              AND c.column_name = v.prefixe || lpad(i::text, 2, '0'))
    LOOP
        -- genre comes from the fixed list above, never from data.
        EXECUTE format('ALTER TABLE %I ADD COLUMN %I ', w.tab, w.col) || w.genre;
    END LOOP;
END $$;
GO
