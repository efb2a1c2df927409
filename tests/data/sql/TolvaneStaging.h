#pragma once
// A small shop of the older lot-based product, as the staging copy (pgloader) leaves
// it in a schema of the destination: one-digit price columns, bit columns as
// booleans, stock only in the lots. Articles with lots (one lot at 0), partners,
// purchases and sales validated and not, a production not validated that took 4
// units of lot LP and the last 2 of lot L4, an inventory line of a deleted
// article, one unknown table.
#include <QString>

namespace korvel::test {

inline QString tolvaneStagingSql(const QString& schema) {
    QString sql = QStringLiteral(R"SQL(
CREATE SCHEMA dbo;
CREATE TABLE dbo.utilisateur (utilisateur varchar(50) PRIMARY KEY, pass varchar(50), style varchar(50), admin boolean);
INSERT INTO dbo.utilisateur VALUES ('Admin', 'x', NULL, true), ('Vendeur', 'y', NULL, false);
CREATE TABLE dbo.utilisateur_tache (utilisateur varchar(50), tache varchar(100), button varchar(100), forme1 varchar(100),
    type1 varchar(50), valide boolean, PRIMARY KEY (utilisateur, tache));
INSERT INTO dbo.utilisateur_tache VALUES ('Admin', 'B_Articles', 'B_Articles', NULL, NULL, false),
    ('Vendeur', 'B_Clients', 'B_Clients', NULL, NULL, true);
CREATE TABLE dbo.societe_parametres (societe varchar(100) PRIMARY KEY, adresse varchar(200), taxe_tva numeric,
    methode_prix_achat varchar(30), mois_perem integer, prix_vente_par_lot integer, nb_decimales integer,
    libelle_prix_1 varchar(10), libelle_prix_2 varchar(10), marge_prix_1 numeric, date_cr timestamp);
INSERT INTO dbo.societe_parametres VALUES ('Droguerie Tolvane', 'Rue des Lots', 19, 'Dernier Prix', NULL, NULL, NULL,
    'Gros', 'Detail', 10, NULL);
CREATE TABLE dbo.comptes (compte1 varchar(50) PRIMARY KEY, type1 varchar(50), solde_initial money);
INSERT INTO dbo.comptes VALUES ('CAISSE', 'Caisse', 0);
CREATE TABLE dbo.fournisseur_client (f_c char(1), code integer, nom varchar(100), categorie varchar(20),
    solde_initial numeric(18,2), favori boolean, PRIMARY KEY (f_c, code));
INSERT INTO dbo.fournisseur_client VALUES ('F', 1, 'Grossiste Amrane', NULL, 0, false),
    ('C', 1, 'Client Belkacem', 'Prix_2', 0, true), ('C', 2, 'Client Comptoir', 'Prix_1', 0, NULL);
CREATE TABLE dbo.article (ref varchar(50) PRIMARY KEY, designation varchar(200), qte numeric(18,3), prix_achat numeric(18,2),
    prix_1 numeric(18,2), prix_2 numeric(18,2), unite1 varchar(10), date_cr timestamp);
INSERT INTO dbo.article VALUES ('A1', 'Savon', 0, 90, 150, 140, 'U', NULL),
    ('A2', 'Javel', 0, 40, 80, 75, NULL, '2020-01-01'), ('A3', 'Colorant', 0, 25, 60, 55, 'KG', NULL),
    ('A4', 'Eponge', 0, 12, 20, 18, 'U', NULL);
CREATE TABLE dbo.article_lot (ref varchar(50), n_lot varchar(50), peremp date, prix_achat numeric(18,2),
    taxe_tva numeric(18,2), qte numeric(18,3), prix_1 numeric(18,2), PRIMARY KEY (ref, n_lot, peremp, prix_achat, taxe_tva));
INSERT INTO dbo.article_lot VALUES ('A1', 'L1', '2027-01-01', 100, 19, 8, 155), ('A1', 'L2', '2027-06-01', 120, 0, 5, NULL),
    ('A2', 'L3', '2026-03-01', 50, 0, 0, NULL), ('A2', 'L4', '2026-09-01', 45, 0, 0, 90),
    ('A3', 'LP', '2028-01-01', 30, 0, 6, NULL);
CREATE TABLE dbo.operation (f_c char(1), op char(1), num integer, num_fact varchar(20), code integer, remise numeric(18,2),
    versement numeric(18,2), valide boolean, utilisateur varchar(50), date_op timestamp, total_achat numeric(18,2),
    total_vente numeric(18,2), net_a_payer numeric(18,2), num_annee integer, PRIMARY KEY (f_c, op, num));
INSERT INTO dbo.operation VALUES
    ('F', 'F', 1, 'FA-88', 1, 0, 1790, true, 'Admin', '2025-02-01 10:00', 1790, 0, 1790, NULL),
    ('C', 'F', 1, '2025/00007', 1, 10, 290, true, 'Vendeur', '2025-03-01 11:00', 200, 300, 290, 7),
    ('C', 'B', 2, '', 2, 0, 0, false, 'Vendeur', '2025-03-02 09:00', 40, 80, 80, NULL),
    ('F', 'B', 2, '', 1, 0, 0, false, 'Admin', '2025-03-03 09:00', 90, 0, 90, NULL);
CREATE TABLE dbo.operation_lig (f_c char(1), op char(1), num integer, num_achat_vente integer, ref varchar(50),
    qte numeric(18,3), prix_achat numeric(18,2), prix_vente numeric(18,2), prix_1 numeric(18,2), stocker boolean,
    n_lot varchar(50), peremp date, taxe_tva numeric(18,2), total_achat numeric(18,2),
    PRIMARY KEY (f_c, op, num, num_achat_vente, ref, n_lot, peremp, prix_achat, taxe_tva));
INSERT INTO dbo.operation_lig VALUES
    ('F', 'F', 1, 1, 'A1', 10, 100, 0, 155, true, 'L1', '2027-01-01', 19, 1000),
    ('F', 'F', 1, 2, 'A1', 5, 120, 0, NULL, true, 'L2', '2027-06-01', 0, 600),
    ('C', 'F', 1, 1, 'A1', 2, 100, 150, NULL, true, 'L1', '2027-01-01', 19, 200),
    ('C', 'B', 2, 1, 'A2', 1, 40, 80, NULL, false, 'L3', '2026-03-01', 0, 40),
    ('F', 'B', 2, 1, 'A3', 3, 30, 0, NULL, false, 'LP', '2028-01-01', 0, 90);
CREATE TABLE dbo.production (num_pro integer PRIMARY KEY, date_op timestamp, designation_pro varchar(100),
    qte_pro numeric(18,3), valide boolean);
INSERT INTO dbo.production VALUES (1, '2025-03-05', 'Peinture', 2, false);
CREATE TABLE dbo.production_des (num_pro integer, ref varchar(50), qte_prem numeric, qte_acce numeric, qte_dest numeric,
    PRIMARY KEY (num_pro, ref));
INSERT INTO dbo.production_des VALUES (1, 'A3', 0, 0, 4), (1, 'A2', 0, 0, 2);
CREATE TABLE dbo.production_des_lig (num_pro integer, ref varchar(50), n_lot varchar(50), peremp date,
    prix_achat numeric(18,2), taxe_tva numeric(18,2), qte numeric(18,3),
    PRIMARY KEY (num_pro, ref, n_lot, peremp, prix_achat, taxe_tva));
INSERT INTO dbo.production_des_lig VALUES (1, 'A3', 'LP', '2028-01-01', 30, 0, 4),
    (1, 'A2', 'L4', '2026-09-01', 45, 0, 2);
CREATE TABLE dbo.liste_inventaire (datep timestamp PRIMARY KEY, description varchar(50), cloture boolean);
INSERT INTO dbo.liste_inventaire VALUES ('2025-01-10 08:00', 'Inventaire janvier', false);
CREATE TABLE dbo.liste_inventaire_lig (datep timestamp, ref varchar(50), n_lot varchar(50), peremp date,
    prix_achat numeric(18,2), taxe_tva numeric(18,2), qte_stock numeric(18,3), qte_inventaire numeric(18,3));
INSERT INTO dbo.liste_inventaire_lig VALUES ('2025-01-10 08:00', 'A1', 'L1', '2027-01-01', 100, 19, 8, 8),
    ('2025-01-10 08:00', 'SUPPRIME', 'LX', '2026-01-01', 10, 0, 3, 2);
CREATE TABLE dbo.ref_inventaire (ref_a varchar(50));
INSERT INTO dbo.ref_inventaire VALUES ('A1'), ('A1'), (NULL);
CREATE TABLE dbo.sauvgarde_grid (forme varchar(100), name_grid varchar(100), configuration text, PRIMARY KEY (forme, name_grid));
INSERT INTO dbo.sauvgarde_grid VALUES ('TF_Article', 'Grid_Tolvane', 'colonnes du client');
CREATE TABLE dbo.carnet_adresses (id integer, nom varchar(50));
INSERT INTO dbo.carnet_adresses VALUES (1, 'Ancien contact');
)SQL");
    return sql.replace(QStringLiteral("dbo."), schema + QLatin1Char('.'))
        .replace(QStringLiteral("CREATE SCHEMA dbo;"),
                 QStringLiteral("CREATE SCHEMA ") + schema + QLatin1Char(';'));
}

} // namespace korvel::test
