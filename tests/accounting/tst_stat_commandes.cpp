// The ordered quantities per article kept for the sales frequency, against the real
// server: every kind of write keeps them equal to a recomputation from the order
// lines, also with several workstations writing, validating and taking back orders on
// the same articles at once (and none of them waiting for another on the ordered
// quantities); an upgraded database gets them from its rows.
#include "data/U_Data1_Installer.h"
#include "platform/db/Retry.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;

namespace {

// Per article (the reference's lower case), the order lines and their quantity: from
// the lines, and as the kept rows sum them.
const char* kRecalcul = "SELECT lower(l.ref::text) AS k, count(*)::int AS n, coalesce(sum(l.qte), 0) AS qte "
                        "FROM operation_lig l WHERE l.f_c = 'C' AND l.op = 'C' GROUP BY 1";
const char* kTenu =
    "SELECT lower(s.ref::text) AS k, sum(s.n)::int AS n, sum(s.qte) AS qte FROM stat_commandes s "
    "GROUP BY 1 HAVING sum(s.n) <> 0 OR sum(s.qte) <> 0";

// Rows on one side only, either way, of the kept sums and the recomputation.
int ecarts(db::Connection& c) {
    return c
        .scalar(QStringLiteral("SELECT count(*) FROM ((%1 EXCEPT %2) UNION ALL (%2 EXCEPT %1)) d")
                    .arg(QLatin1String(kTenu), QLatin1String(kRecalcul)))
        .toInt();
}

QStringList lignes(db::Connection& c, const QString& sql) {
    const db::Result r = c.execSimple(sql);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList l;
        for (int k = 0; k < r.columnCount(); ++k)
            l << r.value(i, k).toString();
        out << l.join(QLatin1Char('|'));
    }
    return out;
}

QStringList tenu(db::Connection& c) {
    return lignes(
        c, QStringLiteral("SELECT k, n, trim_scale(qte) FROM (%1) t ORDER BY 1").arg(QLatin1String(kTenu)));
}

void remplir(db::Connection& c) {
    c.execSimple("INSERT INTO fournisseur_client (f_c, code, nom) VALUES ('C', 1, 'Client Un')");
    c.execSimple(
        "INSERT INTO article (ref, designation, marque, famille, ref_or, qte, prix_achat, bloque) "
        "SELECT 'S' || i, 'ARTICLE ' || i, 'M1', 'F1', 'OR1', 100000, 3, 0 FROM generate_series(1, 6) i");
}

// A client document of kind `op`, not validated, with one line per article of `refs`
// (quantity 1 + its place), all in one statement.
void document(db::Connection& c, const char* op, int num, const QString& refs) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) "
           "VALUES ('C', :op, :num, 1, 0, '2026-03-10 10:00', 'Admin')",
           {{"op", op}, {"num", num}});
    c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
           "stocker) "
           "SELECT 'C', :op, :num, i, r, i, 3, 5, 0 FROM unnest(string_to_array(:refs, ',')) WITH ORDINALITY "
           "AS x(r, i)",
           {{"op", op}, {"num", num}, {"refs", refs}});
}

// One line on its own statement.
void ligne(db::Connection& c, int num, int nav, const QString& ref, int qte) {
    c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
           "stocker) "
           "VALUES ('C', 'C', :num, :nav, :ref, :q, 3, 5, 0)",
           {{"num", num}, {"nav", nav}, {"ref", ref}, {"q", qte}});
}

// Makes the database look one version behind, so that the installer runs again.
void versionPrecedente(db::Connection& c) {
    c.execSimple(QStringLiteral("CREATE OR REPLACE FUNCTION p_korvel_version() RETURNS TABLE (version text) "
                                "LANGUAGE sql IMMUTABLE AS $$ SELECT 'KORVEL_VERSION %1'::text $$")
                     .arg(data::KORVEL_VERSION - 1));
}

} // namespace

