// The background job on the real server: its own connection on its own thread, progress
// on the UI thread, a cancel that reaches a running statement, errors, the wait at exit.
#include "platform/db/DbError.h"
#include "platform/ui/BackgroundJob.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TestDb.h"
#include "tests/support/UiStall.h"
#include <QElapsedTimer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using korvel::test::TestDb;

class TestBackgroundJob : public QObject {
    Q_OBJECT
private slots:
    void runsOnItsOwnConnectionAndReportsProgress() {
        TestDb db;
        const int pidTest = db.conn().scalar("SELECT pg_backend_pid()").toInt();
        QThread* ui = QThread::currentThread();
        std::atomic<int> pidJob{0};
        std::atomic<bool> offUi{false};
        ui::BackgroundJob job(db.params(), [&](ui::JobContext& ctx) {
            offUi = QThread::currentThread() != ui;
            pidJob = ctx.connection().scalar("SELECT pg_backend_pid()").toInt();
            for (int i = 1; i <= 5; ++i) {
                ctx.connection().exec("SELECT pg_sleep(0.02)");
                ctx.progress(i, 5, QStringLiteral("Étape %1").arg(i));
            }
        });
        QSignalSpy done(&job, &ui::BackgroundJob::finished);
        QList<int> seen;
        QString lastText;
        connect(&job, &ui::BackgroundJob::progress, this, [&](int d, int t, const QString& x) {
            QCOMPARE(QThread::currentThread(), ui);
            QCOMPARE(t, 5);
            seen << d;
            lastText = x;
        });
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
        QCOMPARE(done.at(0).at(0).toBool(), true);
        QVERIFY(offUi.load());
        QVERIFY(pidJob.load() != 0 && pidJob.load() != pidTest);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 5);
        QCOMPARE(lastText, QStringLiteral("Étape 5"));
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(!job.isRunning());
    }

    // The UI thread keeps turning while the job waits on the server, and a cancel
    // ends the running statement on the server at once.
    void cancelReachesTheRunningStatement() {
        TestDb db;
        ui::BackgroundJob job(db.params(),
                              [](ui::JobContext& ctx) { ctx.connection().exec("SELECT pg_sleep(60)"); });
        QSignalSpy done(&job, &ui::BackgroundJob::finished);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            db.conn()
                    .scalar("SELECT count(*) FROM pg_stat_activity WHERE query = 'SELECT "
                            "pg_sleep(60)' AND state = 'active'")
                    .toInt() == 1,
            10000);
        QTRY_VERIFY(ticks >= 5);
        QElapsedTimer t;
        t.start();
        job.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QCOMPARE(done.at(0).at(1).toString(), QString()); // a cancel is not an error
    }

    void errorsComeBackWithTheirText_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("server refusal")
            << QStringLiteral(
                   "DO $$ BEGIN RAISE EXCEPTION 'Stock insuffisant' USING ERRCODE = 'ZK033'; END $$")
            << QStringLiteral("Stock insuffisant");
        QTest::newRow("plain throw") << QString() << QStringLiteral("rien à envoyer");
    }
    void errorsComeBackWithTheirText() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        TestDb db;
        ui::BackgroundJob job(db.params(), [sql](ui::JobContext& ctx) {
            if (sql.isEmpty()) throw std::runtime_error("rien à envoyer");
            ctx.connection().execSimple(sql);
        });
        QSignalSpy done(&job, &ui::BackgroundJob::finished);
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QCOMPARE(done.at(0).at(1).toString(), message);
    }

    void withoutParamsThereIsNoConnection() {
        bool had = true;
        ui::BackgroundJob job(std::nullopt, [&had](ui::JobContext& ctx) { had = ctx.hasConnection(); });
        QSignalSpy done(&job, &ui::BackgroundJob::finished);
        job.start();
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(done.at(0).at(0).toBool());
        QVERIFY(!had);
    }

    // The worker's own end (its thread storage freed) takes 300 ms after the work returned:
    // `finished` comes once it is over, and the UI thread keeps turning meanwhile.
    void finishedWaitsForTheThreadWithoutBlockingTheUi() {
        struct Lent {
            std::atomic<bool>* fini;
            ~Lent() {
                QThread::msleep(300); // a slow end of thread, not a wait for something
                *fini = true;
            }
        };
        static QThreadStorage<Lent*> stockage;
        std::atomic<bool> finDuFil{false};
        ui::BackgroundJob job(std::nullopt,
                              [&finDuFil](ui::JobContext&) { stockage.setLocalData(new Lent{&finDuFil}); });
        bool finiAvant = false;
        connect(&job, &ui::BackgroundJob::finished, this, [&] { finiAvant = finDuFil.load(); });
        QSignalSpy done(&job, &ui::BackgroundJob::finished);
        test::UiStall mesure;
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
        QVERIFY2(mesure.worst < 150, qPrintable(QString::number(mesure.worst)));
        QVERIFY(finiAvant);
        QVERIFY(!job.isRunning());
        QVERIFY(job.wait(0));
    }

    // At exit every job still running is cancelled and waited for.
    void exitWaitsForEveryJob() {
        std::atomic<int> finis{0}, demarres{0};
        std::vector<std::unique_ptr<ui::BackgroundJob>> jobs;
        for (int i = 0; i < 3; ++i) {
            jobs.push_back(std::make_unique<ui::BackgroundJob>(std::nullopt, [&](ui::JobContext& ctx) {
                ++demarres;
                while (ctx.pause(20)) {
                }
                ++finis;
            }));
            jobs.back()->start();
        }
        QTRY_COMPARE(demarres.load(), 3);
        QCOMPARE(ui::BackgroundJob::runningCount(), 3);
        ui::BackgroundJob::cancelAndWaitAll();
        QCOMPARE(finis.load(), 3);
        QCOMPARE(ui::BackgroundJob::runningCount(), 0);
        for (auto& j : jobs)
            QVERIFY(j->isCancelled());
    }
};

KORVEL_TEST_MAIN(TestBackgroundJob)
#include "tst_background_job.moc"
