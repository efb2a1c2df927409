-- Closing of the financial year. With a closing date, nothing that moves the
-- figures before the day after it may change: document headers and lines, the
-- lots they took, productions and their lines, cash movements, miscellaneous
-- entries, manual stock changes and changes of the costing method.

-- The first instant that is still open; NULL when nothing is closed. Read by the
-- guards of every line and lot movement written: PL/pgSQL, so that a session plans
-- the statement once rather than at every call.
CREATE OR REPLACE FUNCTION korvel_cloture_limite() RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT date_trunc('day', c.date_cloture) + interval '1 day' FROM compta_cloture c WHERE c.id = 1);
END
$$;
GO
CREATE OR REPLACE FUNCTION korvel_cloture_refus(p_texte text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = p_texte, ERRCODE = 'ZK090', DETAIL = '50090';
END $$;
GO
-- A validated document dated before the limit.
CREATE OR REPLACE FUNCTION korvel_cloture_document(p_f_c citext, p_op citext, p_num integer, p_lim timestamp)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM operation o
                    WHERE o.f_c = p_f_c AND o.op = p_op AND o.num = p_num
                      AND o.valide = 1 AND o.date_op < p_lim)
$$;
GO
CREATE OR REPLACE FUNCTION korvel_cloture_production(p_num_pro integer, p_lim timestamp)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM production p
                    WHERE p.num_pro = p_num_pro AND p.valide = 1 AND p.date_op < p_lim)
$$;
GO

CREATE OR REPLACE FUNCTION compta_cloture_operation() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp;
BEGIN
    -- A header whose figures stand (a number given, a flag) needs no closing date.
    IF TG_OP = 'UPDATE'
       AND ROW(OLD.valide, OLD.date_op, OLD.total_achat, OLD.total_vente, OLD.remise, OLD.versement,
               OLD.taux_tva, OLD.mode_reglement, OLD.compte1)
           IS NOT DISTINCT FROM
           ROW(NEW.valide, NEW.date_op, NEW.total_achat, NEW.total_vente, NEW.remise, NEW.versement,
               NEW.taux_tva, NEW.mode_reglement, NEW.compte1) THEN
        RETURN NEW;
    END IF;
    lim := korvel_cloture_limite();
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF (OLD.valide = 1 AND OLD.date_op < lim) OR (NEW.valide = 1 AND NEW.date_op < lim) THEN
            PERFORM korvel_cloture_refus('Exercice cloture : cette operation ne peut plus etre modifiee.');
        END IF;
        RETURN NEW;
    ELSIF TG_OP = 'INSERT' THEN
        IF NEW.valide = 1 AND NEW.date_op < lim THEN
            PERFORM korvel_cloture_refus('Exercice cloture : cette operation ne peut plus etre modifiee.');
        END IF;
        RETURN NEW;
    END IF;
    IF OLD.valide = 1 AND OLD.date_op < lim THEN
        PERFORM korvel_cloture_refus('Exercice cloture : cette operation ne peut plus etre modifiee.');
    END IF;
    RETURN OLD;
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_operation BEFORE INSERT OR UPDATE OR DELETE ON operation
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_operation();
GO

-- The lines of a closed document: quantities, prices, taxes, lots and the stock
-- flag. The article's reference may still be renamed.
CREATE OR REPLACE FUNCTION compta_cloture_operation_lig() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp;
BEGIN
    -- A line that follows its header to a new number changes none of its figures.
    IF TG_OP = 'UPDATE'
       AND ROW(OLD.qte, OLD.prix_achat, OLD.prix_vente, OLD.stocker, OLD.taxe_tva, OLD.n_lot, OLD.peremp,
               OLD.num_achat_vente)
           IS NOT DISTINCT FROM
           ROW(NEW.qte, NEW.prix_achat, NEW.prix_vente, NEW.stocker, NEW.taxe_tva, NEW.n_lot, NEW.peremp,
               NEW.num_achat_vente) THEN
        RETURN NEW;
    END IF;
    lim := korvel_cloture_limite();
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF (TG_OP <> 'INSERT' AND korvel_cloture_document(OLD.f_c, OLD.op, OLD.num, lim))
       OR (TG_OP <> 'DELETE' AND korvel_cloture_document(NEW.f_c, NEW.op, NEW.num, lim)) THEN
        PERFORM korvel_cloture_refus('Exercice cloture : cette operation ne peut plus etre modifiee.');
    END IF;
    RETURN coalesce(NEW, OLD);
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_operation_lig BEFORE INSERT OR UPDATE OR DELETE ON operation_lig
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_operation_lig();
GO

