#include "InvoiceFixture.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Render.h"
#include "tests/support/AppTestMain.h"
#include <QPrinter>
#include <QtTest>
#ifdef KORVEL_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif

using namespace korvel::report;

class TestReportEngine : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

    QString preparePdf(Report& r, const QString& name) {
        r.silentMode = true;
        if (!r.prepare()) qWarning() << (r.errors.isEmpty() ? QString() : r.errors.first().text);
        const QString path = dir.filePath(name);
        QString err;
        if (!exportPdf(r, path, &err)) qWarning() << err;
        return path;
    }
    static QStringList memoTexts(const Report& r, const QString& prefix = {}) {
        QStringList out;
        for (const auto& pg : r.prepared().pages)
            for (const View& v : pg.items)
                if (v.kind == ViewKind::Memo && v.Name.startsWith(prefix)) out << v.Text;
        return out;
    }

private slots:
    void invoiceToPdf() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(40);
        data.attach(r);
        r.findView("QR1")->Text = "F-2026-0042";
        View* rich = r.createView(r.findBand("ReportTitle1"), ViewKind::RichText, "Conditions");
        rich->Left = 400;
        rich->Top = 82;
        rich->Width = 150;
        rich->Height = 40;
        rich->Text = "<p>Payable <b>comptant</b></p>";
        const QString pdf = preparePdf(r, "invoice.pdf");
        QCOMPARE(r.preparedPageCount(), 2);
        const QString text = fixture::pdfText(pdf);
        QVERIFY2(text.contains(QString::fromUtf8("ZOLI Électroménager")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QString::fromUtf8("Client : Société Générale Éléments")));
        QVERIFY(text.contains(QString::fromUtf8("Facture N° F-2026-0042")));
        QVERIFY(text.contains("Payable comptant"));
        for (int i = 1; i <= 40; ++i) {
            QVERIFY2(text.contains(QString("REF-%1").arg(i, 3, 10, QChar('0'))),
                     qPrintable(QString::number(i)));
            QVERIFY(text.contains(QString::fromUtf8("Article n°%1 été").arg(i)));
        }
        QVERIFY(text.contains("Page 1 / 2"));
        QVERIFY(text.contains("Page 2 / 2"));
        const QString total = formatFloat("### ### ### ###.00", data.total);
        QVERIFY2(text.contains("Total : " + total), qPrintable(total));
        // the empty observation leaves nothing behind
        QVERIFY(!text.contains("Observation"));
        QVERIFY(!memoTexts(r, "Remarque").size());
        // the column header repeats on the second page
        QCOMPARE(text.count(QString::fromUtf8("Désignation")), 2);
        // fonts are embedded
        QProcess fonts;
        fonts.start("pdffonts", {pdf});
        fonts.waitForFinished();
        const QString f = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY(f.contains(" yes "));
    }

    void observationShownWhenPresent() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(3);
        data.operation.setValue(0, "Observation", QString::fromUtf8("Livraison à domicile"));
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        QVERIFY(memoTexts(r, "Remarque").contains(QString::fromUtf8("Observation : Livraison à domicile")));
        QCOMPARE(r.preparedPageCount(), 1);
    }

    void arabicText() {
        Report r;
        fixture::buildInvoice(r);
        const QString arabic = QString::fromUtf8("شركة النور للتجارة");
        fixture::InvoiceData data(2, arabic);
        data.attach(r);
        r.findView("Four_Cli")->font.name = "Noto Sans Arabic";
        const QString text = fixture::pdfText(preparePdf(r, "arabic.pdf"));
        // the extracted glyphs give back the Arabic words (in logical or visual order)
        const QString norm = text.normalized(QString::NormalizationForm_KC);
        bool found = false;
        for (const QString& w : arabic.split(' ')) {
            QString rev = w;
            std::reverse(rev.begin(), rev.end());
            found = norm.contains(w) || norm.contains(rev);
            if (!found) break;
        }
        QVERIFY2(found, qPrintable(norm.left(300)));
    }

    void zebraEveryOtherLine() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(6);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        QList<bool> filled;
        for (const View& v : r.prepared().pages[0].items)
            if (v.Name == "Ref") filled << !v.fill.isNone();
        QCOMPARE(filled, (QList<bool>{false, true, false, true, false, true}));
    }

    void qrDecodes() {
#ifndef KORVEL_HAVE_ZXING
        QSKIP("built without zxing");
#else
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(1);
        data.attach(r);
        const QString qrText = QString::fromUtf8("N° Facture  : F-2026-0042\rClient : Société");
        r.findView("QR1")->Text = qrText;
        r.silentMode = true;
        QVERIFY(r.prepare());
        const QStringList files = exportImages(r, dir.filePath("page"), "PNG", 200);
        QCOMPARE(files.size(), 1);
        QImage img(files[0]);
        QVERIFY(!img.isNull());
        img = img.convertToFormat(QImage::Format_Grayscale8);
        ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                              int(img.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::Result res = ZXing::ReadBarcode(view, hints);
        QVERIFY(res.isValid());
        QCOMPARE(QString::fromStdWString(res.text()), qrText);
        const QStringList jpg = exportImages(r, dir.filePath("page"), "JPEG", 72);
        QCOMPARE(jpg.size(), 1);
        QVERIFY(jpg[0].endsWith(".jpg"));
        QCOMPARE(QImage(jpg[0]).width(), int(std::lround(210 / 25.4 * 72)));
#endif
    }

    void code128Decodes() {
#ifndef KORVEL_HAVE_ZXING
        QSKIP("built without zxing");
#else
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        Band* b = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
        b->Height = 100;
        View* bc = r.createView(b, ViewKind::Barcode, "Barre");
        bc->Left = 20;
        bc->Top = 10;
        bc->Width = 400;
        bc->Height = 80;
        bc->zoom = 2;
        bc->Text = "[Code]";
        r.variables.insert("Code", "6130123456789");
        r.silentMode = true;
        QVERIFY(r.prepare());
        QImage img = renderPage(r.prepared().pages[0], 300).convertToFormat(QImage::Format_Grayscale8);
        ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                              int(img.bytesPerLine()));
        const ZXing::Result res = ZXing::ReadBarcode(view);
        QVERIFY(res.isValid());
        QCOMPARE(res.format(), ZXing::BarcodeFormat::Code128);
        QCOMPARE(QString::fromStdWString(res.text()), QString("6130123456789"));
#endif
    }

    // A code the symbology cannot carry, or one too long for its box to scan, stops the
    // preparation with a message instead of printing blank or squeezed bars.
    void unreadableBarcodeIsRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("message");
        QTest::newRow("fits") << "6130123456789" << 150.0 << QString();
        QTest::newRow("accented") << QString::fromUtf8("CAFÉ-01") << 400.0
                                  << QString::fromUtf8(
                                         "Code-barres Barre : « CAFÉ-01 » contient des caractères "
                                         "que ce code ne peut pas porter.");
        QTest::newRow("too long") << QString("REF-%1").arg(QString(60, 'X')) << 150.0
                                  << QString::fromUtf8("Code-barres Barre : « REF-%1 » est trop long pour la "
                                                       "largeur de son cadre.")
                                         .arg(QString(60, 'X'));
    }
    void unreadableBarcodeIsRefused() {
#ifndef KORVEL_HAVE_ZXING
        QSKIP("built without zxing");
#else
        QFETCH(QString, code);
        QFETCH(double, width);
        QFETCH(QString, message);
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        Band* b = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
        b->Height = 100;
        View* bc = r.createView(b, ViewKind::Barcode, "Barre");
        bc->Left = 20;
        bc->Top = 10;
        bc->Width = width;
        bc->Height = 80;
        bc->Text = "[Code]";
        r.variables.insert("Code", code);
        r.silentMode = true;
        QCOMPARE(r.prepare(), message.isEmpty());
        if (message.isEmpty()) {
            // What prints is read back whole.
            QImage img = renderPage(r.prepared().pages[0], 300).convertToFormat(QImage::Format_Grayscale8);
            ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                  int(img.bytesPerLine()));
            QCOMPARE(QString::fromStdWString(ZXing::ReadBarcode(view).text()), code);
            return;
        }
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(r.errors.first().text, message);
#endif
    }

    void groupsAndDetails() {
        Report r;
        Page* p = r.addPage(std::make_unique<Page>("Page1"));
        Band* gh = p->addBand(std::make_unique<Band>(BandKind::GroupHeader, "GroupHeader1"));
        gh->Height = 20;
        gh->condition = "B_F.\"Famille\"";
        fixture::memo(r, gh, "GH", 0, 0, 300, 20, "Famille [B_F.\"Famille\"]");
        Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
        md->Height = 20;
        md->datasetName = "B_F";
        fixture::memo(r, md, "M", 0, 0, 300, 20, "[<Line#>]. [B_F.\"Ref\"]");
        Band* dd = p->addBand(std::make_unique<Band>(BandKind::DetailData, "DetailData1"));
        dd->Height = 20;
        dd->datasetName = "B_Lot";
        fixture::memo(r, dd, "D", 20, 0, 300, 20, "lot [B_Lot.\"N_Lot\"]");
        Band* gf = p->addBand(std::make_unique<Band>(BandKind::GroupFooter, "GroupFooter1"));
        gf->Height = 20;
        fixture::memo(r, gf, "GF", 0, 0, 300, 20, "Sous-total [SUM(<B_F.\"Qte\">)]");
        Band* user = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData2"));
        user->Height = 10;
        user->datasetName = "StringDS";
        fixture::memo(r, user, "Vide", 0, 0, 100, 10, "-");

        MemoryDataset f("B_F", {"Ref", "Famille", "Qte"});
        f.appendRow({"A1", "Vis", 2});
        f.appendRow({"A2", "Vis", 3});
        f.appendRow({"B1", "Clou", 5});
        MemoryDataset lots("B_Lot", {"Ref", "N_Lot"});
        lots.appendRow({"A1", "L1"});
        lots.appendRow({"A1", "L2"});
        lots.appendRow({"B1", "L9"});
        lots.setMaster(&f, "Ref");
        UserDataset sds("StringDS", 4);
        r.addDataset(&f);
        r.addDataset(&lots);
        r.addDataset(&sds);
        r.silentMode = true;
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QStringList texts;
        for (const View& v : r.prepared().pages[0].items)
            if (v.Name != "Vide") texts << v.Text;
        QCOMPARE(texts, (QStringList{"Famille Vis", "1. A1", "lot L1", "lot L2", "2. A2", "Sous-total 5",
                                     "Famille Clou", "3. B1", "lot L9", "Sous-total 5"}));
        int blanks = 0;
        for (const View& v : r.prepared().pages[0].items)
            blanks += v.Name == "Vide";
        QCOMPARE(blanks, 4);
    }

    void errorsAreClassified_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closeData");
        QTest::addColumn<int>("kind");
        QTest::newRow("unknown field")
            << "[B_Operation.\"Nope\"]" << false << int(ReportError::Kind::Template);
        QTest::newRow("unknown dataset") << "[B_Autre.\"Nom\"]" << false << int(ReportError::Kind::Template);
        QTest::newRow("unknown object")
            << "[Objet_Disparu.Text]" << false << int(ReportError::Kind::Template);
        QTest::newRow("bad syntax") << "[B_Operation.\"Nom\" +]" << false << int(ReportError::Kind::Template);
        QTest::newRow("unknown variable") << "[Inconnue]" << false << int(ReportError::Kind::Template);
        QTest::newRow("closed dataset") << "[B_Operation.\"Nom\"]" << true << int(ReportError::Kind::Data);
    }
    void errorsAreClassified() {
        QFETCH(QString, text);
        QFETCH(bool, closeData);
        QFETCH(int, kind);
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(2);
        data.attach(r);
        r.findView("Four_Cli")->Text = text;
        if (closeData) data.operation.setOpen(false);
        r.silentMode = true;
        QVERIFY(!r.prepare());
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(int(r.errors.first().kind), kind);
        QCOMPARE(r.preparedPageCount(), 0);
        // outside silent mode the failure is raised
        r.silentMode = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.prepare());
    }

    void valueCallbackAndHooks() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(2);
        data.attach(r);
        r.findView("Num_Facture")->Text = "[L_TVA] / [Num_Facture.Text] / [Qte.Value]";
        r.onGetValue = [](const QString& name, QVariant& v) {
            if (name.compare("l_tva", Qt::CaseInsensitive) != 0) return false;
            v = "19%";
            return true;
        };
        int calls = 0;
        r.addBeforePrint("MasterData1", [&](Band& b) {
            ++calls;
            b.findView("Desination")->Visible = calls != 2;
        });
        r.silentMode = true;
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QCOMPARE(calls, 2);
        const QStringList nums = memoTexts(r, "Num_Facture");
        QCOMPARE(nums.size(), 1);
        QVERIFY(nums[0].startsWith("19% / [L_TVA] / "));
        QCOMPARE(memoTexts(r, "Desination").size(), 1);
    }

    void printerScalesToA5() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(3);
        data.attach(r);
        r.page(0)->printMode = PrintMode::Scale;
        r.page(0)->printOnSheet = 11;
        r.copies = 2;
        r.silentMode = true;
        QVERIFY(r.prepare());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString out = dir.filePath("a5.pdf");
        printer.setOutputFileName(out);
        QVERIFY(printPrepared(r, printer));
        QCOMPARE(printer.copyCount(), 2);
        const QString info = fixture::pdfInfo(out);
        QVERIFY2(info.contains("419.53 x 595.28") || info.contains("420 x 595"), qPrintable(info));
        QVERIFY(fixture::pdfText(out).contains("REF-003"));
    }
};

KORVEL_TEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
