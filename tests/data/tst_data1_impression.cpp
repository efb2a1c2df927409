// The data module's print path on the real schema: the workstation's printer of a
// model, preview or direct print, the PDF output, and the page rules applied on the way.
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Nombres.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using korvel::data::TData1;
using korvel::test::TestDb;

namespace {

void connectTo(TData1& d, TestDb& db) {
    test::useClusterForProgramLogin();
    QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
}

// A one-page report: a title memo and a line per row of nothing.
void rapport(report::Report& r, const QString& name, double width = 210) {
    r.clear();
    r.setObjectName(name);
    report::Page* p = r.addPage();
    p->paperWidth = width;
    p->paperSize = width == 210 ? 9 : 1;
    p->leftMargin = p->rightMargin = 5;
    auto* t = p->addBand(std::make_unique<report::Band>(report::BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 40;
    report::View* v = r.createView(t, report::ViewKind::Memo, "Titre");
    v->Width = 400;
    v->Height = 20;
    v->Text = "Rapport " + name;
}

// On the next preview while it lives: what it shows, then the preview closes.
class SurApercu {
public:
    explicit SurApercu(QStringList* textes) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, textes] {
            auto* p = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
            if (!p) return;
            for (const auto& item : p->report()->prepared().pages[0].items)
                *textes << item.Text;
            m_timer.stop();
            p->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void modele(TestDb& db, const QString& model, const QString& printer, const QString& apercu) {
    db.conn().exec(
        "UPDATE Imprimante SET Imprimante = :i, Apercu = :a WHERE Name_Grid = :m AND "
        "Model_Imprimante = :model",
        {{"i", printer}, {"a", apercu}, {"m", TData1::GetFirstAdapterMacAddress()}, {"model", model}});
}

} // namespace

class TestData1Impression : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { os::setArgumentsForTest({"-selftest"}); }

    // With the preview asked for by the workstation's row, the report shows; otherwise
    // it goes straight to the printer, which the check refuses when the system lacks it.
    void imprimerModel_data() {
        QTest::addColumn<QString>("apercu");
        QTest::addColumn<bool>("previewed");
        QTest::newRow("apercu") << "Oui" << true;
        QTest::newRow("direct") << "Non" << false;
        QTest::newRow("oui en minuscules") << "oui" << false;
    }
    void imprimerModel() {
        QFETCH(QString, apercu);
        QFETCH(bool, previewed);
        TestDb db(test::schemaTemplate());
        TData1 d;
        connectTo(d, db);
        modele(db, "Code a Barre", "Etiqueteuse_Absente", apercu);
        report::Report r;
        rapport(r, "R_BARRE_CODE_Roul");
        QStringList textes;
        SurApercu fermeture(&textes);
        test::BoxWatcher boxes;
        QSignalSpy printed(&r, &report::Report::afterPrintReport);
        d.Imprimer_model(r, "Code a Barre");
        QCOMPARE(r.printerName, QString("Etiqueteuse_Absente"));
        QCOMPARE(textes.contains("Rapport R_BARRE_CODE_Roul"), previewed);
        QCOMPARE(boxes.count, previewed ? 0 : 1);
        if (!previewed) QCOMPARE(boxes.text, QString("Imprimante introuvable : Etiqueteuse_Absente"));
        QCOMPARE(printed.count(), 0);
    }

    // The common print path writes the PDF in PDF mode, after the page rules: an
    // over-wide page becomes A4, and A5 scaling only for templates that allow a choice.
    void imprimerModelAllPdf_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("a5");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("facture A5") << "R_Client_F" << true << 210.0 << true;
        QTest::newRow("facture A4") << "R_Client_F" << false << 210.0 << false;
        QTest::newRow("ticket") << "R_Ticket_S" << true << 216.0 << false;
    }
    void imprimerModelAllPdf() {
        QFETCH(QString, name);
        QFETCH(bool, a5);
        QFETCH(double, width);
        QFETCH(bool, scaled);
        TestDb db(test::schemaTemplate());
        TData1 d;
        connectTo(d, db);
        report::Report r;
        rapport(r, name, 216);
        d.Imprission_Name = name;
        d.Format_A5 = a5;
        d.Sortie_PDF = true;
        const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        d.Imprimer_model_ALL(r, false, name.contains("Ticket") ? "Ticket" : "Normal_1");
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(r.page(0)->paperWidth, width);
        QCOMPARE(r.page(0)->printMode == report::PrintMode::Scale, scaled);
        QCOMPARE(r.page(0)->printOnSheet, scaled ? data::kPaperA5 : 0);
        const QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(width == 210.0 ? "Page size:       595 x" : "Page size:       612 x"),
                 qPrintable(info));
    }

    // Not in PDF mode and not direct: the preview, with the print dialog on.
    void imprimerModelAllPreview() {
        TestDb db(test::schemaTemplate());
        TData1 d;
        connectTo(d, db);
        report::Report r;
        rapport(r, "R_Client_C");
        r.showPrintDialog = false;
        d.Imprission_Name = "R_Client_C";
        QStringList textes;
        SurApercu fermeture(&textes);
        d.Imprimer_model_ALL(r, false, "Normal_1");
        QVERIFY(textes.contains("Rapport R_Client_C"));
        QVERIFY(r.showPrintDialog);
    }
};

KORVEL_TEST_MAIN(TestData1Impression)
#include "tst_data1_impression.moc"
