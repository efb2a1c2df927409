-- The articles of BM_CreateAndValidate: 500 with two lots of 5 000 each, costed by lot
-- (psql -v meth=Lot -f create_validate_setup.sql on a company database).
UPDATE Societe_Parametres SET Methode_Prix_Achat = :'meth';
INSERT INTO Article (Ref, Designation, Qte, Prix_Achat)
SELECT 'B' || lpad(i::text, 4, '0'), 'Article ' || i, 0, 10 FROM generate_series(1, 500) i;
INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte)
SELECT a.Ref, 'L' || k, make_date(2026, k, 28), 9 + k, 0, 5000 FROM Article a, generate_series(1, 2) k;
UPDATE Article SET Qte = 10000;
ANALYZE;
