// Grid layouts through Sauvgarde_Grid: real grids, the real schema.
#include "data/U_Layouts.h"
#include "platform/ui/GridColumn.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

// One instance of the article list: a grid "G1" over a small in-memory dataset.
struct Liste {
    db::Dataset ds;
    ui::Grid grid{nullptr, QStringLiteral("G1")};
    Liste() {
        ds.addField(QStringLiteral("Ref"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Designation"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Qte"), QMetaType::fromType<int>());
        ds.CreateDataSet();
        grid.setDataset(&ds);
        grid.addColumn(QStringLiteral("G1Ref"), QStringLiteral("Ref"));
        grid.addColumn(QStringLiteral("G1Designation"), QStringLiteral("Designation"));
        grid.addColumn(QStringLiteral("G1Qte"), QStringLiteral("Qte"));
    }
    int largeur(const QString& champ) {
        return grid.view()->horizontalHeader()->sectionSize(grid.model()->columnOf(champ));
    }
};

const QString kCle = QStringLiteral("Liste des articles");

} // namespace

class TstSvcGridStoreDb : public QObject {
    Q_OBJECT
private slots:
    void savedFromSecondInstanceRestoresOnFirst() {
        TestDb db(test::schemaTemplate());
        TSauvgardeGridStore store(db.conn());
        Liste premiere;
        const int avant = premiere.largeur("Designation");
        QVERIFY(!premiere.grid.restoreFrom(store, "F_Article", kCle, false)); // nothing stored
        QCOMPARE(premiere.largeur("Designation"), avant);
        {
            Liste seconde;
            seconde.grid.column("G1Designation")->setWidth(260);
            seconde.grid.column("G1Qte")->setVisible(false);
            seconde.grid.saveTo(store, "F_Article_1", kCle);
        }
        const db::Result r =
            db.conn().exec("SELECT Configuration, Configuration_Dorigine FROM Sauvgarde_Grid "
                           "WHERE Forme = :f",
                           {{"f", kCle}});
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), r.value(0, 1).toString());
        QVERIFY(premiere.grid.restoreFrom(store, "F_Article", kCle, false));
        QCOMPARE(premiere.largeur("Designation"), 260);
        QVERIFY(premiere.grid.view()->horizontalHeader()->isSectionHidden(
            premiere.grid.model()->columnOf("Qte")));
    }
};

KORVEL_TEST_MAIN(TstSvcGridStoreDb)
#include "tst_svc_grid_store_db.moc"
