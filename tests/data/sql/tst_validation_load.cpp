// Eight workstations validating and taking back documents that share articles
// and lots; eight creating, validating and taking back documents each in one
// transaction; lines typed on one article by two workstations. Afterwards stock,
// lots, movements and numbers agree.
#include "platform/db/Retry.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::Line;
using korvel::test::TestDb;

namespace {

struct Doc {
    QString fc, op;
    int num;
};

constexpr int kWorkers = 8;
constexpr int kArticles = 6;
constexpr int kMinRounds = 3;
constexpr int kMaxRounds = 150;
constexpr auto kDuration = std::chrono::seconds(3);

} // namespace

class TestValidationLoad : public QObject {
    Q_OBJECT
private slots:
    void concurrentValidations_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("Lot") << "Lot";
        QTest::newRow("Prix Moyen") << "Prix Moyen";
        QTest::newRow("Dernier Prix") << "Dernier Prix";
    }
    void concurrentValidations() {
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        std::mt19937 rnd(4242);
        for (int a = 0; a < kArticles; ++a) {
            const QString ref = QString("ART%1").arg(a);
            f.article(ref, "0", "10");
            for (int k = 0; k < 3; ++k)
                f.lot(ref, QString("L%1").arg(k), QString("2026-0%1-28").arg(k + 1), "20",
                      QString::number(10 + k));
        }
        const QString initial =
            f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article");

        QList<Doc> docs;
        auto pick = [&](int n) { return int(rnd() % n); };
        for (int d = 0; d < 24; ++d) {
            const bool sale = d % 3 != 0;
            QList<Line> lines;
            const int count = 2 + pick(3);
            QSet<QString> used;
            for (int i = 0; i < count; ++i) {
                const QString ref = QString("ART%1").arg(pick(kArticles));
                if (used.contains(ref)) continue;
                used.insert(ref);
                Line l(ref, QString::number(1 + pick(8)), QString::number(10 + pick(3)), "25");
                if (sale && pick(3) == 0) {
                    const int k = pick(3);
                    l.nLot = QString("L%1").arg(k);
                    l.peremp = QString("2026-0%1-28").arg(k + 1);
                    l.prixAchat = QString::number(10 + k);
                } else if (!sale) {
                    l.nLot = QString("N%1").arg(d);
                    l.peremp = "2027-01-31";
                }
                lines.append(l);
            }
            const QString fc = sale ? "C" : "F";
            docs.append({fc, "F", f.document(fc, "F", lines)});
        }
        docs.append({"C", "C", f.document("C", "C", {{"ART0", "3"}, {"ART1", "4"}})});

        std::atomic<int> deadlocks{0}, refusals{0}, calls{0};
        std::mutex m;
        QStringList unexpected;
        const auto params = db.params();
        const auto until = std::chrono::steady_clock::now() + kDuration;
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                std::mt19937 r(1000 + w);
                db::Connection c;
                c.open(params);
                for (int round = 0;
                     round < kMaxRounds && (round < kMinRounds || std::chrono::steady_clock::now() < until);
                     ++round) {
                    const Doc& d = docs[int(r() % docs.size())];
                    try {
                        c.begin();
                        data::ValiderDocument(c, d.fc, d.op, d.num);
                        c.commit();
                        ++calls;
                    } catch (const db::DbError& e) {
                        if (c.inTransaction()) c.rollback();
                        if (e.sqlState() == "40P01") {
                            ++deadlocks;
                        } else if (e.number() == 50033) {
                            ++refusals; // a purchase whose lot was sold since
                        } else {
                            std::lock_guard<std::mutex> g(m);
                            unexpected.append(e.sqlState() + " " + e.message());
                        }
                    }
                }
            });
        }
        for (auto& t : workers)
            t.join();
        qInfo("%d validations committed, %d refused by a sold lot", calls.load(), refusals.load());

        QCOMPARE(unexpected, QStringList());
        QCOMPARE(deadlocks.load(), 0);
        QCOMPARE(calls.load() + refusals.load() >= kWorkers * kMinRounds, true);

        // Every article's stock is the sum of its lots; no lot at 0 or below; no negative stock.
        QCOMPARE(f.text("SELECT count(*) FROM Article a WHERE coalesce(a.Qte, 0) <> "
                        "coalesce((SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = a.Ref), 0)"),
                 QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Article_Lot WHERE coalesce(Qte, 0) <= 0"), QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Article WHERE Qte < 0"), QString("0"));
        // Stock = initial + accepted purchases - accepted sales.
        QCOMPARE(f.text("SELECT string_agg(a.Ref || '=' || (60 + coalesce((SELECT sum(CASE WHEN l.F_C = 'F' "
                        "THEN l.Qte "
                        "ELSE -l.Qte END) FROM Operation_Lig l WHERE l.Ref = a.Ref AND l.Op = 'F' AND "
                        "l.Stocker = 1), "
                        "0))::numeric(19,4)::text, ' ' ORDER BY a.Ref) FROM Article a"),
                 f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article"));
        QVERIFY(initial.startsWith("ART0=60.0000"));
        // Lot movements exist exactly for the accepted lines, with the same quantities.
        QCOMPARE(
            f.text("SELECT count(*) FROM (SELECT l.F_C, l.Op, l.Num, l.Ref, sum(l.Qte) AS q FROM "
                   "Operation_Lig l "
                   "WHERE l.Op = 'F' AND l.Stocker = 1 GROUP BY 1, 2, 3, 4) x FULL JOIN (SELECT m.F_C, m.Op, "
                   "m.Num, m.Ref, sum(m.Qte) AS q FROM Operation_Lig_Lot m GROUP BY 1, 2, 3, 4) y USING "
                   "(F_C, Op, "
                   "Num, Ref) WHERE x.q IS DISTINCT FROM y.q"),
            QString("0"));
        // A validated invoice always holds an accepted line.
        QCOMPARE(
            f.text(
                "SELECT count(*) FROM Operation o WHERE o.Op = 'F' AND o.Valide = 1 AND NOT EXISTS (SELECT 1 "
                "FROM Operation_Lig l WHERE l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num AND l.Stocker = "
                "1)"),
            QString("0"));
    }

    void waitingValidationHoldsNoOtherArticle() {
        // A sale of A and B waits for B, which another sale holds: meanwhile a third
        // sale of A alone goes through without waiting, since the waiting one holds
        // none of its articles; then the waiting one takes both and moves them.
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.article("A1", "10", "5");
        f.article("B1", "10", "5");
        const int s1 = f.document("C", "F", {{"B1", "1", "5", "9"}});
        const int s2 = f.document("C", "F", {{"A1", "2", "5", "9"}, {"B1", "2", "5", "9"}});
        const int s3 = f.document("C", "F", {{"A1", "3", "5", "9"}});
        const auto params = db.params();
        db::Connection premier, troisieme;
        premier.open(params);
        troisieme.open(params);
        troisieme.execSimple("SET lock_timeout = '3s'");

        premier.begin();
        data::ValiderDocument(premier, "C", "F", s1);
        std::string err;
        std::thread second([&] {
            try {
                db::Connection c;
                c.open(params);
                c.execSimple("SET lock_timeout = '20s'");
                c.begin();
                data::ValiderDocument(c, "C", "F", s2);
                c.commit();
            } catch (const db::DbError& e) {
                err = (e.sqlState() + " " + e.message()).toStdString();
            }
        });
        const bool waits = QTest::qWaitFor(
            [&] {
                return f.text("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                              "datname = current_database()") == "1";
            },
            10000);
        QVERIFY(waits);
        QString third;
        try {
            troisieme.begin();
            data::ValiderDocument(troisieme, "C", "F", s3);
            troisieme.commit();
        } catch (const db::DbError& e) {
            third = e.sqlState() + " " + e.message();
            troisieme.rollback();
        }
        premier.commit();
        second.join();
        QCOMPARE(third, QString());
        QCOMPARE(QString::fromStdString(err), QString());
        QCOMPARE(f.valide("C", "F", s2), 1);
        QCOMPARE(f.valide("C", "F", s3), 1);
        QCOMPARE(f.qte("A1"), QString("5.0000"));
        QCOMPARE(f.qte("B1"), QString("7.0000"));
        QCOMPARE(f.lots("A1"), QString("_=5.0000"));
    }

    void linesOnOneArticleFromTwoWorkstations_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("Lot") << "Lot";
        QTest::newRow("Prix Moyen") << "Prix Moyen";
        QTest::newRow("Dernier Prix") << "Dernier Prix";
    }
    void linesOnOneArticleFromTwoWorkstations() {
        // A sale and a purchase each insert a line on one article in open transactions,
        // then both validate: the first does not wait for the other's line, the second
        // waits only for the first's commit, and neither is given up.
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        f.article("P1");
        f.lot("P1", "L1", "2026-05-31", "10", "10");
        const auto params = db.params();
        db::Connection vente, achat;
        vente.open(params);
        achat.open(params);
        DocFixture fv(vente), fa(achat);
        // Any wait on a lock longer than this fails the statement instead of hanging.
        vente.execSimple("SET lock_timeout = '3s'");
        achat.execSimple("SET lock_timeout = '20s'");

        vente.begin();
        const int cf = fv.document("C", "F", {{"P1", "4", "0", "20"}});
        achat.begin();
        const int ff = fa.document("F", "F", {{"P1", "6", "11", "0", "L2", "2027-01-31"}});

        QString first;
        try {
            fv.validate("C", "F", cf); // the purchase's draft line does not hold it
        } catch (const db::DbError& e) {
            first = e.sqlState() + " " + e.message();
        }
        QCOMPARE(first, QString());
        std::string err;
        std::thread second([&] {
            try {
                fa.validate("F", "F", ff);
                achat.commit();
            } catch (const db::DbError& e) {
                err = (e.sqlState() + " " + e.message()).toStdString();
                achat.rollback();
            }
        });
        const bool waited = QTest::qWaitFor(
            [&] {
                return f.text("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                              "datname = current_database()") == "1";
            },
            10000);
        vente.commit();
        second.join();
        QCOMPARE(QString::fromStdString(err), QString());
        QVERIFY(waited);
        QCOMPARE(f.valide("C", "F", cf), 1);
        QCOMPARE(f.valide("F", "F", ff), 1);
        QCOMPARE(f.qte("P1"), QString("12.0000"));
        QCOMPARE(f.lots("P1"), QString("L1=6.0000 L2=6.0000"));

        // The lot edit does not wait for a line typed on the article either.
        achat.begin();
        fa.document("F", "F", {{"P1", "1", "11"}});
        vente.exec(
            "SELECT P_Lot_Modifier('P1', 'L1', '2026-05-31', 10, 0, 'L1', '2026-05-31', 10, 0, 5, 'test')");
        achat.rollback();
        QCOMPARE(f.qte("P1"), QString("11.0000"));
    }

    void createAndValidateUnderLoad_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<bool>("numeroTard"); // numbered as the last statement before commit
        QTest::newRow("Lot") << "Lot" << false;
        QTest::newRow("Prix Moyen") << "Prix Moyen" << false;
        QTest::newRow("Dernier Prix") << "Dernier Prix" << false;
        QTest::newRow("Lot, numbered last") << "Lot" << true;
        QTest::newRow("Prix Moyen, numbered last") << "Prix Moyen" << true;
        QTest::newRow("Dernier Prix, numbered last") << "Dernier Prix" << true;
    }
    void createAndValidateUnderLoad() {
        // Eight workstations, each transaction creating a sale or a purchase with lines on
        // four shared articles of three lots each and validating it, some rolled back, some
        // taking back a committed document and validating it again; the transactions are
        // run through the retry policy, so no deadlock reaches the caller.
        QFETCH(QString, methode);
        QFETCH(bool, numeroTard);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        constexpr int kShared = 4;
        constexpr int kOps = 30; // per workstation
        for (int a = 0; a < kShared; ++a) {
            const QString ref = QString("ART%1").arg(a);
            f.article(ref, "0", "10");
            for (int k = 0; k < 3; ++k)
                f.lot(ref, QString("L%1").arg(k), QString("2026-0%1-28").arg(k + 1), "40",
                      QString::number(10 + k));
        }

        struct Committed {
            QString fc;
            int num;
        };
        std::mutex m;
        QList<Committed> committed;
        QStringList unexpected;
        std::atomic<int> runs{0}, retries{0}, rolledBack{0}, takenBack{0}, givenBack{0};
        struct Annulation {};
        const auto params = db.params();
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                std::mt19937 r(7000 + w);
                db::Connection c;
                c.open(params);
                DocFixture fc(c);
                db::RetryStats stats;
                // Committed or not, nothing is left waiting to be stamped.
                auto toutPublie = [&] {
                    const QString reste =
                        c.scalar("SELECT coalesce(current_setting('korvel.ev_publier', true), '')")
                            .toString();
                    if (reste.isEmpty()) return;
                    std::lock_guard<std::mutex> g(m);
                    unexpected.append("not published: " + reste);
                };
                for (int op = 0; op < kOps; ++op) {
                    const int kind = int(r() % 10);
                    const unsigned seed = r();
                    try {
                        if (kind == 9) {
                            // Take a committed document back and validate it again.
                            Committed d;
                            {
                                std::lock_guard<std::mutex> g(m);
                                if (committed.isEmpty()) continue;
                                d = committed[int(seed % committed.size())];
                            }
                            db::runTransaction(
                                c,
                                [&] {
                                    fc.validate(d.fc, "F", d.num);
                                    fc.validate(d.fc, "F", d.num);
                                },
                                {}, &stats);
                            ++takenBack;
                            toutPublie();
                            continue;
                        }
                        const bool sale = kind < 6;
                        const bool cancel = kind == 8;
                        int num = 0;
                        db::runTransaction(
                            c,
                            [&] {
                                std::mt19937 lr(seed); // the same lines on every run
                                QList<Line> lines;
                                for (int a = 0; a < kShared; ++a) {
                                    const int k = int(lr() % 3);
                                    Line l(QString("ART%1").arg(a), QString::number(1 + lr() % 4),
                                           QString::number(10 + k), "25");
                                    if (!sale || lr() % 3 == 0) {
                                        l.nLot = QString("L%1").arg(k);
                                        l.peremp = QString("2026-0%1-28").arg(k + 1);
                                    } else {
                                        l.prixAchat = "0";
                                    }
                                    lines.append(l);
                                }
                                const QString side = sale ? "C" : "F";
                                if (numeroTard) {
                                    num = fc.provisoire(side, "F", lines);
                                    if (kind == 7) {
                                        // Numbered, then given back with its savepoint while
                                        // the others go on numbering: taken again below.
                                        c.begin();
                                        fc.validate(side, "F", num);
                                        c.rollback();
                                        ++givenBack;
                                    }
                                    num = fc.validate(side, "F", num);
                                } else {
                                    num = fc.document(side, "F", lines);
                                    fc.validate(side, "F", num);
                                }
                                if (cancel) throw Annulation{};
                            },
                            {}, &stats);
                        std::lock_guard<std::mutex> g(m);
                        committed.append({sale ? "C" : "F", num});
                    } catch (const Annulation&) {
                        ++rolledBack;
                    } catch (const db::DbError& e) {
                        std::lock_guard<std::mutex> g(m);
                        if (e.number() != 50033) // a purchase whose lot was sold since
                            unexpected.append(e.sqlState() + " " + e.message());
                    }
                    toutPublie();
                }
                runs += stats.runs;
                retries += stats.retries;
            });
        }
        for (auto& t : workers)
            t.join();
        qInfo("%lld committed, %d rolled back, %d taken back and again, %d runs, %d retries",
              qlonglong(committed.size()), rolledBack.load(), takenBack.load(), runs.load(), retries.load());

        QCOMPARE(unexpected, QStringList());
        // A validation locks its articles at once and takes nothing else that another
        // waits for before its number: none waits in a cycle, so none is run again.
        QCOMPARE(retries.load(), 0);
        QCOMPARE(f.text("SELECT count(*) FROM ev_attente"), QString("0"));
        QVERIFY(committed.size() >= kWorkers * kOps / 2);
        QVERIFY(rolledBack.load() > 0);
        QVERIFY(takenBack.load() > 0);
        if (numeroTard) QVERIFY(givenBack.load() > 0);

        // Stock = sum of lots, no lot at 0 or below, no negative stock.
        QCOMPARE(f.text("SELECT count(*) FROM Article a WHERE coalesce(a.Qte, 0) <> "
                        "coalesce((SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = a.Ref), 0)"),
                 QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Article_Lot WHERE coalesce(Qte, 0) <= 0"), QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Article WHERE Qte < 0"), QString("0"));
        // Stock = initial + accepted purchases - accepted sales.
        QCOMPARE(f.text("SELECT string_agg(a.Ref || '=' || (120 + coalesce((SELECT sum(CASE WHEN l.F_C = 'F' "
                        "THEN l.Qte ELSE -l.Qte END) FROM Operation_Lig l WHERE l.Ref = a.Ref AND l.Op = 'F' "
                        "AND l.Stocker = 1), 0))::numeric(19,4)::text, ' ' ORDER BY a.Ref) FROM Article a"),
                 f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article"));
        // Lot movements exist exactly for the accepted lines.
        QCOMPARE(
            f.text("SELECT count(*) FROM (SELECT l.F_C, l.Op, l.Num, l.Ref, sum(l.Qte) AS q FROM "
                   "Operation_Lig l WHERE l.Op = 'F' AND l.Stocker = 1 GROUP BY 1, 2, 3, 4) x FULL JOIN "
                   "(SELECT m.F_C, m.Op, m.Num, m.Ref, sum(m.Qte) AS q FROM Operation_Lig_Lot m GROUP BY "
                   "1, 2, 3, 4) y USING (F_C, Op, Num, Ref) WHERE x.q IS DISTINCT FROM y.q"),
            QString("0"));
        // Every committed document is there, and nothing else.
        QStringList keys;
        for (const Committed& d : committed)
            keys << d.fc + QString::number(d.num);
        keys.sort();
        QCOMPARE(f.text("SELECT string_agg(F_C || Num::text, ',' ORDER BY F_C || Num::text) FROM Operation "
                        "WHERE Op = 'F'"),
                 keys.join(','));
        // Num distinct and gapless per kind; Num_Annee and Num_Fact distinct and gapless per year.
        QCOMPARE(f.text("SELECT count(*) FROM (SELECT F_C, Op, count(*) AS n, count(DISTINCT Num) AS d, "
                        "max(Num) AS mx FROM Operation GROUP BY 1, 2) k WHERE n <> d OR n <> mx"),
                 QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM (SELECT extract(year FROM Date_Op) AS y, count(*) AS n, "
                        "count(DISTINCT Num_Annee) AS d, max(Num_Annee) AS mx, count(DISTINCT Num_Fact) AS "
                        "df FROM Operation WHERE F_C = 'C' AND Op = 'F' GROUP BY 1) k "
                        "WHERE n <> d OR n <> mx OR n <> df"),
                 QString("0"));
        // The information prices are those a replay of the history gives.
        const QString infos =
            "SELECT string_agg(Ref || ' ' || coalesce(Prix_Dernier::text, '-') || ' ' || "
            "coalesce(Prix_Moy_Achats::text, '-') || ' ' || coalesce(Prix_CMUP::text, '-'), "
            "', ' ORDER BY Ref) FROM Article";
        const QString suivis = f.text(infos);
        db.conn().exec("DELETE FROM Article_Prix_Info");
        db.conn().exec("SELECT P_Prix_Info(NULL)");
        QCOMPARE(suivis, f.text(infos));
    }

    void concurrentNumbers() {
        TestDb db(test::schemaTemplate());
        const auto params = db.params();
        std::mutex m;
        QList<int> numbers;
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&] {
                db::Connection c;
                c.open(params);
                for (int i = 0; i < 5; ++i) {
                    const int n = c.scalar("SELECT Insert_Operation('C', 'F', 'load')").toInt();
                    std::lock_guard<std::mutex> g(m);
                    numbers.append(n);
                }
            });
        }
        for (auto& t : workers)
            t.join();
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected;
        for (int i = 1; i <= kWorkers * 5; ++i)
            expected.append(i);
        QCOMPARE(numbers, expected);
        DocFixture f(db.conn());
        QCOMPARE(f.text("SELECT count(DISTINCT Num_Fact) FROM Operation"), QString::number(kWorkers * 5));
    }
};

QTEST_GUILESS_MAIN(TestValidationLoad)
#include "tst_validation_load.moc"
