-- Foundations every later batch relies on: extensions, our key/value table,
-- the change-stamp machinery and the small helpers of the schema itself.
-- Identifiers are unquoted (folded to lower case) so that SQL written with the
-- usual mixed-case names works unchanged; names that users or listeners see
-- (stamp rows, notification payloads, error texts) keep their usual spelling.
CREATE EXTENSION IF NOT EXISTS citext;
CREATE EXTENSION IF NOT EXISTS pgcrypto;
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE EXTENSION IF NOT EXISTS unaccent;
GO
-- Database-level properties (checkpoint of the installer, maintenance dates...).
CREATE TABLE IF NOT EXISTS korvel_proprietes (
    nom text PRIMARY KEY,
    valeur text
);
GO
-- Change stamps: one row per table, the time of the last transaction that wrote it.
CREATE TABLE IF NOT EXISTS ev (
    tb citext NOT NULL CONSTRAINT pk_ev PRIMARY KEY,
    date_ev timestamp
);
-- Tables a running transaction wrote, stamped when it commits. Written by each
-- transaction for itself only, so concurrent writers never wait on each other here.
CREATE UNLOGGED TABLE IF NOT EXISTS ev_attente (
    xid xid8 NOT NULL,
    tb citext NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_ev_attente_xid ON ev_attente (xid);
GO
-- Statement trigger of every table (argument: the table name as users spell it).
-- The EV row is written and the notification sent by p_ev_valider at commit, in
-- name order, so that stamping never makes two writers deadlock and holds the stamp
-- row only for the instant of the commit. A transaction that asked for its stamps
-- after its commit (korvel_ev_apres_commit) lists its tables in the session instead.
CREATE OR REPLACE FUNCTION p_ev() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    t text := TG_ARGV[0];
    deja text;
BEGIN
    IF current_setting('korvel.ev_apres', true) = 'on' THEN
        deja := coalesce(current_setting('korvel.ev_publier', true), '');
        IF strpos(deja, '|' || t || '|') = 0 THEN
            -- A session setting: undone with the transaction or its savepoint, kept
            -- by its commit for korvel_ev_publier.
            PERFORM set_config('korvel.ev_publier', deja || '|' || t || '|', false);
        END IF;
        RETURN NULL;
    END IF;
    deja := coalesce(current_setting('korvel.ev', true), '');
    IF strpos(deja, '|' || t || '|') = 0 THEN
        INSERT INTO ev_attente (xid, tb) VALUES (pg_current_xact_id(), t);
        PERFORM set_config('korvel.ev', deja || '|' || t || '|', true);
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE FUNCTION p_ev_valider() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    x xid8 := pg_current_xact_id();
    t text;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM ev_attente WHERE xid = x) THEN
        RETURN NULL;
    END IF;
    BEGIN
        INSERT INTO ev AS e (tb, date_ev)
        SELECT s.tb, clock_timestamp()
          FROM (SELECT DISTINCT a.tb FROM ev_attente a WHERE a.xid = x) s
         ORDER BY lower(s.tb::text) COLLATE "C"
        ON CONFLICT (tb) DO UPDATE SET date_ev = excluded.date_ev;
    EXCEPTION WHEN serialization_failure THEN
        -- Under snapshot isolation a writer that committed meanwhile has just
        -- stamped the same tables; the commit goes on.
        NULL;
    END;
    FOR t IN SELECT DISTINCT a.tb::text FROM ev_attente a WHERE a.xid = x LOOP
        PERFORM pg_notify('korvel_ev', t);
    END LOOP;
    DELETE FROM ev_attente WHERE xid = x;
    RETURN NULL;
END $$;
GO
-- From here to its end, the transaction's stamps and notifications wait for
-- korvel_ev_publier after its commit, and those of its earlier statements too. Its
-- commit then takes neither the EV rows nor the server's notification lock, both held
-- until the commit is on disk, and shares its disk writes with the others'.
CREATE OR REPLACE FUNCTION korvel_ev_apres_commit() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    x xid8 := pg_current_xact_id();
    liste text := coalesce(current_setting('korvel.ev_publier', true), '');
    t text;
BEGIN
    PERFORM set_config('korvel.ev_apres', 'on', true);
    FOR t IN SELECT DISTINCT a.tb::text FROM ev_attente a WHERE a.xid = x LOOP
        IF strpos(liste, '|' || t || '|') = 0 THEN
            liste := liste || '|' || t || '|';
        END IF;
    END LOOP;
    PERFORM set_config('korvel.ev_publier', liste, false);
    DELETE FROM ev_attente WHERE xid = x;
