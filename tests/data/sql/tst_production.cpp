// Production orders in the database: cost, stock by lot, refusals and two workstations.
#include "platform/db/Transaction.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::TestDb;

class TestProduction : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Transaction> m_case; // each case's rows go away with it

    db::Connection& c() { return m_db->conn(); }
    DocFixture f() { return DocFixture(c()); }

    int error(const QString& sql, const db::Params& p, QString* message = nullptr) {
        try {
            c().exec(QStringLiteral("SAVEPOINT korvel_cas"));
            c().exec(sql, p);
            c().exec(QStringLiteral("RELEASE SAVEPOINT korvel_cas"));
        } catch (const db::DbError& e) {
            c().exec(QStringLiteral("ROLLBACK TO SAVEPOINT korvel_cas"));
            if (message) *message = e.message();
            return e.number();
        }
        return 0;
    }
    int valider(int num, int attendu, QString* message = nullptr) {
        return error(QStringLiteral("SELECT P_Production_Valider(:n, :a)"), {{"n", num}, {"a", attendu}},
                     message);
    }

    // Materials M1, M2, M3 in lots at 2, 4 and 2; product P and its waste D.
    int order() {
        f().article("M1");
        f().article("M2");
        f().article("M3");
        f().article("P");
        f().article("D");
        f().lot("M1", "A", "2026-01-01", "10", "2");
        f().lot("M2", "B", "2026-01-01", "10", "4");
        f().lot("M3", "C", "2026-01-01", "10", "2");
        const int num = c().scalar(QStringLiteral("SELECT Insert_Production('test')")).toInt();
        c().exec(QStringLiteral("UPDATE Production SET Qte_Pro = 5, Frais_Pro = 10 WHERE Num_Pro = :n"),
                 {{"n", num}});
        for (const auto& [ref, lot, q] : {std::tuple{"M1", "A", "3"}, {"M2", "B", "2"}, {"M3", "C", "0.5"}}) {
            c().exec(QStringLiteral("INSERT INTO Production_Des (Num_Pro, Ref, Qte_Prem, Qte_Acce, Qte_Dest) "
                                    "VALUES (:n, :r, 0, 0, :q::numeric)"),
                     {{"n", num}, {"r", ref}, {"q", q}});
            c().exec(
                QStringLiteral("INSERT INTO Production_Des_Lig (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, "
                               "Taxe_tva, Qte) SELECT :n, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
                               ":q::numeric FROM Article_Lot WHERE Ref = :r AND N_Lot = :l"),
                {{"n", num}, {"r", ref}, {"l", lot}, {"q", q}});
        }
        for (const auto& [ref, pro, q] : {std::tuple{"P", 1, "4.5"}, {"D", 0, "0.5"}})
            c().exec(
                QStringLiteral("INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, "
                               "Taxe_tva, Pro, Qte_Form, Qte_Prod) "
                               "VALUES (:n, :r, 'L1', '2027-01-01', 0, 0, :p, :q::numeric, :q::numeric)"),
                {{"n", num}, {"r", ref}, {"p", pro}, {"q", q}});
        return num;
    }

    QString row(const QString& sql, int num) { return f().text(sql, {{"n", num}}); }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }
    void init() {
        m_case = std::make_unique<db::Transaction>(c());
        f().setMethode(QStringLiteral("Dernier Prix"));
    }
    void cleanup() { m_case.reset(); }

    void validateAndTakeBack() {
        const int num = order();
        QCOMPARE(valider(num, 0), 0);
        QCOMPARE(
            row(QStringLiteral("SELECT Total_Cout::text || ' ' || Valide FROM Production WHERE Num_Pro = :n"),
                num),
            QString("25.0000 1"));
        QCOMPARE(f().lots("P"), QString("L1=4.5000"));
        QCOMPARE(f().qte("P"), QString("4.5000"));
        QCOMPARE(f().prix("P"), QString("5.0000"));
        QCOMPARE(row(QStringLiteral("SELECT string_agg(Ref || '@' || Prix_Achat::text, ' ' ORDER BY Ref) "
                                    "FROM Production_Pro WHERE Num_Pro = :n"),
                     num),
                 QString("D@5.0000 P@5.0000"));
        QCOMPARE(f().lots("M1"), QString("A=7.0000"));
        QCOMPARE(f().qte("M3"), QString("9.5000"));

        QCOMPARE(valider(num, 1), 0);
        QCOMPARE(f().lots("P"), QString(""));
        QCOMPARE(f().qte("P"), QString("0.0000"));
        QCOMPARE(f().lots("M1"), QString("A=10.0000"));
        QCOMPARE(f().qte("M3"), QString("10.0000"));
        QCOMPARE(row(QStringLiteral("SELECT Valide::text FROM Production WHERE Num_Pro = :n"), num),
                 QString("0"));
    }

    void refusals_data() {
        QTest::addColumn<QString>("change"); // applied to the ready order :n
        QTest::addColumn<int>("attendu");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("no product")
            << "UPDATE Production_Pro SET Qte_Prod = 0 WHERE Num_Pro = :n" << 0 << 50012
            << "Aucun produit a fabriquer : chargez la formule et saisissez la quantite.";
        QTest::newRow("lots for part of a material")
            << "UPDATE Production_Des_Lig SET Qte = 1 WHERE Num_Pro = :n AND Ref = 'M2'" << 0 << 50013
            << "Choisissez les lots de toute la quantite de la matiere : M2";
        QTest::newRow("chosen lot short")
            << "UPDATE Article_Lot SET Qte = 0.25 WHERE Ref = 'M3'; UPDATE Article SET Qte = 0.25 WHERE Ref "
               "= 'M3'"
            << 0 << 50014 << "Quantite insuffisante dans le lot choisi de la matiere : M3";
        QTest::newRow("seen as validated")
            << "SELECT 1 WHERE :n > 0" << 1 << 50011
            << "Cette production a deja ete modifiee par un autre poste. Rien n'a "
               "ete change.";
        QTest::newRow("no such order")
            << "DELETE FROM Production WHERE Num_Pro = :n" << 0 << 50010 << "Production introuvable.";
    }
    void refusals() {
        QFETCH(QString, change);
        QFETCH(int, attendu);
        QFETCH(int, number);
        QFETCH(QString, message);
        const int num = order();
        for (const QString& s : change.split(QStringLiteral("; ")))
            c().exec(s, s.contains(QLatin1String(":n")) ? db::Params{{"n", num}} : db::Params{});
        const QString before = f().lots("M1") + f().lots("M2") + f().lots("M3") + f().lots("P");
        QString got;
        QCOMPARE(valider(num, attendu, &got), number);
        QCOMPARE(got, message);
        QCOMPARE(f().lots("M1") + f().lots("M2") + f().lots("M3") + f().lots("P"), before);
    }

    void takingBackAfterASale() {
        const int num = order();
        QCOMPARE(valider(num, 0), 0);
        c().exec(QStringLiteral("UPDATE Article_Lot SET Qte = 2 WHERE Ref = 'P'"));
        c().exec(QStringLiteral("UPDATE Article SET Qte = 2 WHERE Ref = 'P'"));
        QString got;
        QCOMPARE(valider(num, 1, &got), 50015);
        QCOMPARE(got, QString("Modification impossible : le produit a deja ete consomme ou vendu : P"));
        QCOMPARE(f().lots("M1"), QString("A=7.0000"));
    }

    void costingMethods_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<QString>("prix");
        QTest::newRow("average") << "Prix Moyen"
                                 << "9.0000";
        QTest::newRow("last price") << "Dernier Prix"
                                    << "10.0000";
        QTest::newRow("lot") << "Lot"
                             << "9.0000";
    }
    // 10 in stock at 8, 10 produced at 10.
    void costingMethods() {
        QFETCH(QString, methode);
        QFETCH(QString, prix);
        f().setMethode(methode);
        f().article("M", "0", "1");
        f().lot("M", "A", "2026-01-01", "100", "1");
        f().article("P");
        f().lot("P", "OLD", "2026-01-01", "10", "8");
        c().exec(QStringLiteral("UPDATE Article SET Prix_Achat = 8 WHERE Ref = 'P'"));
        const int num = c().scalar(QStringLiteral("SELECT Insert_Production('test')")).toInt();
        c().exec(QStringLiteral("UPDATE Production SET Qte_Pro = 10, Frais_Pro = 0 WHERE Num_Pro = :n"),
                 {{"n", num}});
        c().exec(QStringLiteral("INSERT INTO Production_Des VALUES (:n, 'M', 0, 0, 100)"), {{"n", num}});
        c().exec(QStringLiteral("SELECT P_Production_Choix_Auto(:n, 'M')"), {{"n", num}});
        c().exec(QStringLiteral(
                     "INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro, "
                     "Qte_Form, Qte_Prod) VALUES (:n, 'P', 'NEW', '2027-01-01', 0, 0, 1, 10, 10)"),
                 {{"n", num}});
        QCOMPARE(valider(num, 0), 0);
        QCOMPARE(f().prix("P"), prix);
        QCOMPARE(f().qte("P"), QString("20.0000"));
    }

    void automaticLots_data() {
        QTest::addColumn<QString>("need");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("earliest expiry first") << "4"
                                               << "L1=2.0000 L2=2.0000";
        QTest::newRow("exactly the first lot") << "2"
                                               << "L1=2.0000";
        QTest::newRow("every lot") << "7.5"
                                   << "L1=2.0000 L2=5.0000 L3=0.5000";
    }
    void automaticLots() {
        QFETCH(QString, need);
        QFETCH(QString, chosen);
        f().article("M");
        f().lot("M", "L2", "2025-06-01", "5");
        f().lot("M", "L1", "2025-01-01", "2");
        f().lot("M", "L3", "2025-09-01", "0.5");
        const int num = c().scalar(QStringLiteral("SELECT Insert_Production('test')")).toInt();
        c().exec(QStringLiteral("INSERT INTO Production_Des VALUES (:n, 'M', 0, 0, :q::numeric)"),
                 {{"n", num}, {"q", need}});
        c().exec(QStringLiteral(
                     "INSERT INTO Production_Des_Lig (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
                     "Qte) VALUES (:n, 'M', 'L3', '2025-09-01', 0, 0, 0.5)"),
                 {{"n", num}});
        c().exec(QStringLiteral("SELECT P_Production_Choix_Auto(:n, 'M')"), {{"n", num}});
        QCOMPARE(row(QStringLiteral("SELECT string_agg(N_Lot || '=' || Qte::text, ' ' ORDER BY Peremp) "
                                    "FROM Production_Des_Lig WHERE Num_Pro = :n"),
                     num),
                 chosen);
    }

    void automaticLotsRefusals() {
        f().article("M");
        f().lot("M", "L1", "2025-01-01", "3");
        const int num = c().scalar(QStringLiteral("SELECT Insert_Production('test')")).toInt();
        c().exec(QStringLiteral("INSERT INTO Production_Des VALUES (:n, 'M', 0, 0, 5)"), {{"n", num}});
        QString got;
        QCOMPARE(error(QStringLiteral("SELECT P_Production_Choix_Auto(:n, 'M')"), {{"n", num}}, &got), 50017);
        QCOMPARE(got, QString("Stock insuffisant pour la matiere M : il faut 5.00, disponible 3.00."));
        c().exec(QStringLiteral("UPDATE Production SET Valide = 1 WHERE Num_Pro = :n"), {{"n", num}});
        QCOMPARE(error(QStringLiteral("SELECT P_Production_Choix_Auto(:n, 'M')"), {{"n", num}}, &got), 50016);
        QCOMPARE(got, QString("Cette production est deja validee."));
        QCOMPARE(error(QStringLiteral("SELECT P_Production_Supprimer(:n)"), {{"n", num}}, &got), 50016);
        QCOMPARE(got, QString("Une production validee ne peut pas etre supprimee."));
        c().exec(QStringLiteral("UPDATE Production SET Valide = 0 WHERE Num_Pro = :n"), {{"n", num}});
        QCOMPARE(error(QStringLiteral("SELECT P_Production_Supprimer(:n)"), {{"n", num}}), 0);
        QCOMPARE(row(QStringLiteral("SELECT count(*) FROM Production_Des WHERE Num_Pro = :n"), num),
                 QString("0"));
    }

    // Two workstations press Valider on one order: one validation, one 50011; and
    // creations at once get distinct numbers.
    void twoWorkstations() {
        m_case->commit();
        m_case.reset();
        const int num = order();
        std::atomic<int> ok{0}, changed{0}, other{0};
        std::vector<std::thread> posts;
        const auto params = m_db->params();
        std::vector<int> numbers(8, 0);
        for (int w = 0; w < 8; ++w)
            posts.emplace_back([&, w] {
                db::Connection k;
                k.open(params);
                numbers[w] = k.scalar(QStringLiteral("SELECT Insert_Production('poste')")).toInt();
                if (w >= 2) return;
                try {
                    k.exec(QStringLiteral("SELECT P_Production_Valider(:n, 0)"), {{"n", num}});
                    ++ok;
                } catch (const db::DbError& e) {
                    (e.number() == 50011 ? changed : other)++;
                }
            });
        for (auto& t : posts)
            t.join();
        QCOMPARE(ok.load(), 1);
        QCOMPARE(changed.load(), 1);
        QCOMPARE(other.load(), 0);
        std::sort(numbers.begin(), numbers.end());
        QVERIFY(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
        QCOMPARE(f().lots("M1"), QString("A=7.0000"));
        m_db = std::make_unique<TestDb>(test::schemaTemplate()); // the committed rows stay with the old one
        m_case = std::make_unique<db::Transaction>(c());
    }
};

QTEST_GUILESS_MAIN(TestProduction)
#include "tst_production.moc"
