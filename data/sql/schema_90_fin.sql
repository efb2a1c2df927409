-- Stamps for every table: Date_CR, the statement trigger <table>_EV and the EV
-- row, for the tables of this script and of any script before it. Tables that
-- are gone lose their EV row. Safe to run again at any time.
CREATE OR REPLACE FUNCTION zoli_create_ev(p_dbname text DEFAULT NULL, p_resetbroker integer DEFAULT 1)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    t record;
    nom text;
BEGIN
    IF nullif(btrim(coalesce(p_dbname, '')), '') IS NOT NULL AND p_dbname <> current_database() THEN
        RAISE EXCEPTION 'Base introuvable : %', p_dbname;
    END IF;
    FOR t IN
        SELECT c.oid, c.relname::text AS relname
          FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p') AND NOT c.relispartition
           AND c.relname NOT IN ('ev', 'ev_attente', 'korvel_proprietes', 'sysdiagrams')
         ORDER BY c.relname
    LOOP
        nom := korvel_nom_table(t.relname);
        BEGIN
            IF NOT EXISTS (SELECT 1 FROM pg_attribute a
                            WHERE a.attrelid = t.oid AND a.attname = 'date_cr' AND NOT a.attisdropped) THEN
                EXECUTE format('ALTER TABLE %I ADD COLUMN date_cr timestamp NOT NULL CONSTRAINT %I DEFAULT now()',
                               t.relname, left('df_' || t.relname || '_date_cr', 63));
            END IF;
            -- A trigger already in place is left alone: replacing it would lock the
            -- table against the workstations that keep working during an upgrade.
            IF NOT EXISTS (SELECT 1 FROM pg_trigger g
                            WHERE g.tgrelid = t.oid AND g.tgname = left(t.relname || '_ev', 63)
                              AND g.tgfoid = 'p_ev()'::regprocedure AND g.tgtype = 60
                              AND g.tgargs = convert_to(nom, 'UTF8') || '\x00'::bytea) THEN
                EXECUTE format('CREATE OR REPLACE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I '
                               'FOR EACH STATEMENT EXECUTE FUNCTION p_ev(%L)',
                               left(t.relname || '_ev', 63), t.relname, nom);
            END IF;
            INSERT INTO ev (tb, date_ev) VALUES (nom, clock_timestamp()) ON CONFLICT DO NOTHING;
            RAISE NOTICE 'OK : %', nom;
        EXCEPTION WHEN OTHERS THEN
            RAISE NOTICE 'ERREUR : % %', nom, SQLERRM;
        END;
    END LOOP;
    DELETE FROM ev e
     WHERE NOT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                        WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p')
                          AND c.relname = lower(e.tb::text));
    RAISE NOTICE 'Deploiement termine sur : %', current_database();
END $$;
GO
SELECT zoli_create_ev();
GO
-- Key guards: text columns of primary keys are trimmed of trailing blanks and
-- may not be empty. One trigger per table, named <table>_Cle_Non_Vide; it fires
-- before the other row triggers of its table, which see the trimmed key.
CREATE OR REPLACE FUNCTION p_cles_non_vides() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    t record;
    cols text[];
    noms text;
    corps text;
    c text;
    nom_trigger text;
BEGIN
    FOR t IN
        SELECT c.oid, c.relname::text AS relname
          FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p') AND NOT c.relispartition
           AND c.relname NOT IN ('ev', 'ev_attente', 'korvel_proprietes', 'sysdiagrams')
         ORDER BY c.relname
    LOOP
        SELECT array_agg(a.attname::text ORDER BY k.ord) INTO cols
          FROM pg_index i
          CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, ord)
          JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
          JOIN pg_type ty ON ty.oid = a.atttypid
         WHERE i.indrelid = t.oid AND i.indisprimary
           AND ty.typname IN ('citext', 'text', 'varchar', 'bpchar')
           AND a.attname NOT IN ('n_lot', 'ref_four')
           AND NOT (t.relname = 'imprimante' AND a.attname = 'model_imprimante')
           AND NOT (t.relname = 'societe_parametres' AND a.attname = 'societe');
        nom_trigger := left(t.relname || '_cle_non_vide', 63);
        IF cols IS NULL THEN
            IF EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = t.oid AND g.tgname = nom_trigger) THEN
                EXECUTE format('DROP TRIGGER %I ON %I', nom_trigger, t.relname);
            END IF;
            CONTINUE;
        END IF;
        SELECT string_agg(korvel_nom_colonne(x), ', ') INTO noms FROM unnest(cols) AS x;
        corps := 'BEGIN' || chr(10);
        FOREACH c IN ARRAY cols LOOP
            corps := corps || format('    NEW.%I := rtrim(NEW.%I, '' '');', c, c) || chr(10);
        END LOOP;
        corps := corps || '    IF ';
        corps := corps || (SELECT string_agg(format('coalesce(NEW.%I, '''') = ''''', x), ' OR ') FROM unnest(cols) AS x);
        corps := corps || ' THEN' || chr(10)
              || format('        RAISE EXCEPTION USING MESSAGE = %L, ERRCODE = ''ZK060'', DETAIL = ''50060'';',
                        'Refuse : ' || noms || ' ne peut pas etre vide (' || korvel_nom_table(t.relname) || ').')
              || chr(10) || '    END IF;' || chr(10) || '    RETURN NEW;' || chr(10) || 'END';
        IF NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                        WHERE n.nspname = 'public' AND p.proname = nom_trigger AND p.prosrc = corps) THEN
            EXECUTE format('CREATE OR REPLACE FUNCTION %I() RETURNS trigger LANGUAGE plpgsql AS %L',
                           nom_trigger, corps);
        END IF;
        IF NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = t.oid AND g.tgname = nom_trigger) THEN
            EXECUTE format('CREATE TRIGGER %I BEFORE INSERT OR UPDATE ON %I '
                           'FOR EACH ROW EXECUTE FUNCTION %I()', nom_trigger, t.relname, nom_trigger);
        END IF;
    END LOOP;
