#include "tests/platform/report/InvoiceFixture.h"
#include "printing/U_Impression_Sure.h"
#include "tests/support/AppTestMain.h"
#include <QtTest>

using namespace korvel::report;
using namespace korvel::printing;

class TestImpressionSure : public QObject {
    Q_OBJECT

    Report design; // the built-in R_Client_F
    MemoryTemplateStore store;
    QStringList messages;

    SafePrintContext context(const Report* working) {
        SafePrintContext c;
        c.store = &store;
        c.workingReport = working;
        c.imprissionName = "R_Client_F";
        c.showMessage = [this](const QString& m) { messages << m; };
        return c;
    }
    QString userTemplate(const std::function<void(Report&)>& edit) {
        Report u;
        fixture::buildInvoice(u);
        edit(u);
        return u.toXml();
    }
    QStringList ancienRows() const {
        QStringList out;
        for (const QString& n : store.names())
            if (n.endsWith("_ANCIEN")) out << n;
        return out;
    }

private slots:
    void initTestCase() {
        fixture::buildInvoice(design);
        RegisterReportTemplate(&design);
    }
    void init() {
        store = MemoryTemplateStore();
        messages.clear();
    }
    void cleanupTestCase() { UnregisterReportTemplate(&design); }

    void findTemplate() {
        QCOMPARE(FindReportTemplate("r_client_f"), &design);
        QCOMPARE(FindReportTemplate("R_Inconnu"), nullptr);
        QCOMPARE(FindReportTemplate(""), nullptr);
        QCOMPARE(RequiredReportObjects().size(), 49);
        QCOMPARE(RequiredReportObjects().first(), QString("AA"));
        QCOMPARE(RequiredReportObjects().last(), QString("TVA_xx"));
    }

    void missingQr1IsRestoredHidden() {
        store.save("R_Client_F", userTemplate([](Report& u) { QVERIFY(u.deleteObject("QR1")); }));
        Report R;
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
        View* qr = R.findView("QR1");
        QVERIFY(qr);
        QCOMPARE(qr->kind, ViewKind::QR);
        QVERIFY(!qr->Visible);
        QCOMPARE(QRectF(qr->Left, qr->Top, qr->Width, qr->Height), QRectF(0, 0, 1, 1));
        QCOMPARE(R.page(0)->band(0)->findView("QR1"), qr);
        // names that the built-in template lacks are not invented
        QVERIFY(!R.findView("TVA_9"));
        QVERIFY(ancienRows().isEmpty());
        // the code fills it and the report prints
        qr->Text = "N° Facture  : F-1";
        fixture::InvoiceData data(3);
        data.attach(R);
        QVERIFY(SafePrepareReport(R, context(&R)));
        QCOMPARE(R.preparedPageCount(), 1);
        QVERIFY(messages.isEmpty());
        for (const View& v : R.prepared().pages[0].items)
            QVERIFY(v.Name != "QR1");
    }

    void missingBandIsRestored() {
        Report withSummary;
        fixture::buildInvoice(withSummary);
        store.save("R_Client_F", userTemplate([](Report& u) { QVERIFY(u.deleteObject("ReportSummary1")); }));
        Report R;
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
        Band* b = R.findBand("ReportSummary1");
        QVERIFY(b);
        QCOMPARE(b->kind, BandKind::ReportSummary);
        QVERIFY(!b->Visible);
        // TTC lived in that band: it comes back on the first band, hidden
        QVERIFY(R.findView("TTC"));
        QVERIFY(!R.findView("TTC")->Visible);
    }

    void restoreNeedsAnotherDesignReport() {
        Report R;
        fixture::buildInvoice(R);
        R.deleteObject("QR1");
        RestoreMissingReportObjects(R, "R_Inconnu");
        QVERIFY(!R.findView("QR1"));
        design.deleteObject("Societe");
        RestoreMissingReportObjects(design, "R_Client_F");
        QVERIFY(!design.findView("Societe"));
        fixture::buildInvoice(design);
    }

