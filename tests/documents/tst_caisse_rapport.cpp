// The account of each payment where documents are listed and printed, on the real
// server: a list's query and grid gain the column "Caisse", and a printed report
// shows the account under a row's payment or the sentence of its document's payment.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "documents/Module.h"
#include "documents/U_Caisse_Rapport.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

QStringList textes(const report::Report& r) {
    QStringList out;
    for (const report::PreparedPage& p : r.prepared().pages)
        for (const report::View& v : p.items)
            if (v.kind == report::ViewKind::Memo) out << v.Text;
    return out;
}

// A report of one band of that kind holding the memo over the dataset "B_Operation".
std::unique_ptr<report::Report> rapport(report::BandKind kind, const QString& texte) {
    auto r = std::make_unique<report::Report>();
    report::Page* p = r->addPage();
    auto b = std::make_unique<report::Band>(kind, QStringLiteral("Bande1"));
    b->Height = 20;
    if (kind == report::BandKind::MasterData) b->datasetName = QStringLiteral("B_Operation");
    auto v = std::make_unique<report::View>(report::ViewKind::Memo, QStringLiteral("Memo1"));
    v->Width = 200;
    v->Height = 18;
    v->Text = texte;
    b->addView(std::move(v));
    p->addBand(std::move(b));
    return r;
}

} // namespace

