// Grid export of lists read from the real server, read back by openpyxl: the cell types
// an accountant sorts and filters on (numbers, dates, date-times, check boxes as
// booleans), and every row of a list the grid reads page by page.
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridServerModel.h"
#include "printing/U_T_EXEL.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;

namespace {

// Each cell of the first sheet as openpyxl reads it: [type, value, number format].
QJsonArray lireOpenpyxl(const QString& fichier) {
    static const char* const script =
        "import sys, json, datetime, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "out = []\n"
        "for row in ws.iter_rows():\n"
        "    r = []\n"
        "    for c in row:\n"
        "        v = c.value\n"
        "        s = v.isoformat() if isinstance(v, (datetime.datetime, datetime.date)) else "
        "(None if v is None else str(v))\n"
        "        r.append([type(v).__name__, s, c.number_format])\n"
        "    out.append(r)\n"
        "print(json.dumps(out))\n";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), fichier});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("openpyxl: %s", p.readAllStandardError().constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QString celluleType(const QJsonArray& feuille, int ligne, int colonne) {
    return feuille[ligne].toArray()[colonne].toArray()[0].toString();
}
QString celluleValeur(const QJsonArray& feuille, int ligne, int colonne) {
    return feuille[ligne].toArray()[colonne].toArray()[1].toString();
}
QString celluleFormat(const QJsonArray& feuille, int ligne, int colonne) {
    return feuille[ligne].toArray()[colonne].toArray()[2].toString();
}

} // namespace

class TestTExelBase : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    std::unique_ptr<test::TestDb> m_db;

