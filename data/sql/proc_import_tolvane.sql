-- Transfer of a ZOLI TOLVANE database, copied beforehand into a staging schema of
-- this database (pgloader or tds_fdw), into this program's tables. The whole
-- transfer is one statement: any error, or a connection lost half way, undoes it.
-- The staging schema is only read.

-- The staging schema of a source name: NULL when unknown, this program's own
-- schema or the kept copies. The name must be a plain identifier.
CREATE OR REPLACE FUNCTION p_import_tolvane_schema(p_source text) RETURNS oid
LANGUAGE sql STABLE AS $$
    SELECT n.oid
      FROM pg_namespace n
     WHERE p_source ~ '^[A-Za-z_][A-Za-z0-9_]{0,62}$'
       AND lower(n.nspname) = lower(p_source)
       AND lower(n.nspname) NOT IN ('public', 'tolvane')
       AND n.nspname NOT LIKE 'pg\_temp%' AND n.nspname NOT LIKE 'pg\_toast%'
     ORDER BY (n.nspname = p_source) DESC
     LIMIT 1
$$;
GO
-- A table (or foreign table) of the staging schema, by name without regard to case.
CREATE OR REPLACE FUNCTION p_import_tolvane_table(p_schema oid, p_nom text) RETURNS oid
LANGUAGE sql STABLE AS $$
    SELECT c.oid FROM pg_class c
     WHERE c.relnamespace = p_schema AND lower(c.relname) = lower(p_nom)
       AND c.relkind IN ('r', 'p', 'f', 'v')
     ORDER BY c.relname LIMIT 1
$$;
GO
-- The columns of a table here that match a source column (price columns renamed
-- by f_col_korvel), with the expression that reads each one from the source row
-- "s": cast to the type here, and the default here where the source holds NULL in
-- a column that is NOT NULL here.
CREATE OR REPLACE FUNCTION p_import_tolvane_colonnes(p_dest regclass, p_src oid, p_remplace jsonb DEFAULT '{}')
RETURNS TABLE (colonnes text, valeurs text)
LANGUAGE sql STABLE AS $$
    SELECT string_agg(quote_ident(d.attname), ', ' ORDER BY d.attnum),
           string_agg(
               CASE WHEN d.attnotnull AND d.atthasdef AND NOT s.attnotnull
                    THEN format('coalesce(%s, %s)', x.e, pg_get_expr(ad.adbin, ad.adrelid))
                    ELSE x.e END,
               ', ' ORDER BY d.attnum)
      FROM pg_attribute d
      JOIN LATERAL (
          SELECT a.attname, a.attnotnull, a.atttypid
            FROM pg_attribute a
           WHERE a.attrelid = p_src AND a.attnum > 0 AND NOT a.attisdropped
             AND lower(f_col_korvel(a.attname)) = d.attname
           ORDER BY (a.attname = d.attname) DESC LIMIT 1) s ON true
      LEFT JOIN pg_attrdef ad ON ad.adrelid = d.attrelid AND ad.adnum = d.attnum
      CROSS JOIN LATERAL (
          SELECT coalesce(p_remplace ->> d.attname::text, format('(%s)::%s',
                        CASE WHEN s.atttypid = 'boolean'::regtype AND d.atttypid <> 'boolean'::regtype
                             THEN format('(s.%I)::integer', s.attname)
                             ELSE format('s.%I', s.attname) END,
                        format_type(d.atttypid, d.atttypmod))) AS e) x
     WHERE d.attrelid = p_dest AND d.attnum > 0 AND NOT d.attisdropped
       AND d.attgenerated = '' AND d.attidentity = ''
$$;
GO
-- Copies the matching columns of one source table into the table here; the
-- extra text adds joins or conditions over the source row "s". Returns the rows copied.
CREATE OR REPLACE FUNCTION p_import_tolvane_copier(p_schema oid, p_table text, p_suite text DEFAULT '',
                                                   p_remplace jsonb DEFAULT '{}')
RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    src oid := p_import_tolvane_table(p_schema, p_table);
    dest regclass := to_regclass('public.' || quote_ident(lower(p_table)));
    c record;
    n bigint;
BEGIN
    IF src IS NULL OR dest IS NULL THEN
        RETURN 0;
    END IF;
    SELECT * INTO c FROM p_import_tolvane_colonnes(dest, src, p_remplace);
    IF c.colonnes IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE format('INSERT INTO %s (%s) SELECT %s FROM %s s %s', dest, c.colonnes, c.valeurs,
                   src::regclass, p_suite);
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END $$;
GO
-- The tables transferred, in their order of copy.
CREATE OR REPLACE FUNCTION p_import_tolvane_tables() RETURNS TABLE (ordre integer, nom text)
LANGUAGE sql IMMUTABLE AS $$
    SELECT o::integer, t FROM unnest(ARRAY[
        'utilisateur', 'utilisateur_famille', 'utilisateur_tache', 'societe_parametres', 'categorie',
        'marque', 'comptes', 'fournisseur_client', 'article', 'article_modifier_qte', 'article_prix_qte',
        'fournisseur_article', 'operation', 'operation_lig', 'operation_modification',
        'encaissement_decaissement', 'encaissement_decaissement_histo', 'facture_route',
        'facture_saisie_auto', 'client_consultation', 'client_actionnaire', 'client_actionnaire_etat',
        'actinner_table', 'liste_inventaire', 'liste_inventaire_lig', 'ref_inventaire', 'article_lot',
        'article_production', 'article_production_lig', 'production', 'production_des',
        'production_des_lig', 'production_pro', 'operation_lig_lot', 'operation_lig_prix'])
        WITH ORDINALITY AS x(t, o)
$$;
GO
-- Takes off the foreign keys and checks of the transferred tables, remembering
-- them; the copy runs without them and p_import_tolvane_contraintes_remettre puts
-- them back. Everything happens inside the transfer's transaction.
CREATE OR REPLACE FUNCTION p_import_tolvane_contraintes_oter() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS import_tolvane_contrainte (
        tbl regclass, nom text, type "char", def text, expr text,
        cols text[], ref regclass, refcols text[]) ON COMMIT DROP;
    DELETE FROM import_tolvane_contrainte;
    INSERT INTO import_tolvane_contrainte
    SELECT k.conrelid::regclass, k.conname, k.contype,
           regexp_replace(pg_get_constraintdef(k.oid), '\s+NOT VALID$', ''),
           CASE WHEN k.contype = 'c' THEN pg_get_expr(k.conbin, k.conrelid) END,
           (SELECT array_agg(a.attname::text ORDER BY u.i) FROM unnest(k.conkey) WITH ORDINALITY u(n, i)
              JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.n),
           nullif(k.confrelid, 0)::regclass,
           (SELECT array_agg(a.attname::text ORDER BY u.i) FROM unnest(k.confkey) WITH ORDINALITY u(n, i)
              JOIN pg_attribute a ON a.attrelid = k.confrelid AND a.attnum = u.n)
      FROM pg_constraint k
      JOIN p_import_tolvane_tables() t ON to_regclass('public.' || t.nom) = k.conrelid
     WHERE k.contype IN ('f', 'c');
    FOR r IN SELECT * FROM import_tolvane_contrainte LOOP
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I', r.tbl, r.nom);
    END LOOP;
END $$;
GO
-- Puts every constraint back: its offending rows are counted; with none it is
-- validated, otherwise it stays NOT VALID (new rows are checked, the history kept).
-- Returns the number of offending rows.
CREATE OR REPLACE FUNCTION p_import_tolvane_contraintes_remettre() RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    k record;
    n bigint;
    total bigint := 0;