-- The lots a closed document took or brought.
CREATE OR REPLACE FUNCTION compta_cloture_operation_lig_lot() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp;
BEGIN
    IF TG_OP = 'UPDATE'
       AND ROW(OLD.nav, OLD.n_lot, OLD.peremp, OLD.prix_achat, OLD.taxe_tva, OLD.qte)
           IS NOT DISTINCT FROM ROW(NEW.nav, NEW.n_lot, NEW.peremp, NEW.prix_achat, NEW.taxe_tva, NEW.qte) THEN
        RETURN NEW;
    END IF;
    lim := korvel_cloture_limite();
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF (TG_OP <> 'INSERT' AND korvel_cloture_document(OLD.f_c, OLD.op, OLD.num, lim))
       OR (TG_OP <> 'DELETE' AND korvel_cloture_document(NEW.f_c, NEW.op, NEW.num, lim)) THEN
        PERFORM korvel_cloture_refus('Exercice cloture : cette operation ne peut plus etre modifiee.');
    END IF;
    RETURN coalesce(NEW, OLD);
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_operation_lig_lot BEFORE INSERT OR UPDATE OR DELETE ON operation_lig_lot
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_operation_lig_lot();
GO

CREATE OR REPLACE FUNCTION compta_cloture_caisse() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp := korvel_cloture_limite();
BEGIN
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF ((OLD.valide = 1 AND OLD.date_op < lim) OR (NEW.valide = 1 AND NEW.date_op < lim))
           AND ROW(OLD.valide, OLD.date_op, OLD.montant, OLD.encaissement_decaissement, OLD.compte1, OLD.categorie)
               IS DISTINCT FROM
               ROW(NEW.valide, NEW.date_op, NEW.montant, NEW.encaissement_decaissement, NEW.compte1, NEW.categorie) THEN
            PERFORM korvel_cloture_refus('Exercice cloture : ce mouvement ne peut plus etre modifie.');
        END IF;
        RETURN NEW;
    ELSIF TG_OP = 'INSERT' THEN
        IF NEW.valide = 1 AND NEW.date_op < lim THEN
            PERFORM korvel_cloture_refus('Exercice cloture : ce mouvement ne peut plus etre modifie.');
        END IF;
        RETURN NEW;
    END IF;
    IF OLD.valide = 1 AND OLD.date_op < lim THEN
        PERFORM korvel_cloture_refus('Exercice cloture : ce mouvement ne peut plus etre modifie.');
    END IF;
    RETURN OLD;
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_caisse BEFORE INSERT OR UPDATE OR DELETE ON encaissement_decaissement
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_caisse();
GO

CREATE OR REPLACE FUNCTION compta_cloture_od() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp := korvel_cloture_limite();
BEGIN
    IF lim IS NOT NULL
       AND ((TG_OP <> 'INSERT' AND OLD.date_piece < lim) OR (TG_OP <> 'DELETE' AND NEW.date_piece < lim)) THEN
        PERFORM korvel_cloture_refus('Exercice cloture : cette ecriture ne peut plus etre modifiee.');
    END IF;
    RETURN coalesce(NEW, OLD);
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_od BEFORE INSERT OR UPDATE OR DELETE ON compta_od
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_od();
GO

-- A production's state and date, and its cost, which prices what it made.
CREATE OR REPLACE FUNCTION compta_cloture_production() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp := korvel_cloture_limite();
BEGIN
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF ((OLD.valide = 1 AND OLD.date_op < lim) OR (NEW.valide = 1 AND NEW.date_op < lim))
           AND ROW(OLD.valide, OLD.date_op, OLD.total_cout) IS DISTINCT FROM ROW(NEW.valide, NEW.date_op, NEW.total_cout) THEN
            PERFORM korvel_cloture_refus('Exercice cloture : cette production ne peut plus etre modifiee.');
        END IF;
        RETURN NEW;
    ELSIF TG_OP = 'INSERT' THEN
        IF NEW.valide = 1 AND NEW.date_op < lim THEN
            PERFORM korvel_cloture_refus('Exercice cloture : cette production ne peut plus etre modifiee.');
        END IF;
        RETURN NEW;
    END IF;
    IF OLD.valide = 1 AND OLD.date_op < lim THEN
        PERFORM korvel_cloture_refus('Exercice cloture : cette production ne peut plus etre modifiee.');
    END IF;
    RETURN OLD;
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_production BEFORE INSERT OR UPDATE OR DELETE ON production
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_production();
GO

