-- User passwords. The program stores a slow salted hash (bcrypt, F_Mdp_Stocker);
-- the older "#" form (a 3-byte salt and a truncated SHA-256, F_Mdp_Hache) and a
-- clear value left by an older release are still recognised and verified, so
-- that the client replaces them at the next good login.

-- The fixed text mixed into the "#" form; a setting (korvel.mdp_texte) whose
-- default is the program's own.
CREATE OR REPLACE FUNCTION F_Mdp_Texte()
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT coalesce(nullif(current_setting('korvel.mdp_texte', true), ''), 'ZOLI_KORVEL#')
$$;
GO

-- UTF-16LE bytes of a text (the "#" form hashes those).
CREATE OR REPLACE FUNCTION F_Utf16le(p text)
RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT AS $$
    SELECT coalesce(string_agg(
               CASE WHEN c < 65536 THEN
                        set_byte(set_byte('\x0000'::bytea, 0, c & 255), 1, c >> 8)
                    ELSE
                        set_byte(set_byte(set_byte(set_byte('\x00000000'::bytea,
                            0, (55296 + ((c - 65536) >> 10)) & 255),
                            1, (55296 + ((c - 65536) >> 10)) >> 8),
                            2, (56320 + ((c - 65536) & 1023)) & 255),
                            3, (56320 + ((c - 65536) & 1023)) >> 8)
               END, ''::bytea ORDER BY i), ''::bytea)
      FROM (SELECT i, ascii(substr(p, i, 1)) AS c FROM generate_series(1, length(p)) AS i) t
$$;
GO

-- "#" + the salt as 6 upper-case hexadecimal digits + the first 21 bytes of
-- SHA-256(salt || UTF-16LE(fixed text || password)) as 42 upper-case digits.
CREATE OR REPLACE FUNCTION F_Mdp_Hache(p_sel bytea, p_mdp text)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT '#' || upper(encode(s.sel, 'hex'))
           || upper(encode(substring(digest(s.sel || F_Utf16le(F_Mdp_Texte() || coalesce(p_mdp, '')), 'sha256')
                                     FROM 1 FOR 21), 'hex'))
      FROM (SELECT CASE WHEN p_sel IS NULL OR length(p_sel) <> 3 THEN gen_random_bytes(3) ELSE p_sel END AS sel) s
$$;
GO

-- The form the program stores from now on: bcrypt with a fresh salt.
CREATE OR REPLACE FUNCTION F_Mdp_Stocker(p_mdp text)
RETURNS text
LANGUAGE sql VOLATILE AS $$
    SELECT crypt(coalesce(p_mdp, ''), gen_salt('bf', 10))
$$;
GO

CREATE OR REPLACE FUNCTION F_Mdp_Est_Bcrypt(p_stocke text)
RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(p_stocke ~ '^\$2[abxy]\$[0-9]{2}\$[./A-Za-z0-9]{53}$', false)
$$;
GO

-- 1 for a stored hash of either form, 0 for anything else (a clear value).
CREATE OR REPLACE FUNCTION F_Mdp_Est_Hache(p_stocke text)
RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN F_Mdp_Est_Bcrypt(p_stocke)
                  OR (length(rtrim(p_stocke, ' ')) = 49 AND left(p_stocke, 1) = '#') THEN 1
                ELSE 0 END::smallint
$$;
GO

-- 1 when the typed password matches the stored value; a clear value is
-- compared byte for byte (case and accents count).
CREATE OR REPLACE FUNCTION F_Mdp_Valide(p_stocke text, p_mdp text)
RETURNS smallint
LANGUAGE plpgsql STABLE AS $$
DECLARE
    s text := rtrim(p_stocke, ' ');
BEGIN
    IF F_Mdp_Est_Bcrypt(s) THEN
        RETURN CASE WHEN crypt(coalesce(p_mdp, ''), s) = s THEN 1 ELSE 0 END;
    END IF;
    IF F_Mdp_Est_Hache(s) = 1 THEN
        IF substr(s, 2, 6) !~ '^[0-9A-Fa-f]{6}$' THEN
            RETURN 0;
        END IF;
        RETURN CASE WHEN convert_to(F_Mdp_Hache(decode(substr(s, 2, 6), 'hex'), p_mdp), 'UTF8')
                         = convert_to(s, 'UTF8') THEN 1 ELSE 0 END;
    END IF;
    RETURN CASE WHEN convert_to(coalesce(p_stocke, ''), 'UTF8') = convert_to(coalesce(p_mdp, ''), 'UTF8')
                THEN 1 ELSE 0 END;
END
$$;
GO

DROP TRIGGER IF EXISTS utilisateur_Mdp ON utilisateur;
GO
