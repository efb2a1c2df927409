-- Rows a new company database starts with. They are written once, when the
-- database is new; the rows the script keeps on every database come after.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM korvel_proprietes WHERE nom = 'Korvel_Semence') THEN
        RETURN;
    END IF;

    INSERT INTO comptes (compte1, type1, date_creation, solde_initial) VALUES
        ('CAISSE', 'Espece', '2000-01-01', 0.00),
        ('STOCKS', 'A Terme', '2000-01-01', 0.00)
    ON CONFLICT DO NOTHING;

    IF NOT EXISTS (SELECT 1 FROM societe_parametres) THEN
        INSERT INTO societe_parametres (
            societe, port_email, port_email_2, taxe_tva,
            marge_prix_01, marge_prix_02, marge_prix_03, marge_prix_04, marge_prix_05,
            marge_prix_06, marge_prix_07, marge_prix_08, marge_prix_09, marge_prix_10,
            libelle_prix_01, libelle_prix_02, libelle_prix_03, libelle_prix_04, libelle_prix_05,
            libelle_prix_06, libelle_prix_07, libelle_prix_08, libelle_prix_09, libelle_prix_10,
            nombre_prix, methode_prix_achat, reduction_fact_route, prix_vente_arivage,
            default_stock_min, mois_perem, prix_vente_par_lot, prix_lot_ttc, prix_lot_achat_ttc,
            seuil_tva_especes, nb_decimales, sauvgarde_fermeture, archive_directory_1,
            archive_directory_2, top_ligne, jour_prelevement, ocr, nombre_jour_modifier,
            limite_avoir, nbr_jours_credit, can_delete, commande_auto, saisie_rapide, save_pdf,
            activer_style, validation_proc, solde_ttc, menu_fixe, gemini_model)
        VALUES (
            'ZOLI SOFT', 465, 465, 19,
            10, 20, 30, 4, 30, 35, 40, 45, 50, 55,
            'G', 'SG', 'D', 'SD', 'Prix_05', 'Prix_06', 'Prix_07', 'Prix_08', 'Prix_09', 'Prix_10',
            4, 'Dernier Prix', 100, 1,
            5, 3, 0, 1, 0,
            1000000, 2, 1, 'D:\ZOLI_KORVEL\ARCHIVE1\',
            '\', 200, 0, '1', 16,
            150, -1, 0, 1, 1, 0,
            0, '1', 0, 0, 'gemini-3.1-flash-lite');
    END IF;

    -- The password is set by the installer from the installation's setting.
    INSERT INTO utilisateur (utilisateur, pass, style, admin)
    VALUES ('Admin', NULL, 'Summer2008', 1)
    ON CONFLICT DO NOTHING;

    INSERT INTO utilisateur_tache (utilisateur, tache, valide)
    SELECT 'Admin', v.tache, 1
      FROM (VALUES
            ('Affiche_Benefice'),
            ('Afficher_Prix_Achat'),
            ('Afficher_Totaux'),
            ('Ajouter_Modifier_Article'),
            ('Ajouter_Modifier_Client_Fournisseur'),
            ('B_Actionnaire'),
            ('B_Ajouter_Article'),
            ('B_Ajouter_Client'),
            ('B_Ajouter_Fournisseur'),
            ('B_Article_Non_Vendu'),
            ('B_Articles'),
            ('B_Articles_Vendu'),
            ('B_BALANCE_DES_STOCKS'),
            ('B_Benefice'),
            ('B_Changer_Global'),
            ('B_Changer_Mot_De_Passe'),
            ('B_Changer_Utulisateur'),
            ('B_Client_Actinnaire'),
            ('B_Client_Retard_Credit'),
            ('B_Clients'),
            ('B_Cloture_Inventaire'),
            ('B_Comptabilite'),
            ('B_Consulter_Par_Date'),
            ('B_Consulter_Par_Nom'),
            ('B_Consulter_Par_Numero'),
            ('B_Credit'),
            ('B_Dephasage'),
            ('B_Encaisse_Decaisse'),
            ('B_Envoi_SMS'),
            ('B_Etat_104'),
            ('B_Etat_Achats'),
            ('B_Etat_Consomation'),
            ('B_Etat_Periodique'),
            ('B_Etat_stock'),
            ('B_Etat_vente'),
            ('B_Facture_Achat'),
            ('B_Facture_de_Routes'),
            ('B_Fournisseur_Article'),
            ('B_Fournisseurs'),
            ('B_Frequance_Vente'),
            ('B_G29'),
            ('B_Historique'),
            ('B_Historique_Modification_Article'),
            ('B_Interface'),
            ('B_Inventaire'),
            ('B_JOURNAL_AVOIR_ACHATS'),
            ('B_JOURNAL_AVOIR_VENTES'),
            ('B_JOURNAL_FACTURES_ACHATS'),
            ('B_JOURNAL_FACTURES_VENTES'),
            ('B_Jounales'),
            ('B_Les_Comptes'),
            ('B_Liste_stocks'),
            ('B_Listing_Arivages'),
            ('B_Marque'),
            ('B_Message_SMS'),
            ('B_Messagerie'),
            ('B_N_Client_A'),
            ('B_N_Client_C'),
            ('B_N_Client_F'),
            ('B_N_Client_P'),
            ('B_N_Client_V'),
            ('B_N_Fournisseur_A'),
            ('B_N_Fournisseur_C'),
            ('B_N_Fournisseur_F'),
            ('B_N_Fournisseur_V'),
            ('B_Parametres'),
            ('B_Recherche_Historique'),
            ('B_Reg_Qte_Dem'),
            ('B_Reglage_Rayon'),
            ('B_Repare_Base'),
            ('B_Restore_Imprission'),
            ('B_Restore_Style'),
            ('B_Restore_base'),
            ('B_Restore_base_Flash_Disk'),
            ('B_Rupture'),
            ('B_ZOLI_DESKTOP'),
            ('B_Satat_Mouvement_Article'),
            ('B_Sauvgarger_Base'),
            ('B_Sauvgarger_Base_Flash_Disk'),
            ('B_Send_Mail'),
            ('B_Sites_Recherche'),
            ('B_Societe'),
            ('B_Stat_Benefice'),
            ('B_Stat_Vente_Jour'),
            ('B_Stat_Vente_Utulisateur'),
            ('B_Supprimer_Inventaire'),
            ('B_TOP_TAUX_CLIENT'),
            ('B_Telecharger_Mise_a_Jour'),
            ('B_Utilisateur'),
            ('B_Vente_Comptoire'),
            ('B_Vente_Non_Livre'),
            ('Coche_Livre_Operation'),
            ('Columns_Quick'),
            ('Decoche_Livre_Operation'),
            ('Dernire_Entree'),
            ('Export_XLS'),
            ('Facture_Manquant'),
            ('Imprimer_Designer'),
            ('Imprimer_Restor'),
            ('Modifier_Bloque'),
            ('Modifier_Date_Operation'),
            ('Modifier_Les_Prix'),
            ('Modifier_Operation'),
            ('Modifier_Operation_hore_limite'),
            ('Modifier_Prix_Achat'),
            ('Modifier_Prix_Fixe'),
            ('Modifier_Qte'),
            ('Modifier_Solde_Initial'),
            ('Rechercher_FA'),
            ('Regroupement_Tous'),
            ('Responsable_Cons'),
            ('Vente_Supp_Qte_Max')
           ) AS v(tache)
    ON CONFLICT DO NOTHING;

    INSERT INTO categorie (categorie, encaissement) VALUES
        ('Decaissement', 0),
        ('Encaissement', 1)
    ON CONFLICT DO NOTHING;

    INSERT INTO fournisseur_client (
        f_c, code, nom, nom_registre, adresse, ville, tel, mobile, fax, n_compte, n_rc,
        code_fiscal, n_article, nis, nif, nin, e_mail, observation, categorie, solde_initial,
        solde_max, activite, code_relation, famille, bloque, bloque_email, jour_consultation,
        observation_credit, favori, inspection)
    VALUES (
        'C', -2, 'COMPTOIR', '88', '', '', '', '', '', '', '',
        '', '', '', '', '', '', '', 'Prix_01', 0.00,
        0.00, '', -1, '', 0, 0, '',
        '', 0, '')
    ON CONFLICT DO NOTHING;

    INSERT INTO table_chargement (num, atables, aconditions) VALUES
        (1, 'Comptes', NULL),
        (2, 'EV', NULL),
        (3, 'Societe_Parametres', NULL),
        (4, 'utilisateur', NULL),
        (5, 'utilisateur_Famille', NULL),
        (6, 'utilisateur_tache', NULL),
        (7, 'Categorie', NULL),
        (8, 'Fournisseur_Client', ' where Code in (-2)'),
        (9, 'TABLE_CHARGEMENT', NULL)
    ON CONFLICT DO NOTHING;

    INSERT INTO korvel_proprietes (nom, valeur) VALUES ('Korvel_Semence', '49');
END $$;
GO
