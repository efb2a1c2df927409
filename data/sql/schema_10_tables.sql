-- Documents, articles and their lots, partners, cash accounts, settings, users
-- and rights. Codes, keys, references, names, designations, brands and families
-- compare without case (citext); money and quantities are numeric(19,4); flags
-- that were bits are smallint 0/1 so that "= 1" keeps working. Each table gets
-- its Date_CR, its stamp trigger and its stamp row from the final stamps step.
CREATE TABLE IF NOT EXISTS comptes (
    compte1 citext NOT NULL CONSTRAINT pk_comptes PRIMARY KEY,
    type1 citext,
    date_creation date,
    solde_initial numeric(19,4)
);
GO
CREATE TABLE IF NOT EXISTS fournisseur_client (
    f_c citext NOT NULL,
    code integer NOT NULL,
    nom citext,
    nom_registre citext,
    adresse varchar(255),
    ville citext,
    tel varchar(20),
    mobile varchar(20),
    fax varchar(20),
    n_compte varchar(50),
    n_rc varchar(50),
    code_fiscal varchar(50),
    n_article varchar(50),
    nis varchar(50),
    nif varchar(50),
    nin varchar(50),
    e_mail varchar(150),
    observation text,
    categorie citext,
    solde_initial numeric(19,4),
    solde_max numeric(19,4),
    activite citext,
    code_relation integer,
    photo bytea,
    famille citext,
    bloque integer,
    bloque_email integer,
    jour_consultation varchar(10),
    observation_credit text,
    favori smallint CHECK (favori IN (0, 1)),
    inspection varchar(255),
    CONSTRAINT pk_fournisseur PRIMARY KEY (f_c, code)
);
GO
CREATE TABLE IF NOT EXISTS article (
    ref citext NOT NULL CONSTRAINT pk_article PRIMARY KEY,
    designation citext,
    marque citext,
    famille citext,
    ref_or citext,
    ref_ob citext,
    ref_ox citext,
    code_barre citext,
    qte numeric(19,4),
    qte_min numeric(19,4),
    prix_achat numeric(19,4),
    prix_01 numeric(19,4),
    prix_02 numeric(19,4),
    prix_03 numeric(19,4),
    prix_04 numeric(19,4),
    prix_05 numeric(19,4) DEFAULT 0,
    prix_06 numeric(19,4) DEFAULT 0,
    prix_07 numeric(19,4) DEFAULT 0,
    prix_08 numeric(19,4) DEFAULT 0,
    prix_09 numeric(19,4) DEFAULT 0,
    prix_10 numeric(19,4) DEFAULT 0,
    rayon citext,
    bloque integer,
    bloque_1 integer,
    bloque_2 integer,
    bloque_3 integer,
    bloque_4 integer,
    prix_fixe integer,
    photo bytea,
    photo_1 bytea,
    photo_2 bytea,
    photo_3 bytea,
    photo_4 bytea,
    qte_vente_max numeric(19,4),
    poid numeric(19,4),
    unite1 citext DEFAULT 'U',
    classe citext,
    observation varchar(255),
    nb_photo integer GENERATED ALWAYS AS (
        (CASE WHEN octet_length(photo) > 0 THEN 1 ELSE 0 END)
        + (CASE WHEN octet_length(photo_1) > 0 THEN 1 ELSE 0 END)
        + (CASE WHEN octet_length(photo_2) > 0 THEN 1 ELSE 0 END)
        + (CASE WHEN octet_length(photo_3) > 0 THEN 1 ELSE 0 END)
        + (CASE WHEN octet_length(photo_4) > 0 THEN 1 ELSE 0 END)) STORED,
    taxe_tva numeric(19,4) DEFAULT 0,
    prix_dernier numeric(19,4),
    prix_cmup numeric(19,4),
    prix_moy_achats numeric(19,4)
);
GO
CREATE TABLE IF NOT EXISTS operation (
    f_c citext NOT NULL,
    op citext NOT NULL,
    num integer NOT NULL,
    num_fact citext DEFAULT '',
    code integer,
    mode_reglement citext,
    remise numeric(19,4) CONSTRAINT df_operation_remise DEFAULT 0,
    net_a_payer numeric(19,4) CONSTRAINT df_operation_net_a_payer DEFAULT 0,
    versement numeric(19,4) CONSTRAINT df_operation_versement DEFAULT 0,
    n_cheque varchar(20),
    observation varchar(100),
    valide integer,
    livre integer,
    utilisateur citext,
    benefice numeric(19,4) CONSTRAINT df_operation_benefice DEFAULT 0,
    recu_livre_par citext,
    houoi numeric(19,4),
    num_annee integer,
    date_op timestamp,
    verifier integer,
    verifier_par citext,
    arondi smallint CHECK (arondi IN (0, 1)),
    date_bc date,
    num_bc citext,
    total_achat numeric(19,4) CONSTRAINT df_operation_total_achat DEFAULT 0,
    total_vente numeric(19,4) CONSTRAINT df_operation_total_vente DEFAULT 0,
    lot_ttc smallint CHECK (lot_ttc IN (0, 1)),
    taux_tva numeric(19,4),
    compte1 citext DEFAULT 'CAISSE',
    CONSTRAINT pk_operation PRIMARY KEY (f_c, op, num),
    -- A used account cannot be deleted; renaming it follows into the documents.
    CONSTRAINT fk_operation_compte FOREIGN KEY (compte1) REFERENCES comptes (compte1)
        ON UPDATE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS operation_lig (
    f_c citext NOT NULL,
    op citext NOT NULL,
    num integer NOT NULL,
    num_achat_vente integer NOT NULL,
    ref citext NOT NULL,
    qte numeric(19,4),
    prix_achat numeric(19,4) NOT NULL DEFAULT 0,
    prix_vente numeric(19,4),
    prix_01 numeric(19,4),
    prix_02 numeric(19,4),
    prix_03 numeric(19,4),
    prix_04 numeric(19,4),
    prix_05 numeric(19,4),
    prix_06 numeric(19,4),
    prix_07 numeric(19,4),
    prix_08 numeric(19,4),
    prix_09 numeric(19,4),
    prix_10 numeric(19,4),
    rayon citext,
    stocker integer,
    prix_achat_av_r numeric(19,4),
    remise_achat numeric(19,4),
    remise_vente numeric(19,4),
    marge_01 numeric(19,4),
    marge_02 numeric(19,4),
    marge_03 numeric(19,4),
    marge_04 numeric(19,4),
    marge_05 numeric(19,4),
    marge_06 numeric(19,4),
    marge_07 numeric(19,4),
    marge_08 numeric(19,4),
    marge_09 numeric(19,4),
    marge_10 numeric(19,4),
    total_achat numeric(19,4) GENERATED ALWAYS AS (coalesce(qte * prix_achat, 0)) STORED,
    total_vente numeric(19,4) GENERATED ALWAYS AS (coalesce(qte * prix_vente, 0)) STORED,
    n_lot citext NOT NULL DEFAULT '',
    peremp date NOT NULL DEFAULT '3000-01-01',
    taxe_tva numeric(19,4) NOT NULL DEFAULT 0,
    CONSTRAINT pk_operation_lig PRIMARY KEY
        (f_c, op, num, num_achat_vente, ref, n_lot, peremp, prix_achat, taxe_tva),
    CONSTRAINT fk_operation_lig_operation FOREIGN KEY (f_c, op, num)
        REFERENCES operation (f_c, op, num) ON UPDATE CASCADE ON DELETE CASCADE,
    -- Deleting an article must never take document lines with it.
    CONSTRAINT fk_operation_lig_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE RESTRICT,
    CONSTRAINT ck_operation_lig_qte CHECK (qte >= 0)
);
GO
CREATE TABLE IF NOT EXISTS operation_modification (
    f_c citext NOT NULL,
    op citext NOT NULL,
    num integer NOT NULL,
    date_modification timestamp NOT NULL,
    modification citext,
    observation text,
    utilisateur citext,
    CONSTRAINT pk_modification PRIMARY KEY (f_c, op, num, date_modification),
    CONSTRAINT fk_modification_operation FOREIGN KEY (f_c, op, num)
        REFERENCES operation (f_c, op, num) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS operation_lig_lot (
    f_c citext NOT NULL,
    op citext NOT NULL,
    num integer NOT NULL,
    ref citext NOT NULL,
    nav integer NOT NULL,
    n_lot citext NOT NULL,
    peremp date NOT NULL,
    prix_achat numeric(19,4) NOT NULL,
    taxe_tva numeric(19,4) NOT NULL,
    qte numeric(19,4) NOT NULL,
    CONSTRAINT pk_operation_lig_lot PRIMARY KEY
        (f_c, op, num, ref, nav, n_lot, peremp, prix_achat, taxe_tva),
    CONSTRAINT fk_operation_lig_lot_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_operation_lig_lot_qte CHECK (qte >= 0)
);
GO
CREATE TABLE IF NOT EXISTS operation_lig_prix (
    f_c citext NOT NULL,
    op citext NOT NULL,
    num integer NOT NULL,
    ref citext NOT NULL,
    prix_avant numeric(19,4),
    prix_apres numeric(19,4),
    CONSTRAINT pk_operation_lig_prix PRIMARY KEY (f_c, op, num, ref),
    CONSTRAINT fk_operation_lig_prix_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS article_lot (
    ref citext NOT NULL,
    n_lot citext NOT NULL,
    peremp date NOT NULL,
    prix_achat numeric(19,4) NOT NULL,
    taxe_tva numeric(19,4) NOT NULL,
    qte numeric(19,4),
    date_ev timestamp DEFAULT now(),
    date_cr timestamp DEFAULT now(),
    prix_01 numeric(19,4),
    prix_02 numeric(19,4),
    prix_03 numeric(19,4),
    prix_04 numeric(19,4),
    prix_05 numeric(19,4),
    prix_06 numeric(19,4),
    prix_07 numeric(19,4),
    prix_08 numeric(19,4),
    prix_09 numeric(19,4),
    prix_10 numeric(19,4),
    CONSTRAINT pk_article_lot PRIMARY KEY (ref, n_lot, peremp, prix_achat, taxe_tva),
    CONSTRAINT fk_article_lot_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS article_modifier_qte (
    ref citext NOT NULL,
    modification timestamp NOT NULL,
    ancien_qte numeric(19,4),
    nouveaux_qte numeric(19,4),
    utilisateur citext,
    CONSTRAINT pk_article_modifier_qte PRIMARY KEY (ref, modification),
    CONSTRAINT fk_article_modifier_qte_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS article_prix_qte (
    ref citext NOT NULL,
    num integer NOT NULL,
    qte_min numeric(19,4) NOT NULL,
    qte_max numeric(19,4),
    prix_vente numeric(19,4),
    CONSTRAINT pk_prix_qte PRIMARY KEY (ref, num),
    CONSTRAINT fk_prix_qte_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS methode_changement (
    id integer GENERATED BY DEFAULT AS IDENTITY CONSTRAINT pk_methode_changement PRIMARY KEY,
    date_effet timestamp NOT NULL,
    ancienne citext NOT NULL,
    nouvelle citext NOT NULL,
    utilisateur citext
);
GO
CREATE TABLE IF NOT EXISTS encaissement_decaissement (
    num integer NOT NULL CONSTRAINT pk_encaissement_decaissement PRIMARY KEY,
    valide integer,
    categorie citext,
    motif varchar(100),
    compte1 citext,
    n_cheque_recu varchar(50),
    date_cheque_recu date,
    montant numeric(19,4),
    encaissement_decaissement citext,
    utilisateur citext,
    date_heur timestamp,
    date_op timestamp,
    observation varchar(255)
);
GO
CREATE TABLE IF NOT EXISTS encaissement_decaissement_histo (
    num integer NOT NULL CONSTRAINT pk_encaissement_decaissement_histo PRIMARY KEY,
    operation citext,
    date_time timestamp,
    montant numeric(19,4),
    utilisateur citext,
    modification citext
);
GO
CREATE TABLE IF NOT EXISTS categorie (
    categorie citext NOT NULL CONSTRAINT pk_categorie PRIMARY KEY,
    encaissement integer
);
GO
CREATE TABLE IF NOT EXISTS societe_parametres (
    societe citext NOT NULL CONSTRAINT pk_societe PRIMARY KEY,
    activite varchar(255),
    adresse varchar(255),
    wilaya varchar(50),
    region varchar(50),
    tel1 varchar(50),
    tel2 varchar(50),
    mobile varchar(50),
    fax varchar(50),
    email varchar(150),
    n_rc varchar(50),
    id_fiscal varchar(50),
    nis varchar(50),
    rib varchar(50),
    article_a_imposition varchar(50),
    compte varchar(50),
    n_compte_ccp varchar(50),
    cle_ccp varchar(2),
    capital numeric(19,4),
    logo bytea,
    site_web varchar(80),
    nif varchar(50),
    point_vente_principal varchar(150),
    societe_ar varchar(255),
    nin varchar(50),
    inspection varchar(255),
    gmail_user varchar(100),
    gmail_password varchar(100),
    gmail_user_2 varchar(100),
    gmail_password_2 varchar(100),
    port_email integer,
    port_email_2 integer,
    gmail_body text,
    taxe_tva numeric(19,4),
    marge_prix_01 numeric(19,4),
    marge_prix_02 numeric(19,4),
    marge_prix_03 numeric(19,4),
    marge_prix_04 numeric(19,4),
    marge_prix_05 numeric(19,4),
    marge_prix_06 numeric(19,4),
    marge_prix_07 numeric(19,4),
    marge_prix_08 numeric(19,4),
    marge_prix_09 numeric(19,4),
    marge_prix_10 numeric(19,4),
    libelle_prix_01 citext,
    libelle_prix_02 citext,
    libelle_prix_03 citext,
    libelle_prix_04 citext,
    libelle_prix_05 citext,
    libelle_prix_06 citext,
    libelle_prix_07 citext,
    libelle_prix_08 citext,
    libelle_prix_09 citext,
    libelle_prix_10 citext,
    nombre_prix integer,
    methode_prix_achat citext,
    reduction_fact_route numeric(19,4),
    prix_vente_arivage integer,
    default_stock_min numeric(19,4),
    mois_perem integer,
    prix_vente_par_lot integer,
    prix_lot_ttc integer,
    prix_lot_achat_ttc integer,
    seuil_tva_especes numeric(19,4),
    nb_decimales integer NOT NULL DEFAULT 2,
    sauvgarde_fermeture integer,
    archive_directory_1 varchar(200),
    archive_directory_2 varchar(200),
    top_ligne integer,
    jour_prelevement integer,
    ocr varchar(10),
    nombre_jour_modifier integer,
    date_mise_a_jour timestamp,
    limite_avoir integer,
    nbr_jours_credit integer,
    jour_consultation date,
    -- Kept for older readers; deletions are allowed by korvel.can_delete only.
    can_delete integer,
    interface bytea,
    commande_auto integer,
    saisie_rapide integer,
    save_pdf integer,
    activer_style integer,
    validation_proc varchar(1),
    modifier_sauvgarder_base varchar(1),
    solde_ttc integer,
    menu_fixe integer DEFAULT 0,
    observation_rapport text,
    observation_annee text,
    apikey_gemini varchar(255),
    gemini_model varchar(255)
);
GO
CREATE TABLE IF NOT EXISTS utilisateur (
    utilisateur citext NOT NULL CONSTRAINT pk_utilisateur PRIMARY KEY,
    pass varchar(100),
    style citext,
    admin integer
);
GO
CREATE TABLE IF NOT EXISTS utilisateur_tache (
    utilisateur citext NOT NULL,
    tache citext NOT NULL,
    button citext,
    forme1 citext,
    type1 citext,
    valide integer,
    button_ar varchar(200),
    CONSTRAINT pk_utilisateur_tache1 PRIMARY KEY (utilisateur, tache),
    CONSTRAINT fk_utilisateur_tache_utilisateur FOREIGN KEY (utilisateur)
        REFERENCES utilisateur (utilisateur) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS utilisateur_famille (
    utilisateur citext NOT NULL,
    famille citext NOT NULL,
    CONSTRAINT pk_utilisateur_famille PRIMARY KEY (utilisateur, famille),
    CONSTRAINT fk_utilisateur_famille_utilisateur FOREIGN KEY (utilisateur)
        REFERENCES utilisateur (utilisateur) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS marque (
    marque citext NOT NULL CONSTRAINT pk_marque PRIMARY KEY,
    photo bytea
);
GO
CREATE TABLE IF NOT EXISTS fournisseur_article (
    f_c citext NOT NULL,
    code integer NOT NULL,
    ref_four citext NOT NULL,
    designation_four citext,
    marque_four citext,
    qte_four numeric(19,4),
    prix_achat_four numeric(19,4),
    ref_or_four citext,
    date_arivage date,
    ref citext,
    utilisateur citext,
    date_cr timestamp DEFAULT now(),
    CONSTRAINT pk_fournisseur_article PRIMARY KEY (f_c, code, ref_four),
    CONSTRAINT fk_fournisseur_article_fournisseur FOREIGN KEY (f_c, code)
        REFERENCES fournisseur_client (f_c, code) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS facture_route (
    annee integer NOT NULL,
    num_fact_route integer NOT NULL,
    f_c citext,
    op citext,
    num integer,
    date_f date,
    taxe_tva numeric(19,4),
    reduction_fact_route numeric(19,4),
    mode_reglement citext,
    CONSTRAINT pk_facture_route PRIMARY KEY (annee, num_fact_route)
);
GO
CREATE TABLE IF NOT EXISTS facture_saisie_auto (
    utilisateur citext NOT NULL,
    ref_four citext NOT NULL,
    n_lot citext NOT NULL DEFAULT '',
    designation_four citext,
    marque_four citext,
    qte_four numeric(19,4),
    prix_achat_four numeric(19,4),
    ref_or_four citext,
    fournisseur citext,
    date_heur timestamp,
    taxe_tva numeric(19,4),
    CONSTRAINT pk_facture_saisie_auto_1 PRIMARY KEY (utilisateur, ref_four, n_lot),
    CONSTRAINT fk_facture_saisie_auto_utilisateur FOREIGN KEY (utilisateur)
        REFERENCES utilisateur (utilisateur) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS client_consultation (
    code integer NOT NULL CONSTRAINT pk_client_consultation PRIMARY KEY,
    contact integer,
    observetion text,
    user_cons citext
);
GO
CREATE TABLE IF NOT EXISTS client_actionnaire (
    nom_prenom citext NOT NULL CONSTRAINT pk_client_actionnaire PRIMARY KEY,
    taux numeric(19,4)
);
GO
CREATE TABLE IF NOT EXISTS client_actionnaire_etat (
    nom_prenom citext NOT NULL,
    date_operation date NOT NULL,
    entree numeric(19,4),
    sortie numeric(19,4),
    montant numeric(19,4),
    benefice numeric(19,4),
    taux numeric(19,4),
    CONSTRAINT pk_client_actionnaire_etat PRIMARY KEY (nom_prenom, date_operation),
    CONSTRAINT fk_client_actionnaire_etat FOREIGN KEY (nom_prenom)
        REFERENCES client_actionnaire (nom_prenom) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS actinner_table (
    num integer NOT NULL CONSTRAINT pk_actinner_table PRIMARY KEY,
    debut date,
    fin date,
    capital numeric(19,4),
    v_total numeric(19,4),
    ben numeric(19,4),
    frais numeric(19,4),
    ben_net numeric(19,4),
    taux numeric(19,4),
    capital_actuel numeric(19,4),
    ben_total numeric(19,4),
    capital_depart numeric(19,4),
    net_a_payer numeric(19,4)
);
GO
CREATE TABLE IF NOT EXISTS sauvgarde_grid (
    forme citext NOT NULL,
    name_grid citext NOT NULL,
    configuration text,
    configuration_dorigine text,
    CONSTRAINT pk_sauvgarde_grid PRIMARY KEY (forme, name_grid)
);
GO
CREATE TABLE IF NOT EXISTS imprimante (
    forme citext NOT NULL,
    name_grid citext NOT NULL,
    model_imprimante citext NOT NULL,
    imprimante varchar(200),
    apercu varchar(10),
    CONSTRAINT pk_imprimante PRIMARY KEY (forme, name_grid, model_imprimante),
    CONSTRAINT fk_imprimante_sauvgarde_grid FOREIGN KEY (forme, name_grid)
        REFERENCES sauvgarde_grid (forme, name_grid) ON UPDATE CASCADE ON DELETE CASCADE
);
GO
CREATE TABLE IF NOT EXISTS table_chargement (
    num integer NOT NULL CONSTRAINT pk_table_chargement PRIMARY KEY,
    atables citext,
    aconditions varchar(255)
);
GO
CREATE TABLE IF NOT EXISTS tache_explication (
    tache citext NOT NULL CONSTRAINT pk_tache_explication PRIMARY KEY,
    explication varchar(200) NOT NULL
);
GO
