// Inventory counts by lot in the database, and their closing.
#include "platform/db/Transaction.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <random>
#include <thread>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::TestDb;

namespace {
const QString kCount =
    QStringLiteral("SELECT P_Inventaire_Lot(:d::timestamp, :r, :n, :pe::date, :pa::numeric, "
                   ":tv::numeric, :q::numeric)");
const QString kDate = QStringLiteral("2026-12-01 08:00:00");
} // namespace

class TestInventaire : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Transaction> m_case; // each case's rows go away with it

    db::Connection& c() { return m_db->conn(); }
    DocFixture f() { return DocFixture(c()); }

    void open(const QString& when = kDate) {
        c().exec(QStringLiteral("INSERT INTO Liste_Inventaire (Datep, Description, Cloture) "
                                "VALUES (:d::timestamp, 'test', 0)"),
                 {{"d", when}});
    }
    void count(db::Connection& k, const QString& ref, const QString& lot, const QString& peremp,
               const QString& qte, const QString& pa = QStringLiteral("0")) {
        k.exec(kCount,
               {{"d", kDate}, {"r", ref}, {"n", lot}, {"pe", peremp}, {"pa", pa}, {"tv", "0"}, {"q", qte}});
    }
    QString lines() {
        return f().text(
            QStringLiteral("SELECT string_agg(Ref || '/' || N_Lot || ':' || Qte_Stock::text || '>' || "
                           "Qte_Inventaire::text, ' ' ORDER BY Ref, N_Lot) FROM Liste_Inventaire_Lig"));
    }
    int closeError(QString* message = nullptr) {
        try {
            c().exec(QStringLiteral("SAVEPOINT korvel_cas"));
            c().exec(QStringLiteral("SELECT P_Inventaire_Cloture_Lot()"));
            c().exec(QStringLiteral("RELEASE SAVEPOINT korvel_cas"));
        } catch (const db::DbError& e) {
            c().exec(QStringLiteral("ROLLBACK TO SAVEPOINT korvel_cas"));
            if (message) *message = e.message();
            return e.number();
        }
        return 0;
    }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { m_case = std::make_unique<db::Transaction>(c()); }
    void cleanup() { m_case.reset(); }

    void counts() {
        f().article("A");
        f().lot("A", "L", "2027-01-01", "7", "3");
        open();
        count(c(), "A", "L", "2027-01-01", "5", "3");
        QCOMPARE(lines(), QString("A/L:7.0000>5.0000"));
        QCOMPARE(f().qte("A"), QString("5.0000"));
        // A further count of the same lot adds to what the first left.
        count(c(), "A", "L", "2027-01-01", "2", "3");
        QCOMPARE(lines(), QString("A/L:7.0000>7.0000"));
        QCOMPARE(f().lots("A"), QString("L=7.0000"));
        // A lot that did not exist is created by its count; a count of 0 removes one.
        count(c(), "A", "NEW", "2028-01-01", "4");
        QCOMPARE(f().lots("A"), QString("L=7.0000 NEW=4.0000"));
        count(c(), "A", "L", "2027-01-01", "-7", "3");
        QCOMPARE(f().lots("A"), QString("NEW=4.0000"));
        QCOMPARE(f().qte("A"), QString("4.0000"));
    }

    void closing() {
        f().article("A");
        f().lot("A", "L", "2027-01-01", "7", "3");
        f().lot("A", "X", "2027-01-01", "2", "5");
        f().article("B");
        f().lot("B", "_", "3000-01-01", "4", "1");
        open();
        count(c(), "A", "L", "2027-01-01", "6", "3");
        c().exec(QStringLiteral("SELECT P_Inventaire_Cloture_Lot()"));
        // The uncounted lots are found empty, traced, and their stock goes.
        QCOMPARE(lines(), QString("A/L:7.0000>6.0000 A/X:2.0000>0.0000 B/_:4.0000>0.0000"));
        QCOMPARE(f().lots("A"), QString("L=6.0000"));
        QCOMPARE(f().qte("A"), QString("6.0000"));
        QCOMPARE(f().qte("B"), QString("0.0000"));
        QCOMPARE(f().text(QStringLiteral("SELECT Cloture || ' ' || Total_Stock::text || ' ' || "
                                         "Total_Inventaire::text FROM Liste_Inventaire")),
                 QString("1 35.0000 18.0000"));
        QString message;
        QCOMPARE(closeError(&message), 50022);
        QCOMPARE(message, QString("Aucun inventaire ouvert."));
    }

    // Counted 0, then refilled by a purchase before the closing: the purchase stays.
    void refilledLot() {
        f().article("A");
        f().lot("A", "L", "2027-01-01", "3");
        open();
        count(c(), "A", "L", "2027-01-01", "0");
        QCOMPARE(f().qte("A"), QString("0.0000"));
        f().lot("A", "L", "2027-01-01", "5");
        c().exec(QStringLiteral("SELECT P_Inventaire_Cloture_Lot()"));
        QCOMPARE(f().lots("A"), QString("L=5.0000"));
        QCOMPARE(f().qte("A"), QString("5.0000"));
    }

    void twoOpen() {
        open();
        open(QStringLiteral("2026-12-02 08:00:00"));
        QString message;
        QCOMPARE(closeError(&message), 50024);
        QCOMPARE(message, QString("Plusieurs inventaires sont ouverts : un seul peut l'etre."));
    }

    void negativeCountRefused() {
        f().article("A");
        open();
        bool refused = false;
        try {
            c().exec(QStringLiteral("SAVEPOINT korvel_cas"));
            count(c(), "A", "_", "3000-01-01", "-1");
        } catch (const db::DbError&) {
            refused = true;
            c().exec(QStringLiteral("ROLLBACK TO SAVEPOINT korvel_cas"));
        }
        QVERIFY(refused);
        QCOMPARE(lines(), QString("NULL"));
        QCOMPARE(f().qte("A"), QString("0.0000"));
    }

    // A closing that waits for a document holding two of its articles: a purchase of
    // an article it never locked commits meanwhile and keeps its stock and lot; the
    // trace holds only what the closing itself changed, from the stock it found locked.
    void closingWhileDocumentsCommit_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("linesA");
        QTest::addColumn<QString>("traceA");
        QTest::addColumn<QString>("lotsE");
        QTest::addColumn<QString>("traceE");
        QTest::newRow("sale") << "C"
                              << "A/L:3.0000>0.0000"
                              << "3.0000>0.0000"
                              << "L=3.0000"
                              << "6.0000>4.0000";
        QTest::newRow("purchase") << "F"
                                  << "A/H:2.0000>0.0000 A/L:5.0000>0.0000"
                                  << "7.0000>0.0000"
                                  << "L=4.0000"
                                  << "6.0000>4.0000 5.0000>4.0000";
    }
    void closingWhileDocumentsCommit() {
        QFETCH(QString, holder);
        QFETCH(QString, linesA);
        QFETCH(QString, traceA);
        QFETCH(QString, lotsE);
        QFETCH(QString, traceE);
        const QString lot = holder == "F" ? "H" : "";
        const QString peremp = holder == "F" ? "2028-01-01" : "3000-01-01";
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode("Lot");
        f.article("A");
        f.lot("A", "L", "2027-01-01", "5", "3");
        f.article("B");
        f.article("E");
        f.lot("E", "L", "2027-01-01", "6", "3");
        f.conn().exec(QStringLiteral("INSERT INTO Liste_Inventaire (Datep, Description, Cloture) "
                                     "VALUES (:d::timestamp, 'test', 0)"),
                      {{"d", kDate}});
        f.conn().exec(QStringLiteral("SELECT P_Inventaire_Saisie_Lot(:d::timestamp, 'E', 'L', '2027-01-01', "
                                     "3, 0, 4, 'poste')"),
                      {{"d", kDate}});
        const int held =
            f.document(holder, "F", {{"A", "2", "1", "10", lot, peremp}, {"E", "1", "1", "10", lot, peremp}});
        const int purchase = f.document("F", "F", {{"B", "3", "2", "0", "P", "2028-01-01"}});
        const auto params = db.params();

        db::Connection holderConn;
        holderConn.open(params);
        holderConn.begin();
        DocFixture(holderConn).validate(holder, "F", held);

        db::Connection closer;
        closer.open(params);
        const int closerPid = closer.backendPid();
        QString closingError;
        std::thread closing([&] {
            try {
                closer.begin();
                closer.exec(QStringLiteral("SELECT P_Inventaire_Cloture_Lot_Trace('inventaire')"));
                closer.commit();
            } catch (const db::DbError& e) {
                closingError = e.message();
            }
        });
        // Whatever fails below, the closing is let go and joined.
        struct Release {
            db::Connection& holder;
            std::thread& closing;
            ~Release() {
                if (!closing.joinable()) return;
                try {
                    holder.rollback();
                } catch (...) {
                }
                closing.join();
            }
        } release{holderConn, closing};
        auto closingWaits = [&] {
            return f.text(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :p AND "
                                         "wait_event_type = 'Lock'"),
                          {{"p", closerPid}}) == "1";
        };
        QTRY_VERIFY_WITH_TIMEOUT(closingWaits(), 20000);
        f.validate("F", "F", purchase); // commits at once: the closing has not locked B
        QVERIFY(closingWaits());
        holderConn.commit();
        closing.join();
        QCOMPARE(closingError, QString());

        auto trace = [&](const QString& ref) {
            return f.text(QStringLiteral("SELECT coalesce(string_agg(Ancien_Qte::text || '>' || "
                                         "Nouveaux_Qte::text, ' ' ORDER BY Modification), '') "
                                         "FROM Article_Modifier_Qte WHERE Ref = :r AND genre = 'Inventaire'"),
                          {{"r", ref}});
        };
        auto linesOf = [&](const QString& ref) {
            return f.text(QStringLiteral("SELECT coalesce(string_agg(Ref || '/' || N_Lot || ':' || "
                                         "Qte_Stock::text || '>' || Qte_Inventaire::text, ' ' "
                                         "ORDER BY N_Lot), '') FROM Liste_Inventaire_Lig WHERE Ref = :r"),
                          {{"r", ref}});
        };
        QCOMPARE(f.text("SELECT Cloture::text FROM Liste_Inventaire"), QString("1"));
        // The purchase came after the closing: its stock and lot stay, untraced.
        QCOMPARE(f.lots("B"), QString("P=3.0000"));
        QCOMPARE(f.qte("B"), QString("3.0000"));
        QCOMPARE(linesOf("B"), QString());
        QCOMPARE(trace("B"), QString());
        // The held document came before it: the closing saw and traced its result.
        QCOMPARE(f.lots("A"), QString());
        QCOMPARE(f.qte("A"), QString("0.0000"));
        QCOMPARE(linesOf("A"), linesA);
        QCOMPARE(trace("A"), traceA);
        QCOMPARE(f.lots("E"), lotsE);
        QCOMPARE(f.qte("E"), lotsE.mid(2));
        QCOMPARE(trace("E"), traceE);
        QCOMPARE(f.text(QStringLiteral("SELECT count(*) FROM Article a WHERE coalesce(a.Qte, 0) <> coalesce("
                                       "(SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = a.Ref), 0)")),
                 QString("0"));
    }

    // Eight workstations count the same lots while others move their stock, then the
    // closing: every article's stock is the sum of its lots.
    void eightWorkstations() {
        m_case->commit();
        m_case.reset();
        for (int a = 0; a < 4; ++a) {
            f().article(QStringLiteral("A%1").arg(a));
            for (int l = 0; l < 3; ++l)
                f().lot(QStringLiteral("A%1").arg(a), QStringLiteral("L%1").arg(l), "2027-01-01", "10");
        }
        open();
        const auto params = m_db->params();
        std::vector<std::thread> posts;
        std::atomic<int> failures{0};
        for (int w = 0; w < 8; ++w)
            posts.emplace_back([&, w] {
                std::mt19937 r(w);
                db::Connection k;
                k.open(params);
                for (int i = 0; i < 25; ++i) {
                    const QString ref = QStringLiteral("A%1").arg(r() % 4);
                    const QString lot = QStringLiteral("L%1").arg(r() % 3);
                    try {
                        k.begin();
                        if (w % 2 == 0) {
                            count(k, ref, lot, "2027-01-01", QString::number(r() % 3));
                        } else {
                            // Stock moved by hand meanwhile: the lot editor's procedure.
                            k.exec(QStringLiteral("SELECT P_Lot_Modifier(:r, :n, '2027-01-01', 0, 0, :n, "
                                                  "'2027-01-01', 0, 0, :q::numeric, 'poste')"),
                                   {{"r", ref}, {"n", lot}, {"q", QString::number(r() % 9 + 1)}});
                        }
                        k.commit();
                    } catch (const db::DbError& e) {
                        k.rollback();
                        if (e.number() != 50021) ++failures; // a lot emptied by a count meanwhile
                    }
                }
            });
        for (auto& t : posts)
            t.join();
        QCOMPARE(failures.load(), 0);
        c().exec(QStringLiteral("SELECT P_Inventaire_Cloture_Lot()"));
        QCOMPARE(
            f().text(QStringLiteral("SELECT count(*) FROM Article a WHERE coalesce(a.Qte, 0) <> coalesce("
                                    "(SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = a.Ref), 0)")),
            QString("0"));
        QCOMPARE(f().text(QStringLiteral("SELECT count(*) FROM Article_Lot WHERE coalesce(Qte, 0) <= 0")),
                 QString("0"));
        m_db = std::make_unique<TestDb>(test::schemaTemplate());
        m_case = std::make_unique<db::Transaction>(c());
    }
};

QTEST_GUILESS_MAIN(TestInventaire)
#include "tst_inventaire.moc"