BEGIN
    FOR k IN SELECT * FROM import_tolvane_contrainte ORDER BY type DESC, tbl::text, nom LOOP
        IF k.type = 'f' THEN
            EXECUTE format('SELECT count(*) FROM %s c WHERE %s AND NOT EXISTS (SELECT 1 FROM %s p WHERE %s)',
                           k.tbl,
                           (SELECT string_agg(format('c.%I IS NOT NULL', x), ' AND ') FROM unnest(k.cols) x),
                           k.ref,
                           (SELECT string_agg(format('p.%I = c.%I', r, x), ' AND ')
                              FROM unnest(k.cols, k.refcols) u(x, r)))
               INTO n;
        ELSE
            EXECUTE format('SELECT count(*) FROM %s WHERE (%s) IS FALSE', k.tbl, k.expr) INTO n;
        END IF;
        EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I %s NOT VALID', k.tbl, k.nom, k.def);
        IF n = 0 THEN
            EXECUTE format('ALTER TABLE %s VALIDATE CONSTRAINT %I', k.tbl, k.nom);
        END IF;
        total := total + n;
    END LOOP;
    RETURN total;
END $$;
GO
-- The client's layouts then printers: a row here whose key the source also holds
-- is replaced by the source's; this program's other rows stay.
CREATE OR REPLACE FUNCTION P_Import_Tolvane_Reglages(p_source text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    sch oid := p_import_tolvane_schema(p_source);
    t text;
    src oid;
    cle text;
BEGIN
    IF sch IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Base source introuvable.', ERRCODE = 'ZK020', DETAIL = '50020';
    END IF;
    FOREACH t IN ARRAY ARRAY['sauvgarde_grid', 'imprimante'] LOOP
        src := p_import_tolvane_table(sch, t);
        CONTINUE WHEN src IS NULL;
        SELECT string_agg(format('d.%1$I = (s.%1$I)::%2$s', a.attname, format_type(a.atttypid, a.atttypmod)),
                          ' AND ')
          INTO cle
          FROM pg_constraint k
          JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = ANY (k.conkey)
         WHERE k.conrelid = to_regclass('public.' || t) AND k.contype = 'p';
        EXECUTE format('DELETE FROM %s d WHERE EXISTS (SELECT 1 FROM %s s WHERE %s)',
                       to_regclass('public.' || t), src::regclass, cle);
        PERFORM p_import_tolvane_copier(sch, t);
    END LOOP;
END $$;
GO
-- Keeps whole, in schema tolvane, every source table that could not be
-- transferred without loss: unknown here, with a column unknown here, or whose
-- row count differs from the table's here. Returns the number of copies made.
CREATE OR REPLACE FUNCTION P_Import_Tolvane_Conserver(p_source text, OUT gardees integer)
LANGUAGE plpgsql AS $$
DECLARE
    sch oid := p_import_tolvane_schema(p_source);
    s record;
    dest regclass;
    garder boolean;
    n_src bigint;
    n_dest bigint;
BEGIN
    gardees := 0;
    IF sch IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Base source introuvable.', ERRCODE = 'ZK020', DETAIL = '50020';
    END IF;
    CREATE SCHEMA IF NOT EXISTS tolvane;
    FOR s IN SELECT c.oid, c.relname FROM pg_class c
              WHERE c.relnamespace = sch AND c.relkind IN ('r', 'p', 'f') ORDER BY c.relname LOOP
        CONTINUE WHEN s.relname !~ '^[A-Za-z_][A-Za-z0-9_]{0,62}$';
        dest := to_regclass('public.' || quote_ident(lower(s.relname)));
        garder := dest IS NULL;
        IF NOT garder THEN
            garder := EXISTS (SELECT 1 FROM pg_attribute a
                               WHERE a.attrelid = s.oid AND a.attnum > 0 AND NOT a.attisdropped
                                 AND NOT EXISTS (SELECT 1 FROM pg_attribute b
                                                  WHERE b.attrelid = dest AND b.attnum > 0 AND NOT b.attisdropped
                                                    AND b.attname = lower(f_col_korvel(a.attname))));
        END IF;
        IF NOT garder THEN
            EXECUTE format('SELECT count(*) FROM %s', s.oid::regclass) INTO n_src;
            EXECUTE format('SELECT count(*) FROM %s', dest) INTO n_dest;
            garder := n_src <> n_dest;
        END IF;
        IF garder AND to_regclass(format('tolvane.%I', lower(s.relname))) IS NULL THEN
            EXECUTE format('CREATE TABLE tolvane.%I AS TABLE %s', lower(s.relname), s.oid::regclass);
            gardees := gardees + 1;
        END IF;
    END LOOP;
END $$;
GO
-- Refusals before anything is written: an unknown source, a source that is not a
-- ZOLI TOLVANE database, a destination that already holds articles or lines.
CREATE OR REPLACE FUNCTION p_import_tolvane_verifier(p_source text) RETURNS oid
LANGUAGE plpgsql AS $$
DECLARE
    sch oid := p_import_tolvane_schema(p_source);
BEGIN
    IF sch IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Base source introuvable.', ERRCODE = 'ZK020', DETAIL = '50020';
    END IF;
    IF p_import_tolvane_table(sch, 'article_lot') IS NULL OR p_import_tolvane_table(sch, 'operation_lig') IS NULL THEN
        RAISE EXCEPTION USING MESSAGE = 'Cette base n''est pas une base ZOLI TOLVANE.', ERRCODE = 'ZK021',
                              DETAIL = '50021';
    END IF;
    IF EXISTS (SELECT 1 FROM article) OR EXISTS (SELECT 1 FROM operation_lig) THEN
        RAISE EXCEPTION USING
            MESSAGE = 'La base de destination contient deja des articles ou des operations : transfert refuse.',
            ERRCODE = 'ZK022', DETAIL = '50022';
    END IF;
    RETURN sch;
END $$;
GO
-- Empties the transferred tables, last first, and copies the source's rows of all
-- but those that need a rule of their own.
CREATE OR REPLACE FUNCTION p_import_tolvane_tables_copier(p_schema oid) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    t record;
BEGIN
    PERFORM set_config('korvel.can_delete', 'on', true);
    FOR t IN SELECT * FROM p_import_tolvane_tables() ORDER BY ordre DESC LOOP
        EXECUTE format('DELETE FROM public.%I', t.nom);
    END LOOP;
    PERFORM set_config('korvel.can_delete', '', true);
    FOR t IN SELECT * FROM p_import_tolvane_tables()
              WHERE nom NOT IN ('article', 'operation_lig', 'liste_inventaire_lig', 'ref_inventaire',
                                'operation_lig_lot', 'operation_lig_prix')
              ORDER BY ordre LOOP
        PERFORM p_import_tolvane_copier(p_schema, t.nom);
    END LOOP;
END $$;
GO
-- The older product takes a lot's units as soon as they are chosen for a
-- production: those of productions not validated go back into their lots (a lot
-- emptied by them comes back). Then the empty lots go.
CREATE OR REPLACE FUNCTION p_import_tolvane_lots() RETURNS void
LANGUAGE sql AS $$
    INSERT INTO article_lot AS l (ref, n_lot, peremp, prix_achat, taxe_tva, qte)
    SELECT d.ref, d.n_lot, d.peremp, d.prix_achat, d.taxe_tva, sum(d.qte)
      FROM production_des_lig d
      JOIN production p ON p.num_pro = d.num_pro
     WHERE coalesce(p.valide, 0) <> 1
     GROUP BY d.ref, d.n_lot, d.peremp, d.prix_achat, d.taxe_tva
    ON CONFLICT (ref, n_lot, peremp, prix_achat, taxe_tva)
    DO UPDATE SET qte = coalesce(l.qte, 0) + EXCLUDED.qte;
    DELETE FROM article_lot WHERE coalesce(qte, 0) = 0;
$$;
GO
-- Articles, their stock and cost from their lots; the lines as they are; the lots
-- of the accepted purchase and return lines; the inventories.
CREATE OR REPLACE FUNCTION p_import_tolvane_articles_lignes(p_schema oid) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    src oid;
    col text;
BEGIN
    PERFORM p_import_tolvane_copier(p_schema, 'article',
        'LEFT JOIN (SELECT x.ref, sum(x.qte) AS q, sum(x.qte * x.prix_achat) AS v FROM public.article_lot x '
        'GROUP BY x.ref) l ON l.ref = (s.ref)::citext',
        jsonb_build_object('qte', 'coalesce(l.q, 0)',
                           'prix_achat', 'CASE WHEN l.q > 0 AND l.v > 0 THEN round(l.v / l.q, 4) '
                                         'ELSE (s.prix_achat)::numeric(19,4) END'));
    PERFORM p_import_tolvane_copier(p_schema, 'operation_lig');
    PERFORM p_import_tolvane_copier(p_schema, 'operation_lig_prix');
    INSERT INTO operation_lig_lot (f_c, op, num, ref, nav, n_lot, peremp, prix_achat, taxe_tva, qte)
    SELECT l.f_c, l.op, l.num, l.ref, l.num_achat_vente, l.n_lot, l.peremp, l.prix_achat, l.taxe_tva,
           sum(coalesce(l.qte, 0))
      FROM operation_lig l
     WHERE l.stocker = 1 AND upper(l.op) IN ('F', 'A') AND l.n_lot <> '' AND l.peremp <> DATE '3000-01-01'
     GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9;
    PERFORM p_import_tolvane_copier(p_schema, 'liste_inventaire_lig');
    -- The inventory's articles: the source's Ref_A where it has one, else its Ref.
    src := p_import_tolvane_table(p_schema, 'ref_inventaire');
    SELECT a.attname INTO col FROM pg_attribute a
     WHERE a.attrelid = src AND a.attnum > 0 AND NOT a.attisdropped AND lower(a.attname) IN ('ref_a', 'ref')
     ORDER BY lower(a.attname) = 'ref_a' DESC LIMIT 1;
    IF col IS NOT NULL THEN
        EXECUTE format('INSERT INTO ref_inventaire (ref) SELECT DISTINCT (s.%1$I)::citext FROM %2$s s '
                       'WHERE s.%1$I IS NOT NULL ON CONFLICT DO NOTHING', col, src::regclass);
    END IF;
END $$;
GO
-- Rights, price categories and the lot settings of the older product. The
-- documents keep the numbers and totals they had: the insert rules of this
-- program would have numbered and counted them anew.
CREATE OR REPLACE FUNCTION p_import_tolvane_reglages_finir(p_schema oid) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    src oid := p_import_tolvane_table(p_schema, 'operation');
    cols text;
BEGIN
    UPDATE fournisseur_client SET categorie = f_col_korvel(categorie) WHERE categorie ~* '^Prix_[1-9]$';
    PERFORM P_Prix_Defauts();
    INSERT INTO utilisateur_tache (utilisateur, tache, button, forme1, type1, valide)
    SELECT u.utilisateur, d.tache, d.button, d.forme1, d.type1,
           CASE WHEN u.admin = 1 OR u.utilisateur = 'Admin' THEN 1 ELSE 0 END
      FROM utilisateur u CROSS JOIN import_tolvane_droit d
     WHERE NOT EXISTS (SELECT 1 FROM utilisateur_tache x WHERE x.utilisateur = u.utilisateur
                          AND x.tache = d.tache);
    UPDATE utilisateur_tache u SET button_ar = t.explication FROM tache_explication t WHERE t.tache = u.tache;
    UPDATE societe_parametres
       SET mois_perem = coalesce(mois_perem, 3), methode_prix_achat = 'Lot',
           prix_vente_par_lot = coalesce(prix_vente_par_lot, 0), prix_lot_ttc = 1, prix_lot_achat_ttc = 0;
    UPDATE operation o SET lot_ttc = CASE WHEN upper(o.f_c) = 'F' THEN 0 ELSE 1 END
     WHERE EXISTS (SELECT 1 FROM operation_lig l WHERE l.f_c = o.f_c AND l.op = o.op AND l.num = o.num
                      AND coalesce(l.taxe_tva, 0) <> 0);
    SELECT string_agg(format('%1$I = (s.%1$I)::%2$s', d.attname, format_type(d.atttypid, d.atttypmod)), ', ')
      INTO cols
      FROM pg_attribute d
     WHERE d.attrelid = 'operation'::regclass
       AND d.attname IN ('num_annee', 'num_fact', 'total_achat', 'total_vente', 'remise', 'versement')
       AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = src AND a.attname = d.attname
                      AND NOT a.attisdropped);
    IF cols IS NOT NULL THEN
        EXECUTE format('UPDATE operation o SET %s FROM %s s WHERE o.f_c = (s.f_c)::citext '
                       'AND o.op = (s.op)::citext AND o.num = (s.num)::integer', cols, src::regclass);
    END IF;
