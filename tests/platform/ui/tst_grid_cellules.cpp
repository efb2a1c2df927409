// How a grid shows the cells of a real query: stored decimals with the decimals in
// force, 0/1 flags as check boxes that a click ticks, captions put into Arabic wide
// enough to read.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Translate.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TestDb.h"
#include <QHeaderView>
#include <QTableView>

using namespace korvel;
using korvel::test::TestDb;

namespace {

void makeLines(db::Connection& c) {
    c.execSimple(
        "CREATE TABLE Ligne (Ref text PRIMARY KEY, Qte numeric(19,4), Prix numeric(19,4), Num int, "
        "Valide int, Livre int, Bloque int, Prix_Fixe int, Verifier int, Date_Op timestamp, Peremp date);"
        "INSERT INTO Ligne VALUES ('A1', 12.5, 1234.125, 3, 1, 0, 0, 1, NULL, '2026-12-17 01:07', "
        "'2027-01-31'), ('A2', 2, 0.5, 4, 0, 1, 1, 0, 1, NULL, NULL);");
}

struct Ecran {
    TestDb db;
    db::Dataset ds{nullptr, &db.conn()};
    ui::Grid grid;
    Ecran() {
        makeLines(db.conn());
        ds.setObjectName("Ligne");
        ds.setSQL("SELECT Ref, Qte, Prix, Num, Valide, Livre, Bloque, Prix_Fixe, Verifier, Date_Op, Peremp "
                  "FROM Ligne "
                  "ORDER BY Ref");
        ds.Open();
        for (const char* f : {"Ref", "Qte", "Prix", "Num", "Valide", "Livre", "Bloque", "Prix_Fixe",
                              "Verifier", "Date_Op", "Peremp"})
            grid.addColumn(QStringLiteral("G_Ligne") + QLatin1String(f), QLatin1String(f), QLatin1String(f))
                ->setWidth(60);
        grid.setDataset(&ds);
        grid.resize(700, 200);
        grid.show();
    }
    QModelIndex cell(int row, const char* field) const {
        return grid.view()->model()->index(row, grid.sourceColumn(QLatin1String(field)));
    }
};

} // namespace

