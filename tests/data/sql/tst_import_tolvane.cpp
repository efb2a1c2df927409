// Transfer of an older lot-based shop from its staging schema: stock rebuilt from
// the lots, the history kept as it was, old rows that break a key counted, and
// every refusal or interruption leaving the destination as it was.
#include "tests/data/sql/TolvaneStaging.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using korvel::test::TestDb;

namespace {

// What a transfer may touch here, as one text: a refused or undone transfer
// leaves it exactly as it was.
const char* kEmpreinte = R"SQL(
SELECT md5(concat_ws('|',
    (SELECT string_agg(t::text, ',' ORDER BY t.utilisateur, t.tache) FROM utilisateur_tache t),
    (SELECT string_agg(u::text, ',' ORDER BY u.utilisateur) FROM utilisateur u),
    (SELECT string_agg(s::text, ',') FROM societe_parametres s),
    (SELECT string_agg(g::text, ',' ORDER BY g.forme, g.name_grid) FROM sauvgarde_grid g),
    (SELECT string_agg(a::text, ',' ORDER BY a.ref) FROM article a),
    (SELECT string_agg(c::text, ',' ORDER BY c.compte1) FROM comptes c),
    (SELECT count(*) FROM article_lot), (SELECT count(*) FROM operation), (SELECT count(*) FROM operation_lig),
    (SELECT count(*) FROM fournisseur_client), (SELECT count(*) FROM liste_inventaire_lig),
    (SELECT string_agg(k.conname || ':' || k.convalidated, ',' ORDER BY k.conname)
       FROM pg_constraint k WHERE k.connamespace = 'public'::regnamespace),
    to_regnamespace('tolvane') IS NULL))
)SQL";

} // namespace

class TestImportTolvane : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }
    QString empreinte() { return c().scalar(QString::fromLatin1(kEmpreinte)).toString(); }
    db::Result importer(const QString& source = QStringLiteral("dbo")) {
        return c().exec(QStringLiteral("SELECT * FROM P_Import_Tolvane(:s)"), {{"s", source}});
    }
    int refus(const QString& source, QString* message = nullptr) {
        try {
            importer(source);
        } catch (const db::DbError& e) {
            if (message) *message = e.message();
            return e.number();
        }
        return 0;
    }
    QString texte(const QString& sql) { return c().scalar(sql).toString(); }
    qint64 nombre(const QString& sql) { return c().scalar(sql).toLongLong(); }

