#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "platform/core/Abort.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::db;
using korvel::data::TData1;
using korvel::test::TestDb;

namespace {

struct Opened {
    QStringList calls;
};

void connectTo(TData1& d, TestDb& db) {
    test::useClusterForProgramLogin();
    QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
    QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
}

void addArticles(Connection& c, int n) {
    for (int i = 0; i < n; ++i)
        c.exec("INSERT INTO article (ref, designation, qte, prix_achat) VALUES (:r, 'Piece', 0, 1)",
               {{"r", QString("R%1").arg(i, 3, 10, QChar('0'))}});
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
    Opened m_opened;

private slots:
    void initTestCase() {
        os::setArgumentsForTest({"-selftest"});
        auto& nav = data::navigation();
        nav.ouvrirOperation = [this](const QString& f, const QString& o, int n) {
            m_opened.calls << QString("doc %1%2 %3").arg(f, o).arg(n);
        };
        nav.appelVersement = [this](const QString& f, const QString& o, int n) {
            m_opened.calls << QString("versement %1%2 %3").arg(f, o).arg(n);
        };
        nav.ouvrirProduction = [this](int n) { m_opened.calls << QString("production %1").arg(n); };
        nav.ajouterModifierFournisseurClient = [this](bool ins, const QString& f, int code) {
            m_opened.calls << QString("partenaire %1 %2 %3").arg(ins).arg(f).arg(code);
        };
    }
    void init() { m_opened.calls.clear(); }

    void creationWritesHistoryAndOpens() {
        TestDb db(test::schemaTemplate());
        TData1 d;
        connectTo(d, db);
        int n = 0;
        d.Cree_Operation(false, "C", "F", n);
        QVERIFY(n > 0);
        QCOMPARE(
            db.conn()
                .scalar(
                    "SELECT modification || '/' || utilisateur FROM operation_modification WHERE f_c = 'C' "
                    "AND op = 'F' AND num = :n",
                    {{"n", n}})
                .toString(),
            QString("Creation/Admin"));
        QVERIFY(m_opened.calls.isEmpty());
        int v = 0;
        d.Cree_Operation(true, "C", "V", v);
        QCOMPARE(m_opened.calls, QStringList{QString("versement CV %1").arg(v)});
        int f = 0;
        d.Cree_Operation(true, "F", "C", f);
        QCOMPARE(m_opened.calls.last(), QString("doc FC %1").arg(f));
        // While a tab is being built nothing is created.
        const int before = db.conn().scalar("SELECT count(*) FROM operation").toInt();
        d.FPageBusy = true;
        int busy = -5;
        QVERIFY_THROWS_EXCEPTION(EAbort, d.Cree_Operation(true, "C", "F", busy));
        d.FPageBusy = false;
        QCOMPARE(busy, -5);
        QCOMPARE(db.conn().scalar("SELECT count(*) FROM operation").toInt(), before);
        int seq = 0;
        d.Cree_Operation_Seque("F", "C", seq);
        QCOMPARE(seq, f + 1);
    }

    void linesCheckedBeforeValidation() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        TData1 d;
        connectTo(d, db);
        addArticles(c, 40);
        int n = 0;
        d.Cree_Operation(false, "C", "F", n);
        for (int i = 0; i < 40; ++i)
            c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente, stocker) "
                   "VALUES "
                   "('C', 'F', :n, 0, :r, 2, 5, 0)",
                   {{"n", n}, {"r", QString("R%1").arg(39 - i, 3, 10, QChar('0'))}});
        QCOMPARE(d.Qte_Invalide("C", "F", n), QString());
        c.exec("UPDATE operation_lig SET qte = 0 WHERE num = :n AND ref = 'R017'", {{"n", n}});
        QCOMPARE(d.Qte_Invalide("C", "F", n), QString("R017"));
        const QString refs = d.Refs_Stocker("C", "F", n, 0);
        QStringList expected;
        for (int i = 0; i < 30; ++i)
            expected << QString("R%1").arg(i, 3, 10, QChar('0'));
        QCOMPARE(refs, "\r\n" + expected.join("\r\n"));
        QCOMPARE(d.Refs_Stocker("C", "F", n, 1), QString());
    }

    void validationRunsInTheCallersTransaction() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        TData1 d;
        connectTo(d, db);
        c.exec("INSERT INTO article (ref, designation, qte, prix_achat) VALUES ('V1', 'Vis', 10, 1)");
        int n = 0;
        d.Cree_Operation(false, "C", "F", n);
        c.exec(
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente, stocker) VALUES "
            "('C', 'F', :n, 0, 'V1', 3, 5, 0)",
            {{"n", n}});
        // Rolled back: nothing moved.
        d.C1.begin();
        d.Validation("C", "F", n);
        d.C1.rollback();
        QCOMPARE(c.scalar("SELECT qte FROM article WHERE ref = 'V1'").value<Decimal>().text,
                 QString("10.0000"));
        d.C1.begin();
        d.Validation("C", "F", n, QString(), 0);
        d.C1.commit();
        QCOMPARE(
            c.scalar("SELECT valide FROM operation WHERE f_c = 'C' AND op = 'F' AND num = :n", {{"n", n}})
                .toInt(),
            1);
        QCOMPARE(c.scalar("SELECT qte FROM article WHERE ref = 'V1'").value<Decimal>().text,
                 QString("7.0000"));
        // A second workstation that still saw it unvalidated changes nothing.
        d.C1.begin();
        d.Validation("C", "F", n, QString(), 0);
        d.C1.commit();
        QCOMPARE(
            c.scalar("SELECT valide FROM operation WHERE f_c = 'C' AND op = 'F' AND num = :n", {{"n", n}})
                .toInt(),
            1);
        QCOMPARE(c.scalar("SELECT qte FROM article WHERE ref = 'V1'").value<Decimal>().text,
                 QString("7.0000"));
    }

    void tabCodesOpenTheirScreens_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("opened");
        QTest::newRow("refused") << false << "CF" << 4 << "";
        QTest::newRow("no number") << true << "CF" << -1 << "";
        QTest::newRow("sale invoice") << true << "CF" << 4 << "doc CF 4";
        QTest::newRow("proforma") << true << "CP" << 0 << "doc CP 0";
        QTest::newRow("supplier return") << true << "FA" << 9 << "doc FA 9";
        QTest::newRow("payment") << true << "FV" << 2 << "versement FV 2";
        QTest::newRow("partner card") << true << "CI" << 3 << "partenaire 0 C 77";
        QTest::newRow("production") << true << "PR" << 12 << "production 12";
        QTest::newRow("unknown") << true << "XX" << 1 << "";
        QTest::newRow("lower case") << true << "cf" << 1 << "";
    }
    void tabCodesOpenTheirScreens() {
        QFETCH(bool, ok);
        QFETCH(QString, code);
        QFETCH(int, num);
        QFETCH(QString, opened);
        TData1 d;
        d.Ajouter_Modifier_Client_Fournisseur1 = 1;
        d.Appel_Tab(ok, code, num, 77);
        QCOMPARE(m_opened.calls.join("|"), opened);
    }

    void editorsNeedTheirRight() {
        TData1 d;
        d.Ajouter_Modifier_Client_Fournisseur1 = 0;
        QVERIFY_THROWS_EXCEPTION(EAbort, d.Ajouter_Modifier_Fournisseur_Client(false, "C", 3));
        QVERIFY_THROWS_EXCEPTION(EAbort, d.Ajouter_Modifier_Article(true, "X"));
        QCOMPARE(d.shownMessages.size(), 2);
        QCOMPARE(d.shownMessages[0],
                 QString("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur"));
        QVERIFY(m_opened.calls.isEmpty());
    }
};

KORVEL_TEST_MAIN(TestDocuments)
#include "tst_data1_documents.moc"
