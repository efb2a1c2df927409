-- The accepted client sales less the returns, per month and article and per year and
-- article: a whole month's or year's movements in one row per article, without
-- matching its sales row with its returns row at every read. Indexed in the order
-- the movements per article are shown (quantity descending, then the reference's
-- lower case), so that their first page comes without the month being sorted.
-- Kept from the sales sums by the triggers below, in the statement that changes
-- them: exact whenever those are. n counts the lines of both kinds: a row at 0 is no
-- longer a movement.
CREATE TABLE IF NOT EXISTS stat_mouvements_mois (
    mois date NOT NULL,
    ref citext NOT NULL,
    n integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0,
    total_achat numeric NOT NULL DEFAULT 0,
    total_vente numeric NOT NULL DEFAULT 0,
    benefice numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Mouvements_Mois', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_mouvements_mois ON stat_mouvements_mois (mois, ref);
GO
CREATE INDEX IF NOT EXISTS ix_stat_mouvements_mois_ordre
    ON stat_mouvements_mois (mois, (-qte), lower(ref::text)) WHERE n > 0;
GO
CREATE TABLE IF NOT EXISTS stat_mouvements_annee (
    annee date NOT NULL,
    ref citext NOT NULL,
    n integer NOT NULL DEFAULT 0,
    qte numeric NOT NULL DEFAULT 0,
    total_achat numeric NOT NULL DEFAULT 0,
    total_vente numeric NOT NULL DEFAULT 0,
    benefice numeric NOT NULL DEFAULT 0
);
GO
INSERT INTO ev (tb, date_ev) VALUES ('Stat_Mouvements_Annee', clock_timestamp()) ON CONFLICT DO NOTHING;
GO
CREATE UNIQUE INDEX IF NOT EXISTS ux_stat_mouvements_annee ON stat_mouvements_annee (annee, ref);
GO
CREATE INDEX IF NOT EXISTS ix_stat_mouvements_annee_ordre
    ON stat_mouvements_annee (annee, (-qte), lower(ref::text)) WHERE n > 0;
GO
-- The sales sums' rows written by one statement, the old ones taken away and the new
-- ones added, a return's values negated; rows taken in key order, as the sums' own
-- are, so that two documents sharing articles wait rather than deadlock.
CREATE OR REPLACE FUNCTION stat_mouvements_suivre() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_col text := CASE TG_TABLE_NAME WHEN 'stat_ventes_mois' THEN 'mois' ELSE 'annee' END;
    v_src text;
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        EXECUTE format('TRUNCATE stat_mouvements_%s', v_col);
        RETURN NULL;
    END IF;
    v_src := CASE TG_OP
        WHEN 'INSERT' THEN format('SELECT 1 AS k, x.%1$s, x.op, x.ref, x.n, x.qte, x.total_achat, '
                                  'x.total_vente, x.benefice FROM nouveau x', v_col)
        WHEN 'DELETE' THEN format('SELECT -1 AS k, x.%1$s, x.op, x.ref, x.n, x.qte, x.total_achat, '
                                  'x.total_vente, x.benefice FROM ancien x', v_col)
        ELSE format('SELECT 1 AS k, x.%1$s, x.op, x.ref, x.n, x.qte, x.total_achat, x.total_vente, '
                    'x.benefice FROM nouveau x UNION ALL SELECT -1, x.%1$s, x.op, x.ref, x.n, x.qte, '
                    'x.total_achat, x.total_vente, x.benefice FROM ancien x', v_col)
    END;
    EXECUTE format($f$
        INSERT INTO stat_mouvements_%1$s AS s (%1$s, ref, n, qte, total_achat, total_vente, benefice)
        SELECT d.%1$s, d.ref, sum(d.k * d.n), sum(d.k * d.v * d.qte), sum(d.k * d.v * d.total_achat),
               sum(d.k * d.v * d.total_vente), sum(d.k * d.v * d.benefice)
          FROM (SELECT y.*, CASE WHEN y.op = 'A' THEN -1 ELSE 1 END AS v FROM (%2$s) y) d
         GROUP BY d.%1$s, d.ref
        HAVING sum(d.k * d.n) <> 0 OR sum(d.k * d.v * d.qte) <> 0 OR sum(d.k * d.v * d.total_achat) <> 0
            OR sum(d.k * d.v * d.total_vente) <> 0 OR sum(d.k * d.v * d.benefice) <> 0
         ORDER BY 1, 2
            ON CONFLICT (%1$s, ref) DO UPDATE
           SET n = s.n + EXCLUDED.n, qte = s.qte + EXCLUDED.qte,
               total_achat = s.total_achat + EXCLUDED.total_achat,
               total_vente = s.total_vente + EXCLUDED.total_vente, benefice = s.benefice + EXCLUDED.benefice
    $f$, v_col, v_src);
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER stat_mouvements_mois_ins AFTER INSERT ON stat_ventes_mois
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_mois_maj AFTER UPDATE ON stat_ventes_mois
    REFERENCING OLD TABLE AS ancien NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_mois_sup AFTER DELETE ON stat_ventes_mois
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_mois_vide AFTER TRUNCATE ON stat_ventes_mois
    FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_annee_ins AFTER INSERT ON stat_ventes_annee
    REFERENCING NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_annee_maj AFTER UPDATE ON stat_ventes_annee
    REFERENCING OLD TABLE AS ancien NEW TABLE AS nouveau FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_annee_sup AFTER DELETE ON stat_ventes_annee
    REFERENCING OLD TABLE AS ancien FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
CREATE OR REPLACE TRIGGER stat_mouvements_annee_vide AFTER TRUNCATE ON stat_ventes_annee
    FOR EACH STATEMENT EXECUTE FUNCTION stat_mouvements_suivre();
GO
-- A database that had its sales sums before these tables gets their movements once.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM stat_mouvements_mois) AND EXISTS (SELECT 1 FROM stat_ventes_mois) THEN
        LOCK TABLE stat_ventes_mois, stat_ventes_annee IN SHARE MODE;
        INSERT INTO stat_mouvements_mois (mois, ref, n, qte, total_achat, total_vente, benefice)
        SELECT s.mois, min(s.ref), sum(s.n), sum(CASE WHEN s.op = 'A' THEN -s.qte ELSE s.qte END),
               sum(CASE WHEN s.op = 'A' THEN -s.total_achat ELSE s.total_achat END),
               sum(CASE WHEN s.op = 'A' THEN -s.total_vente ELSE s.total_vente END),
               sum(CASE WHEN s.op = 'A' THEN -s.benefice ELSE s.benefice END)
          FROM stat_ventes_mois s
         GROUP BY s.mois, s.ref
         ORDER BY 1, 2;
        INSERT INTO stat_mouvements_annee (annee, ref, n, qte, total_achat, total_vente, benefice)
        SELECT s.annee, min(s.ref), sum(s.n), sum(CASE WHEN s.op = 'A' THEN -s.qte ELSE s.qte END),
               sum(CASE WHEN s.op = 'A' THEN -s.total_achat ELSE s.total_achat END),
               sum(CASE WHEN s.op = 'A' THEN -s.total_vente ELSE s.total_vente END),
               sum(CASE WHEN s.op = 'A' THEN -s.benefice ELSE s.benefice END)
          FROM stat_ventes_annee s
         GROUP BY s.annee, s.ref
         ORDER BY 1, 2;
    END IF;
END $$;
GO