-- The materials and products of a closed production.
CREATE OR REPLACE FUNCTION compta_cloture_production_lig() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp := korvel_cloture_limite();
BEGIN
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF TG_OP = 'UPDATE' AND to_jsonb(OLD) - 'date_ev' - 'date_cr' = to_jsonb(NEW) - 'date_ev' - 'date_cr' THEN
        RETURN NEW;
    END IF;
    IF (TG_OP <> 'INSERT' AND korvel_cloture_production(OLD.num_pro, lim))
       OR (TG_OP <> 'DELETE' AND korvel_cloture_production(NEW.num_pro, lim)) THEN
        PERFORM korvel_cloture_refus('Exercice cloture : cette production ne peut plus etre modifiee.');
    END IF;
    RETURN coalesce(NEW, OLD);
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_production_des_lig BEFORE INSERT OR UPDATE OR DELETE ON production_des_lig
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_production_lig();
GO
CREATE OR REPLACE TRIGGER compta_cloture_production_pro BEFORE INSERT OR UPDATE OR DELETE ON production_pro
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_production_lig();
GO

-- Manual stock changes and costing-method changes dated in the closed period.
CREATE OR REPLACE FUNCTION compta_cloture_stock() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    lim timestamp := korvel_cloture_limite();
    d_old timestamp;
    d_new timestamp;
BEGIN
    IF lim IS NULL THEN
        RETURN coalesce(NEW, OLD);
    END IF;
    IF TG_TABLE_NAME = 'article_modifier_qte' THEN
        IF TG_OP = 'UPDATE'
           AND ROW(OLD.modification, OLD.ancien_qte, OLD.nouveaux_qte)
               IS NOT DISTINCT FROM ROW(NEW.modification, NEW.ancien_qte, NEW.nouveaux_qte) THEN
            RETURN NEW;
        END IF;
        IF TG_OP <> 'INSERT' THEN d_old := OLD.modification; END IF;
        IF TG_OP <> 'DELETE' THEN d_new := NEW.modification; END IF;
        IF d_old < lim OR d_new < lim THEN
            PERFORM korvel_cloture_refus('Exercice cloture : ce mouvement de stock ne peut plus etre modifie.');
        END IF;
    ELSE
        IF TG_OP = 'UPDATE'
           AND ROW(OLD.date_effet, OLD.ancienne, OLD.nouvelle)
               IS NOT DISTINCT FROM ROW(NEW.date_effet, NEW.ancienne, NEW.nouvelle) THEN
            RETURN NEW;
        END IF;
        IF TG_OP <> 'INSERT' THEN d_old := OLD.date_effet; END IF;
        IF TG_OP <> 'DELETE' THEN d_new := NEW.date_effet; END IF;
        IF d_old < lim OR d_new < lim THEN
            PERFORM korvel_cloture_refus('Exercice cloture : ce changement de methode ne peut plus etre modifie.');
        END IF;
    END IF;
    RETURN coalesce(NEW, OLD);
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_article_modifier_qte BEFORE INSERT OR UPDATE OR DELETE ON article_modifier_qte
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_stock();
GO
CREATE OR REPLACE TRIGGER compta_cloture_methode_changement BEFORE INSERT OR UPDATE OR DELETE ON methode_changement
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_stock();
GO

-- The closing date is set only through P_Compta_Cloture_Fixer, by a user who holds
-- the accounting right.
CREATE OR REPLACE FUNCTION compta_cloture_droit() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(current_setting('korvel.cloture', true), '') <> 'on' THEN
        RAISE EXCEPTION USING
            MESSAGE = 'Seul un utilisateur ayant le droit Comptabilite peut modifier la date de cloture.',
            ERRCODE = 'ZK092', DETAIL = '50092';
    END IF;
    RETURN coalesce(NEW, OLD);
END $$;
GO
CREATE OR REPLACE TRIGGER compta_cloture_droit BEFORE UPDATE OR DELETE ON compta_cloture
    FOR EACH ROW EXECUTE FUNCTION compta_cloture_droit();
GO
CREATE OR REPLACE FUNCTION P_Compta_Cloture_Fixer(p_utilisateur text, p_date_cloture timestamp)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM utilisateur_tache t
                    WHERE t.utilisateur = p_utilisateur::citext AND t.tache = 'B_Comptabilite' AND t.valide = 1) THEN
        RAISE EXCEPTION USING
            MESSAGE = 'Seul un utilisateur ayant le droit Comptabilite peut modifier la date de cloture.',
            ERRCODE = 'ZK092', DETAIL = '50092';
    END IF;
    PERFORM set_config('korvel.cloture', 'on', true);
    UPDATE compta_cloture SET date_cloture = p_date_cloture WHERE id = 1;
    PERFORM set_config('korvel.cloture', '', true);
END $$;
GO
