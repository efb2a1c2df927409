// Header totals follow every line write exactly: single and multi-row statements,
// price (key) changes, deletions, lines moved between documents, renumbered headers,
// lot VAT, unknown sums, and two workstations writing at once.
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QRandomGenerator>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;

namespace {

// What a full count of the lines of document `num` gives; `:tva`: lot VAT is added.
QString recompteSql(const QString& num) {
    return QStringLiteral(
               "SELECT concat_ws('|', round(coalesce(sum(l.total_achat), 0) + CASE WHEN :tva THEN "
               "coalesce(sum(coalesce(l.qte * l.prix_achat * l.taxe_tva / 100, 0)), 0) ELSE 0 END, 4), "
               "coalesce(sum(l.total_vente), 0)::numeric(19,4)) FROM operation_lig l "
               "WHERE l.f_c = :fc AND l.op = 'F' AND l.num = %1")
        .arg(num);
}

QString totauxSql(const QString& num) {
    return QStringLiteral("SELECT concat_ws('|', total_achat, total_vente) FROM operation "
                          "WHERE f_c = :fc AND op = 'F' AND num = %1")
        .arg(num);
}

QString recompte(db::Connection& c, const QString& fc, int num, bool tva) {
    return c
        .scalar(recompteSql(QStringLiteral(":n")),
                {{QStringLiteral("tva"), tva}, {QStringLiteral("fc"), fc}, {QStringLiteral("n"), num}})
        .toString();
}

QString totaux(db::Connection& c, const QString& fc, int num) {
    return c.scalar(totauxSql(QStringLiteral(":n")), {{QStringLiteral("fc"), fc}, {QStringLiteral("n"), num}})
        .toString();
}

// The header totals and the full count of two documents, in one statement: the
// first two columns for `d1`, the next two for `d2`.
db::Result totauxEtRecomptes(db::Connection& c, const QString& fc, int d1, int d2, bool tva) {
    return c.exec(QStringLiteral("SELECT (%1), (%2), (%3), (%4)")
                      .arg(totauxSql(QStringLiteral(":d1")), recompteSql(QStringLiteral(":d1")),
                           totauxSql(QStringLiteral(":d2")), recompteSql(QStringLiteral(":d2"))),
                  {{QStringLiteral("tva"), tva},
                   {QStringLiteral("fc"), fc},
                   {QStringLiteral("d1"), d1},
                   {QStringLiteral("d2"), d2}});
}

int document(db::Connection& c, const QString& fc) {
    return c.scalar(QStringLiteral("SELECT Insert_Operation(:f, 'F', 'test')"), {{QStringLiteral("f"), fc}})
        .toInt();
}

void articles(db::Connection& c, int n) {
    c.exec(
        QStringLiteral("INSERT INTO article (ref, designation, qte) SELECT 'R' || i, 'Article ' || i, 1000 "
                       "FROM generate_series(1, :n) i"),
        {{QStringLiteral("n"), n}});
}

} // namespace