private slots:
    void initTestCase() {
        qputenv("KORVEL_DATA_ROOT", m_tmp.path().toLocal8Bit());
        os::setArgumentsForTest({"/base=CI_TEST", "-SelfTest"});
    }
    void init() { m_db = std::make_unique<test::TestDb>(test::schemaTemplate()); }
    void cleanup() { m_db.reset(); }

    // Documents as a list shows them: the timestamp a date-time, the date a date, the
    // flags' check boxes booleans, the numbers numbers, an empty date an empty cell.
    void documentListKeepsItsTypes() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Num_Fact, Date_Op, Date_BC, Valide, Livre, Houoi) "
               "VALUES ('C', 'F', 1, '2024/00001', '2024-03-05 18:00', '2024-02-29', 1, 0, 1234.5), "
               "('C', 'F', 2, '', NULL, NULL, 0, 1, 0)");
        db::Dataset ds(nullptr, &c);
        ds.setSQL("SELECT B1.F_C, B1.Num, B1.Num_Fact, B1.Date_Op, B1.Date_BC, B1.Valide, B1.Livre, "
                  "B1.Houoi FROM Operation AS B1 ORDER BY B1.Num");
        ds.Open();
        QCOMPARE(ds.RecordCount(), 2);
        ui::Grid g(nullptr, "G1");
        g.setDataset(&ds);
        for (const char* f : {"F_C", "Num", "Num_Fact", "Date_Op", "Date_BC", "Valide", "Livre", "Houoi"})
            g.addColumn(QStringLiteral("G1") + f, f, f);
        QVERIFY(g.column("G1Valide")->isCheckBox());
        g.resize(1000, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        TF_T_EXEL x(&g);
        x.sam_ExportGridToXLSX("Documents", &g);
        const QJsonArray s = lireOpenpyxl(m_tmp.filePath("captures/Documents.xlsx"));
        QCOMPARE(s.size(), 3);
        QCOMPARE(celluleValeur(s, 0, 3), QString("Date_Op"));
        QCOMPARE(celluleType(s, 1, 0), QString("str"));
        QCOMPARE(celluleValeur(s, 1, 0), QString("C"));
        QCOMPARE(celluleType(s, 1, 1), QString("int"));
        QCOMPARE(celluleValeur(s, 1, 2), QString("2024/00001"));
        QCOMPARE(celluleType(s, 1, 3), QString("datetime"));
        QCOMPARE(celluleValeur(s, 1, 3), QString("2024-03-05T18:00:00"));
        QVERIFY(celluleFormat(s, 1, 3).contains("hh"));
        QCOMPARE(celluleType(s, 1, 4), QString("datetime"));
        QCOMPARE(celluleValeur(s, 1, 4), QString("2024-02-29T00:00:00"));
        QVERIFY(celluleFormat(s, 1, 4).contains("yy") && !celluleFormat(s, 1, 4).contains("h"));
        QCOMPARE(celluleType(s, 1, 5), QString("bool"));
        QCOMPARE(celluleValeur(s, 1, 5), QString("True"));
        QCOMPARE(celluleType(s, 1, 6), QString("bool"));
        QCOMPARE(celluleValeur(s, 1, 6), QString("False"));
        QVERIFY(celluleType(s, 1, 7) == "float" || celluleType(s, 1, 7) == "int");
        QCOMPARE(celluleValeur(s, 1, 7).toDouble(), 1234.5);
        QCOMPARE(celluleType(s, 2, 3), QString("NoneType"));
        QCOMPARE(celluleType(s, 2, 4), QString("NoneType"));
        QCOMPARE(celluleValeur(s, 2, 5), QString("False"));
        QCOMPARE(celluleValeur(s, 2, 6), QString("True"));
    }

    // The article list reads its rows a page at a time: the workbook holds them all,
    // in the order shown, with their types.
    void serverListExportsEveryRow() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_01, Bloque) SELECT 'A' || lpad(i::text, 4, "
               "'0'), 'Article ' || i, i, i * 1.5, i % 2 FROM generate_series(1, 700) AS i");
        ui::Grid g(nullptr, "G_Article");
        for (const char* f : {"Ref", "Designation", "Qte", "Prix_01", "Bloque"})
            g.addColumn(QStringLiteral("G_Article") + f, f, f);
        g.setServerQuery(&c, "SELECT Ref, Designation, Qte, Prix_01, Bloque FROM Article", {}, "Ref");
        g.resize(1000, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        ui::GridServerModel* m = g.serverModel();
        QTRY_VERIFY(m->isReady() && m->countKnown() && !m->isFetching());
        QCOMPARE(m->rowCount(), 700);
        QVERIFY(!m->isRowLoaded(699)); // only the first pages are read
        TF_T_EXEL x(&g);
        x.sam_ExportGridToXLSX("Articles", &g);
        const QJsonArray s = lireOpenpyxl(m_tmp.filePath("captures/Articles.xlsx"));
        QCOMPARE(s.size(), 701);
        QCOMPARE(celluleValeur(s, 0, 0), QString("Ref"));
        QStringList refs;
        for (int r = 1; r <= 700; ++r)
            refs << celluleValeur(s, r, 0);
        // In the order shown: the rows on screen head the sheet.
        for (int r = 0; r < 20; ++r)
            QCOMPARE(refs[r], g.view()->model()->index(r, 0).data().toString());
        refs.removeDuplicates();
        QCOMPARE(refs.size(), 700);
        refs.sort();
        QCOMPARE(refs.first(), QString("A0001"));
        QCOMPARE(refs.last(), QString("A0700"));
        for (int r = 1; r <= 700; ++r) {
            const int i = celluleValeur(s, r, 0).mid(1).toInt();
            QCOMPARE(celluleValeur(s, r, 2).toDouble(), double(i));
            QVERIFY(celluleType(s, r, 2) == "float" || celluleType(s, r, 2) == "int");
            QCOMPARE(celluleValeur(s, r, 3).toDouble(), i * 1.5);
            QCOMPARE(celluleType(s, r, 4), QString("bool"));
            QCOMPARE(celluleValeur(s, r, 4), QString(i % 2 ? "True" : "False"));
        }
    }
};

KORVEL_TEST_MAIN(TestTExelBase)
#include "tst_t_exel_base.moc"