END $$;
GO
SELECT p_cles_non_vides();
GO
-- The workstations' group, when the server has one: the rows of every table and
-- the program's functions, for what exists now and what this login makes later.
-- It owns nothing, so that a workstation can neither drop nor rebuild a database.
-- Only what is missing is granted: a replay rewrites no catalogue row.
DO $$
DECLARE
    o record;
    genre "char";
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korvel_postes') THEN
        RETURN;
    END IF;
    IF NOT has_schema_privilege('korvel_postes', 'public', 'USAGE') THEN
        GRANT USAGE ON SCHEMA public TO korvel_postes;
    END IF;
    FOR o IN
        SELECT c.oid, c.relname::text AS nom, c.relkind FROM pg_class c
         WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'S')
    LOOP
        IF o.relkind = 'S' THEN
            IF NOT (has_sequence_privilege('korvel_postes', o.oid, 'USAGE')
                    AND has_sequence_privilege('korvel_postes', o.oid, 'SELECT')
                    AND has_sequence_privilege('korvel_postes', o.oid, 'UPDATE')) THEN
                EXECUTE format('GRANT USAGE, SELECT, UPDATE ON SEQUENCE %I TO korvel_postes', o.nom);
            END IF;
        ELSIF NOT (has_table_privilege('korvel_postes', o.oid, 'SELECT')
                   AND has_table_privilege('korvel_postes', o.oid, 'INSERT')
                   AND has_table_privilege('korvel_postes', o.oid, 'UPDATE')
                   AND has_table_privilege('korvel_postes', o.oid, 'DELETE')) THEN
            EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE %I TO korvel_postes', o.nom);
        END IF;
    END LOOP;
    FOR o IN
        SELECT p.oid FROM pg_proc p
         WHERE p.pronamespace = 'public'::regnamespace AND p.prokind IN ('f', 'p')
           AND NOT has_function_privilege('korvel_postes', p.oid, 'EXECUTE')
    LOOP
        EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO korvel_postes', o.oid::regprocedure);
    END LOOP;
    FOREACH genre IN ARRAY ARRAY['r', 'S', 'f']::"char"[] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_default_acl d, aclexplode(d.defaclacl) a
                        WHERE d.defaclrole = (SELECT oid FROM pg_roles WHERE rolname = current_user)
                          AND d.defaclnamespace = 'public'::regnamespace AND d.defaclobjtype = genre
                          AND a.grantee = (SELECT oid FROM pg_roles WHERE rolname = 'korvel_postes')) THEN
            EXECUTE CASE genre
                WHEN 'r' THEN 'ALTER DEFAULT PRIVILEGES IN SCHEMA public '
                              'GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO korvel_postes'
                WHEN 'S' THEN 'ALTER DEFAULT PRIVILEGES IN SCHEMA public '
                              'GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO korvel_postes'
                ELSE 'ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT EXECUTE ON FUNCTIONS TO korvel_postes'
            END;
        END IF;
    END LOOP;
END $$;
GO
-- Last batch: the version marker. A run that stops earlier is taken up again at
-- the next connection.
CREATE OR REPLACE FUNCTION p_korvel_version() RETURNS TABLE (version text)
LANGUAGE sql IMMUTABLE AS $$
    SELECT 'KORVEL_VERSION 58'::text
$$;
GO