class TestStatCommandes : public QObject {
    Q_OBJECT

private slots:
    // Each write alone; `apres` the kept sums by hand afterwards (article, lines, quantity).
    void chaqueEcritureSuit_data() {
        QTest::addColumn<QString>("ecriture");
        QTest::addColumn<QStringList>("apres");
        // Before: order 1 S1 1, S2 2, S3 3; order 2 S1 1, s2 2 (lower case); invoice 3 S1 1, S4 2.
        const QStringList avant{"s1|2|2", "s2|2|4", "s3|1|3"};
        QTest::newRow("rien") << QString("SELECT 1") << avant;
        QTest::newRow("ligne ajoutee")
            << QString("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                       "prix_vente, stocker) VALUES ('C', 'C', 1, 9, 'S5', 4, 2, 5, 0)")
            << QStringList{"s1|2|2", "s2|2|4", "s3|1|3", "s5|1|4"};
        QTest::newRow("ligne sans quantite")
            << QString("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                       "prix_vente, stocker) VALUES ('C', 'C', 1, 9, 'S1', NULL, 2, 5, 0)")
            << QStringList{"s1|3|2", "s2|2|4", "s3|1|3"};
        QTest::newRow("ligne d'une facture") << QString("INSERT INTO operation_lig (f_c, op, num, "
                                                        "num_achat_vente, ref, qte, prix_achat, prix_vente, "
                                                        "stocker) VALUES ('C', 'F', 3, 9, 'S1', 4, 2, 5, 1)")
                                             << avant;
        QTest::newRow("quantite")
            << QString("UPDATE operation_lig SET qte = qte + 5 WHERE f_c = 'C' AND op = 'C' "
                       "AND num = 1 AND num_achat_vente = 3")
            << QStringList{"s1|2|2", "s2|2|4", "s3|1|8"};
        QTest::newRow("article d'une ligne")
            << QString("UPDATE operation_lig SET ref = 'S6' WHERE f_c = 'C' AND op = 'C' AND num = 1 AND "
                       "num_achat_vente = 2")
            << QStringList{"s1|2|2", "s2|1|2", "s3|1|3", "s6|1|2"};
        QTest::newRow("autre casse de la reference")
            << QString("UPDATE operation_lig SET ref = 'S2' WHERE f_c = 'C' AND op = 'C' AND num = 2 AND "
                       "ref = 's2'")
            << avant;
        QTest::newRow("prix seul")
            << QString("UPDATE operation_lig SET prix_vente = 9 WHERE f_c = 'C' AND op = 'C'") << avant;
        QTest::newRow("ligne supprimee")
            << QString("DELETE FROM operation_lig WHERE f_c = 'C' AND op = 'C' AND "
                       "num = 1 AND num_achat_vente = 1")
            << QStringList{"s1|1|1", "s2|2|4", "s3|1|3"};
        QTest::newRow("commande validee") << QString("SELECT Validation('C', 'C', 1)") << avant;
        QTest::newRow("commande supprimee")
            << QString("DELETE FROM operation WHERE f_c = 'C' AND op = 'C' AND num = 1")
            << QStringList{"s1|1|1", "s2|1|2"};
        QTest::newRow("commande renumerotee")
            << QString("UPDATE operation SET num = 20 WHERE f_c = 'C' AND op = 'C' AND num = 1") << avant;
        QTest::newRow("commande changee en facture")
            << QString("UPDATE operation SET op = 'F', num = 40 WHERE f_c = 'C' AND op = 'C' AND num = 2")
            << QStringList{"s1|1|1", "s2|1|2", "s3|1|3"};
        QTest::newRow("facture changee en commande")
            << QString("UPDATE operation SET op = 'C', num = 40 WHERE f_c = 'C' AND op = 'F' AND num = 3")
            << QStringList{"s1|3|3", "s2|2|4", "s3|1|3", "s4|1|2"};
        QTest::newRow("commande fournisseur")
            << QString("UPDATE operation SET f_c = 'F', code = 0 WHERE f_c = 'C' AND op = 'C' AND num = 2")
            << QStringList{"s1|1|1", "s2|1|2", "s3|1|3"};
        QTest::newRow("document a un autre instant")
            << QString(
                   "UPDATE operation SET date_op = '2026-03-31 23:59:59.5' WHERE f_c = 'C' AND op = 'C' AND "
                   "num = 1")
            << avant;
        QTest::newRow("les documents d'un instant au mois suivant")
            << QString("UPDATE operation SET date_op = '2026-04-01 00:00'") << avant;
        QTest::newRow("document au meme instant")
            << QString("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) VALUES "
                       "('C', 'C', 7, 1, 0, '2026-03-10 10:00', 'Admin'), ('C', 'C', 8, 1, 0, "
                       "'2026-02-28 23:59:59.5', 'Admin'), ('C', 'C', 9, 1, 0, NULL, 'Admin')")
            << avant;
        QTest::newRow("documents d'un instant supprimes")
            << QString("DELETE FROM operation WHERE num IN (2, 3)")
            << QStringList{"s1|1|1", "s2|1|2", "s3|1|3"};
        QTest::newRow("tous les documents supprimes") << QString("DELETE FROM operation") << QStringList{};
    }

    void chaqueEcritureSuit() {
        QFETCH(QString, ecriture);
        QFETCH(QStringList, apres);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        remplir(c);
        c.execSimple("INSERT INTO fournisseur_client (f_c, code, nom) VALUES ('F', 0, 'Fournisseur')");
        document(c, "C", 1, "S1,S2,S3");
        document(c, "C", 2, "S1,s2");
        document(c, "F", 3, "S1,S4");
        QCOMPARE(tenu(c), (QStringList{"s1|2|2", "s2|2|4", "s3|1|3"}));
        c.begin();
        c.execSimple(ecriture);
        c.commit();
        QCOMPARE(tenu(c), apres);
        QCOMPARE(ecarts(c), 0);
    }

