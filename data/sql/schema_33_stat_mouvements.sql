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
-- are, so that two documents sharing articles wait rather than deadlock. Static
-- statements only: planned once per session, where a statement built at each call
-- was planned again every time (four times per validation).
CREATE OR REPLACE FUNCTION stat_mouvements_ajouter(p_annee boolean, p_p date[], p_r citext[], p_n integer[],
                                                   p_q numeric[], p_ta numeric[], p_tv numeric[],
                                                   p_b numeric[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF p_annee THEN
        INSERT INTO stat_mouvements_annee AS s (annee, ref, n, qte, total_achat, total_vente, benefice)
        SELECT d.p, d.r, sum(d.n), sum(d.q), sum(d.ta), sum(d.tv), sum(d.b)
          FROM unnest(p_p, p_r, p_n, p_q, p_ta, p_tv, p_b) AS d(p, r, n, q, ta, tv, b)
         GROUP BY d.p, d.r
        HAVING sum(d.n) <> 0 OR sum(d.q) <> 0 OR sum(d.ta) <> 0 OR sum(d.tv) <> 0 OR sum(d.b) <> 0
         ORDER BY 1, 2
            ON CONFLICT (annee, ref) DO UPDATE
           SET n = s.n + EXCLUDED.n, qte = s.qte + EXCLUDED.qte,
               total_achat = s.total_achat + EXCLUDED.total_achat,
               total_vente = s.total_vente + EXCLUDED.total_vente, benefice = s.benefice + EXCLUDED.benefice;
    ELSE
        INSERT INTO stat_mouvements_mois AS s (mois, ref, n, qte, total_achat, total_vente, benefice)
        SELECT d.p, d.r, sum(d.n), sum(d.q), sum(d.ta), sum(d.tv), sum(d.b)
          FROM unnest(p_p, p_r, p_n, p_q, p_ta, p_tv, p_b) AS d(p, r, n, q, ta, tv, b)
         GROUP BY d.p, d.r
        HAVING sum(d.n) <> 0 OR sum(d.q) <> 0 OR sum(d.ta) <> 0 OR sum(d.tv) <> 0 OR sum(d.b) <> 0
         ORDER BY 1, 2
            ON CONFLICT (mois, ref) DO UPDATE
           SET n = s.n + EXCLUDED.n, qte = s.qte + EXCLUDED.qte,
               total_achat = s.total_achat + EXCLUDED.total_achat,
               total_vente = s.total_vente + EXCLUDED.total_vente, benefice = s.benefice + EXCLUDED.benefice;
    END IF;
END $$;
GO
CREATE OR REPLACE FUNCTION stat_mouvements_suivre() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    v_p date[];
    v_r citext[];
    v_n integer[];
    v_q numeric[];
    v_ta numeric[];
    v_tv numeric[];
    v_b numeric[];
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        IF TG_TABLE_NAME = 'stat_ventes_mois' THEN
            TRUNCATE stat_mouvements_mois;
        ELSE
            TRUNCATE stat_mouvements_annee;
        END IF;
        RETURN NULL;
    END IF;
    IF TG_TABLE_NAME = 'stat_ventes_mois' THEN
        IF TG_OP <> 'DELETE' THEN
            SELECT array_agg(x.mois), array_agg(x.ref), array_agg(x.n),
                   array_agg(x.v * x.qte), array_agg(x.v * x.total_achat),
                   array_agg(x.v * x.total_vente), array_agg(x.v * x.benefice)
              INTO v_p, v_r, v_n, v_q, v_ta, v_tv, v_b
              FROM (SELECT y.*, CASE WHEN y.op = 'A' THEN -1 ELSE 1 END AS v FROM nouveau y) x;
        END IF;
        IF TG_OP <> 'INSERT' THEN
            SELECT v_p || array_agg(x.mois), v_r || array_agg(x.ref), v_n || array_agg(-x.n),
                   v_q || array_agg(-x.v * x.qte), v_ta || array_agg(-x.v * x.total_achat),
                   v_tv || array_agg(-x.v * x.total_vente), v_b || array_agg(-x.v * x.benefice)
              INTO v_p, v_r, v_n, v_q, v_ta, v_tv, v_b
              FROM (SELECT y.*, CASE WHEN y.op = 'A' THEN -1 ELSE 1 END AS v FROM ancien y) x;
        END IF;
    ELSE
        IF TG_OP <> 'DELETE' THEN
            SELECT array_agg(x.annee), array_agg(x.ref), array_agg(x.n),
                   array_agg(x.v * x.qte), array_agg(x.v * x.total_achat),
                   array_agg(x.v * x.total_vente), array_agg(x.v * x.benefice)
              INTO v_p, v_r, v_n, v_q, v_ta, v_tv, v_b
              FROM (SELECT y.*, CASE WHEN y.op = 'A' THEN -1 ELSE 1 END AS v FROM nouveau y) x;
        END IF;
        IF TG_OP <> 'INSERT' THEN
            SELECT v_p || array_agg(x.annee), v_r || array_agg(x.ref), v_n || array_agg(-x.n),
                   v_q || array_agg(-x.v * x.qte), v_ta || array_agg(-x.v * x.total_achat),
                   v_tv || array_agg(-x.v * x.total_vente), v_b || array_agg(-x.v * x.benefice)
              INTO v_p, v_r, v_n, v_q, v_ta, v_tv, v_b
              FROM (SELECT y.*, CASE WHEN y.op = 'A' THEN -1 ELSE 1 END AS v FROM ancien y) x;
        END IF;
    END IF;
    IF v_p IS NOT NULL THEN
        PERFORM stat_mouvements_ajouter(TG_TABLE_NAME = 'stat_ventes_annee', v_p, v_r, v_n, v_q, v_ta,
                                      v_tv, v_b);
    END IF;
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
