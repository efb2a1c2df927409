#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Notifier.h"
#include "platform/db/ScriptRunner.h"
#include "tests/support/TestDb.h"
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

QString backendState(Connection& watcher, int pid, const QString& like = QStringLiteral("%")) {
    return watcher
        .scalar("SELECT state FROM pg_stat_activity WHERE pid = :p AND query LIKE :q",
                {{"p", pid}, {"q", like}})
        .toString();
}
bool sleepRuns(Connection& watcher, int pid) {
    return backendState(watcher, pid, QStringLiteral("%pg_sleep%")) == QStringLiteral("active");
}
// Idle after `sql`: its answer has been sent.
bool answered(Connection& watcher, int pid, const QString& sql) {
    return backendState(watcher, pid, sql) == QStringLiteral("idle");
}
bool backendAlive(Connection& watcher, int pid) {
    return watcher.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = :p", {{"p", pid}}).toInt() > 0;
}

// A pass-through to the server, on a thread of its own, that holds what the first
// connection sends for `delayMs` once armed; other connections (the cancels) pass at once.
class DelayProxy : public QObject {
    Q_OBJECT
public:
    explicit DelayProxy(quint16 target) : m_target(target) {}
    std::atomic<int> delayMs{0};
    quint16 port() const { return m_port; }

public slots:
    void start() {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* in = m_server->nextPendingConnection();
            in->setParent(this);
            auto* out = new QTcpSocket(this);
            out->connectToHost(QHostAddress::LocalHost, m_target);
            out->waitForConnected(5000);
            const bool first = m_accepted++ == 0;
            connect(in, &QTcpSocket::readyRead, out, [this, in, out, first] {
                const QByteArray data = in->readAll();
                const int d = first ? delayMs.load() : 0;
                if (d > 0)
                    QTimer::singleShot(d, out, [out, data] { out->write(data); });
                else
                    out->write(data);
            });
            connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
            connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
        });
    }