class TestCaisseRapport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

    void doc(const QString& fc, const QString& op, int num, int vers, const QVariant& compte) {
        c().exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Versement, Compte1) "
                 "VALUES (:f, :o, :n, 1, 1, now(), :v, :k)",
                 {{"f", fc}, {"o", op}, {"n", num}, {"v", vers}, {"k", compte}});
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) VALUES "
                 "('BANQUE', 'Banque', '2000-01-01', 0)");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Client test'), "
                 "('F', 1, 'Fournisseur test')");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The query gains the account of each row and the grid shows it after the payment.
    void colonneAjoutee() {
        doc("C", "F", 1, 1000, "BANQUE");
        doc("C", "F", 2, 0, QVariant());
        doc("F", "F", 1, 300, QVariant());
        QWidget form;
        db::Dataset q(&form, &Data1->C1);
        q.setSQL("SELECT F_C, Op, Num, Versement, Code FROM Operation ORDER BY F_C, Num");
        auto* g = new ui::Grid(&form);
        g->setDataset(&q);
        g->addColumn("G_Num", "Num", "N°");
        g->addColumn("G_Versement", "Versement", "Versement");
        g->addColumn("G_Code", "Code", "Code");
        q.Open();
        AddCashAccountColumn(&form, &q);
        QVERIFY(q.Active());
        QVERIFY(q.FindField("Caisse"));
        QStringList comptes;
        for (q.First(); !q.Eof(); q.Next())
            comptes << q.FieldByName("F_C")->AsString() + q.FieldByName("Num")->AsString() + "=" +
                           q.FieldByName("Caisse")->AsString();
        QCOMPARE(comptes, (QStringList{"C1=BANQUE", "C2=", "F1=CAISSE"}));
        ui::GridColumn* col = g->columnOfField("Caisse");
        QVERIFY(col);
        QCOMPARE(col->caption(), QStringLiteral("Caisse"));
        QVERIFY(col->isReadOnly());
        QCOMPARE(g->columnIndex(col), g->columnIndex(g->column("G_Versement")) + 1);
        // A second call changes nothing: one column, one field.
        const QString sql = q.SQL();
        AddCashAccountColumn(&form, &q);
        QCOMPARE(q.SQL(), sql);
        int n = 0;
        for (ui::GridColumn* x : g->columns())
            n += x->fieldName().compare("Caisse", Qt::CaseInsensitive) == 0;
        QCOMPARE(n, 1);
        QCOMPARE(g->cellText(0, col->objectName()), QStringLiteral("BANQUE"));
    }

    // A query without the document key has no account to show and stays as it is.
    void sansCleInchangee() {
        db::Dataset q(nullptr, &Data1->C1);
        q.setSQL("SELECT Compte1, Solde_Initial FROM Comptes");
        q.Open();
        const QString sql = q.SQL();
        AddCashAccountColumn(nullptr, &q);
        QCOMPARE(q.SQL(), sql);
        QVERIFY(!q.FindField("Caisse"));
    }

    void phrase_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("versement");
        QTest::addColumn<QVariant>("compte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("vente en caisse")
            << "C"
            << "F" << 500 << QVariant() << "Versement reçu dans le compte : CAISSE";
        QTest::newRow("vente sans versement") << "C"
                                              << "F" << 0 << QVariant("BANQUE") << "";
        QTest::newRow("avoir client")
            << "C"
            << "A" << 50 << QVariant("BANQUE") << "Versement payé depuis le compte : BANQUE";
        QTest::newRow("versement client")
            << "C"
            << "V" << 70 << QVariant("BANQUE") << "Versement reçu dans le compte : BANQUE";
        QTest::newRow("achat") << "F"
                               << "F" << 300 << QVariant("BANQUE")
                               << "Versement payé depuis le compte : BANQUE";
        QTest::newRow("avoir fournisseur")
            << "F"
            << "A" << 30 << QVariant() << "Versement reçu dans le compte : CAISSE";
    }
    // A payment printed outside a data band: the sentence of its document, in a memo of
    // its own under it; none without a payment.
    void phrase() {
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(int, versement);
        QFETCH(QVariant, compte);
        QFETCH(QString, attendu);
        doc(fc, op, 7, versement, compte);
        db::Dataset q(nullptr, &Data1->C1);
        q.setSQL("SELECT F_C, Op, Num, Versement FROM Operation WHERE Num = 7");
        q.Open();
        report::DbReportDataset b("B_Operation", &q);
        auto r = rapport(report::BandKind::ReportTitle, "Versement : [B_Operation.\"Versement\"]");
        r->addDataset(&b);
        Ajouter_Caisse_Au_Rapport(r.get());
        report::View* m = r->findView("M_Caisse_Auto");
        QCOMPARE(m != nullptr, !attendu.isEmpty());
        QCOMPARE(r->page(0)->band(0)->Height, attendu.isEmpty() ? 20.0 : 40.0);
        if (!m) return;
        QCOMPARE(m->Text, attendu);
        QCOMPARE(m->Top, 21.0);
        QVERIFY(r->prepare());
        QVERIFY(textes(*r).contains(attendu));
        r->removeDataset(&b);
    }

    // In a data band each row prints its account under its payment.
    void sousLeVersement() {
        doc("C", "F", 1, 1000, "BANQUE");
        doc("C", "F", 2, 400, QVariant());
        db::Dataset q(nullptr, &Data1->C1);
        q.setSQL(SqlAvecCaisse("SELECT F_C, Op, Num, Versement FROM Operation ORDER BY Num"));
        q.Open();
        report::DbReportDataset b("B_Operation", &q);
        auto r = rapport(report::BandKind::MasterData, "[B_Operation.\"Versement\"]");
        r->addDataset(&b);
        Ajouter_Caisse_Au_Rapport(r.get());
        QCOMPARE(r->findView("Memo1")->Text,
                 QStringLiteral("[B_Operation.\"Versement\"]\n[B_Operation.\"Caisse\"]"));
        QCOMPARE(r->page(0)->band(0)->Height, 33.0);
        QCOMPARE(r->findView("Memo1")->Height, 31.0);
        QVERIFY(!r->findView("M_Caisse_Auto"));
        QVERIFY(r->prepare());
        const QString t = textes(*r).join('|');
        QVERIFY2(t.contains("BANQUE") && t.contains("CAISSE"), qPrintable(t));
        // Shown already: left alone.
        Ajouter_Caisse_Au_Rapport(r.get());
        QCOMPARE(r->page(0)->band(0)->Height, 33.0);
        r->removeDataset(&b);
    }
};

KORVEL_TEST_MAIN(TestCaisseRapport)
#include "tst_caisse_rapport.moc"