END $$;
GO
-- Stamps and notifies the tables the session's committed transactions listed, then
-- forgets them. Its own commit need not wait for the disk: the documents are there
-- already, and a server crash loses at most a notice.
CREATE OR REPLACE FUNCTION korvel_ev_publier() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    liste text := coalesce(current_setting('korvel.ev_publier', true), '');
    tables text[];
    t text;
BEGIN
    IF liste = '' THEN
        RETURN;
    END IF;
    -- In the order of p_ev_valider, so that stamping writers never deadlock.
    tables := ARRAY(SELECT d.v FROM (SELECT DISTINCT ON (lower(v)) v FROM unnest(string_to_array(liste, '|')) v
                                      WHERE v <> '' ORDER BY lower(v), v) d
                     ORDER BY lower(d.v) COLLATE "C");
    PERFORM set_config('synchronous_commit', 'off', true);
    BEGIN
        INSERT INTO ev AS e (tb, date_ev)
        SELECT v::citext, clock_timestamp() FROM unnest(tables) v
        ON CONFLICT (tb) DO UPDATE SET date_ev = excluded.date_ev;
    EXCEPTION WHEN serialization_failure THEN
        NULL;
    END;
    FOREACH t IN ARRAY tables LOOP
        PERFORM pg_notify('korvel_ev', t);
    END LOOP;
    PERFORM set_config('korvel.ev_publier', '', false);
END $$;
GO
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = 'ev_attente_valider'
                      AND tgrelid = 'ev_attente'::regclass) THEN
        CREATE CONSTRAINT TRIGGER ev_attente_valider AFTER INSERT ON ev_attente
            DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION p_ev_valider();
    END IF;
END $$;
GO
-- The two-digit name of a price column: Prix_7 -> Prix_07; anything else unchanged.
CREATE OR REPLACE FUNCTION f_col_korvel(n text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN n ~* '^(Libelle_Prix_|Marge_Prix_|Marge_|Prix_)[1-9]$'
            THEN left(n, length(n) - 1) || '0' || right(n, 1)
        ELSE n
    END
$$;
GO
-- Spelling of the tables as users, stamps and listeners know them. Tables of
-- later scripts may add their stamp row themselves; a table that has none gets
-- its catalogue name.
CREATE OR REPLACE FUNCTION korvel_nom_table(catalogue text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(
        (SELECT e.tb::text FROM ev e WHERE e.tb = catalogue::citext),
        (SELECT v.nom FROM unnest(ARRAY[
            'Operation', 'Operation_Lig', 'Operation_Modification', 'Operation_Lig_Lot',
            'Operation_Lig_Prix', 'Article', 'Article_Lot', 'Article_Modifier_Qte',
            'Article_Prix_Qte', 'Methode_Changement', 'Fournisseur_Client', 'Comptes',
            'Encaissement_Decaissement', 'Encaissement_Decaissement_Histo', 'Categorie',
            'Societe_Parametres', 'utilisateur', 'utilisateur_tache', 'utilisateur_Famille',
            'Marque', 'Fournisseur_Article', 'Facture_Route', 'Facture_SAISIE_AUTO',
            'Client_Consultation', 'Client_Actionnaire', 'Client_Actionnaire_Etat',
            'Actinner_Table', 'Sauvgarde_Grid', 'Imprimante', 'TABLE_CHARGEMENT',
            'Tache_Explication', 'Liste_Inventaire', 'Liste_Inventaire_Lig', 'Production',
            'Production_Des', 'Production_Des_Lig', 'Production_Pro', 'Article_Production',
            'Article_Production_Lig', 'Compta_Plan', 'Compta_Categorie', 'Compta_G50_Saisie',
            'Compta_OD', 'Compta_Cloture', 'Fidelite_Parametres', 'Fidelite_Taux',
            'Fidelite_Carte', 'Fidelite_Utilisation']) AS v(nom)
          WHERE lower(v.nom) = lower(catalogue)),
        catalogue)
$$;
GO
-- Spelling of key columns in the messages of the key guards.
CREATE OR REPLACE FUNCTION korvel_nom_colonne(catalogue text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(
        (SELECT v.nom FROM unnest(ARRAY[
            'F_C', 'Op', 'Num', 'Ref', 'Code', 'Compte1', 'Categorie', 'utilisateur', 'tache',
            'Famille', 'Marque', 'Forme', 'Name_Grid', 'NOM_PRENOM', 'Ref_Four', 'N_Lot',
            'TB', 'Model_Imprimante', 'societe', 'Annee', 'Datep']) AS v(nom)
          WHERE lower(v.nom) = lower(catalogue)),
        catalogue)
$$;
GO
