// A partner's balance as documents and prints show it, on the real server.
#include "platform/db/Transaction.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::test::TestDb;

class TestSolde : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Transaction> m_case; // each case's rows go away with it

    db::Connection& c() { return m_db->conn(); }

    void partner(const QString& fc, int code, const QString& initial, int relation) {
        c().exec(
            QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation) "
                           "VALUES (:f, :c, :n, :s::numeric, :r)"),
            {{"f", fc}, {"c", code}, {"n", fc + QString::number(code)}, {"s", initial}, {"r", relation}});
    }

    // A document header as validation leaves it; its net comes from the totals.
    int doc(const QString& fc, const QString& op, int code, const QString& net, const QString& vers,
            int valide, const QString& date) {
        return c()
            .scalar(QStringLiteral(
                        "INSERT INTO Operation (F_C, Op, Code, Total_Vente, Total_Achat, Versement, Valide, "
                        "Date_Op) "
                        "VALUES (:f, :o, :c, :n::numeric, :n::numeric, :v::numeric, :va, :d::timestamp) "
                        "RETURNING Num"),
                    {{"f", fc}, {"o", op}, {"c", code}, {"n", net}, {"v", vers}, {"va", valide}, {"d", date}})
            .toInt();
    }

    QString soldes(const QString& fc, const QString& op, int num) {
        return test::DocFixture(c()).text(
            QStringLiteral(
                "SELECT total_dette || ' ' || nouveau_solde || ' ' || ancien_solde || ' ' || total_g "
                "FROM soldes_document(:f, :o, :n)"),
            {{"f", fc}, {"o", op}, {"n", num}});
    }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { m_case = std::make_unique<db::Transaction>(c()); }
    void cleanup() { m_case.reset(); }

    // Client 1 (initial 1000) is also supplier 5 (initial 200).
    void ledger_data() {
        QTest::addColumn<QStringList>("docs"); // "side op code net payment valid date"
        QTest::addColumn<QString>("totalDette");
        QTest::newRow("no documents") << QStringList{} << "800.0000";
        QTest::newRow("invoice 500 paid 100, return 50")
            << QStringList{"C F 1 500 100 1 2025-03-01", "C A 1 50 0 1 2025-03-02"} << "1150.0000";
        QTest::newRow("an unvalidated invoice does not count")
            << QStringList{"C F 1 500 0 0 2025-03-01"} << "800.0000";
        QTest::newRow("a payment lowers the debt") << QStringList{"C V 1 0 300 1 2025-03-01"} << "500.0000";
        QTest::newRow("the counterpart's invoice is owed back")
            << QStringList{"F F 5 300 0 1 2025-03-01"} << "500.0000";
        QTest::newRow("the counterpart's return counts as it is")
            << QStringList{"F A 5 40 0 1 2025-03-01"} << "840.0000";
        QTest::newRow("orders and proformas do not count")
            << QStringList{"C C 1 70 0 1 2025-03-01", "C P 1 80 0 1 2025-03-01"} << "800.0000";
    }
    void ledger() {
        QFETCH(QStringList, docs);
        QFETCH(QString, totalDette);
        partner("C", 1, "1000", 5);
        partner("F", 5, "200", 1);
        for (const QString& d : docs) {
            const QStringList f = d.split(' ');
            doc(f[0], f[1], f[2].toInt(), f[3], f[4], f[5].toInt(), f[6]);
        }
        QCOMPARE(test::DocFixture(c()).text(QStringLiteral("SELECT solde_partenaire('C', 1)")), totalDette);
    }

    void counterpart_data() {
        QTest::addColumn<int>("relation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << -1 << "1400.0000";
        QTest::newRow("deleted counterpart") << 99 << "1400.0000";
        QTest::newRow("no relation at all") << 0 << "1400.0000";
        QTest::newRow("existing counterpart") << 5 << "1200.0000";
    }
    void counterpart() {
        QFETCH(int, relation);
        QFETCH(QString, expected);
        partner("C", 1, "1000", relation);
        partner("F", 5, "200", 1);
        if (relation == 0)
            c().exec(QStringLiteral("UPDATE Fournisseur_Client SET Code_Relation = NULL WHERE F_C = 'C'"));
        doc("C", "F", 1, "400", "0", 1, "2025-03-01");
        QCOMPARE(test::DocFixture(c()).text(QStringLiteral("SELECT solde_partenaire('C', 1)")), expected);
        // The partner's own credit never nets.
        QCOMPARE(test::DocFixture(c()).text(QStringLiteral("SELECT credit_partenaire('C', 1)")),
                 QString("1400.0000"));
        QCOMPARE(test::DocFixture(c()).text(QStringLiteral("SELECT credit_partenaire('F', 99)")),
                 QString("NULL"));
    }

    // Total dette, nouveau solde, ancien solde, total G.
    void document() {
        partner("C", 1, "1000", -1);
        const int first = doc("C", "F", 1, "500", "100", 1, "2025-03-01 09:00");
        const int sameDay = doc("C", "F", 1, "200", "0", 1, "2025-03-01 17:00");
        const int later = doc("C", "F", 1, "50", "0", 1, "2025-03-05");
        const int ret = doc("C", "A", 1, "30", "10", 1, "2025-03-02");
        const int draft = doc("C", "F", 1, "999", "0", 0, "2025-02-01");
        // 1000 + 400 + 200 + 50 - 20 = 1630; on 03-01 both invoices of the day count: 1600.
        QCOMPARE(soldes("C", "F", first), QString("1630.0000 1600.0000 1200.0000 1700.0000"));
        QCOMPARE(soldes("C", "F", sameDay), QString("1630.0000 1600.0000 1400.0000 1600.0000"));
        QCOMPARE(soldes("C", "F", later), QString("1630.0000 1630.0000 1580.0000 1630.0000"));
        // A return gives its net amount back: before it the balance was 1580 + 30 - 10.
        QCOMPARE(soldes("C", "A", ret), QString("1630.0000 1580.0000 1600.0000 1570.0000"));
        QCOMPARE(soldes("C", "F", draft), QString("1630.0000 0.0000 -999.0000 0.0000"));
    }
};

QTEST_GUILESS_MAIN(TestSolde)
#include "tst_solde.moc"
