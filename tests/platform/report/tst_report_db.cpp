// Reports over the program's query datasets, on a real server.
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::report;
using korvel::test::TestDb;

class TestReportDb : public QObject {
    Q_OBJECT

    static void makeTables(db::Connection& c) {
        c.execSimple(
            "CREATE TABLE Operation (F_C char(1), Op char(1), Num int, Nom text, PRIMARY KEY (F_C, Op, Num));"
            "CREATE TABLE Operation_Lig (F_C char(1), Op char(1), Num int, N int, Ref text,"
            " Prix_01 numeric(19,4), Qte numeric(19,4), PRIMARY KEY (F_C, Op, Num, N));"
            "INSERT INTO Operation VALUES ('C','F',1,'Amine'), ('C','F',2,'Béatrice');"
            "INSERT INTO Operation_Lig VALUES ('C','F',1,1,'B1',2.5,2), ('C','F',1,2,'F1',12,1),"
            " ('C','F',2,1,'P1',30.125,3);");
    }

    static void buildTemplate(Report& r) {
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
        md->datasetName = "B_Operation";
        md->Height = 20;
        r.createView(md, ViewKind::Memo, "Nom")->Text = "[B_Operation.\"Num\"] [B_Operation.\"Nom\"]";
        Band* dd = p->addBand(std::make_unique<Band>(BandKind::DetailData, "DetailData1"));
        dd->datasetName = "B_Operation_Lig";
        dd->Height = 20;
        View* l = r.createView(dd, ViewKind::Memo, "Ligne");
        l->Text = "[B_Operation_Lig.\"Ref\"] [B_Operation_Lig.\"Prix_1\"] x [<B_Operation_Lig.\"Qte\">]";
        l->displayFormat = "#,##0.00";
        Band* f = p->addBand(std::make_unique<Band>(BandKind::Footer, "Footer1"));
        f->Height = 20;
        View* t = r.createView(f, ViewKind::Memo, "TOTAL");
        t->Text = "[SUM(<B_Operation_Lig.\"Qte\">, DetailData1)]";
        t->displayFormat = "#,##0.00";
    }

private slots:
    void masterDetailOverQueries() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        db::Dataset head(nullptr, &c), lines(nullptr, &c);
        head.setSQL("SELECT * FROM Operation ORDER BY Num");
        lines.setSQL("SELECT * FROM Operation_Lig WHERE F_C = :F_C AND Op = :Op AND Num = :Num ORDER BY N");
        lines.setMaster(&head, "F_C;Op;Num");
        head.Open();
        DbReportDataset bHead("B_Operation", &head), bLines("B_Operation_Lig", &lines);
        bLines.setAlias("Prix_01", "Prix_1");
        Report r;
        buildTemplate(r);
        r.addDataset(&bHead);
        r.addDataset(&bLines);
        r.silentMode = true;
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QStringList texts;
        for (const View& v : r.prepared().pages[0].items)
            texts << v.Text;
        QCOMPARE(texts, (QStringList{"1 Amine", "B1 2.50 x 2.00", "F1 12.00 x 1.00",
                                     QString::fromUtf8("2 Béatrice"), "P1 30.13 x 3.00", "6.00"}));
        QCOMPARE(bLines.fieldNames().size(), 7);
        QCOMPARE(bLines.resolveField("prix_1"), QString("Prix_01"));
    }

    void closedQueryIsADataError() {
        TestDb db;
        auto& c = db.conn();
        makeTables(c);
        db::Dataset head(nullptr, &c), lines(nullptr, &c);
        head.setSQL("SELECT * FROM Operation ORDER BY Num");
        lines.setSQL("SELECT * FROM Operation_Lig WHERE F_C = :F_C AND Op = :Op AND Num = :Num ORDER BY N");
        DbReportDataset bHead("B_Operation", &head), bLines("B_Operation_Lig", &lines);
        Report r;
        buildTemplate(r);
        r.addDataset(&bHead);
        r.addDataset(&bLines);
        r.silentMode = true;
        QVERIFY(!r.prepare());
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(r.errors.first().kind, ReportError::Kind::Data);
        QVERIFY(!bHead.isOpen());
        DbReportDataset none("B_Rien", nullptr);
        QVERIFY(!none.hasUnderlying());
        QVERIFY(none.fieldNames().isEmpty());
    }
};

KORVEL_TEST_MAIN(TestReportDb)
#include "tst_report_db.moc"