    // Four workstations write lines of their own orders on the same articles, each
    // transaction one line per statement and in its own order of the articles, so that
    // kept sums locked per article would have them wait for each other and deadlock:
    // no retry is allowed. Then they validate, take back and delete orders at once,
    // with the retry. The sums then equal the lines', and one more write on an article
    // folds its rows into one.
    void ecrituresSimultanees() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        remplir(c);
        constexpr int kPostes = 4, kTours = 12;
        for (int p = 0; p < kPostes; ++p)
            for (int t = 0; t < kTours; ++t)
                document(c, "C", 100 * (p + 1) + t, "S6");
        const auto params = db.params();
        std::atomic<int> echecs{0};
        const auto postes = [&](const std::function<void(db::Connection&, int)>& travail) {
            std::vector<std::thread> t;
            for (int p = 0; p < kPostes; ++p)
                t.emplace_back([&, p] {
                    try {
                        db::Connection w;
                        w.open(params);
                        travail(w, p);
                    } catch (const std::exception& e) {
                        qWarning("%s", e.what());
                        ++echecs;
                    }
                });
            for (std::thread& x : t)
                x.join();
        };
        postes([](db::Connection& w, int p) {
            for (int t = 0; t < kTours; ++t) {
                const int num = 100 * (p + 1) + t;
                db::runTransaction(
                    w,
                    [&] {
                        for (int k = 0; k < 5; ++k) {
                            // Even workstations take S1..S5, odd ones S5..S1.
                            const int a = p % 2 == 0 ? 1 + k : 5 - k;
                            ligne(w, num, 10 + k, QStringLiteral("S%1").arg(a), 1 + (p + t + k) % 4);
                        }
                        w.exec("UPDATE operation_lig SET qte = qte + 1 WHERE f_c = 'C' AND op = 'C' AND num "
                               "= :n "
                               "AND ref = 'S6'",
                               {{"n", num}});
                    },
                    db::RetryPolicy{1, 5, 200});
            }
        });
        QCOMPARE(echecs.load(), 0);
        QCOMPARE(ecarts(c), 0);
        QCOMPARE(c.scalar("SELECT sum(n) FROM stat_commandes").toInt(), kPostes * kTours * 6);
        postes([](db::Connection& w, int p) {
            for (int t = 0; t < kTours; ++t) {
                // Each workstation flips its neighbour's orders too.
                const int num = 100 * ((p + t) % kPostes + 1) + t;
                db::runTransaction(
                    w,
                    [&] {
                        w.exec("SELECT Validation('C', 'C', :n)", {{"n", num}});
                        w.exec("DELETE FROM operation_lig WHERE f_c = 'C' AND op = 'C' AND num = :n "
                               "AND num_achat_vente = 10",
                               {{"n", num}});
                        if (t % 3 == 0)
                            w.exec("UPDATE operation SET op = 'F', num = num + 5000 WHERE f_c = 'C' AND op = "
                                   "'C' "
                                   "AND num = :n AND valide = 0",
                                   {{"n", num}});
                    },
                    db::RetryPolicy{20, 5, 200});
            }
        });
        QCOMPARE(echecs.load(), 0);
        QCOMPARE(ecarts(c), 0);
        QVERIFY(c.scalar("SELECT count(*) FROM operation_lig WHERE f_c = 'C' AND op = 'C'").toInt() > 0);
        // One more line on every article: each then has a single row.
        c.execSimple(
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
            "stocker) SELECT 'C', 'C', 101, 90 + i, 'S' || i, 1, 3, 5, 0 FROM generate_series(1, 6) i");
        QCOMPARE(ecarts(c), 0);
        QCOMPARE(c.scalar("SELECT count(*) FROM stat_commandes").toInt(), 6);
        // The recomputation gives back what the triggers kept.
        const QStringList garde = tenu(c);
        c.execSimple("SELECT stat_commandes_recalculer()");
        QCOMPARE(tenu(c), garde);
    }

    // A database of the version before these sums gets them from its order lines when
    // it is upgraded, and a second run of the scripts leaves them as they are.
    void miseAJour() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        remplir(c);
        c.execSimple("DROP TRIGGER stat_commandes_lignes_ins ON operation_lig; "
                     "DROP TRIGGER stat_commandes_lignes_sup ON operation_lig; "
                     "DROP TRIGGER stat_commandes_lignes_maj ON operation_lig; DROP TABLE stat_commandes");
        document(c, "C", 1, "S1,S2,s1");
        document(c, "C", 2, "S2");
        versionPrecedente(c);
        data::InstallResult r = data::SchemaInstaller::install(c, data::InstallOptions{});
        QCOMPARE(r.batchesRun, r.batchCount);
        QCOMPARE(tenu(c), (QStringList{"s1|2|4", "s2|2|3"}));
        versionPrecedente(c);
        r = data::SchemaInstaller::install(c, data::InstallOptions{});
        QCOMPARE(r.batchesRun, r.batchCount);
        QCOMPARE(c.scalar("SELECT count(*) FROM stat_commandes").toInt(), 2);
        // And the triggers keep them from then on.
        ligne(c, 2, 5, "S3", 7);
        QCOMPARE(tenu(c), (QStringList{"s1|2|4", "s2|2|3", "s3|1|7"}));
        QCOMPARE(ecarts(c), 0);
    }
};

QTEST_GUILESS_MAIN(TestStatCommandes)
#include "tst_stat_commandes.moc"
