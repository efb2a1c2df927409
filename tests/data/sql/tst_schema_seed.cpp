// A new company database holds exactly the rows it starts with.
#include "data/U_Spellings.h"
#include "platform/db/Dataset.h"
#include "tests/support/SchemaTemplate.h"
#include <QtTest>

using namespace korvel;

class TstSchemaSeed : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;

    QStringList column(const QString& sql) {
        const db::Result r = m_db->conn().exec(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << (r.value(i, c).isNull() ? QStringLiteral("<null>") : r.value(i, c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void initTestCase() { m_db = std::make_unique<test::TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }

    void tables_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("comptes")
            << "SELECT compte1, type1, date_creation::text, solde_initial::text FROM comptes ORDER BY compte1"
            << QStringList{"CAISSE|Espece|2000-01-01|0.0000", "STOCKS|A Terme|2000-01-01|0.0000"};
        QTest::newRow("categorie") << "SELECT categorie, encaissement::text FROM categorie ORDER BY 1"
                                   << QStringList{"Decaissement|0", "Encaissement|1"};
        QTest::newRow("utilisateur") << "SELECT utilisateur, style, admin::text FROM utilisateur"
                                     << QStringList{"Admin|Summer2008|1"};
        QTest::newRow("comptoir")
            << "SELECT f_c, code::text, nom, nom_registre, categorie, solde_initial::text, solde_max::text, "
               "code_relation::text, bloque::text, bloque_email::text, favori::text, adresse, ville, tel "
               "FROM fournisseur_client"
            << QStringList{"C|-2|COMPTOIR|88|Prix_01|0.0000|0.0000|-1|0|0|0|||"};
        QTest::newRow("table_chargement")
            << "SELECT num::text, atables, coalesce(aconditions, '-') FROM table_chargement ORDER BY num"
            << QStringList{"1|Comptes|-",
                           "2|EV|-",
                           "3|Societe_Parametres|-",
                           "4|utilisateur|-",
                           "5|utilisateur_Famille|-",
                           "6|utilisateur_tache|-",
                           "7|Categorie|-",
                           "8|Fournisseur_Client| where Code in (-2)",
                           "9|TABLE_CHARGEMENT|-"};
        QTest::newRow("no documents") << "SELECT count(*)::text FROM operation" << QStringList{"0"};
        QTest::newRow("no articles") << "SELECT count(*)::text FROM article" << QStringList{"0"};
    }
    void tables() {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QCOMPARE(column(sql), expected);
    }

    void settingsRow_data() {
        QTest::addColumn<QString>("col");
        QTest::addColumn<QString>("expected");
        const QList<QPair<const char*, const char*>> values = {
            {"societe", "ZOLI SOFT"},
            {"port_email", "465"},
            {"port_email_2", "465"},
            {"taxe_tva", "19.0000"},
            {"marge_prix_01", "10.0000"},
            {"marge_prix_04", "4.0000"},
            {"marge_prix_05", "30.0000"},
            {"marge_prix_10", "55.0000"},
            {"libelle_prix_01", "G"},
            {"libelle_prix_02", "SG"},
            {"libelle_prix_03", "D"},
            {"libelle_prix_04", "SD"},
            {"libelle_prix_05", "Prix_05"},
            {"libelle_prix_10", "Prix_10"},
            {"nombre_prix", "4"},
            {"methode_prix_achat", "Dernier Prix"},
            {"reduction_fact_route", "100.0000"},
            {"prix_vente_arivage", "1"},
            {"default_stock_min", "5.0000"},
            {"mois_perem", "3"},
            {"prix_vente_par_lot", "0"},
            {"prix_lot_ttc", "1"},
            {"prix_lot_achat_ttc", "0"},
            {"seuil_tva_especes", "1000000.0000"},
            {"nb_decimales", "2"},
            {"sauvgarde_fermeture", "1"},
            {"archive_directory_1", "D:\\ZOLI_KORVEL\\ARCHIVE1\\"},
            {"archive_directory_2", "\\"},
            {"top_ligne", "200"},
            {"jour_prelevement", "0"},
            {"ocr", "1"},
            {"nombre_jour_modifier", "16"},
            {"limite_avoir", "150"},
            {"nbr_jours_credit", "-1"},
            {"can_delete", "0"},
            {"commande_auto", "1"},
            {"saisie_rapide", "1"},
            {"save_pdf", "0"},
            {"activer_style", "0"},
            {"validation_proc", "1"},
            {"solde_ttc", "0"},
            {"menu_fixe", "0"},
            {"gemini_model", "gemini-3.1-flash-lite"},
            {"adresse", "<null>"},
            {"gmail_password", "<null>"}};
        for (const auto& [c, v] : values)
            QTest::newRow(c) << QString::fromLatin1(c) << QString::fromUtf8(v);
    }
    void settingsRow() {
        QFETCH(QString, col);
        QFETCH(QString, expected);
        QCOMPARE(m_db->conn().scalar(QStringLiteral("SELECT count(*) FROM societe_parametres")).toInt(), 1);
        // col comes from the fixed table above.
        const QStringList v = column(QStringLiteral("SELECT %1::text FROM societe_parametres").arg(col));
        QCOMPARE(v, QStringList{expected});
    }

    void adminPasswordIsHashed() {
        const QString pass = m_db->conn().scalar(QStringLiteral("SELECT pass FROM utilisateur")).toString();
        QVERIFY(!pass.isEmpty());
        QVERIFY(pass != test::schemaTemplateAdminPassword());
        QVERIFY(m_db->conn()
                    .scalar(QStringLiteral("SELECT f_mdp_valide(pass, :p)::int = 1 FROM utilisateur"),
                            {{QStringLiteral("p"), test::schemaTemplateAdminPassword()}})
                    .toBool());
        QVERIFY(!m_db->conn()
                     .scalar(QStringLiteral("SELECT f_mdp_valide(pass, :p)::int = 1 FROM utilisateur"),
                             {{QStringLiteral("p"), test::schemaTemplateAdminPassword().toLower()}})
                     .toBool());
    }

    void adminRights() {
        // The 112 rights of a new database, then the nine the script gives every user.
        QCOMPARE(m_db->conn().scalar(QStringLiteral("SELECT count(*) FROM utilisateur_tache")).toInt(), 121);
        QCOMPARE(
            m_db->conn()
                .scalar(QStringLiteral("SELECT count(*) FROM utilisateur_tache WHERE utilisateur = 'Admin' "
                                       "AND valide = 1"))
                .toInt(),
            121);
        const QStringList missing = column(
            QStringLiteral("SELECT tache FROM tache_explication t WHERE NOT EXISTS "
                           "(SELECT 1 FROM utilisateur_tache u WHERE u.tache = t.tache) ORDER BY tache"));
        QCOMPARE(missing, (QStringList{"B_Articles_S", "B_Produit_perimes"}));
        QCOMPARE(
            m_db->conn()
                .scalar(QStringLiteral("SELECT count(*) FROM utilisateur_tache u JOIN tache_explication t "
                                       "ON t.tache = u.tache WHERE u.button_ar = t.explication"))
                .toInt(),
            121);
    }

    void vocabulary() {
        QCOMPARE(m_db->conn().scalar(QStringLiteral("SELECT count(*) FROM tache_explication")).toInt(), 123);
        const QStringList unused =
            column(QStringLiteral("SELECT tache FROM tache_explication WHERE explication = 'غير مستعملة في "
                                  "هذه النسخة' ORDER BY tache::text COLLATE \"C\""));
        QCOMPARE(unused, (QStringList{"B_Articles_S", "B_G29", "B_Produit_perimes", "B_Restore_Style",
                                      "B_Restore_base_Flash_Disk", "B_Sauvgarger_Base_Flash_Disk",
                                      "B_ZOLI_DESKTOP", "Rechercher_FA"}));
        QCOMPARE(
            column(QStringLiteral("SELECT explication FROM tache_explication WHERE tache IN "
                                  "('B_Stocks', 'B_Fidelite') ORDER BY tache")),
            (QStringList{QStringLiteral("بطاقات الوفاء وإعداداتها"), QStringLiteral("المخزون حسب اللوت")}));
        QCOMPARE(m_db->conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM tache_explication WHERE explication = ''"))
                     .toInt(),
                 0);
    }

    void secondaryIndexes() {
        QCOMPARE(
            column(QStringLiteral(
                "SELECT indexname FROM pg_indexes WHERE schemaname = 'public' AND indexname LIKE 'ix\\_%' "
                "AND indexname <> 'ix_ev_attente_xid' AND indexname NOT LIKE '%\\_trgm' ORDER BY 1")),
            (QStringList{"ix_article_designation_bas",
                         "ix_article_ordre_liste",
                         "ix_article_qte_couverture",
                         "ix_boite_envoi_file",
                         "ix_boite_envoi_lot",
                         "ix_encaissement_decaissement_date",
                         "ix_facture_route_client",
                         "ix_facture_route_date",
                         "ix_fidelite_utilisation_code",
                         "ix_liste_inventaire_lig_ref",
                         "ix_operation_benefice_ca",
                         "ix_operation_benefice_cf",
                         "ix_operation_benefice_cv",
                         "ix_operation_benefice_fa",
                         "ix_operation_benefice_ff",
                         "ix_operation_facture_client",
                         "ix_operation_lig_demande",
                         "ix_operation_lig_etat",
                         "ix_operation_lig_facture_client",
                         "ix_operation_lig_facture_fournisseur",
                         "ix_operation_lig_ref",
                         "ix_operation_mode_reglement",
                         "ix_operation_num_annee",
                         "ix_operation_op_valide_date",
                         "ix_operation_partenaire",
                         "ix_operation_periode",
                         "ix_operation_utilisateur_valide",
                         "ix_stat_commandes_ref",
                         "ix_stat_mouvements_annee_ordre",
                         "ix_stat_mouvements_mois_ordre"}));
        // The article search is served by trigram indexes: one per searched column, two folded
        // texts and the lower-case texts of the two usual sets of searched columns.
        QCOMPARE(m_db->conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'article' AND "
                                            "indexdef LIKE '%gin_trgm_ops%'"))
                     .toInt(),
                 11);
    }

    void fieldsKeepTheirUsualSpelling() {
        db::Dataset::registerSpellings(data::schemaSpellings());
        db::Dataset ds(nullptr, &m_db->conn());
        ds.setSQL(QStringLiteral("select * from operation"));
        ds.Open();
        const QStringList names = ds.fieldNames();
        for (const char* n : {"F_C", "Op", "Num", "Num_Fact", "Net_a_payer", "Date_Op", "Compte1",
                              "utilisateur", "Total_Achat", "Lot_TTC", "Taux_TVA", "Date_CR"})
            QVERIFY2(names.contains(QString::fromLatin1(n)), n);
    }

    void everyTableHasItsStamp() {
        const QStringList withoutStamp = column(
            QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = 'public' AND c.relkind = 'r' "
                           "AND c.relname NOT IN ('ev', 'ev_attente', 'korvel_proprietes') "
                           "AND (NOT EXISTS (SELECT 1 FROM ev WHERE lower(ev.tb::text) = c.relname) "
                           "  OR NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgname "
                           "= c.relname || '_ev') "
                           "  OR NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND "
                           "a.attname = 'date_cr')) "
                           "ORDER BY 1"));
        QCOMPARE(withoutStamp, QStringList{});
        // Stamp rows carry the names as users spell them.
        QCOMPARE(column(QStringLiteral("SELECT tb FROM ev WHERE tb IN ('operation_lig', 'table_chargement', "
                                       "'utilisateur_famille') ORDER BY lower(tb)")),
                 (QStringList{"Operation_Lig", "TABLE_CHARGEMENT", "utilisateur_Famille"}));
        QVERIFY(m_db->conn().scalar(QStringLiteral("SELECT count(*) FROM ev")).toInt() >= 31);
    }
};

QTEST_GUILESS_MAIN(TstSchemaSeed)
#include "tst_schema_seed.moc"
