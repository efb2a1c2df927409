#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/TestDb.h"
#include <QTableView>
#include <QTimer>

using namespace korvel;
using korvel::test::BoxWatcher;
using korvel::test::TestDb;

namespace {

// A guard trigger refuses a negative quantity, as the schema's guards refuse their cases.
void makeArticles(db::Connection& c) {
    c.execSimple("CREATE TABLE Article (Ref text PRIMARY KEY, Qte numeric(19,4) NOT NULL);"
                 "INSERT INTO Article VALUES ('A1', 1), ('A2', 2), ('A3', 3);"
                 "CREATE FUNCTION article_garde() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.Qte < 0 THEN RAISE EXCEPTION 'Quantité négative refusée' USING ERRCODE = 'ZK033', "
                 "DETAIL = '50033'; END IF; RETURN NEW; END $$;"
                 "CREATE TRIGGER article_garde BEFORE UPDATE ON Article FOR EACH ROW "
                 "EXECUTE FUNCTION article_garde();");
}

} // namespace

class TestGridRefus : public QObject {
    Q_OBJECT
private slots:
    void aRefusedPostIsShownAndTheViewStays_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("up") << int(Qt::Key_Up);
    }
    void aRefusedPostIsShownAndTheViewStays() {
        QFETCH(int, key);
        TestDb db;
        makeArticles(db.conn());
        db::Dataset ds(nullptr, &db.conn());
        ds.setObjectName("Article");
        ds.setSQL("SELECT Ref, Qte FROM Article ORDER BY Ref");
        ds.Open();
        ui::Grid grid;
        grid.setDataset(&ds);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(ds.Locate("Ref", {"A2"}));
        QCOMPARE(grid.view()->currentIndex().row(), 1);

        // A pending edit that the server will refuse, then the user moves to another row.
        ds.Edit();
        ds.FieldByName("Qte")->setValue(-5);
        BoxWatcher seen;
        grid.view()->setFocus();
        QTest::keyClick(grid.view(), Qt::Key(key));
        QTRY_COMPARE(seen.count, 1);
        QCOMPARE(seen.caption, ui::ErrorCaption);
        QCOMPARE(seen.text, QString("Quantité négative refusée"));
        QCOMPARE(ds.State(), db::DataSetState::Edit);
        QCOMPARE(ds.RecNo(), 2);
        QCOMPARE(grid.view()->currentIndex().row(), 1);
        QCOMPARE(ds.FieldByName("Ref")->AsString(), QString("A2"));
        QCOMPARE(db.conn().scalar("SELECT Qte FROM Article WHERE Ref = 'A2'").value<Decimal>().text,
                 QString("2.0000"));

        // Mended, the same move posts and the view and the dataset go together.
        ds.FieldByName("Qte")->setValue(7);
        QTest::keyClick(grid.view(), Qt::Key(key));
        const int expected = key == Qt::Key_Down ? 2 : 0;
        QCOMPARE(ds.State(), db::DataSetState::Browse);
        QCOMPARE(grid.view()->currentIndex().row(), expected);
        QCOMPARE(ds.RecNo(), expected + 1);
        QCOMPARE(db.conn().scalar("SELECT Qte FROM Article WHERE Ref = 'A2'").value<Decimal>().text,
                 QString("7.0000"));
        QTest::qWait(50); // no second refusal may be shown meanwhile
        QCOMPARE(seen.count, 1);
    }
};

KORVEL_TEST_MAIN(TestGridRefus)
#include "tst_grid_refus.moc"
