// The retry policy over a real server: a deadlock between two connections is run
// again until both transactions go through; other errors, and errors inside an
// enclosing transaction, are not.
#include "platform/db/Retry.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

// Spins until `flag` is set (or ten seconds pass).
void waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 2000 && !flag.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

class TestRetry : public QObject {
    Q_OBJECT
private slots:
    void waits_data() {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("first") << 1 << 5 << 10;
        QTest::newRow("third") << 3 << 20 << 40;
        QTest::newRow("capped") << 12 << 100 << 200;
    }
    void waits() {
        QFETCH(int, attempt);
        QFETCH(int, low);
        QFETCH(int, high);
        RetryPolicy p;
        p.firstWaitMs = 10;
        p.maxWaitMs = 200;
        QSet<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int w = retryWaitMs(p, attempt);
            QVERIFY2(w >= low && w <= high, qPrintable(QString::number(w)));
            seen.insert(w);
        }
        QVERIFY(seen.size() > 1); // jittered
    }

    void deadlockIsRunAgain() {
        TestDb db;
        db.conn().execSimple(
            "CREATE TABLE t (id int PRIMARY KEY, v int); INSERT INTO t VALUES (1, 0), (2, 0)");
        const auto params = db.params();
        std::atomic<bool> aHolds{false}, bHolds{false};
        std::atomic<int> aRuns{0}, bRuns{0};
        RetryStats sa, sb;
        QString errA, errB;
        auto worker = [&](int first, int second, std::atomic<bool>& mine, std::atomic<bool>& other,
                          std::atomic<int>& runs, RetryStats& stats, QString& err) {
            Connection c;
            c.open(params);
            try {
                runTransaction(
                    c,
                    [&] {
                        const bool firstRun = runs++ == 0;
                        c.exec("UPDATE t SET v = v + 1 WHERE id = :i", {{"i", first}});
                        if (firstRun) {
                            mine = true;
                            waitFor(other);
                        }
                        c.exec("UPDATE t SET v = v + 1 WHERE id = :i", {{"i", second}});
                    },
                    {}, &stats);
            } catch (const DbError& e) {
                err = e.sqlState();
            }
        };
        std::thread a([&] { worker(1, 2, aHolds, bHolds, aRuns, sa, errA); });
        std::thread b([&] { worker(2, 1, bHolds, aHolds, bRuns, sb, errB); });
        a.join();
        b.join();
        QCOMPARE(errA, QString());
        QCOMPARE(errB, QString());
        // One of the two was chosen as the victim and ran again (on a loaded server its
        // second run may meet the other once more); every run but the last was undone.
        QVERIFY(sa.retries + sb.retries >= 1);
        QCOMPARE(sa.runs + sb.runs, 2 + sa.retries + sb.retries);
        QCOMPARE(db.conn().scalar("SELECT string_agg(v::text, ',' ORDER BY id) FROM t").toString(),
                 QString("2,2"));
    }

    void givesUpAfterTheLastAttempt() {
        TestDb db;
        auto& c = db.conn();
        RetryPolicy p;
        p.attempts = 3;
        p.firstWaitMs = 1;
        RetryStats stats;
        int runs = 0;
        try {
            runTransaction(
                c,
                [&] {
                    ++runs;
                    c.execSimple("CREATE TEMP TABLE IF NOT EXISTS u (x int); INSERT INTO u VALUES (1)");
                    c.execSimple("DO $$ BEGIN RAISE EXCEPTION 'tour' USING ERRCODE = '40001'; END $$");
                },
                p, &stats);
            QFAIL("the serialisation failure should reach the caller after the last attempt");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QString("40001"));
        }
        QCOMPARE(runs, 3);
        QCOMPARE(stats.retries, 2);
        QCOMPARE(c.transactionDepth(), 0);
        QVERIFY(!c.inTransaction());
        // Every run was rolled back: nothing of it is left.
        QVERIFY(c.scalar("SELECT to_regclass('pg_temp.u') IS NULL").toBool());
    }

    void otherErrorsAreNotRepeated_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("refusal") << "ZK032";
        QTest::newRow("unique violation") << "23505";
        QTest::newRow("lock timeout") << "55P03";
    }
    void otherErrorsAreNotRepeated() {
        QFETCH(QString, state);
        TestDb db;
        auto& c = db.conn();
        c.exec("SELECT set_config('korvel.test_etat', :s, false)", {{"s", state}});
        int runs = 0;
        QString got;
        try {
            runTransaction(c, [&] {
                ++runs;
                c.execSimple(
                    "DO $$ BEGIN RAISE EXCEPTION 'e' USING ERRCODE = current_setting('korvel.test_etat'); "
                    "END $$");
            });
        } catch (const DbError& e) {
            got = e.sqlState();
        }
        QCOMPARE(got, state);
        QCOMPARE(runs, 1);
        QVERIFY(!c.inTransaction());
    }

    void insideAnEnclosingTransactionTheErrorGoesUp() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (id int PRIMARY KEY)");
        int inner = 0;
        RetryStats outer;
        int outerRuns = 0;
        runTransaction(
            c,
            [&] {
                ++outerRuns;
                c.exec("INSERT INTO t VALUES (:i)", {{"i", outerRuns}});
                try {
                    runTransaction(c, [&] {
                        ++inner;
                        c.execSimple("DO $$ BEGIN RAISE EXCEPTION 'tour' USING ERRCODE = '40P01'; END $$");
                    });
                } catch (const DbError& e) {
                    // The savepoint is undone; the enclosing level decides.
                    QCOMPARE(e.sqlState(), QString("40P01"));
                    if (outerRuns == 1) throw;
                }
            },
            {}, &outer);
        QCOMPARE(inner, 2);     // once per run of the enclosing transaction
        QCOMPARE(outerRuns, 2); // the whole transaction was run again
        QCOMPARE(outer.retries, 1);
        QCOMPARE(c.scalar("SELECT string_agg(id::text, ',') FROM t").toString(), QString("2"));
    }
};

QTEST_GUILESS_MAIN(TestRetry)
#include "tst_retry.moc"
