// Page rules of the engine: data headers printed again on each page, roll sheets as
// long as their content, functions given to templates, barcodes kept in their box.
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "tests/support/AppTestMain.h"
#include <QtTest>
#include <ZXing/ReadBarcode.h>

using namespace korvel::report;

namespace {

View* memo(Report& r, Band* b, const QString& name, double top, double width, double height,
           const QString& text) {
    View* v = r.createView(b, ViewKind::Memo, name);
    v->Top = top;
    v->Width = width;
    v->Height = height;
    v->Text = text;
    return v;
}

// Title, a data header, rows of DS and a summary of `summaryHeight`.
void build(Report& r, bool reprint, double summaryHeight = 30, bool endless = false) {
    r.clear();
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    p->endlessHeight = endless;
    if (endless) {
        p->paperWidth = 80;
        p->paperHeight = 60;
    }
    Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 40;
    memo(r, t, "Titre", 0, 200, 30, "Liste");
    Band* h = p->addBand(std::make_unique<Band>(BandKind::Header, "Header1"));
    h->Height = 22;
    h->reprintOnNewPage = reprint;
    memo(r, h, "Cap", 0, 200, 22, "Désignation");
    Band* d = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    d->Height = 20;
    d->datasetName = "DS";
    memo(r, d, "Ligne", 0, 200, 20, "[DS.\"N\"]");
    Band* s = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    s->Height = summaryHeight;
    memo(r, s, "Total", 0, 200, 20, "[SUM(<DS.\"N\">, MasterData1)]");
    Band* pf = p->addBand(std::make_unique<Band>(BandKind::PageFooter, "PageFooter1"));
    pf->Height = 20;
    memo(r, pf, "Page", 0, 200, 20, "[PAGE#]");
}

int count(const PreparedPage& p, const QString& name) {
    int n = 0;
    for (const View& v : p.items)
        n += v.Name == name;
    return n;
}

double top(const PreparedPage& p, const QString& name) {
    for (const View& v : p.items)
        if (v.Name == name) return v.Top;
    return -1;
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT
private slots:
    void headerOnEachPage_data() {
        QTest::addColumn<bool>("reprint");
        QTest::newRow("again on each page") << true;
        QTest::newRow("once") << false;
    }
    void headerOnEachPage() {
        QFETCH(bool, reprint);
        MemoryDataset ds("DS", {"N"});
        for (int i = 1; i <= 120; ++i)
            ds.appendRow({i});
        Report r;
        build(r, reprint);
        r.addDataset(&ds);
        QVERIFY(r.prepare());
        const auto& pages = r.prepared().pages;
        QVERIFY(pages.size() >= 3);
        int rows = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            rows += count(pages[i], "Ligne");
            const int expected = (reprint || i == 0) && count(pages[i], "Ligne") > 0 ? 1 : 0;
            QCOMPARE(count(pages[i], "Cap"), expected);
            // the header comes first on a page, above the rows
            if (expected && i > 0) QVERIFY(top(pages[i], "Cap") < top(pages[i], "Ligne"));
        }
        QCOMPARE(rows, 120);
    }

    // A summary pushed onto a page of its own does not get the rows' header.
    void noHeaderAfterTheRows() {
        MemoryDataset ds("DS", {"N"});
        // one page of rows exactly, then the summary on the next page
        for (int i = 1; i <= 60; ++i)
            ds.appendRow({i});
        Report r;
        build(r, true, 900);
        r.addDataset(&ds);
        QVERIFY(r.prepare());
        const auto& pages = r.prepared().pages;
        const PreparedPage& last = pages.back();
        QCOMPARE(count(last, "Total"), 1);
        QCOMPARE(count(last, "Ligne"), 0);
        QCOMPARE(count(last, "Cap"), 0);
        QCOMPARE(last.items.back().Name, QString("Page"));
    }