class TestTotauxLignes : public QObject {
    Q_OBJECT
private slots:
    // A random run of line writes on two documents; after each one both headers
    // hold what a full count gives. Prices of four decimals and VAT rates make the
    // lot VAT carry more decimals than the header keeps.
    void followsEveryWrite_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<bool>("tva");
        QTest::newRow("sale") << "C" << false;
        QTest::newRow("purchase") << "F" << false;
        QTest::newRow("purchase with lot VAT") << "F" << true;
    }
    void followsEveryWrite() {
        QFETCH(QString, fc);
        QFETCH(bool, tva);
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        c.exec(
            QStringLiteral("UPDATE societe_parametres SET methode_prix_achat = :m, prix_lot_achat_ttc = 0"),
            {{QStringLiteral("m"), tva ? QStringLiteral("Lot") : QStringLiteral("Dernier Prix")}});
        articles(c, 40);
        const int d1 = document(c, fc), d2 = document(c, fc);
        QRandomGenerator rnd(20261216);
        auto prix = [&] {
            return QStringLiteral("%1.%2").arg(rnd.bounded(50)).arg(rnd.bounded(10000), 4, 10, QChar('0'));
        };
        int suivant = 1;
        for (int step = 0; step < 300; ++step) {
            const int doc = rnd.bounded(2) ? d1 : d2;
            const int action = rnd.bounded(7);
            const db::Params k = {{QStringLiteral("fc"), fc}, {QStringLiteral("n"), doc}};
            auto avec = [&](db::Params p) {
                p += k;
                return p;
            };
            switch (action) {
            case 0:
            case 1: // one line
                c.exec(QStringLiteral(
                           "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                           "prix_vente, taxe_tva, n_lot) VALUES (:fc, 'F', :n, -1, :r, :q, :pa::numeric, "
                           ":pv::numeric, :t, :lot)"),
                       avec({{QStringLiteral("r"), QStringLiteral("R%1").arg(1 + rnd.bounded(40))},
                             {QStringLiteral("q"), 1 + rnd.bounded(9)},
                             {QStringLiteral("pa"), prix()},
                             {QStringLiteral("pv"), prix()},
                             {QStringLiteral("t"), rnd.bounded(3) * 9.5},
                             {QStringLiteral("lot"), QStringLiteral("L%1").arg(suivant++)}}));
                break;
            case 2: // several lines at once
                c.exec(QStringLiteral(
                           "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                           "prix_vente, taxe_tva, n_lot) SELECT :fc, 'F', :n, -1, 'R' || (1 + i % 40), i, "
                           "i * 1.0007, i * 2.0003, 19, 'M' || :s::text || '-' || i "
                           "FROM generate_series(1, 3) i"),
                       avec({{QStringLiteral("s"), suivant++}}));
                break;
            case 3: // quantities of some lines
                c.exec(QStringLiteral(
                           "UPDATE operation_lig SET qte = qte + 1 WHERE f_c = :fc AND op = 'F' AND num = :n "
                           "AND ctid IN (SELECT ctid FROM operation_lig WHERE f_c = :fc AND op = 'F' "
                           "AND num = :n ORDER BY n_lot LIMIT 2)"),
                       k);
                break;
            case 4: // a purchase price: part of the key
                c.exec(QStringLiteral(
                           "UPDATE operation_lig SET prix_achat = :pa::numeric WHERE f_c = :fc AND op = 'F' "
                           "AND num = :n AND n_lot = (SELECT min(n_lot) FROM operation_lig WHERE f_c = :fc "
                           "AND op = 'F' AND num = :n)"),
                       avec({{QStringLiteral("pa"), prix()}}));
                break;
            case 5: // a deletion
                c.exec(
                    QStringLiteral(
                        "DELETE FROM operation_lig WHERE f_c = :fc AND op = 'F' AND num = :n AND n_lot = "
                        "(SELECT max(n_lot) FROM operation_lig WHERE f_c = :fc AND op = 'F' AND num = :n)"),
                    k);
                break;
            case 6: // a line moves to the other document
                c.exec(QStringLiteral(
                           "UPDATE operation_lig SET num = :autre WHERE f_c = :fc AND op = 'F' AND num = :n "
                           "AND n_lot = (SELECT min(n_lot) FROM operation_lig WHERE f_c = :fc AND op = 'F' "
                           "AND num = :n)"),
                       avec({{QStringLiteral("autre"), doc == d1 ? d2 : d1}}));
                break;
            }
            const db::Result r = totauxEtRecomptes(c, fc, d1, d2, tva);
            for (int i : {0, 1}) {
                const QString entete = r.value(0, 2 * i).toString(),
                              lignes = r.value(0, 2 * i + 1).toString();
                QVERIFY2(entete == lignes,
                         qPrintable(QStringLiteral("step %1 action %2 doc %3: %4 instead of %5")
                                        .arg(step)
                                        .arg(action)
                                        .arg(i ? d2 : d1)
                                        .arg(entete, lignes)));
            }
        }
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM operation_lig")).toInt() > 20);
    }

    // A renumbered header takes its lines along; its totals stay those of its lines.
    void renumberedHeader() {
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        articles(c, 2);
        const int d = document(c, QStringLiteral("C"));
        c.exec(
            QStringLiteral(
                "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                "prix_vente) VALUES ('C', 'F', :n, -1, 'R1', 2, 3, 10), ('C', 'F', :n, -1, 'R2', 1, 1, 5)"),
            {{QStringLiteral("n"), d}});
        c.exec(QStringLiteral("UPDATE operation SET num = 99 WHERE f_c = 'C' AND op = 'F' AND num = :n"),
               {{QStringLiteral("n"), d}});
        QCOMPARE(totaux(c, QStringLiteral("C"), 99), QStringLiteral("7.0000|25.0000"));
        c.exec(QStringLiteral("UPDATE operation_lig SET qte = 3 WHERE num = 99 AND ref = 'R1'"));
        QCOMPARE(totaux(c, QStringLiteral("C"), 99), QStringLiteral("10.0000|35.0000"));
    }

    // Headers copied with totals, and sums not known (rows written without triggers).
    void headerWithoutKnownSums_data() {
        QTest::addColumn<QString>("avant");
        QTest::newRow("copied header with its totals")
            << "INSERT INTO operation (f_c, op, num, code, total_vente, total_achat) VALUES ('C', 'F', 1, 0, "
               "500, 300)";
        QTest::newRow("sums not known")
            << "INSERT INTO operation (f_c, op, num, code) VALUES ('C', 'F', 1, 0);"
               "ALTER TABLE operation_lig DISABLE TRIGGER USER;"
               "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente) "
               "VALUES ('C', 'F', 1, -1, 'R2', 1, 1, 5);"
               "ALTER TABLE operation_lig ENABLE TRIGGER USER;"
               "UPDATE operation SET somme_lig_achat = NULL, somme_lig_vente = NULL, somme_lig_tva = NULL";
    }
    void headerWithoutKnownSums() {
        QFETCH(QString, avant);
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        articles(c, 2);
        c.execSimple(avant);
        c.exec(
            QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, "
                           "prix_vente) VALUES ('C', 'F', 1, -1, 'R1', 2, 3, 10)"));
        QCOMPARE(totaux(c, QStringLiteral("C"), 1), recompte(c, QStringLiteral("C"), 1, false));
        c.exec(QStringLiteral("DELETE FROM operation_lig WHERE ref = 'R1'"));
        QCOMPARE(totaux(c, QStringLiteral("C"), 1), recompte(c, QStringLiteral("C"), 1, false));
    }

    // Writing a line reads no other line of the document, however many it has.
    void lineWriteReadsNoOtherLine() {
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        articles(c, 200);
        const int d = document(c, QStringLiteral("C"));
        c.exec(
            QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente) "
                           "SELECT 'C', 'F', :n, -1, 'R' || i, 1, 2 FROM generate_series(1, 150) i"),
            {{QStringLiteral("n"), d}});
        db::Transaction t(c);
        for (int i = 151; i <= 200; ++i)
            c.exec(QStringLiteral(
                       "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente) "
                       "VALUES ('C', 'F', :n, -1, :r, 1, 2)"),
                   {{QStringLiteral("n"), d}, {QStringLiteral("r"), QStringLiteral("R%1").arg(i)}});
        const int lus =
            c.scalar(QStringLiteral("SELECT coalesce(seq_tup_read, 0) + coalesce(idx_tup_fetch, 0) "
                                    "FROM pg_stat_xact_user_tables WHERE relname = 'operation_lig'"))
                .toInt();
        QVERIFY2(lus < 50, qPrintable(QString::number(lus)));
        t.commit();
        QCOMPARE(totaux(c, QStringLiteral("C"), d), QStringLiteral("0.0000|400.0000"));
    }

    // Two workstations add, change and remove lines at once, on two documents or on
    // the same one: no line is lost from the totals.
    void twoWorkstations_data() {
        QTest::addColumn<bool>("memeDocument");
        QTest::newRow("two documents") << false;
        QTest::newRow("the same document") << true;
    }
    void twoWorkstations() {
        QFETCH(bool, memeDocument);
        test::TestDb tdb(test::schemaTemplate());
        db::Connection& c = tdb.conn();
        articles(c, 120);
        const int d1 = document(c, QStringLiteral("C"));
        const int d2 = memeDocument ? d1 : document(c, QStringLiteral("C"));
        std::atomic<int> erreurs{0};
        QString premiere;
        std::mutex m;
        auto poste = [&](int num, int premier) {
            try {
                db::Connection w;
                w.open(tdb.params());
                for (int i = premier; i < premier + 60; ++i) {
                    const db::Params p = {{QStringLiteral("n"), num},
                                          {QStringLiteral("r"), QStringLiteral("R%1").arg(i)}};
                    w.exec(
                        QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, "
                                       "prix_achat, prix_vente) VALUES ('C', 'F', :n, -1, :r, 2, 1.5, 3.25)"),
                        p);
                    if (i % 3 == 0) {
                        db::Transaction t(w); // a line changed and another added in one transaction
                        w.exec(QStringLiteral(
                                   "UPDATE operation_lig SET qte = qte + 1 WHERE f_c = 'C' AND op = 'F' "
                                   "AND num = :n AND ref = :r"),
                               p);
                        w.exec(QStringLiteral(
                                   "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, "
                                   "prix_vente) VALUES ('C', 'F', :n, -2, :r, 1, 1)"),
                               p);
                        t.commit();
                    }
                    if (i % 5 == 0)
                        w.exec(QStringLiteral(
                                   "DELETE FROM operation_lig WHERE f_c = 'C' AND op = 'F' AND num = :n "
                                   "AND ref = :r AND num_achat_vente = -1"),
                               p);
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                if (erreurs++ == 0) premiere = QString::fromUtf8(e.what());
            }
        };
        std::thread a(poste, d1, 1), b(poste, d2, 61);
        a.join();
        b.join();
        QVERIFY2(erreurs == 0, qPrintable(premiere));
        for (int d : {d1, d2})
            QCOMPARE(totaux(c, QStringLiteral("C"), d), recompte(c, QStringLiteral("C"), d, false));
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM operation_lig")).toInt() > 100);
    }
};

QTEST_GUILESS_MAIN(TestTotauxLignes)
#include "tst_totaux_lignes.moc"
