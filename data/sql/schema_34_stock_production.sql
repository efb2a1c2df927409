-- Inventories by lot and production from formulas.

CREATE TABLE IF NOT EXISTS liste_inventaire (
    datep timestamp NOT NULL,
    description varchar(50),
    etat varchar(50),
    date_cloture date,
    total_stock numeric(19,4),
    total_inventaire numeric(19,4),
    cloture integer,
    saisie_1 integer,
    CONSTRAINT pk_liste_inventaire PRIMARY KEY (datep)
);
GO
CREATE TABLE IF NOT EXISTS liste_inventaire_lig (
    datep timestamp NOT NULL,
    ref citext NOT NULL,
    n_lot citext NOT NULL DEFAULT '_',
    peremp date NOT NULL DEFAULT DATE '3000-01-01',
    prix_achat numeric(19,4) NOT NULL DEFAULT 0,
    taxe_tva numeric(19,4) NOT NULL DEFAULT 0,
    qte_stock numeric(19,4),
    qte_inventaire numeric(19,4),
    CONSTRAINT pk_liste_inventaire_lig PRIMARY KEY (datep, ref, n_lot, peremp, prix_achat, taxe_tva),
    CONSTRAINT ck_liste_inventaire_lig_qte CHECK (qte_inventaire >= 0),
    CONSTRAINT fk_liste_inventaire_lig_article FOREIGN KEY (ref) REFERENCES article (ref)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT fk_liste_inventaire_lig_inventaire FOREIGN KEY (datep) REFERENCES liste_inventaire (datep)
        ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_liste_inventaire_lig_ref ON liste_inventaire_lig (ref);
GO
CREATE TABLE IF NOT EXISTS ref_inventaire (
    ref citext NOT NULL,
    CONSTRAINT pk_ref_inventaire PRIMARY KEY (ref)
);
INSERT INTO ev (tb, date_ev) VALUES ('Ref_Inventaire', clock_timestamp()) ON CONFLICT DO NOTHING;
GO

CREATE TABLE IF NOT EXISTS article_production (
    designation_pro citext NOT NULL,
    ref_pro citext NOT NULL,
    ref_dec citext NOT NULL,
    taux_dec numeric(19,4) NOT NULL,
    qte_production numeric(19,4) NOT NULL,
    valide integer NOT NULL,
    frais numeric(19,4),
    CONSTRAINT pk_article_production PRIMARY KEY (designation_pro),
    CONSTRAINT ck_article_production_qte CHECK (qte_production >= 0)
);
GO
CREATE TABLE IF NOT EXISTS article_production_lig (
    designation_pro citext NOT NULL,
    ref citext NOT NULL,
    qte_prem numeric(19,4) NOT NULL,
    qte_acce numeric(19,4) NOT NULL,
    CONSTRAINT pk_article_production_lig PRIMARY KEY (designation_pro, ref),
    CONSTRAINT fk_article_production_lig FOREIGN KEY (designation_pro)
        REFERENCES article_production (designation_pro) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_article_production_lig_qte CHECK (qte_prem >= 0 AND qte_acce >= 0)
);
GO
CREATE TABLE IF NOT EXISTS production (
    num_pro integer NOT NULL,
    date_op timestamp,
    designation_pro citext,
    qte_pro numeric(19,4),
    total_cout numeric(19,4),
    observation varchar(255),
    utilisateur citext,
    date_ev timestamp DEFAULT now(),
    valide integer,
    frais numeric(19,4),
    frais_pro numeric(19,4),
    CONSTRAINT pk_production PRIMARY KEY (num_pro),
    CONSTRAINT ck_production_qte CHECK (qte_pro >= 0)
);
GO
CREATE TABLE IF NOT EXISTS production_des (
    num_pro integer NOT NULL,
    ref citext NOT NULL,
    qte_prem numeric(19,4) NOT NULL,
    qte_acce numeric(19,4) NOT NULL,
    qte_dest numeric(19,4) NOT NULL,
    date_ev timestamp DEFAULT now(),
    CONSTRAINT pk_production_des PRIMARY KEY (num_pro, ref),
    CONSTRAINT fk_production_des FOREIGN KEY (num_pro) REFERENCES production (num_pro)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_production_des_qte CHECK (qte_prem >= 0 AND qte_acce >= 0 AND qte_dest >= 0)
);
GO
CREATE TABLE IF NOT EXISTS production_des_lig (
    num_pro integer NOT NULL,
    ref citext NOT NULL,
    n_lot citext NOT NULL,
    peremp date NOT NULL,
    prix_achat numeric(19,4) NOT NULL,
    taxe_tva numeric(19,4) NOT NULL,
    qte numeric(19,4) NOT NULL,
    date_ev timestamp DEFAULT now(),
    CONSTRAINT pk_production_des_lig PRIMARY KEY (num_pro, ref, n_lot, peremp, prix_achat, taxe_tva),
    CONSTRAINT fk_production_des_lig FOREIGN KEY (num_pro, ref) REFERENCES production_des (num_pro, ref)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_production_des_lig_qte CHECK (qte >= 0)
);
GO
CREATE TABLE IF NOT EXISTS production_pro (
    num_pro integer NOT NULL,
    ref citext NOT NULL,
    n_lot citext NOT NULL,
    peremp date NOT NULL,
    prix_achat numeric(19,4) NOT NULL,
    taxe_tva numeric(19,4) NOT NULL,
    pro integer NOT NULL,
    qte_form numeric(19,4) NOT NULL,
    qte_prod numeric(19,4),
    date_ev timestamp DEFAULT now(),
    CONSTRAINT pk_production_pro PRIMARY KEY (num_pro, ref, n_lot, peremp, prix_achat, taxe_tva),
    CONSTRAINT fk_production_pro FOREIGN KEY (num_pro) REFERENCES production (num_pro)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_production_pro_qte CHECK (qte_form >= 0 AND qte_prod >= 0)
);
GO
