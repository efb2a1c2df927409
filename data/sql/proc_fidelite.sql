-- Loyalty cards and points. Points are never stored: they come from the money
-- really received from the card holder since the card's start, so a document
-- taken back or deleted loses its points by itself. The only stored spending is
-- one discount per open sale invoice.

CREATE TABLE IF NOT EXISTS fidelite_parametres (
    id integer NOT NULL CONSTRAINT pk_fidelite_parametres PRIMARY KEY CHECK (id = 1),
    actif smallint NOT NULL DEFAULT 1 CHECK (actif IN (0, 1)),
    valeur_point numeric(19,4) NOT NULL DEFAULT 1,
    points_min integer NOT NULL DEFAULT 100,
    validite_mois integer NOT NULL DEFAULT 12
);
INSERT INTO ev (tb, date_ev) VALUES ('Fidelite_Parametres', clock_timestamp()) ON CONFLICT DO NOTHING;
INSERT INTO fidelite_parametres (id) VALUES (1) ON CONFLICT DO NOTHING;
GO

-- Money that earns one point, dated: a new rate leaves points already earned alone.
CREATE TABLE IF NOT EXISTS fidelite_taux (
    date_debut timestamp NOT NULL CONSTRAINT pk_fidelite_taux PRIMARY KEY,
    montant numeric(19,4) NOT NULL CHECK (montant > 0)
);
INSERT INTO ev (tb, date_ev) VALUES ('Fidelite_Taux', clock_timestamp()) ON CONFLICT DO NOTHING;
INSERT INTO fidelite_taux (date_debut, montant)
SELECT '2000-01-01', 100 WHERE NOT EXISTS (SELECT 1 FROM fidelite_taux);
GO

-- One card per client (side "C"); money received from Date_Debut on counts.
CREATE TABLE IF NOT EXISTS fidelite_carte (
    code integer NOT NULL CONSTRAINT pk_fidelite_carte PRIMARY KEY,
    num_carte citext NOT NULL CONSTRAINT uq_fidelite_num UNIQUE,
    date_debut timestamp NOT NULL,
    active smallint NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    utilisateur citext
);
INSERT INTO ev (tb, date_ev) VALUES ('Fidelite_Carte', clock_timestamp()) ON CONFLICT DO NOTHING;
GO

-- Points spent, one row per client sale invoice (its Num).
CREATE TABLE IF NOT EXISTS fidelite_utilisation (
    num integer NOT NULL CONSTRAINT pk_fidelite_utilisation PRIMARY KEY,
    code integer NOT NULL,
    points integer NOT NULL CHECK (points > 0),
    montant numeric(19,4) NOT NULL,
    utilisateur citext
);
INSERT INTO ev (tb, date_ev) VALUES ('Fidelite_Utilisation', clock_timestamp()) ON CONFLICT DO NOTHING;
CREATE INDEX IF NOT EXISTS ix_fidelite_utilisation_code ON fidelite_utilisation (code);
GO

-- The money received from card holders, with its points at the rate of its day
-- (the earliest rate before the first one).
CREATE OR REPLACE VIEW v_fidelite_mouvement AS
SELECT c.code, o.date_op, o.op, o.num, o.num_fact,
       m.montant::numeric(19,4) AS montant,
       (m.montant / t.montant)::numeric(28,6) AS points
  FROM fidelite_carte c
  JOIN operation o ON o.f_c = 'C' AND o.code = c.code AND o.valide = 1
                  AND o.op IN ('F', 'V', 'A') AND o.date_op >= c.date_debut
 CROSS JOIN LATERAL (SELECT CASE WHEN o.op = 'A' THEN -coalesce(o.versement, 0)
                                 ELSE coalesce(o.versement, 0) END AS montant) m
 CROSS JOIN LATERAL (SELECT coalesce(
                                (SELECT r.montant FROM fidelite_taux r WHERE r.date_debut <= o.date_op
                                  ORDER BY r.date_debut DESC LIMIT 1),
                                (SELECT r.montant FROM fidelite_taux r ORDER BY r.date_debut LIMIT 1))
                            AS montant) t
 WHERE m.montant <> 0;