END $$;
GO
-- The transfer itself: one row of counts of what is here afterwards.
CREATE OR REPLACE FUNCTION P_Import_Tolvane(p_source text)
RETURNS TABLE ("Articles" integer, "Lots" integer, "Operations" integer, "Lignes" integer,
               "Clients_Fournisseurs" integer, "Orphelins" integer, "Tables_Gardees" integer)
LANGUAGE plpgsql AS $$
DECLARE
    sch oid;
    orphelins bigint;
    gardees integer;
BEGIN
    -- Nobody else may write the destination meanwhile: a second transfer waits
    -- here, before it has read anything, and is then refused as the destination
    -- is no longer empty.
    LOCK TABLE article, operation, operation_lig IN EXCLUSIVE MODE;
    sch := p_import_tolvane_verifier(p_source);
    CREATE TEMP TABLE IF NOT EXISTS import_tolvane_droit (
        tache citext, button citext, forme1 citext, type1 citext) ON COMMIT DROP;
    DELETE FROM import_tolvane_droit;
    INSERT INTO import_tolvane_droit
    SELECT DISTINCT ON (t.tache) t.tache, t.button, t.forme1, t.type1 FROM utilisateur_tache t ORDER BY t.tache;
    PERFORM p_import_tolvane_contraintes_oter();
    PERFORM p_import_tolvane_tables_copier(sch);
    PERFORM p_import_tolvane_lots();
    PERFORM p_import_tolvane_articles_lignes(sch);
    PERFORM p_import_tolvane_reglages_finir(sch);
    orphelins := p_import_tolvane_contraintes_remettre();
    PERFORM P_Import_Tolvane_Reglages(p_source);
    gardees := P_Import_Tolvane_Conserver(p_source);
    IF EXISTS (SELECT 1 FROM article a
                WHERE coalesce(a.qte, 0) <> coalesce((SELECT sum(l.qte) FROM article_lot l WHERE l.ref = a.ref), 0))
    THEN
        RAISE EXCEPTION USING MESSAGE = 'Controle final : lots et stock differents. Transfert annule.',
                              ERRCODE = 'ZK023', DETAIL = '50023';
    END IF;
    RETURN QUERY SELECT (SELECT count(*) FROM article)::integer, (SELECT count(*) FROM article_lot)::integer,
                        (SELECT count(*) FROM operation)::integer, (SELECT count(*) FROM operation_lig)::integer,
                        (SELECT count(*) FROM fournisseur_client)::integer, orphelins::integer, gardees;
END $$;
GO
