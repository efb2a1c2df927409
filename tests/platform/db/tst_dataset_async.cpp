#include "platform/db/Dataset.h"
#include "tests/support/TestDb.h"
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::db;
using korvel::test::TestDb;

namespace {

void makeArticles(Connection& c) {
    c.execSimple(
        "CREATE TABLE Article (Ref text PRIMARY KEY, Famille int);"
        "INSERT INTO Article VALUES ('A1', 1), ('A2', 1), ('B1', 2), ('C1', 3), ('C2', 3), ('C3', 3);");
}

// Each request sleeps on the server for :s seconds before its rows come.
const char* kSql = "SELECT Ref, Famille FROM Article, pg_sleep(:s) WHERE Famille = :f ORDER BY Ref";

void ask(Dataset& ds, int famille, double seconds) {
    ds.ParamByName("f").setValue(famille);
    ds.ParamByName("s").setValue(seconds);
    ds.OpenAsync();
}

QStringList refs(Dataset& ds) {
    QStringList out;
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << ds.valueAt(r, ds.FieldByName("Ref")->index()).toString();
    return out;
}

// The UI thread's heartbeat: the longest pause between two ticks.
class Heartbeat : public QObject {
public:
    Heartbeat() {
        m_clock.start();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            longestGap = std::max(longestGap, now - m_last);
            m_last = now;
            ++ticks;
        });
        m_timer.start();
    }
    qint64 longestGap = 0;
    int ticks = 0;

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    QTimer m_timer;
};

// When did the backend start what it is running now (empty when it is idle).
QDateTime runningSince(Connection& watcher, int pid) {
    return watcher
        .scalar("SELECT query_start FROM pg_stat_activity WHERE pid = :p AND state = 'active' "
                "AND query LIKE '%pg_sleep%'",
                {{"p", pid}})
        .toDateTime();
}

} // namespace

class TestDatasetAsync : public QObject {
    Q_OBJECT
private slots:
    void theLatestRequestWinsAndTheOthersAreCancelledOnTheServer() {
        TestDb db;
        auto& c = db.conn();
        makeArticles(c);
        Connection watcher;
        watcher.open(db.params());
        Dataset ds(nullptr, &c);
        ds.setObjectName("Article");
        ds.setSQL(kSql);
        QSignalSpy opened(&ds, &Dataset::opened);
        QSignalSpy failed(&ds, &Dataset::openFailed);
        Heartbeat beat;
        QElapsedTimer clock;
        clock.start();

        ask(ds, 1, 30);
        QVERIFY(ds.isExecuting());
        QTRY_VERIFY(runningSince(watcher, c.backendPid()).isValid());
        const QDateTime first = runningSince(watcher, c.backendPid());
        ask(ds, 2, 30); // the first is running on the server: cancelled there
        QTRY_COMPARE(ds.cancelledOnServer(), 1);
        QTRY_VERIFY(runningSince(watcher, c.backendPid()).isValid());
        QVERIFY(runningSince(watcher, c.backendPid()) > first); // the second one, now
        ask(ds, 3, 0.3);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 15000);