private:
    quint16 m_target;
    quint16 m_port = 0;
    int m_accepted = 0;
    QTcpServer* m_server = nullptr;
};

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void namedParametersOnServer() {
        TestDb db;
        auto& c = db.conn();
        Result r = c.exec("SELECT :a::int + :A::int AS twice, ':a' AS lit, :b::numeric(19,4) AS n, "
                          "(SELECT string_agg(x, ',') FROM unnest(ARRAY[:b::text, 'x']) x) AS arr",
                          {{"a", 21}, {"b", "1.5"}});
        QCOMPARE(r.value(0, "twice").toInt(), 42);
        QCOMPARE(r.value(0, "lit").toString(), QString(":a"));
        QCOMPARE(r.value(0, "n").value<Decimal>().text, QString("1.5000"));
        QCOMPARE(r.value(0, "arr").toString(), QString("1.5,x"));
        c.execSimple("CREATE FUNCTION f_dbl(v int) RETURNS int LANGUAGE plpgsql AS $$ DECLARE x int; "
                     "BEGIN x := v * 2; RETURN x; END $$");
        QCOMPARE(c.scalar("SELECT f_dbl(:v)", {{"v", 4}}).toInt(), 8);
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec("SELECT :missing"));
    }

    void numericIsExact() {
        TestDb db;
        auto& c = db.conn();
        const QString big = "12345678901234567890.1234";
        QVariant v = c.scalar("SELECT :n::numeric", {{"n", QVariant::fromValue(Decimal{big})}});
        QCOMPARE(v.metaType(), QMetaType::fromType<Decimal>());
        QCOMPARE(v.value<Decimal>().text, big);
        c.execSimple("CREATE TABLE m (v numeric(19,4))");
        c.exec("INSERT INTO m VALUES (:v)", {{"v", QVariant::fromValue(Money::parse("0.1"))}});
        c.exec("UPDATE m SET v = v + :v", {{"v", QVariant::fromValue(Money::parse("0.2"))}});
        QCOMPARE(Money::fromVariant(c.scalar("SELECT v FROM m")).toString(4), QString("0.3000"));
    }

    void typesComeBackTyped() {
        TestDb db;
        auto& c = db.conn();
        QByteArray blob("\x00\x01\xff'\\", 5);
        Result r =
            c.exec("SELECT 9000000000::int8 a, 7::int2 b, true c, DATE '2026-03-01' d, "
                   "TIMESTAMP '2026-03-01 10:20:30.250' e, TIME '08:09:10' f, :blob::bytea g, NULL::int h, "
                   "'été'::text i, 2.5::float8 j",
                   {{"blob", blob}});
        QCOMPARE(r.value(0, "a").metaType().id(), int(QMetaType::LongLong));
        QCOMPARE(r.value(0, "a").toLongLong(), 9000000000LL);
        QCOMPARE(r.value(0, "b").toInt(), 7);
        QCOMPARE(r.value(0, "c").toBool(), true);
        QCOMPARE(r.value(0, "d").toDate(), QDate(2026, 3, 1));
        QCOMPARE(r.value(0, "e").toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 250)));
        QCOMPARE(r.value(0, "f").toTime(), QTime(8, 9, 10));
        QCOMPARE(r.value(0, "g").toByteArray(), blob);
        QVERIFY(r.value(0, "h").isNull());
        QCOMPARE(r.value(0, "h").metaType().id(), int(QMetaType::Int));
        QCOMPARE(r.value(0, "i").toString(), QString("été"));
        QCOMPARE(r.value(0, "j").toDouble(), 2.5);
        // Dates and times go to the server as they are.
        QCOMPARE(c.scalar("SELECT :d::date + 1", {{"d", QDate(2026, 12, 31)}}).toDate(), QDate(2027, 1, 1));
    }

    void programErrorCarriesNumberAndText() {
        TestDb db;
        auto& c = db.conn();
        const QString text = "Quantité insuffisante : l'article « É-12 » n'a que 3 en stock";
        c.execSimple("CREATE FUNCTION p_fail(m text) RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION '%', m USING ERRCODE = 'ZK033', DETAIL = '50033'; END $$");
        try {
            c.exec("SELECT p_fail(:m)", {{"m", text}});
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), 50033);
            QCOMPARE(e.message(), text);
            QCOMPARE(e.sqlState(), QString("ZK033"));
            QCOMPARE(e.detail(), QString("50033"));
            QVERIFY(!e.isConnectionLost());
        }
        try {
            c.exec("SELECT 1/0");
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), 0);
            QCOMPARE(e.sqlState(), QString("22012"));
        }
    }

    void cancelFromAnotherThread() {
        TestDb db;
        auto& c = db.conn();
        CancelHandle h = c.cancelHandle();
        const int pid = c.backendPid();
        const ConnectionParams params = db.params();
        std::thread t([h, pid, params] {
            // The cancel goes out once the sleep runs on the server, however slow the start.
            Connection watcher;
            watcher.open(params);
            for (int i = 0; i < 1000 && !sleepRuns(watcher, pid); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            h.cancel();
        });
        QElapsedTimer timer;
        timer.start();
        bool cancelled = false;
        try {
            c.exec("SELECT pg_sleep(60)");
        } catch (const DbError& e) {
            cancelled = e.isCancelled();
        }
        t.join();
        QVERIFY(cancelled);
        QVERIFY2(timer.elapsed() < 30000, "the statement ran to its end");
        // The connection stays usable, and a per-statement timeout cancels too.
        QCOMPARE(c.scalar("SELECT 1").toInt(), 1);
        try {
            c.exec("SELECT pg_sleep(10)", {}, 200);
            QFAIL("no timeout");
        } catch (const DbError& e) {
            QVERIFY(e.isCancelled());
        }
        QCOMPARE(c.scalar("SELECT 2").toInt(), 2);
    }

    void notificationArrivesAtCommit() {
        TestDb db;
        Notifier listener;
        listener.open(db.params());
        listener.listen("korvel_ev");
        QSignalSpy spy(&listener, &Notifier::notified);
        auto& w = db.conn();
        w.begin();
        w.exec("SELECT pg_notify('korvel_ev', :t)", {{"t", "Article"}});
        QTest::qWait(300); // no notice may arrive before the commit
        listener.connection()->pollNotifications();
        QCOMPARE(spy.count(), 0);
        w.commit();
        QVERIFY(spy.wait(30000));
        QCOMPARE(spy.at(0).at(0).toString(), QString("korvel_ev"));
        QCOMPARE(spy.at(0).at(1).toString(), QString("Article"));
        QVERIFY_THROWS_EXCEPTION(DbError, listener.listen("bad;channel"));
    }

    void transactionsNest() {
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (x int)");
        c.begin();
        c.exec("INSERT INTO t VALUES (1)");
        c.begin();
        c.exec("INSERT INTO t VALUES (2)");
        QCOMPARE(c.transactionDepth(), 2);
        c.rollback();
        c.begin();
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec("INSERT INTO t VALUES ('x')"));
        c.rollback(); // back to the savepoint: the outer work survives the failed statement
        c.exec("INSERT INTO t VALUES (3)");
        c.commit();
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(c.scalar("SELECT string_agg(x::text, ',' ORDER BY x) FROM t").toString(), QString("1,3"));
    }

    void statementsAfterCommit() {
        // Sent once after the outermost commit, however often asked and from whatever
        // level; dropped by a rollback; at once outside a transaction; a refused one
        // leaves the commit standing.
        TestDb db;
        auto& c = db.conn();
        c.execSimple("CREATE TABLE t (x int); CREATE TABLE apres (x int)");
        const QString apres = "INSERT INTO apres VALUES (1)";
        auto count = [&] { return c.scalar("SELECT count(*) FROM apres").toInt(); };
        c.begin();
        c.afterCommit(apres);
        c.rollback();
        QCOMPARE(count(), 0);

        c.begin();
        c.exec("INSERT INTO t VALUES (1)");
        c.afterCommit(apres);
        c.begin();
        c.afterCommit(apres);
        c.commit(); // the savepoint only
        QCOMPARE(count(), 0);
        c.commit();
        QCOMPARE(count(), 1);
        c.begin();
        c.commit();
        QCOMPARE(count(), 1);

        c.afterCommit(apres);
        QCOMPARE(count(), 2);

        c.begin();
        c.exec("INSERT INTO t VALUES (2)");
        c.afterCommit("SELECT no_such_function()");
        c.afterCommit(apres);
        c.commit();
        QCOMPARE(c.transactionDepth(), 0);
        QCOMPARE(count(), 3);
        QCOMPARE(c.scalar("SELECT string_agg(x::text, ',' ORDER BY x) FROM t").toString(), QString("1,2"));
    }

    void failingBatchIsReported() {
        TestDb db;
        auto& c = db.conn();
        QStringList batches =
            ScriptRunner::split("CREATE TABLE a0 (x int);\nGO\n"
                                "CREATE TABLE a1 (x int);\nINSERT INTO nothere VALUES (1);\n"
                                "CREATE TABLE a2 (x int);\nGO\nCREATE TABLE a3 (x int);\n");
        QCOMPARE(batches.size(), 3);
        QList<int> done;
        try {
            ScriptRunner::run(c, batches, 0, [&](int i) { done << i; });
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.sqlState(), QString("42P01"));
            QVERIFY2(e.statement().contains("nothere"), qPrintable(e.statement()));
            QVERIFY(!e.statement().contains("a1"));
        }
        QCOMPARE(done, QList<int>{0});
        QVERIFY(!c.scalar("SELECT to_regclass('a0')").isNull());
        QVERIFY(c.scalar("SELECT to_regclass('a1')").isNull()); // the failed batch left nothing
        QVERIFY(c.scalar("SELECT to_regclass('a3')").isNull());
        // Resuming after the failed batch runs the rest.
        ScriptRunner::run(c, batches, 2);
        QVERIFY(!c.scalar("SELECT to_regclass('a3')").isNull());
    }

    void lostConnectionIsClassified() {
        TestDb db;
        auto& victim = db.conn();
        Connection killer;
        killer.open(db.params());
        killer.exec("SELECT pg_terminate_backend(:p)", {{"p", victim.backendPid()}});
        QTRY_VERIFY_WITH_TIMEOUT(!backendAlive(killer, victim.backendPid()), 10000);
        try {
            victim.exec("SELECT 1");
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY2(e.isConnectionLost(), qPrintable(e.sqlState() + " " + e.message()));
        }
        try {
            Connection bad;
            auto p = db.params();
            p.password = "wrong";
            bad.open(p);
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY(!e.isConnectionLost());
        }
    }

    void asyncAndNotices() {
        TestDb db;
        auto& c = db.conn();
        QSignalSpy done(&c, &Connection::finished);
        c.execAsync("SELECT :x::int * 2", {{"x", 21}});
        QVERIFY(c.isBusy());
        // A statement asked meanwhile waits for the read; the read's result still arrives.
        QCOMPARE(c.scalar("SELECT 1").toInt(), 1);
        QVERIFY(!c.isBusy());
        QCOMPARE(done.count(), 0);
        QVERIFY(done.wait(30000));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).value<Result>().value(0, 0).toInt(), 42);
        QSignalSpy failed(&c, &Connection::failed);
        Connection watcher;
        watcher.open(db.params());
        const quint64 sleeping = c.execAsync("SELECT pg_sleep(60)");
        QTRY_VERIFY_WITH_TIMEOUT(sleepRuns(watcher, c.backendPid()), 30000);
        QVERIFY(!c.cancelAsync(sleeping + 1)); // not the one running: nothing is cancelled
        QVERIFY(c.cancelAsync(sleeping));
        QVERIFY(failed.wait(30000));
        QVERIFY(failed.at(0).at(0).value<DbError>().isCancelled());
        c.execSimple("DO $$ BEGIN RAISE NOTICE 'bonjour'; END $$");
        QCOMPARE(c.takeNotices(), QStringList{"bonjour"});
    }

    // A cancel that reaches the server before the statement does is dropped there: it is
    // sent again while the statement runs, so the statement stops all the same.
    void cancelBeforeTheStatementArrivesStillStopsIt() {
        TestDb db;
        QThread thread;
        auto* proxy = new DelayProxy(quint16(db.params().port));
        proxy->moveToThread(&thread);
        connect(&thread, &QThread::finished, proxy, &QObject::deleteLater);
        thread.start();
        const auto stop = qScopeGuard([&thread] {
            thread.quit();
            thread.wait();
        });
        QMetaObject::invokeMethod(proxy, "start", Qt::BlockingQueuedConnection);
        ConnectionParams p = db.params();
        p.port = proxy->port();
        Connection c;
        c.open(p);
        QCOMPARE(c.scalar("SELECT 1").toInt(), 1);
        proxy->delayMs = 800;
        QSignalSpy failed(&c, &Connection::asyncFailed);
        QElapsedTimer clock;
        clock.start();
        const quint64 sleeping = c.execAsync("SELECT pg_sleep(20)");
        QVERIFY(c.cancelAsync(sleeping)); // the statement is still held on its way
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 15000);
        QVERIFY(failed.at(0).at(1).value<DbError>().isCancelled());
        QVERIFY2(clock.elapsed() < 15000, "the statement ran to its end");
    }

    // A read that ended on the server before its cancel got there: the cancel must not
    // stop the statements that follow, sent at once, waiting or not.
    void lateCancelSparesTheNextStatement_data() {
        QTest::addColumn<bool>("nextIsAsync");
        QTest::newRow("exec") << false;
        QTest::newRow("execAsync") << true;
    }
    void lateCancelSparesTheNextStatement() {
        QFETCH(bool, nextIsAsync);
        TestDb db;
        auto& c = db.conn();
        Connection watcher;
        watcher.open(db.params());
        for (int round = 0; round < 5; ++round) {
            const quint64 quick = c.execAsync("SELECT 1");
            // The server has answered; the answer waits unread in the socket.
            for (int i = 0; i < 1000 && !answered(watcher, c.backendPid(), QStringLiteral("SELECT 1")); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            QVERIFY(c.cancelAsync(quick));
            QVERIFY(c.isBusy());
            const QString next = QStringLiteral("SELECT pg_sleep(0.3), %1").arg(round);
            if (!nextIsAsync) {
                QCOMPARE(c.exec(next).value(0, 1).toInt(), round);
            } else {
                QSignalSpy done(&c, &Connection::asyncFinished);
                QSignalSpy failed(&c, &Connection::asyncFailed);
                QSignalSpy idle(&c, &Connection::idle);
                QTRY_VERIFY_WITH_TIMEOUT(!c.isBusy(), 10000); // the first read's answer, then the cancel
                // The cancel's end is told on this thread after its worker is done.
                QTRY_VERIFY_WITH_TIMEOUT(idle.count() >= 1, 10000);
                const quint64 slow = c.execAsync(next);
                QTRY_VERIFY_WITH_TIMEOUT(done.count() + failed.count() >= 2, 10000);
                QCOMPARE(failed.count(), 0);
                QCOMPARE(done.last().at(0).toULongLong(), slow);
                QCOMPARE(done.last().at(1).value<Result>().value(0, 1).toInt(), round);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!c.isBusy(), 10000);
        }
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