private slots:
    void init() {
        m_db = std::make_unique<TestDb>(test::schemaTemplate());
        c().execSimple(test::tolvaneStagingSql(QStringLiteral("dbo")));
    }
    void cleanup() { m_db.reset(); }

    void bilan() {
        const db::Result r = importer();
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, "Articles").toInt(), 4);
        QCOMPARE(r.value(0, "Lots").toInt(),
                 4); // the lot at 0 is gone, the one emptied by the production back
        QCOMPARE(r.value(0, "Operations").toInt(), 4);
        QCOMPARE(r.value(0, "Lignes").toInt(), 5);
        QCOMPARE(r.value(0, "Clients_Fournisseurs").toInt(), 3);
        QCOMPARE(r.value(0, "Orphelins").toInt(), 1);
        QCOMPARE(r.value(0, "Tables_Gardees").toLongLong(),
                 nombre("SELECT count(*) FROM pg_tables WHERE schemaname = 'tolvane'"));
        QCOMPARE(nombre("SELECT count(*) FROM tolvane.carnet_adresses"), 1);
        QCOMPARE(texte("SELECT nom FROM tolvane.carnet_adresses"), QString("Ancien contact"));
        QCOMPARE(nombre("SELECT count(*) FROM dbo.article_lot"), 5); // the source stays as it was
    }

    void stockDesLots_data() {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("prixAchat");
        QTest::newRow("deux lots, cout moyen") << "A1"
                                               << "13.0000"
                                               << "107.6923";
        QTest::newRow("lot vide par la production, rendu") << "A2"
                                                           << "2.0000"
                                                           << "45.0000";
        QTest::newRow("production rendue au lot") << "A3"
                                                  << "10.0000"
                                                  << "30.0000";
        QTest::newRow("sans lot, cout garde") << "A4"
                                              << "0.0000"
                                              << "12.0000";
    }
    void stockDesLots() {
        QFETCH(QString, ref);
        QFETCH(QString, qte);
        QFETCH(QString, prixAchat);
        importer();
        QCOMPARE(
            nombre("SELECT count(*) FROM article a WHERE coalesce(a.qte, 0) <> coalesce((SELECT sum(l.qte) "
                   "FROM article_lot l WHERE l.ref = a.ref), 0)"),
            0);
        const db::Result r = c().exec(
            QStringLiteral("SELECT qte::text, prix_achat::text FROM article WHERE ref = :r"), {{"r", ref}});
        QCOMPARE(r.value(0, 0).toString(), qte);
        QCOMPARE(r.value(0, 1).toString(), prixAchat);
    }

    void productionRendueAuLot() {
        importer();
        QCOMPARE(texte("SELECT qte::text FROM article_lot WHERE ref = 'A3' AND n_lot = 'LP'"),
                 QString("10.0000"));
        // A lot the production had emptied comes back whole, with its own prices.
        QCOMPARE(texte("SELECT qte::text || ' ' || prix_01::text FROM article_lot WHERE ref = 'A2' AND n_lot "
                       "= 'L4'"),
                 QString("2.0000 90.0000"));
        QCOMPARE(nombre("SELECT count(*) FROM article_lot WHERE n_lot = 'L3'"), 0);
        QCOMPARE(
            texte("SELECT string_agg(qte::text, ',' ORDER BY ref) FROM production_des_lig WHERE num_pro = 1"),
            QString("2.0000,4.0000"));
    }

    // Totals and numbers of every document as the older product left them.
    void documentsCommeLaSource() {
        importer();
        QCOMPARE(nombre("SELECT count(*) FROM dbo.operation s JOIN operation o ON o.f_c = s.f_c::citext AND "
                        "o.op = s.op::citext AND o.num = s.num WHERE o.total_achat = s.total_achat AND "
                        "o.total_vente = s.total_vente AND o.net_a_payer = s.net_a_payer AND o.num_fact = "
                        "s.num_fact::citext AND o.valide = s.valide::integer"),
                 nombre("SELECT count(*) FROM dbo.operation"));
        QCOMPARE(
            nombre("SELECT count(*) FROM dbo.operation_lig s JOIN operation_lig l ON l.f_c = s.f_c::citext "
                   "AND l.op = s.op::citext AND l.num = s.num AND l.num_achat_vente = s.num_achat_vente AND "
                   "l.n_lot = s.n_lot::citext AND l.qte = s.qte AND l.prix_01 IS NOT DISTINCT FROM s.prix_1"),
            5);
    }

    void lotsDesLignesAcceptees() {
        importer();
        // Accepted purchase and sale invoice lines only; the unvalidated delivery notes have none.
        QCOMPARE(
            texte("SELECT string_agg(f_c || op || num || ':' || n_lot || '=' || qte, ' ' ORDER BY f_c, nav) "
                  "FROM operation_lig_lot"),
            QString("CF1:L1=2.0000 FF1:L1=10.0000 FF1:L2=5.0000"));
    }

    void reglagesEnModeLot() {
        importer();
        const db::Result r =
            c().exec(QStringLiteral("SELECT methode_prix_achat::text, mois_perem, prix_lot_ttc, "
                                    "prix_lot_achat_ttc, prix_vente_par_lot, "
                                    "libelle_prix_01::text, societe::text FROM societe_parametres"));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("Lot"));
        QCOMPARE(r.value(0, 1).toInt(), 3);
        QCOMPARE(r.value(0, 2).toInt(), 1);
        QCOMPARE(r.value(0, 3).toInt(), 0);
        QCOMPARE(r.value(0, 4).toInt(), 0);
        QCOMPARE(r.value(0, 5).toString(), QString("Gros"));
        QCOMPARE(r.value(0, 6).toString(), QString("Droguerie Tolvane"));
        QCOMPARE(nombre("SELECT F_Methode_Lot_A(TIMESTAMP '2025-02-01')"), 1);
        // Purchases add the lot's VAT, sales include it.
        QCOMPARE(
            texte("SELECT string_agg(f_c || op || num || '=' || coalesce(lot_ttc::text, '-'), ' ' ORDER BY "
                  "f_c, op, num) FROM operation"),
            QString("CB2=- CF1=1 FB2=- FF1=0"));
        QCOMPARE(
            texte("SELECT string_agg(code || '=' || coalesce(categorie::text, '-'), ' ' ORDER BY code) FROM "
                  "fournisseur_client WHERE f_c = 'C'"),
            QString("1=Prix_02 2=Prix_01"));
    }

    void orphelinCompteEtCleGardee() {
        importer();
        QCOMPARE(nombre("SELECT count(*) FROM liste_inventaire_lig WHERE ref = 'SUPPRIME'"), 1);
        QCOMPARE(texte("SELECT string_agg(conname, ',') FROM pg_constraint WHERE connamespace = "
                       "'public'::regnamespace AND NOT convalidated"),
                 QString("fk_liste_inventaire_lig_article"));
        // The key holds again for new rows.
        bool refuse = false;
        try {
            c().exec(
                QStringLiteral("INSERT INTO liste_inventaire_lig (datep, ref, qte_stock, qte_inventaire) "
                               "VALUES ('2025-01-10 08:00', 'INCONNU', 1, 1)"));
        } catch (const db::DbError& e) {
            refuse = e.sqlState() == QLatin1String("23503");
        }
        QVERIFY(refuse);
        QCOMPARE(texte("SELECT string_agg(ref, ',') FROM ref_inventaire"), QString("A1"));
    }

    void droitsDesUtilisateurs() {
        const qint64 droits = nombre("SELECT count(DISTINCT tache) FROM utilisateur_tache");
        importer();
        QCOMPARE(nombre("SELECT count(*) FROM utilisateur_tache WHERE utilisateur = 'Vendeur'"), droits);
        QCOMPARE(nombre("SELECT count(*) FROM utilisateur_tache WHERE utilisateur = 'Admin'"), droits);
        // Added rights are held by the administrator only; the source's own rows keep their state.
        QCOMPARE(
            nombre("SELECT count(*) FROM utilisateur_tache WHERE utilisateur = 'Vendeur' AND valide = 1"), 1);
        QCOMPARE(
            nombre(
                "SELECT valide FROM utilisateur_tache WHERE utilisateur = 'Admin' AND tache = 'B_Articles'"),
            0);
        QCOMPARE(nombre("SELECT count(*) FROM utilisateur_tache WHERE utilisateur = 'Admin' AND valide = 1"),
                 droits - 1);
        QCOMPARE(
            nombre("SELECT count(*) FROM utilisateur_tache u JOIN tache_explication t USING (tache) WHERE "
                   "u.button_ar IS DISTINCT FROM t.explication"),
            0);
    }

    void dispositionsDuClient() {
        const qint64 avant = nombre("SELECT count(*) FROM sauvgarde_grid");
        c().exec(QStringLiteral("INSERT INTO sauvgarde_grid (forme, name_grid, configuration) VALUES "
                                "('TF_Article', 'Grid_Tolvane', 'colonnes du programme')"));
        importer();
        QCOMPARE(nombre("SELECT count(*) FROM sauvgarde_grid"), avant + 1);
        QCOMPARE(texte("SELECT configuration FROM sauvgarde_grid WHERE name_grid = 'Grid_Tolvane'"),
                 QString("colonnes du client"));
    }

    void refus_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("preparation");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("message");
        QTest::newRow("schema inconnu") << "ailleurs"
                                        << "" << 50020 << "Base source introuvable.";
        QTest::newRow("la base elle-meme") << "public"
                                           << "" << 50020 << "Base source introuvable.";
        QTest::newRow("nom qui n'est pas un nom") << "dbo; DROP TABLE article"
                                                  << "" << 50020 << "Base source introuvable.";
        QTest::newRow("sans lots") << "quibet"
                                   << "CREATE SCHEMA quibet; CREATE TABLE quibet.article (ref text); "
                                      "CREATE TABLE quibet.operation_lig (ref text)"
                                   << 50021 << "Cette base n'est pas une base ZOLI TOLVANE.";
        QTest::newRow("destination avec un article")
            << "dbo"
            << "INSERT INTO article (ref, designation) VALUES ('DEJA', 'deja la')" << 50022
            << "La base de destination contient deja des articles ou des operations : transfert refuse.";
    }
    void refus() {
        QFETCH(QString, source);
        QFETCH(QString, preparation);
        QFETCH(int, numero);
        QFETCH(QString, message);
        if (!preparation.isEmpty()) c().execSimple(preparation);
        const QString avant = empreinte();
        QString texteErreur;
        QCOMPARE(refus(source, &texteErreur), numero);
        QCOMPARE(texteErreur, message);
        QCOMPARE(empreinte(), avant);
    }

    void secondTransfertRefuse() {
        importer();
        const QString apres = empreinte();
        QCOMPARE(refus(QStringLiteral("dbo")), 50022);
        QCOMPARE(empreinte(), apres);
    }

    // Two workstations start the transfer at once: one transfers, the other is refused.
    void deuxPostesEnMemeTemps() {
        std::atomic<int> faits{0}, refuses{0}, autres{0};
        const auto params = m_db->params();
        std::vector<std::thread> postes;
        for (int i = 0; i < 2; ++i)
            postes.emplace_back([&] {
                db::Connection k;
                k.open(params);
                try {
                    k.exec(QStringLiteral("SELECT * FROM P_Import_Tolvane('dbo')"));
                    ++faits;
                } catch (const db::DbError& e) {
                    (e.number() == 50022 ? refuses : autres)++;
                }
            });
        for (auto& t : postes)
            t.join();
        QCOMPARE(faits.load(), 1);
        QCOMPARE(refuses.load(), 1);
        QCOMPARE(autres.load(), 0);
        QCOMPARE(nombre("SELECT count(*) FROM operation_lig"), 5);
    }

    // The connection of the transfer is killed once most of it is written: nothing stays.
    void connexionCoupeeEnCours() {
        const QString avant = empreinte();
        db::Connection verrou;
        verrou.open(m_db->params());
        verrou.begin();
        // The layouts are read late, after the tables, lots and constraints: the transfer waits there.
        verrou.exec(QStringLiteral("LOCK TABLE dbo.sauvgarde_grid IN ACCESS EXCLUSIVE MODE"));
        std::atomic<int> pid{0};
        std::atomic<bool> echoue{false};
        const auto params = m_db->params();
        std::thread transfert([&] {
            db::Connection k;
            k.open(params);
            pid = k.backendPid();
            try {
                k.exec(QStringLiteral("SELECT * FROM P_Import_Tolvane('dbo')"));
            } catch (const db::DbError&) {
                echoue = true;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            pid.load() != 0 && c().scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = "
                                                         ":p AND wait_event_type = 'Lock'"),
                                          {{"p", pid.load()}})
                                       .toInt() == 1,
            60000);
        QVERIFY(c().scalar(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{"p", pid.load()}}).toBool());
        transfert.join();
        verrou.rollback();
        QVERIFY(echoue.load());
        QCOMPARE(empreinte(), avant);
        QCOMPARE(refus(QStringLiteral("dbo")), 0); // and the transfer can be made again
    }
};

QTEST_GUILESS_MAIN(TestImportTolvane)
#include "tst_import_tolvane.moc"
