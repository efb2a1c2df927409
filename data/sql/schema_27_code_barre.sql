-- A barcode names one article: two articles never carry the same non-empty code
-- (letter case and surrounding blanks aside),
-- whichever workstation writes them. A database of an older release that already
-- holds the same code on several articles keeps them until they are told apart;
-- the server then names them, and the index comes at the next installation.
DO $$
DECLARE
    doubles text;
BEGIN
    IF to_regclass('ux_article_code_barre') IS NOT NULL THEN
        RETURN;
    END IF;
    SELECT string_agg(d.code, ', ') INTO doubles
      FROM (SELECT min(code_barre::text) AS code FROM article
             WHERE btrim(coalesce(code_barre::text, '')) <> ''
             GROUP BY lower(btrim(code_barre::text)) HAVING count(*) > 1 LIMIT 20) d;
    IF doubles IS NULL THEN
        CREATE UNIQUE INDEX ux_article_code_barre ON article ((lower(btrim(code_barre::text))))
            WHERE btrim(code_barre::text) <> '';
    ELSE
        RAISE NOTICE 'Codes barres portés par plusieurs articles : %', doubles;
    END IF;
END $$;
GO
