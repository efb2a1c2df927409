#include "InvoiceFixture.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateEditor.h"
#include "tests/support/AppTestMain.h"
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace korvel::report;

class TestReportWidgets : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    static void click(QWidget* parent, const char* name) {
        auto* w = parent->findChild<QWidget*>(name);
        QVERIFY2(w, name);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    static QString pageLabel(QWidget* p) { return p->findChild<QLabel*>("L_Page")->text().trimmed(); }

private slots:
    void navigationAndZoom() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(40);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        QSignalSpy opened(&r, &Report::previewOpened);
        QWidget* openedPreview = nullptr;
        connect(&r, &Report::previewOpened, [&](QWidget* w) { openedPreview = w; });
        ReportPreview p(&r);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(openedPreview, &p);
        QCOMPARE(pageLabel(&p), QString("1 / 2"));
        const int w = p.pageImage().width();
        click(&p, "B_Suivant");
        QCOMPARE(pageLabel(&p), QString("2 / 2"));
        click(&p, "B_Suivant");
        QCOMPARE(p.currentPage(), 1);
        click(&p, "B_Premier");
        QCOMPARE(p.currentPage(), 0);
        click(&p, "B_Dernier");
        QCOMPARE(p.currentPage(), 1);
        click(&p, "B_ZoomPlus");
        QVERIFY(p.pageImage().width() > w);
        click(&p, "B_ZoomMoins");
        click(&p, "B_ZoomMoins");
        QVERIFY(p.pageImage().width() < w);
        p.hide();
        p.show();
        QCOMPARE(opened.count(), 1);
    }

    // The preview opens inside the screen's free area, title bar included, on a
    // 900-px screen as on a tall one.
    void previewFitsTheScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("height");
        QTest::newRow("1440x900") << QRect(0, 0, 1440, 860) << 820;
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 728) << 688;
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1040) << 1000;
    }
    void previewFitsTheScreen() {
        QFETCH(QRect, available);
        QFETCH(int, height);
        const QSize s = ReportPreview::sizeFor(available);
        QCOMPARE(s.height(), height);
        QVERIFY(s.height() + 40 <= available.height());
        QCOMPARE(s.width(), 900);
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(2);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        ReportPreview p(&r);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QVERIFY(p.height() <= p.screen()->availableGeometry().height());
    }

    void toolbarExtendsAfterBuiltIns() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(1);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        ReportPreview p(&r);
        const int before = p.toolBar()->actions().size();
        QToolButton* designer = p.addToolButton("Designer", "Designer");
        QToolButton* restore = p.addToolButton("Restaurer", "Restaurer");
        const auto acts = p.toolBar()->actions();
        QCOMPARE(acts.size(), before + 2);
        QCOMPARE(p.toolBar()->widgetForAction(acts[before]), designer);
        QCOMPARE(p.toolBar()->widgetForAction(acts[before + 1]), restore);
        QCOMPARE(p.findChild<QToolButton*>("Restaurer"), restore);
        int clicks = 0;
        connect(designer, &QToolButton::clicked, [&] { ++clicks; });
        p.show();
        QTest::mouseClick(designer, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // The save dialog proposes the document's name, made a file name, in the documents folder.
    void pdfProposedInDocumentsFolder_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("file");
        QTest::newRow("document") << "Facture_Vente_2026/00004_ALI B"
                                  << "Facture_Vente_2026_00004_ALI B.pdf";
        QTest::newRow("sans nom") << ""
                                  << "R_Facture_Route.pdf";
    }
    void pdfProposedInDocumentsFolder() {
        QFETCH(QString, document);
        QFETCH(QString, file);
        Report r;
        r.setObjectName("R_Facture_Route");
        r.documentName = document;
        ReportPreview p(&r);
        QCOMPARE(p.proposedPdfPath(),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(file));
    }

    void pdfAndPrintRaiseAfterPrint() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(5);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        ReportPreview p(&r);
        QSignalSpy after(&r, &Report::afterPrintReport);
        QSignalSpy afterDlg(&p, &ReportPreview::afterPrintOrExport);
        const QString pdf = dir.filePath("preview.pdf");
        p.choosePdfFile = [&] { return pdf; };
        p.show();
        click(&p, "B_PDF");
        QCOMPARE(after.count(), 1);
        QVERIFY(fixture::pdfText(pdf).contains("REF-005"));
        p.choosePdfFile = [] { return QString(); };
        click(&p, "B_PDF");
        QCOMPARE(after.count(), 1);
        const QString printed = dir.filePath("printed.pdf");
        bool refuse = true;
        p.confirmPrint = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return !refuse;
        };
        click(&p, "B_Imprimer");
        QCOMPARE(after.count(), 1);
        QVERIFY(!QFile::exists(printed));
        refuse = false;
        click(&p, "B_Imprimer");
        QCOMPARE(after.count(), 2);
        QCOMPARE(afterDlg.count(), 2);
        QVERIFY(fixture::pdfText(printed).contains("REF-001"));
    }

    void repreparesInPlace() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(40);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        ReportPreview p(&r);
        p.show();
        click(&p, "B_Dernier");
        for (int i = 41; i <= 90; ++i)
            data.lignes.appendRow({QString("REF-%1").arg(i), "x", 1, 1.0, 1.0});
        r.findView("Societe")->font.size = 16;
        QVERIFY(p.reprepare());
        QCOMPARE(p.pageCount(), 3);
        QCOMPARE(p.currentPage(), 1);
        QCOMPARE(pageLabel(&p), QString("2 / 3"));
    }

    void modalLoopEndsOnClose() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(2);
        data.attach(r);
        r.silentMode = true;
        QVERIFY(r.prepare());
        QSignalSpy closed(&r, &Report::previewClosed);
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "PreviewForm" && w->isVisible()) QTest::keyClick(w, Qt::Key_Escape);
        });
        ShowReportPreview(r);
        QCOMPARE(closed.count(), 1);
        // the working report stays readable after the preview
        QCOMPARE(r.preparedPageCount(), 1);
        QVERIFY(r.findView("QR1"));
    }

    void editorValidatesPreviewsAndSaves() {
        Report r;
        fixture::buildInvoice(r);
        fixture::InvoiceData data(3);
        data.attach(r);
        MemoryTemplateStore store;
        TemplateEditor ed(&r, &store, "R_Client_F");
        ed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ed));
        auto* src = ed.findChild<QPlainTextEdit*>("Source");
        QCOMPARE(src->toPlainText(), r.toXml());
        click(&ed, "B_Valider");
        QCOMPARE(ed.message(), QString::fromUtf8("Modèle valide."));
        // break it from the keyboard: an unknown element at the start
        src->moveCursor(QTextCursor::Start);
        src->moveCursor(QTextCursor::Down);
        QTest::keyClicks(src, "<Inconnu/>");
        click(&ed, "B_Valider");
        QVERIFY2(ed.message().startsWith("Ligne 2"), qPrintable(ed.message()));
        QCOMPARE(src->textCursor().blockNumber(), 1);
        click(&ed, "B_Enregistrer");
        QVERIFY(!store.exists("R_Client_F"));
        // a valid change: the preview shows it, saving stores it
        QString xml = r.toXml();
        xml.replace("Client : ", "Acheteur : ");
        ed.setText(xml);
        int previews = 0;
        ed.onPreview = [&](ReportPreview& p) {
            ++previews;
            QTimer::singleShot(0, &p, &QDialog::reject);
        };
        click(&ed, "B_Apercu");
        QCOMPARE(previews, 1);
        bool seen = false;
        for (const View& v : r.prepared().pages[0].items)
            seen |= v.Text.startsWith(QString::fromUtf8("Acheteur : Société"));
        QVERIFY(seen);
        click(&ed, "B_Enregistrer");
        QCOMPARE(store.load("R_Client_F"), std::optional<QString>(xml));
        QCOMPARE(ed.message(), QString::fromUtf8("Modèle enregistré."));
        // a template error shows in the message, no preview
        r.findView("Four_Cli")->Text = "[B_Operation.\"Inexistant\"]";
        ed.setText(r.toXml());
        click(&ed, "B_Apercu");
        QCOMPARE(previews, 1);
        QVERIFY2(ed.message().contains("Inexistant"), qPrintable(ed.message()));
    }
};

KORVEL_TEST_MAIN(TestReportWidgets)
#include "tst_report_widgets.moc"
