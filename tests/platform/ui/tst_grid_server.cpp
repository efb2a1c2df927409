// The grid's server mode against the real server and schema: a real Grid under the
// offscreen platform, driven by keys and clicks, reading the article table in pages.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::ui;
using korvel::test::TestDb;

namespace {

constexpr int kRows = 1000;
const QString kSql = QStringLiteral("SELECT Ref, Designation, Famille, Prix_01 FROM Article");

// A1 .. A1000 ("A0001"...), designations in another order than the references, three
// families; among them a text with a quote and a percent sign and its look-alikes.
void fill(db::Connection& c) {
    c.execSimple(QStringLiteral("ALTER TABLE article DISABLE TRIGGER USER"));
    c.exec(QStringLiteral(
               "INSERT INTO Article (Ref, Designation, Famille, Prix_01) "
               "SELECT 'A' || lpad(g::text, 4, '0'), 'Article ' || lpad(((g * 7919) % :n)::text, 4, '0'), "
               "'F' || (g % 3), g FROM generate_series(1, :n) g"),
           {{QStringLiteral("n"), kRows}});
    c.exec(QStringLiteral("UPDATE Article SET Designation = d FROM (VALUES ('A0777', 'Clé 10% l''atelier'), "
                          "('A0778', 'Clé 10x l''atelier'), ('A0779', 'Clé 10 l''atelier'), "
                          "('A0780', 'Clé 10%% latelier')) v(r, d) WHERE Ref = r"));
    c.execSimple(QStringLiteral("ALTER TABLE article ENABLE TRIGGER USER"));
    c.execSimple(QStringLiteral(
        "CREATE TABLE test_famille (code citext PRIMARY KEY, libelle text);"
        "INSERT INTO test_famille VALUES ('F0', 'Filtres'), ('F1', 'Freinage'), ('F2', 'Moteur')"));
}

struct Fixture {
    TestDb db{test::schemaTemplate()};
    db::Connection reader; // the grid's own: the checks below run on db.conn()
    Grid grid{nullptr, QStringLiteral("G_Article")};
    Fixture() {
        fill(db.conn());
        reader.open(db.params());
        grid.addColumn(QStringLiteral("G_ArticleRef"), QStringLiteral("Ref"), QStringLiteral("Référence"))
            ->setSummary(SummaryKind::Count);
        grid.addColumn(QStringLiteral("G_ArticleDesignation"), QStringLiteral("Designation"));
        grid.addColumn(QStringLiteral("G_ArticleFamille"), QStringLiteral("Famille"));
        grid.addColumn(QStringLiteral("G_ArticlePrix_01"), QStringLiteral("Prix_01"))
            ->setSummary(SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
        grid.setFooterVisible(true);
        grid.setFindPanelVisible(true);
        grid.resize(700, 400);
        grid.setServerQuery(&reader, kSql);
        server()->setPageSize(50);
        server()->setMaxCachedPages(4);
        grid.show();
    }
    GridServerModel* server() { return grid.serverModel(); }
    QTableView* view() { return grid.view(); }
    int col(const QString& field) { return grid.sourceColumn(field); }
    QString shown(int row, const QString& field) {
        return view()->model()->index(row, col(field)).data().toString();
    }
    QString currentRef() {
        const int row = grid.currentRow();
        return row < 0 ? QString() : server()->value(row, QStringLiteral("Ref")).toString();
    }
    bool settled() { return server()->isReady() && server()->countKnown() && !server()->isFetching(); }
    void clickRow(int row) {
        view()->scrollTo(view()->model()->index(row, col(QStringLiteral("Ref"))));
        // The view lays its rows out after the model changed: click where the row is shown.
        QTRY_VERIFY(view()->viewport()->rect().contains(
            view()->visualRect(view()->model()->index(row, col(QStringLiteral("Ref")))).center()));
        QTest::mouseClick(
            view()->viewport(), Qt::LeftButton, {},
            view()->visualRect(view()->model()->index(row, col(QStringLiteral("Ref")))).center());
    }
    void clickHeader(const QString& field) {
        QHeaderView* h = view()->horizontalHeader();
        const int logical = col(field);
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2));
    }
    QVariant sql(const QString& text, const db::Params& p = {}) { return db.conn().scalar(text, p); }
};

} // namespace

class TestGridServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerCoreMetaTypes(); }

    void firstPageThenCountAndSums() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.server()->isReady());
        QCOMPARE(f.shown(0, QStringLiteral("Ref")), QStringLiteral("A0001"));
        QCOMPARE(f.shown(1, QStringLiteral("Ref")), QStringLiteral("A0002"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), kRows);
        // The key was found from the table, and no more than the cache holds is kept.
        QCOMPARE(f.server()->keyFields(), QStringList{QStringLiteral("Ref")});
        QVERIFY(f.server()->cachedPageCount() <= 4);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticleRef")).toInt(), kRows);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::fromInt(500500));
        QCOMPARE(f.grid.footerText(QStringLiteral("G_ArticlePrix_01")), QStringLiteral("500 500.00"));
    }

    // The footer read from a text of its own: its sums and count, with the find's words,
    // come from that text (here twice the prices, to tell them apart), the rows from the
    // query's.
    void footerFromItsOwnStatement() {
        Fixture f;
        f.grid.setServerQuery(
            &f.reader, kSql, {}, QStringLiteral("Ref"),
            QStringLiteral("SELECT Ref, Designation, Famille, Prix_01 * 2 AS Prix_01 FROM Article"));
        QVERIFY(!f.server()->summariesKnown());
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled() && f.server()->summariesKnown());
        QCOMPARE(f.shown(0, QStringLiteral("Prix_01")), QStringLiteral("1.0000"));
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticleRef")).toInt(), kRows);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::fromInt(1001000));
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("atelier"));
        QTRY_VERIFY(f.settled() && f.server()->summariesKnown() &&
                    f.grid.summaryValue(QStringLiteral("G_ArticleRef")).toInt() == 4);
        QCOMPARE(f.grid.shownRowCount(), 4);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::fromInt((777 + 778 + 779 + 780) * 2));
    }

    void scrollingToTheEndReadsTheLastPage() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        f.clickRow(0);
        QCOMPARE(f.currentRef(), QStringLiteral("A0001"));
        QVERIFY(!f.server()->isRowLoaded(kRows - 1));
        QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.grid.currentRow(), kRows - 1);
        QTRY_COMPARE(f.shown(kRows - 1, QStringLiteral("Ref")), QStringLiteral("A1000"));
        QCOMPARE(f.shown(kRows - 2, QStringLiteral("Ref")), QStringLiteral("A0999"));
        // Read backwards from the end, not by skipping 950 rows.
        QVERIFY(f.server()->lastSql().contains(QStringLiteral("DESC")));
        QCOMPARE(f.server()->lastParams().last().second.toInt(), 0);
        // Back up by pages of the view: the rows in between come as the view reaches them.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(f.view(), Qt::Key_PageUp);
        QVERIFY(f.grid.currentRow() < kRows - 50);
        QTRY_VERIFY(f.server()->isRowLoaded(f.grid.currentRow()));
        const int row = f.grid.currentRow();
        QCOMPARE(f.shown(row, QStringLiteral("Ref")),
                 QStringLiteral("A%1").arg(row + 1, 4, 10, QLatin1Char('0')));
        QVERIFY(f.server()->cachedPageCount() <= 4);
    }

    void headerClickSortsOnTheServerAndKeepsTheRow() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        f.clickRow(4);
        QCOMPARE(f.currentRef(), QStringLiteral("A0005"));
        const QString des5 = f.server()->value(4, QStringLiteral("Designation")).toString();

        f.clickHeader(QStringLiteral("Designation"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.server()->sortColumn(), f.col(QStringLiteral("Designation")));
        QCOMPARE(f.shown(0, QStringLiteral("Designation")),
                 f.sql(QStringLiteral("SELECT min(Designation) FROM Article")).toString());
        // The current row is the same article, at its place in the new order.
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0005"));
        const int before = f.sql(QStringLiteral("SELECT count(*) FROM Article WHERE Designation < :d OR "
                                                "(Designation = :d AND Ref < 'A0005')"),
                                 {{QStringLiteral("d"), des5}})
                               .toInt();
        QCOMPARE(f.grid.currentRow(), before);

        f.clickHeader(QStringLiteral("Designation"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.server()->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(f.shown(0, QStringLiteral("Designation")),
                 f.sql(QStringLiteral("SELECT max(Designation) FROM Article")).toString());
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0005"));
        QCOMPARE(f.grid.currentRow(), kRows - 1 - before);
        // The last page in this order is the first in the other.
        f.view()->setFocus();
        QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(f.shown(kRows - 1, QStringLiteral("Designation")),
                     f.sql(QStringLiteral("SELECT min(Designation) FROM Article")).toString());
    }

    // The user types on while the grid still looks for the current row's place in the
    // previous words' rows (a slow server): that row stays the one looked for.
    void keptRowSurvivesWordsTypedBeforeItsPlaceIsKnown() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("atelier"));
        QTRY_VERIFY(f.settled());
        f.clickRow(0);
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0777"));
        QSignalSpy pages(f.server(), &GridServerModel::pageLoaded);
        f.grid.findEdit()->clear();
        // The first page is in; the row's place (read after it) is not yet.
        QVERIFY(pages.wait());
        QCOMPARE(pages.first().at(0).toInt(), 0);
        QCOMPARE(f.currentRef(), QString());
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("10% l'ATELIER"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), 1);
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0777"));

        // Found again far down the widened list, and words typed before its page is read.
        QSignalSpy found(f.server(), &GridServerModel::keptRowFound);
        f.grid.findEdit()->clear();
        QVERIFY(found.wait());
        QCOMPARE(found.first().at(0).toInt(), 776);
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("10% l'ATELIER"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), 1);
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0777"));
    }

    void findBoxNarrowsWithBoundWords() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("atelier"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), 4);
        f.clickRow(0);
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0777"));

        // A quote and a percent sign are the user's text, not SQL nor a wildcard.
        f.grid.findEdit()->clear();
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), kRows);
        QTest::keyClicks(f.grid.findEdit(), QStringLiteral("10% l'ATELIER"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), 1);
        QCOMPARE(f.shown(0, QStringLiteral("Ref")), QStringLiteral("A0777"));
        QCOMPARE(f.currentRef(), QStringLiteral("A0777"));
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(), Money::fromInt(777));
        QVERIFY(!f.server()->lastSql().contains(QStringLiteral("ATELIER"), Qt::CaseInsensitive));
        QVERIFY(!f.server()->lastSql().contains(QLatin1Char('\'')));
        bool bound = false;
        for (const auto& [name, value] : f.server()->lastParams())
            if (value.toString() == QStringLiteral("%l'ATELIER%")) bound = true;
        QVERIFY(bound);

        // Backspacing widens again, and the row stays the current one.
        QTest::keyClick(f.grid.findEdit(), Qt::Key_Home);
        QTest::keyClick(f.grid.findEdit(), Qt::Key_Delete);
        QTest::keyClick(f.grid.findEdit(), Qt::Key_Delete);
        QTest::keyClick(f.grid.findEdit(), Qt::Key_Delete);
        QCOMPARE(f.grid.findEdit()->text(), QStringLiteral(" l'ATELIER"));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), 3);
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0777"));
        QTest::keyClick(f.grid.findEdit(), Qt::Key_Escape);
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), kRows);
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0777"));
        QCOMPARE(f.grid.currentRow(), 776);
    }

    void rowsSelectedWithTheMouse() {
        Fixture f;
        f.grid.setMultiSelect(true);
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        f.clickRow(2);
        QTest::mouseClick(
            f.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
            f.view()->visualRect(f.view()->model()->index(5, f.col(QStringLiteral("Ref")))).center());
        QTest::mouseClick(
            f.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
            f.view()->visualRect(f.view()->model()->index(4, f.col(QStringLiteral("Ref")))).center());
        QCOMPARE(f.grid.selectedRows(), QList<int>({2, 3, 5}));
        QStringList refs;
        for (int row : f.grid.selectedRows())
            refs << f.server()->value(row, QStringLiteral("Ref")).toString();
        QCOMPARE(refs,
                 QStringList({QStringLiteral("A0003"), QStringLiteral("A0004"), QStringLiteral("A0006")}));
        QCOMPARE(f.currentRef(), QStringLiteral("A0005"));
    }

    // Another workstation adds articles: a refresh shows them and keeps the row.
    void refreshAfterAnotherWorkstationWrites() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        f.clickRow(10);
        QCOMPARE(f.currentRef(), QStringLiteral("A0011"));
        db::Connection other;
        other.open(f.db.params());
        other.exec(
            QStringLiteral("INSERT INTO Article (Ref, Designation, Prix_01) VALUES ('A0000', 'Nouveau', 1), "
                           "('A0005b', 'Nouveau', 2)"));
        f.server()->refresh();
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.grid.shownRowCount(), kRows + 2);
        QCOMPARE(f.shown(0, QStringLiteral("Ref")), QStringLiteral("A0000"));
        QTRY_COMPARE(f.currentRef(), QStringLiteral("A0011"));
        QCOMPARE(f.grid.currentRow(), 12);
        QCOMPARE(f.grid.summaryValue(QStringLiteral("G_ArticlePrix_01")).value<Money>(),
                 Money::fromInt(500503));
    }

    void lookupFollowsItsRefreshedDataset() {
        Fixture f;
        // The list is read on a connection of its own: the grid's is busy reading.
        db::Connection listConn;
        listConn.open(f.db.params());
        db::Dataset familles(nullptr, &listConn);
        familles.setSQL(QStringLiteral("SELECT code, libelle FROM test_famille"));
        familles.Open();
        f.grid.column(QStringLiteral("G_ArticleFamille"))
            ->setLookup(&familles, QStringLiteral("code"), QStringLiteral("libelle"));
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QTRY_VERIFY(f.settled());
        QCOMPARE(f.shown(0, QStringLiteral("Famille")), QStringLiteral("Freinage")); // A0001: F1
        QCOMPARE(f.shown(2, QStringLiteral("Famille")), QStringLiteral("Filtres"));  // A0003: F0
        listConn.exec(QStringLiteral("UPDATE test_famille SET libelle = 'Freins' WHERE code = 'f1'"));
        QCOMPARE(f.shown(0, QStringLiteral("Famille")), QStringLiteral("Freinage"));
        familles.Refresh();
        QCOMPARE(f.shown(0, QStringLiteral("Famille")), QStringLiteral("Freins"));
        QCOMPARE(f.shown(3, QStringLiteral("Famille")), QStringLiteral("Freins"));
        QCOMPARE(f.shown(2, QStringLiteral("Famille")), QStringLiteral("Filtres"));
    }
};

QTEST_MAIN(TestGridServer)
#include "tst_grid_server.moc"