class TestGridCellules : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ui::setDefaultGridDecimals(2); }

    void decimalsInForce_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("prix");
        QTest::newRow("2") << 2 << "12.50"
                           << "1234.13";
        QTest::newRow("4") << 4 << "12.5000"
                           << "1234.1250";
    }
    void decimalsInForce() {
        QFETCH(int, decimales);
        ui::setDefaultGridDecimals(decimales);
        Ecran e;
        QVERIFY(QTest::qWaitForWindowExposed(&e.grid));
        QTEST(e.grid.cellText(0, "G_LigneQte"), "qte");
        QTEST(e.grid.cellText(0, "G_LignePrix"), "prix");
        QCOMPARE(e.grid.cellText(0, "G_LigneNum"), QString("3")); // a whole number stays whole
        QCOMPARE(e.grid.cellText(0, "G_LigneRef"), QString("A1"));
    }

    void flagsAreCheckBoxes() {
        Ecran e;
        QVERIFY(QTest::qWaitForWindowExposed(&e.grid));
        struct {
            int row;
            const char* field;
            Qt::CheckState state;
        } const expected[] = {{0, "Valide", Qt::Checked},     {1, "Valide", Qt::Unchecked},
                              {0, "Livre", Qt::Unchecked},    {1, "Livre", Qt::Checked},
                              {1, "Bloque", Qt::Checked},     {0, "Prix_Fixe", Qt::Checked},
                              {0, "Verifier", Qt::Unchecked}, {1, "Verifier", Qt::Checked}};
        for (const auto& x : expected) {
            const QModelIndex i = e.cell(x.row, x.field);
            QCOMPARE(i.data(Qt::CheckStateRole).toInt(), int(x.state));
            QCOMPARE(i.data(Qt::DisplayRole).toString(), QString()); // no raw 0 or 1 beside the box
        }
        QVERIFY(!e.cell(0, "Num").data(Qt::CheckStateRole).isValid());
        QCOMPARE(e.cell(0, "Num").data().toString(), QString("3"));
    }

    // A click on the box of an editable flag writes 1 or 0 into the row.
    void aClickTicksTheFlag() {
        Ecran e;
        QVERIFY(QTest::qWaitForWindowExposed(&e.grid));
        const QModelIndex i = e.cell(0, "Livre");
        QVERIFY(i.flags() & Qt::ItemIsUserCheckable);
        QVERIFY(!(i.flags() & Qt::ItemIsEditable));
        QVERIFY(e.grid.view()->model()->setData(i, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(e.ds.valueAt(0, e.ds.FieldByName("Livre")->index()).toInt(), 1);
        QCOMPARE(i.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        e.grid.column("G_LigneValide")->setReadOnly(true);
        QVERIFY(!(e.cell(0, "Valide").flags() & Qt::ItemIsUserCheckable));
    }

    // A date, or a date and time, is never cut by a narrow column.
    void datesShowWhole() {
        Ecran e;
        QVERIFY(QTest::qWaitForWindowExposed(&e.grid));
        QHeaderView* h = e.grid.view()->horizontalHeader();
        const QFontMetrics fm = e.grid.view()->fontMetrics();
        for (const char* f : {"Date_Op", "Peremp"}) {
            const QString text = e.grid.cellText(0, QStringLiteral("G_Ligne") + QLatin1String(f));
            QVERIFY(!text.isEmpty());
            QVERIFY2(h->sectionSize(e.grid.sourceColumn(QLatin1String(f))) >= fm.horizontalAdvance(text) + 8,
                     qPrintable(text));
        }
    }

    // A grid that shows a query's own columns captions them, not with their names.
    void undeclaredColumnsAreCaptioned() {
        TestDb db;
        db.conn().execSimple(
            "CREATE TABLE Op (F_C text, Num_Fact text, Date_Op timestamp, Qte_Min numeric(19,4));"
            "INSERT INTO Op VALUES ('C', '2026/00001', '2026-12-17 01:07', 2);");
        db::Dataset ds(nullptr, &db.conn());
        ds.setSQL("SELECT F_C, Num_Fact, Date_Op, Qte_Min FROM Op");
        ds.Open();
        ui::Grid grid;
        grid.setDataset(&ds);
        QStringList headers;
        for (int s = 0; s < grid.view()->model()->columnCount(); ++s)
            headers << grid.view()->model()->headerData(s, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Client / Fournisseur", "N° Fact", "Date", "Qte Min"}));
    }

    // A name, a designation or an address shows whole on a 1366x768 screen, however narrow its
    // column was designed or when it was given no width; other texts keep their width.
    void namesShowWhole() {
        TestDb db;
        db.conn().execSimple(
            "CREATE TABLE Tiers (Code int, Nom text, Designation text, Adresse text, Observation text);"
            "INSERT INTO Tiers VALUES (1, 'SARL PIECES ATLAS DISTRIBUTION', 'FILTRE A HUILE MOTEUR DIESEL "
            "1.9 "
            "TDI', 'ZONE INDUSTRIELLE OUED SMAR, LOT 125', 'UNE REMARQUE TRES LONGUE QUI RESTE COUPEE'), "
            "(2, 'BRAHIM', 'VIS', 'RUE 1', '');");
        db::Dataset ds(nullptr, &db.conn());
        ds.setObjectName("Tiers");
        ds.setSQL("SELECT Code, Nom, Designation, Adresse, Observation FROM Tiers ORDER BY Code");
        ui::Grid grid;
        for (const char* f : {"Code", "Nom", "Designation", "Adresse", "Observation"}) {
            ui::GridColumn* c = grid.addColumn(QStringLiteral("G_Tiers") + QLatin1String(f), QLatin1String(f),
                                               QLatin1String(f));
            if (qstrcmp(f, "Designation") != 0) c->setWidth(60);
        }
        grid.setDataset(&ds);
        grid.resize(1366, 768);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ds.Open();
        QHeaderView* h = grid.view()->horizontalHeader();
        const QFontMetrics fm = grid.view()->fontMetrics();
        for (const char* f : {"Nom", "Designation", "Adresse"}) {
            const QString text = grid.cellText(0, QStringLiteral("G_Tiers") + QLatin1String(f));
            QVERIFY(text.size() > 20);
            const int width = h->sectionSize(grid.sourceColumn(QLatin1String(f)));
            QVERIFY2(width >= fm.horizontalAdvance(text) + 8,
                     qPrintable(QString("%1: %2").arg(f).arg(width)));
        }
        QCOMPARE(h->sectionSize(grid.sourceColumn("Observation")), 60);
        QCOMPARE(h->sectionSize(grid.sourceColumn("Code")), 60);
    }

    // A caption put into Arabic opens its column wide enough to read it.
    void arabicCaptionIsNotCut() {
        Ecran e;
        QVERIFY(QTest::qWaitForWindowExposed(&e.grid));
        const QString ar = QString::fromUtf8("الكمية المرجعة في المخزن");
        e.grid.column("G_LigneQte")->setCaption(ar);
        QHeaderView* h = e.grid.view()->horizontalHeader();
        const int s = e.grid.sourceColumn("Qte");
        QVERIFY2(h->sectionSize(s) >= h->fontMetrics().horizontalAdvance(ar) + 8,
                 qPrintable(QString::number(h->sectionSize(s))));
        QCOMPARE(h->sectionSize(e.grid.sourceColumn("Prix")), 60); // French captions keep their width
    }
};

KORVEL_TEST_MAIN(TestGridCellules)
#include "tst_grid_cellules.moc"