GO

-- One row per card (every card when p_code is NULL). Spent points are taken from
-- the oldest first; what remains of the points earned before the validity limit
-- has expired. The limit is counted from the server's clock.
CREATE OR REPLACE FUNCTION f_fidelite_soldes(p_code integer)
RETURNS TABLE (code integer, num_carte citext, nom citext, mobile varchar(20), date_debut timestamp,
               active smallint, paye numeric(19,4), gagnes integer, utilises integer, expires integer,
               solde integer, valeur numeric(19,4))
LANGUAGE sql STABLE AS $$
    WITH p AS (
        SELECT coalesce((SELECT x.valeur_point FROM fidelite_parametres x WHERE x.id = 1), 1) AS valeur_point,
               coalesce((SELECT x.validite_mois FROM fidelite_parametres x WHERE x.id = 1), 12) AS validite_mois
    ), k AS (
        SELECT c.code, c.num_carte, c.date_debut, c.active,
               coalesce(mv.paye, 0) AS paye,
               greatest(floor(coalesce(mv.points, 0)), 0)::integer AS gagnes,
               greatest(floor(coalesce(mv.anciens, 0)), 0)::integer AS anciens,
               coalesce(u.points, 0)::integer AS utilises
          FROM fidelite_carte c
         CROSS JOIN p
          LEFT JOIN LATERAL (
                SELECT sum(v.montant) AS paye, sum(v.points) AS points,
                       sum(v.points) FILTER (WHERE p.validite_mois > 0 AND v.date_op <
                                             localtimestamp - make_interval(months => p.validite_mois))
                           AS anciens
                  FROM v_fidelite_mouvement v WHERE v.code = c.code) mv ON true
          LEFT JOIN LATERAL (
                SELECT sum(f.points) AS points FROM fidelite_utilisation f WHERE f.code = c.code) u ON true
         WHERE p_code IS NULL OR c.code = p_code
    ), e AS (
        SELECT k.*, greatest(k.anciens - k.utilises, 0) AS expires FROM k
    )
    SELECT e.code, e.num_carte, fc.nom, fc.mobile, e.date_debut, e.active, e.paye::numeric(19,4),
           e.gagnes, e.utilises, e.expires, e.gagnes - e.utilises - e.expires,
           (CASE WHEN e.gagnes - e.utilises - e.expires > 0
                 THEN (e.gagnes - e.utilises - e.expires) * p.valeur_point ELSE 0 END)::numeric(19,4)
      FROM e
     CROSS JOIN p
      LEFT JOIN fournisseur_client fc ON fc.f_c = 'C' AND fc.code = e.code
$$;
GO

-- Puts the card's client on the open sale invoice p_num and returns the code.
CREATE OR REPLACE FUNCTION p_fidelite_affecter(p_num integer, p_num_carte text)
RETURNS TABLE (code integer)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
    v_code integer;
    v_active smallint;
    v_client integer;
BEGIN
    SELECT c.code, c.active INTO v_code, v_active
      FROM fidelite_carte c WHERE c.num_carte = btrim(coalesce(p_num_carte, ''))::citext;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'Carte inconnue.', ERRCODE = 'ZK120', DETAIL = '50120';
    END IF;
    IF v_active <> 1 THEN
        RAISE EXCEPTION USING MESSAGE = 'Cette carte est désactivée.', ERRCODE = 'ZK121', DETAIL = '50121';
    END IF;
    SELECT o.code INTO v_client
      FROM operation o
     WHERE o.f_c = 'C' AND o.op = 'F' AND o.num = p_num AND coalesce(o.valide, 0) = 0
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING MESSAGE = 'La vente doit être ouverte (non validée).', ERRCODE = 'ZK122',
                              DETAIL = '50122';
    END IF;
    IF v_client IS DISTINCT FROM v_code THEN
        UPDATE operation o SET code = v_code WHERE o.f_c = 'C' AND o.op = 'F' AND o.num = p_num;
    END IF;
    code := v_code;
    RETURN NEXT;
