#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <stdexcept>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

QString rowsOf(Connection& c) {
    return c.scalar("SELECT coalesce(string_agg(x::text, ',' ORDER BY x), '') FROM t").toString();
}

} // namespace

class TestTransaction : public QObject {
    Q_OBJECT
private slots:
    void leftWithoutCommitRollsBack() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (x int)");
        Connection other;
        other.open(db.params());
        {
            Transaction tx(c);
            c.exec("INSERT INTO t VALUES (1)");
            QVERIFY(c.inTransaction());
            QCOMPARE(rowsOf(c), QString("1"));
            QCOMPARE(rowsOf(other), QString()); // not committed: the other workstation sees nothing
        }
        QCOMPARE(c.transactionDepth(), 0);
        QVERIFY(!c.inTransaction());
        QCOMPARE(rowsOf(c), QString());
        QCOMPARE(rowsOf(other), QString());
    }

    void anEscapingErrorRollsBackAndCommitKeeps() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (x int)");
        auto write = [&](int v, bool fail) {
            Transaction tx(c);
            c.exec("INSERT INTO t VALUES (:v)", {{"v", v}});
            if (fail) throw std::runtime_error("refus");
            tx.commit();
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, write(1, true));
        write(2, false);
        QVERIFY_THROWS_EXCEPTION(DbError, [&] {
            Transaction tx(c);
            c.exec("INSERT INTO t VALUES (3)");
            c.exec("INSERT INTO t VALUES ('pas un nombre')"); // the server refuses: the whole guard goes
            tx.commit();
        }());
        QCOMPARE(c.transactionDepth(), 0);
        Connection other;
        other.open(db.params());
        QCOMPARE(rowsOf(other), QString("2"));
    }

    void guardsNestAsSavepoints() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (x int)");
        {
            Transaction outer(c);
            c.exec("INSERT INTO t VALUES (1)");
            {
                Transaction inner(c);
                QCOMPARE(c.transactionDepth(), 2);
                c.exec("INSERT INTO t VALUES (2)");
                QVERIFY_THROWS_EXCEPTION(DbError, c.exec("INSERT INTO t VALUES ('x')"));
            } // back to the savepoint: the outer work survives the failed statement
            QCOMPARE(c.transactionDepth(), 1);
            {
                Transaction inner(c);
                c.exec("INSERT INTO t VALUES (3)");
                inner.commit();
            }
            outer.commit();
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        Connection other;
        other.open(db.params());
        QCOMPARE(rowsOf(other), QString("1,3"));
    }

    void aLostConnectionLeavesNothingToRollBack() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (x int)");
        Connection killer;
        killer.open(db.params());
        Transaction tx(c);
        c.exec("INSERT INTO t VALUES (1)");
        killer.exec("SELECT pg_terminate_backend(:p)", {{"p", c.backendPid()}});
        QTRY_COMPARE_WITH_TIMEOUT(
            killer.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = :p", {{"p", c.backendPid()}})
                .toInt(),
            0, 10000);
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec("INSERT INTO t VALUES (2)"));
        QCOMPARE(c.transactionDepth(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit()); // never a silent success
        QVERIFY(!tx.isActive());
        QCOMPARE(rowsOf(killer), QString());
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
