// The editor's article search against the real server, without its window: a newer
// search cancels the running one on the server and its rows never reach the list;
// transient refusals are tried again and the third one in a row is reported; a
// scanned barcode adds an article only when it names exactly one.
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace korvel;
using korvel::documents::TOperationRecherche;

namespace {

const QString kBase = QStringLiteral("SELECT A.Ref, A.Designation, A.Qte, A.Code_Barre FROM Article AS A");

void article(db::Connection& c, const QString& ref, const QString& des, int qte, const QString& cb) {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Code_Barre) VALUES (:r, :d, :q, :cb)",
           {{"r", ref}, {"d", des}, {"q", qte}, {"cb", cb}});
}

QStringList refs(db::Dataset& ds) {
    QStringList l;
    const int i = ds.FieldByName("Ref")->index();
    for (int r = 0; r < ds.RecordCount(); ++r)
        l << ds.valueAt(r, i).toString();
    l.sort();
    return l;
}

} // namespace

class TestOperationRecherche : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<db::Dataset> m_article;
    std::unique_ptr<TOperationRecherche> m_r;

private slots:
    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        article(c, "V1", "VIS 6MM", 10, "111");
        article(c, "V2", "VIS 8MM", 0, "Ab222");
        article(c, "B1", "BOULON 8MM", 5, "333");
        // One code on two articles, as a database of an older release may hold them.
        c.exec("DROP INDEX IF EXISTS ux_article_code_barre");
        article(c, "R1", "RONDELLE A", 3, "444");
        article(c, "R2", "RONDELLE B", 3, "444");
        m_conn = std::make_unique<db::Connection>();
        m_conn->open(m_db->params());
        m_article = std::make_unique<db::Dataset>(nullptr, m_conn.get());
        m_article->setObjectName("Article");
        m_r = std::make_unique<TOperationRecherche>(m_article.get());
        m_r->setBaseSQL(kBase);
    }
    void cleanup() {
        m_r.reset();
        m_article.reset();
        m_conn.reset();
        m_db.reset();
    }

    void searchListsWhatWasTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("zeroStock");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("word, stocked only") << "vis" << false << QStringList{"V1"};
        QTest::newRow("word, zero stock too") << "vis" << true << QStringList{"V1", "V2"};
        QTest::newRow("two words") << "vis 8" << true << QStringList{"V2"};
        QTest::newRow("nothing typed") << "" << false << QStringList{"B1", "R1", "R2", "V1"};
    }
    void searchListsWhatWasTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, zeroStock);
        QFETCH(QStringList, found);
        QSignalSpy done(m_r.get(), &TOperationRecherche::searchFinished);
        const qint64 seq = m_r->RunArticleSearch(typed, 50, zeroStock);
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).toLongLong(), seq);
        QCOMPARE(refs(*m_article), found);
    }

    // Typing while a search runs: the running one is cancelled on the server, its
    // rows never reach the list, and the event loop never waits.
    void newerSearchCancelsTheRunningOne() {
        // The search of "vis" sleeps five seconds on the server; any other answers at once.
        m_r->setBaseSQL(kBase +
                        " CROSS JOIN (SELECT pg_sleep(CASE WHEN :s1p = 'vis%' THEN 5 ELSE 0 END)) AS pause");
        QStringList seen;
        connect(m_article.get(), &db::Dataset::opened, this, [&] { seen << refs(*m_article).join(','); });
        QSignalSpy done(m_r.get(), &TOperationRecherche::searchFinished);
        const qint64 first = m_r->RunArticleSearch("vis", 50, true);
        QVERIFY(m_r->searching());
        // The screen goes on while the server works.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, 10000);
        QVERIFY(m_article->isExecuting());
        QElapsedTimer t;
        t.start();
        const qint64 second = m_r->RunArticleSearch("boulon", 50, true);
        QVERIFY(second > first);
        QTRY_COMPARE(done.count(), 1);
        // Well before the first one's five seconds: it was cancelled, not waited for.
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(done.first().at(0).toLongLong(), second);
        QCOMPARE(seen, QStringList{"B1"});
        QTRY_COMPARE(m_article->cancelledOnServer(), 1);
        QCOMPARE(m_conn->scalar("SELECT 1").toInt(), 1); // the connection is free again
    }

    void transientErrorsAreTriedAgain_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("retries");
        QTest::newRow("one serialisation failure") << 1 << "40001" << true << 1;
        QTest::newRow("two deadlocks") << 2 << "40P01" << true << 2;
        QTest::newRow("three in a row") << 3 << "40001" << false << 2;
        QTest::newRow("not transient") << 1 << "22012" << false << 0;
    }
    void transientErrorsAreTriedAgain() {
        QFETCH(int, failures);
        QFETCH(QString, state);
        QFETCH(bool, found);
        QFETCH(int, retries);
        db::Connection& c = m_db->conn();
        // Refuses its first `failures` calls with `state`; a sequence counts the calls
        // across the refused statements.
        c.exec("CREATE SEQUENCE essais");
        c.execSimple(QString("CREATE FUNCTION f_instable() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                             "IF nextval('essais') <= %1 THEN RAISE EXCEPTION 'refus passager' USING "
                             "ERRCODE = '%2'; END IF; RETURN 1; END $$")
                         .arg(failures)
                         .arg(state));
        m_r->setBaseSQL(kBase + " CROSS JOIN (SELECT f_instable() AS ok) AS x");
        QSignalSpy done(m_r.get(), &TOperationRecherche::searchFinished);
        QSignalSpy failed(m_r.get(), &TOperationRecherche::searchFailed);
        m_r->RunArticleSearch("vis", 50, false);
        QTRY_COMPARE(done.count() + failed.count(), 1);
        QCOMPARE(done.count() == 1, found);
        QCOMPARE(m_r->retries(), retries);
        if (!found) {
            const auto e = failed.first().at(1).value<db::DbError>();
            QCOMPARE(e.sqlState(), state);
            QCOMPARE(e.message(), QString("refus passager"));
        } else {
            QCOMPARE(refs(*m_article), QStringList{"V1"});
        }
    }

    void barcodeAddsOnlyASingleMatch_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("matched");
        QTest::newRow("one article") << "333" << 1 << true;
        QTest::newRow("blanks around") << "  111 " << 1 << true;
        QTest::newRow("letter case") << "aB222" << 1 << true;
        QTest::newRow("two articles") << "444" << 2 << false;
        QTest::newRow("none") << "999" << 0 << false;
    }
    void barcodeAddsOnlyASingleMatch() {
        QFETCH(QString, code);
        QFETCH(int, rows);
        QFETCH(bool, matched);
        QSignalSpy hit(m_r.get(), &TOperationRecherche::barcodeMatched);
        QSignalSpy miss(m_r.get(), &TOperationRecherche::barcodeMissed);
        QVERIFY(m_r->SearchByBarcode(code) > 0);
        QTRY_COMPARE(hit.count() + miss.count(), 1);
        QCOMPARE(hit.count() == 1, matched);
        QCOMPARE(m_article->RecordCount(), rows);
        if (!matched) QCOMPARE(miss.first().at(1).toInt(), rows);
        // An empty scan finds nothing and asks nothing.
        QCOMPARE(m_r->SearchByBarcode("   "), qint64(0));
    }

    void transientErrorTexts_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("transient");
        QTest::newRow("-326") << "[ODBC] error -326 occurred"
                              << "" << true;
        QTest::newRow("function sequence") << "Function sequence error"
                                           << "" << true;
        QTest::newRow("previous action") << "previous action is in progress"
                                         << "" << true;
        QTest::newRow("lock not granted") << "verrou"
                                          << "55P03" << true;
        QTest::newRow("division by zero") << "division par zéro"
                                          << "22012" << false;
        QTest::newRow("refusal of the program") << "Quantité"
                                                << "ZK033" << false;
    }
    void transientErrorTexts() {
        QFETCH(QString, message);
        QFETCH(QString, state);
        QFETCH(bool, transient);
        QCOMPARE(TOperationRecherche::IsTransientDriverError(db::DbError(message, state)), transient);
    }
};

KORVEL_TEST_MAIN(TestOperationRecherche)
#include "tst_operation_recherche.moc"
