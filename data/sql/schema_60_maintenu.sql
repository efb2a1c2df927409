-- Rows and settings the script keeps on every database, new or not.
INSERT INTO comptes (compte1, type1, date_creation, solde_initial)
VALUES ('CAISSE', 'Espece', '2000-01-01', 0.00)
ON CONFLICT DO NOTHING;
GO
UPDATE societe_parametres SET mois_perem = 3 WHERE mois_perem IS NULL;
UPDATE societe_parametres SET prix_vente_par_lot = 0 WHERE prix_vente_par_lot IS NULL;
UPDATE societe_parametres SET prix_lot_ttc = 1 WHERE prix_lot_ttc IS NULL;
UPDATE societe_parametres SET prix_lot_achat_ttc = 0 WHERE prix_lot_achat_ttc IS NULL;
UPDATE societe_parametres SET seuil_tva_especes = 1000000 WHERE seuil_tva_especes IS NULL;
GO
-- Rights of the lots, production, import and loyalty, given to every user that
-- lacks them: held by Admin, not by the others.
INSERT INTO utilisateur_tache (utilisateur, tache, valide)
SELECT u.utilisateur, v.tache, CASE WHEN u.utilisateur = 'Admin' THEN 1 ELSE 0 END
  FROM utilisateur u
 CROSS JOIN (VALUES ('B_N_Production'), ('B_Consulter_Production'), ('B_Formule_Production'),
                    ('B_Stocks'), ('B_Peremp'), ('B_Import_Tolvane'), ('B_Client_Marque_Famille'),
                    ('B_Fidelite'), ('Fidelite_Utiliser')) AS v(tache)
ON CONFLICT DO NOTHING;
GO