    void rollSheet_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("short") << 1;
        QTest::newRow("long") << 150;
    }
    void rollSheet() {
        QFETCH(int, rows);
        MemoryDataset ds("DS", {"N"});
        for (int i = 1; i <= rows; ++i)
            ds.appendRow({i});
        Report r;
        build(r, false, 30, true);
        r.addDataset(&ds);
        QVERIFY(r.prepare());
        QCOMPARE(r.preparedPageCount(), 1);
        const PreparedPage& pg = r.prepared().pages[0];
        QCOMPARE(count(pg, "Ligne"), rows);
        QCOMPARE(pg.widthMm, 80.0);
        // 10 mm margins, a title of 40, a header of 22, the rows, a summary of 30, a footer of 20
        const double content = (40 + 22 + rows * 20 + 30 + 20) / kUnitsPerMm + 20;
        QCOMPARE(qRound(pg.heightMm * 100), qRound(std::max(60.0, content) * 100));
        // the page footer follows the content instead of the sheet's bottom
        QVERIFY(top(pg, "Page") > top(pg, "Total"));
        QVERIFY(std::abs(top(pg, "Page") - (top(pg, "Total") + 30)) < 0.5);
        const QImage img = renderPage(pg, 96);
        QCOMPARE(img.height(), int(std::lround(pg.heightMm * kUnitsPerMm)));
    }

    void pageRulesSurviveTheText() {
        Report r;
        build(r, true, 30, true);
        const QString xml = r.toXml();
        QVERIFY(xml.contains("EndlessHeight=\"1\""));
        QVERIFY(xml.contains("ReprintOnNewPage=\"1\""));
        Report again;
        QVERIFY(again.loadFromXml(xml));
        QVERIFY(again.page(0)->endlessHeight);
        QVERIFY(again.findBand("Header1")->reprintOnNewPage);
        QVERIFY(!again.findBand("MasterData1")->reprintOnNewPage);
        QCOMPARE(again.toXml(), xml);
        std::unique_ptr<Page> copy = again.page(0)->clone();
        QVERIFY(*copy == *again.page(0));
        copy->endlessHeight = false;
        QVERIFY(!(*copy == *again.page(0)));
    }

    void functions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("error");
        QTest::newRow("given") << "[DOUBLE_X(<DS.\"N\">)]"
                               << "14"
                               << "";
        QTest::newRow("case ignored") << "[double_x(3) + 1]"
                                      << "7"
                                      << "";
        QTest::newRow("refused") << "[DOUBLE_X('a')]"
                                 << ""
                                 << "DOUBLE_X : nombre attendu";
        QTest::newRow("unknown") << "[TRIPLE_X(1)]"
                                 << ""
                                 << "fonction inconnue : TRIPLE_X";
        QTest::newRow("date") << "[DATE]" << QDate::currentDate().toString("dd/MM/yyyy") << "";
    }
    void functions() {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QFETCH(QString, error);
        registerReportFunction("Double_X", [](const QVariantList& a, QString& err) -> QVariant {
            if (a.size() != 1 || !isNumber(a[0])) {
                err = QStringLiteral("nombre attendu");
                return {};
            }
            return toNumber(a[0]) * 2;
        });
        QVERIFY(hasReportFunction("DOUBLE_X"));
        QVERIFY(!hasReportFunction("TRIPLE_X"));
        MemoryDataset ds("DS", {"N"});
        ds.appendRow({7});
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
        t->Height = 30;
        memo(r, t, "M", 0, 300, 20, text);
        r.addDataset(&ds);
        r.silentMode = true;
        const bool ok = r.prepare();
        QCOMPARE(ok, error.isEmpty());
        if (ok) {
            QCOMPARE(r.prepared().pages[0].items[0].Text, printed);
        } else {
            QCOMPARE(r.errors.size(), 1);
            QCOMPARE(r.errors.first().kind, ReportError::Kind::Template);
            QVERIFY2(r.errors.first().text.contains(error), qPrintable(r.errors.first().text));
        }
    }

    // A code wider than its box at one pixel a module is narrowed to the box and
    // still reads back.
    void barcodeStaysInItsBox() {
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        p->paperWidth = 60;
        p->paperHeight = 30;
        p->leftMargin = p->topMargin = p->rightMargin = p->bottomMargin = 5;
        Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
        t->Height = 60;
        View* bc = r.createView(t, ViewKind::Barcode, "Code_Barre");
        bc->Left = 10;
        bc->Width = 120;
        bc->Height = 60;
        bc->showText = false;
        bc->Text = "ART-2026-000123456789";
        const BarcodeModules m = encodeBarcode(ViewKind::Barcode, bc->Text);
        QVERIFY(m.width > bc->Width); // wider than the box at a zoom of 1
        QVERIFY(r.prepare());
        const double dpi = 600, k = dpi / 96;
        const QImage img = renderPage(r.prepared().pages[0], dpi).convertToFormat(QImage::Format_Grayscale8);
        const double x0 = (5 * kUnitsPerMm + 10) * k, x1 = x0 + 120 * k;
        const int y = int((5 * kUnitsPerMm + 30) * k);
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
            }
        QVERIFY(first >= x0 - 1 && last <= x1 + 1);
        QVERIFY(last - first > 0.9 * 120 * k);
        ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                              int(img.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        const ZXing::Result res = ZXing::ReadBarcode(view, hints);
        QVERIFY(res.isValid());
        QCOMPARE(QString::fromStdWString(res.text()), bc->Text);
    }
};

KORVEL_TEST_MAIN(TestReportPages)
#include "tst_report_pages.moc"