        QCOMPARE(ds.cancelledOnServer(), 2);
        QCOMPARE(ds.supersededOpens(), 2);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(refs(ds), QStringList({"C1", "C2", "C3"}));
        QVERIFY(!ds.isExecuting());
        QVERIFY(!ds.isFetching());
        QVERIFY2(clock.elapsed() < 15000, "the superseded sleeps were not cut short");
        QVERIFY(!runningSince(watcher, c.backendPid()).isValid());
        // The UI thread went on while the server worked.
        QVERIFY(beat.ticks > 20);
        QVERIFY2(beat.longestGap < 2000, qPrintable(QString::number(beat.longestGap)));
        QTest::qWait(200); // no late rows from a superseded request may arrive meanwhile
        QCOMPARE(opened.count(), 1);
        QCOMPARE(refs(ds), QStringList({"C1", "C2", "C3"}));
    }

    void threeInARowOnlyTheLastReachesTheDataset() {
        TestDb db;
        auto& c = db.conn();
        makeArticles(c);
        Dataset ds(nullptr, &c);
        ds.setSQL(kSql);
        QSignalSpy opened(&ds, &Dataset::opened);
        Heartbeat beat;
        QElapsedTimer clock;
        clock.start();
        ask(ds, 1, 30);
        ask(ds, 2, 30); // never sent: the third replaces it before the connection is free
        ask(ds, 3, 0);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 15000);
        QVERIFY(clock.elapsed() < 15000);
        QCOMPARE(refs(ds), QStringList({"C1", "C2", "C3"}));
        QCOMPARE(ds.supersededOpens(), 2);
        QCOMPARE(ds.cancelledOnServer(), 1);
        QVERIFY2(beat.longestGap < 2000, qPrintable(QString::number(beat.longestGap)));
        // Reopened with other terms, the fields stay the same objects.
        Field* ref = ds.FieldByName("Ref");
        ask(ds, 2, 0);
        QTRY_COMPARE(opened.count(), 2);
        QCOMPARE(ds.FieldByName("Ref"), ref);
        QCOMPARE(refs(ds), QStringList({"B1"}));
    }

    // A read of the waiting kind, or a close, after an open under way: the open's rows,
    // read before another workstation's change, never come back over the newer ones.
    void aWaitingReadSupersedesTheOpenUnderWay_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("closed, then opened") << "Open" << QStringList{"A2"};
        QTest::newRow("read again") << "Refresh" << QStringList{"A2"};
        QTest::newRow("closed") << "Close" << QStringList{};
    }
    void aWaitingReadSupersedesTheOpenUnderWay() {
        QFETCH(QString, how);
        QFETCH(QStringList, after);
        TestDb db;
        auto& c = db.conn();
        makeArticles(c);
        Connection watcher;
        watcher.open(db.params());
        Dataset ds(nullptr, &c);
        ds.setSQL(kSql);
        if (how == QLatin1String("Refresh")) {
            ds.ParamByName("f").setValue(1);
            ds.ParamByName("s").setValue(0);
            ds.Open();
            QCOMPARE(refs(ds), (QStringList{"A1", "A2"}));
        }
        QSignalSpy opened(&ds, &Dataset::opened);
        ask(ds, 1, 1);
        QTRY_VERIFY(runningSince(watcher, c.backendPid()).isValid());
        watcher.execSimple("UPDATE Article SET Famille = 9 WHERE Ref = 'A1'");
        if (how == QLatin1String("Open")) {
            ds.Close();
            ds.Open();
        } else if (how == QLatin1String("Refresh")) {
            ds.Refresh();
        } else {
            ds.Close();
        }
        // The open's result, handed over from the event loop, is dropped when it comes.
        QTRY_COMPARE(ds.supersededOpens(), 1);
        QTRY_VERIFY(!c.isBusy());
        QCOMPARE(refs(ds), after);
        QCOMPARE(ds.Active(), how != QLatin1String("Close"));
        QCOMPARE(opened.count(), 0); // the rows were taken by the waiting read
    }

    void aRefusalArrivesAndCancelOpenDropsTheRequest() {
        TestDb db;
        auto& c = db.conn();
        makeArticles(c);
        Dataset ds(nullptr, &c);
        ds.setSQL("SELECT Ref FROM Article WHERE Famille = :f::int");
        QSignalSpy opened(&ds, &Dataset::opened);
        QSignalSpy failed(&ds, &Dataset::openFailed);
        ds.ParamByName("f").setValue("pas un nombre");
        ds.OpenAsync();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).value<DbError>().sqlState(), QString("22P02"));
        QVERIFY(!ds.isExecuting());

        ds.setSQL(kSql);
        ask(ds, 1, 30);
        QTRY_VERIFY(c.isBusy());
        ds.CancelOpen();
        QVERIFY(!ds.isExecuting());
        QTRY_VERIFY_WITH_TIMEOUT(!c.isBusy(), 10000);
        QCOMPARE(ds.cancelledOnServer(), 1);
        QCOMPARE(opened.count(), 0);
        QVERIFY(!ds.Active());
        QCOMPARE(c.scalar("SELECT count(*) FROM Article").toInt(), 6); // the connection serves again
    }

    // A detail the user waits for: the master's move leaves the screen free, the former
    // master's rows go at once, and of quick moves only the last master's rows arrive.
    void asyncDetailFollowsItsMasterWithoutWaiting() {
        TestDb db;
        auto& c = db.conn();
        makeArticles(c);
        Dataset familles(nullptr, &c), articles(nullptr, &c);
        familles.setSQL("SELECT DISTINCT Famille AS f FROM Article ORDER BY 1");
        articles.setSQL("SELECT Ref, Famille FROM Article, pg_sleep(0.3) WHERE Famille = :f ORDER BY Ref");
        articles.setMaster(&familles, "f");
        articles.setDetailAsync(true);
        QSignalSpy opened(&articles, &Dataset::opened);
        familles.Open();
        QVERIFY(!articles.Active() && articles.isExecuting());
        QTRY_COMPARE(refs(articles), (QStringList{"A1", "A2"}));
        opened.clear();
        Heartbeat beat;
        familles.Next();
        familles.Next();
        QVERIFY(!articles.Active());
        QTRY_COMPARE(refs(articles), (QStringList{"C1", "C2", "C3"}));
        QVERIFY2(beat.longestGap < 250, qPrintable(QString::number(beat.longestGap)));
        QTRY_VERIFY(!c.isBusy());
        QCOMPARE(opened.count(), 1);
        familles.Close();
        QVERIFY(!articles.Active() && !articles.isExecuting());
    }
};

QTEST_GUILESS_MAIN(TestDatasetAsync)
#include "tst_dataset_async.moc"