END
$$;
GO

-- Spends points as a discount on the open sale p_num, all or nothing. The sale and
-- the card stay locked until the caller's transaction ends, so that two
-- workstations never spend the same points.
CREATE OR REPLACE FUNCTION p_fidelite_utiliser(p_num integer, p_points integer, p_utilisateur text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    prm fidelite_parametres%ROWTYPE;
    v_code integer;
    v_valide integer;
    v_total numeric(19,4);
    v_remise numeric(19,4);
    v_active smallint;
    v_solde integer;
    v_montant numeric(19,4);
BEGIN
    SELECT * INTO prm FROM fidelite_parametres WHERE id = 1;
    IF NOT FOUND OR prm.actif <> 1 THEN
        RAISE EXCEPTION USING MESSAGE = 'La fidélité est désactivée dans les réglages.', ERRCODE = 'ZK123',
                              DETAIL = '50123';
    END IF;
    SELECT o.code, o.valide, coalesce(o.total_vente, 0), coalesce(o.remise, 0)
      INTO v_code, v_valide, v_total, v_remise
      FROM operation o
     WHERE o.f_c = 'C' AND o.op = 'F' AND o.num = p_num
       FOR UPDATE;
    IF NOT FOUND OR coalesce(v_valide, 0) <> 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'La vente doit être ouverte (non validée).', ERRCODE = 'ZK122',
                              DETAIL = '50122';
    END IF;
    SELECT c.active INTO v_active FROM fidelite_carte c WHERE c.code = v_code FOR UPDATE;
    IF NOT FOUND OR v_active <> 1 THEN
        RAISE EXCEPTION USING MESSAGE = 'Ce client n''a pas de carte active.', ERRCODE = 'ZK124',
                              DETAIL = '50124';
    END IF;
    IF EXISTS (SELECT 1 FROM fidelite_utilisation u WHERE u.num = p_num) THEN
        RAISE EXCEPTION USING MESSAGE = 'Des points sont déjà utilisés sur cette vente : annulez d''abord.',
                              ERRCODE = 'ZK125', DETAIL = '50125';
    END IF;
    -- A fresh statement after the card's lock: it sees what a workstation that
    -- held the lock before has committed.
    SELECT s.solde INTO v_solde FROM f_fidelite_soldes(v_code) s;
    IF p_points IS NULL OR p_points <= 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'Nombre de points non valable.', ERRCODE = 'ZK126', DETAIL = '50126';
    END IF;
    IF p_points < prm.points_min THEN
        RAISE EXCEPTION USING MESSAGE = 'Nombre de points inférieur au minimum des réglages.',
                              ERRCODE = 'ZK127', DETAIL = '50127';
    END IF;
    IF p_points > coalesce(v_solde, 0) THEN
        RAISE EXCEPTION USING MESSAGE = 'Solde de points insuffisant.', ERRCODE = 'ZK128', DETAIL = '50128';
    END IF;
    v_montant := p_points * prm.valeur_point;
    IF v_montant <= 0 OR v_montant > v_total - v_remise THEN
        RAISE EXCEPTION USING MESSAGE = 'La remise dépasse le montant de la vente.', ERRCODE = 'ZK129',
                              DETAIL = '50129';
    END IF;
    INSERT INTO fidelite_utilisation (num, code, points, montant, utilisateur)
    VALUES (p_num, v_code, p_points, v_montant, p_utilisateur);
    UPDATE operation o
       SET remise = v_remise + v_montant, net_a_payer = v_total - (v_remise + v_montant)
     WHERE o.f_c = 'C' AND o.op = 'F' AND o.num = p_num;
END
$$;
GO

-- Gives back the points spent on the open sale p_num; nothing when none were.
CREATE OR REPLACE FUNCTION p_fidelite_annuler(p_num integer)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_valide integer;
    v_montant numeric(19,4);
BEGIN
    SELECT o.valide INTO v_valide FROM operation o
     WHERE o.f_c = 'C' AND o.op = 'F' AND o.num = p_num
       FOR UPDATE;
    IF coalesce(v_valide, 0) <> 0 THEN
        RAISE EXCEPTION USING MESSAGE = 'La vente doit être ouverte (non validée).', ERRCODE = 'ZK122',
                              DETAIL = '50122';
    END IF;
    DELETE FROM fidelite_utilisation u WHERE u.num = p_num RETURNING u.montant INTO v_montant;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    UPDATE operation o
       SET remise = greatest(coalesce(o.remise, 0) - v_montant, 0),
           net_a_payer = coalesce(o.total_vente, 0) - greatest(coalesce(o.remise, 0) - v_montant, 0)
     WHERE o.f_c = 'C' AND o.op = 'F' AND o.num = p_num;
END
$$;
GO

-- Keeps the uses in step with their sales: a deleted sale gives its points back,
-- a sale cannot be validated with a discount above its total, a change of client
-- drops the use and its discount, a discount lowered by hand drops the use.
CREATE OR REPLACE FUNCTION operation_fidelite() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    u fidelite_utilisation%ROWTYPE;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM fidelite_utilisation) THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF OLD.f_c = 'C' AND OLD.op = 'F' THEN
            DELETE FROM fidelite_utilisation WHERE num = OLD.num;
        END IF;
        RETURN NULL;
    END IF;
    IF NEW.f_c <> 'C' OR NEW.op <> 'F' THEN
        RETURN NULL;
    END IF;
    SELECT * INTO u FROM fidelite_utilisation WHERE num = NEW.num;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    IF coalesce(NEW.valide, 0) = 1 THEN
        IF coalesce(OLD.valide, 0) <> 1 AND u.code = NEW.code AND u.montant > coalesce(NEW.total_vente, 0) THEN
            RAISE EXCEPTION USING
                MESSAGE = 'La remise de fidélité dépasse le montant de la vente : annulez-la puis refaites-la.',
                ERRCODE = 'ZK130', DETAIL = '50130';
        END IF;
        RETURN NULL;
    END IF;
    IF u.code IS DISTINCT FROM NEW.code THEN
        DELETE FROM fidelite_utilisation WHERE num = NEW.num;
        UPDATE operation o
           SET remise = greatest(coalesce(o.remise, 0) - u.montant, 0),
               net_a_payer = coalesce(o.total_vente, 0) - greatest(coalesce(o.remise, 0) - u.montant, 0)
         WHERE o.f_c = NEW.f_c AND o.op = NEW.op AND o.num = NEW.num;
    ELSIF OLD.remise IS DISTINCT FROM NEW.remise AND u.montant > coalesce(NEW.remise, 0) THEN
        DELETE FROM fidelite_utilisation WHERE num = NEW.num;
    END IF;
    RETURN NULL;
END $$;
GO
CREATE OR REPLACE TRIGGER operation_fidelite AFTER UPDATE OR DELETE ON operation
    FOR EACH ROW EXECUTE FUNCTION operation_fidelite();
GO

-- A new card number: "29" and eight digits drawn from a cryptographic source
-- until no card holds it.
CREATE OR REPLACE FUNCTION f_fidelite_nouveau_num()
RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    n bigint;
    num text;
BEGIN
    LOOP
        n := ('x' || encode(gen_random_bytes(4), 'hex'))::bit(32)::bigint;
        -- Draws above the last whole hundred million are dropped: every number is as likely.
        CONTINUE WHEN n >= 4200000000;
        num := '29' || lpad((n % 100000000)::text, 8, '0');
        EXIT WHEN NOT EXISTS (SELECT 1 FROM fidelite_carte c WHERE c.num_carte = num::citext);
    END LOOP;
    RETURN num;
END
$$;
GO