    void checkExpressions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("broken");
        QTest::newRow("missing object") << "[Objet_Disparu.Text]" << true;
        QTest::newRow("missing object value") << "[Objet_Disparu.Value]" << true;
        QTest::newRow("object") << "[Four_Cli.Text]" << false;
        QTest::newRow("field") << "[B_Operation.\"Nom\"]" << false;
        QTest::newRow("missing field") << "[B_Operation.\"Absent\"]" << true;
        QTest::newRow("missing field, angle") << "x <B_Operation.\"Absent\"> y" << true;
        QTest::newRow("caisse") << "[B_Operation.\"Caisse\"]" << false;
        QTest::newRow("CAISSE") << "<B_Operation.\"CAISSE\">" << false;
        QTest::newRow("alias") << "[B_Operation_Lig.\"Prix_1\"]" << false;
        QTest::newRow("aliased field") << "[B_Operation_Lig.\"Prix_01\"]" << false;
        QTest::newRow("other dataset") << "[B_Ailleurs.\"Absent\"]" << false;
        QTest::newRow("user dataset") << "[StringDS.\"Absent\"]" << false;
        QTest::newRow("no fields") << "[B_Vide.\"Absent\"]" << false;
    }
    void checkExpressions() {
        QFETCH(QString, text);
        QFETCH(bool, broken);
        Report R;
        fixture::buildInvoice(R);
        fixture::InvoiceData data(1);
        data.attach(R);
        UserDataset sds("StringDS", 2);
        MemoryDataset empty("B_Vide");
        R.addDataset(&sds);
        R.addDataset(&empty);
        QVERIFY(!CheckReportExpressions(R));
        R.findView("Num_Facture")->Text = text;
        QCOMPARE(CheckReportExpressions(R), broken);
    }

    void brokenTemplateIsSetAsideOnLoad() {
        const QString broken =
            userTemplate([](Report& u) { u.findView("Four_Cli")->Text = "[Objet_Disparu.Text]"; });
        store.save("R_Client_F", broken);
        Report R;
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
        QCOMPARE(R.findView("Four_Cli")->Text, design.findView("Four_Cli")->Text);
        QCOMPARE(ancienRows(), QStringList{"R_Client_F_ANCIEN"});
        QCOMPARE(store.load("R_Client_F_ANCIEN"), std::optional<QString>(broken));
        QCOMPARE(store.load("R_Client_F"), std::optional<QString>(design.toXml()));
        // the user breaks it again: still one backup, the latest one
        const QString broken2 =
            userTemplate([](Report& u) { u.findView("Societe")->Text = "[Memo404.Value]"; });
        store.setCurrent("R_Client_F", broken2);
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
        QCOMPARE(ancienRows(), QStringList{"R_Client_F_ANCIEN"});
        QCOMPARE(store.load("R_Client_F_ANCIEN"), std::optional<QString>(broken2));
        QVERIFY(!CheckReportExpressions(R));
    }

    void templateFaultAtPrepareSetsAsideOnce() {
        // the check cannot see an unknown variable; the preparation can
        const QString bad =
            userTemplate([](Report& u) { u.findView("Four_Cli")->Text = "[Variable_Disparue]"; });
        fixture::InvoiceData data(2);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            store.setCurrent("R_Client_F", bad + QString(attempt, ' '));
            Report R;
            data.attach(R);
            QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
            R.silentMode = false;
            QVERIFY(!SafePrepareReport(R, context(&R)));
            QVERIFY(!R.silentMode);
            QCOMPARE(messages.last(), kMsgModeleRemis);
            QVERIFY(!store.exists("R_Client_F"));
            QCOMPARE(ancienRows(), QStringList{"R_Client_F_ANCIEN"});
            QCOMPARE(store.load("R_Client_F_ANCIEN"), std::optional<QString>(bad + QString(attempt, ' ')));
            // the next print uses the built-in template
            Report again;
            data.attach(again);
            QVERIFY(LoadReportTemplate(store, "R_Client_F", again));
            QVERIFY(SafePrepareReport(again, context(&again)));
        }
        QCOMPARE(messages.size(), 2);
    }

    void dataFailureKeepsTheTemplate() {
        const QString user = userTemplate([](Report& u) { u.findView("Societe")->font.size = 14; });
        store.save("R_Client_F", user);
        Report R;
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
        fixture::InvoiceData data(2);
        data.attach(R);
        data.lignes.setOpen(false); // as after a lost connection
        QVERIFY(!SafePrepareReport(R, context(&R)));
        QCOMPARE(messages, QStringList{kMsgNonPreparee});
        QCOMPARE(store.load("R_Client_F"), std::optional<QString>(user));
        QVERIFY(ancienRows().isEmpty());
    }

    void otherReportsTouchNoTemplate() {
        store.save("R_Client_F", design.toXml());
        Report R, listing;
        fixture::buildInvoice(listing);
        listing.findView("Four_Cli")->Text = "[Variable_Disparue]";
        fixture::InvoiceData data(1);
        data.attach(listing);
        QVERIFY(!SafePrepareReport(listing, context(&R)));
        QCOMPARE(messages, QStringList{kMsgNonPreparee});
        QVERIFY(store.exists("R_Client_F"));
        QVERIFY(ancienRows().isEmpty());
    }

    void restoreOriginalTemplate() {
        RestoreOriginalTemplate(store, "");
        store.save("R_X_ANCIEN", "old");
        RestoreOriginalTemplate(store, "R_X"); // no current row: the old copy stays
        QCOMPARE(store.load("R_X_ANCIEN"), std::optional<QString>("old"));
        store.save("R_X", "v1");
        RestoreOriginalTemplate(store, "R_X");
        store.save("R_X", "v2");
        RestoreOriginalTemplate(store, "R_X");
        QCOMPARE(store.load("R_X_ANCIEN"), std::optional<QString>("v2"));
        QVERIFY(!store.exists("R_X"));
        QCOMPARE(store.names().size(), 1);
    }

    void seedAndUnreadableText() {
        Report R;
        QVERIFY(!LoadReportTemplate(store, "R_Inconnu", R));
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R)); // seeded from the built-in one
        QCOMPARE(store.load("R_Client_F"), std::optional<QString>(design.toXml()));
        QCOMPARE(R.templateName, QString("R_Client_F"));
        store.setCurrent("R_Client_F", "<Report><Page");
        QVERIFY(LoadReportTemplate(store, "R_Client_F", R));
        QCOMPARE(store.load("R_Client_F_ANCIEN"), std::optional<QString>("<Report><Page"));
        QVERIFY(R.findView("QR1"));
    }
};

KORVEL_TEST_MAIN(TestImpressionSure)
#include "tst_impression_sure.moc"
