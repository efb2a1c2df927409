-- Partners: new codes taken under a lock, and what goes with a deleted partner.

-- The next code of a side, under a lock held until the caller's transaction ends, so
-- that two workstations adding a partner at once never take the same code. The
-- counter client (-2) alone gives 1.
CREATE OR REPLACE FUNCTION nouveau_code_partenaire(p_f_c text) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    m integer;
BEGIN
    PERFORM korvel_verrou_numero(p_f_c, 'Fournisseur_Client');
    SELECT max(code) INTO m FROM fournisseur_client WHERE f_c = p_f_c::citext;
    RETURN CASE WHEN m IS NULL OR m < 0 THEN 1 ELSE m + 1 END;
END
$$;
GO

-- A deleted client takes its loyalty card and its visit row with it.
CREATE OR REPLACE FUNCTION fournisseur_client_supprime() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF upper(OLD.f_c::text) = 'C' THEN
        DELETE FROM client_consultation WHERE code = OLD.code;
        DELETE FROM fidelite_carte WHERE code = OLD.code;
    END IF;
    RETURN OLD;
END
$$;
GO
CREATE OR REPLACE TRIGGER fournisseur_client_supprime AFTER DELETE ON fournisseur_client
    FOR EACH ROW EXECUTE FUNCTION fournisseur_client_supprime();
GO
