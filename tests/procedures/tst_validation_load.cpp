// Eight workstations validating and taking back documents that share articles
// and lots, for a bounded time; afterwards stock, lots and movements agree.
#include "tests/procedures/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

using namespace korvel;
using korvel::test::DocFixture;
using korvel::test::Line;
using korvel::test::TestDb;

namespace {

struct Doc {
    QString fc, op;
    int num;
};

constexpr int kWorkers = 8;
constexpr int kArticles = 6;
constexpr int kMinRounds = 3;
constexpr int kMaxRounds = 150;
constexpr auto kDuration = std::chrono::seconds(3);

} // namespace

class TestValidationLoad : public QObject {
    Q_OBJECT
private slots:
    void concurrentValidations_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("Lot") << "Lot";
        QTest::newRow("Prix Moyen") << "Prix Moyen";
    }
    void concurrentValidations() {
        QFETCH(QString, methode);
        TestDb db(test::schemaTemplate());
        DocFixture f(db.conn());
        f.setMethode(methode);
        std::mt19937 rnd(4242);
        for (int a = 0; a < kArticles; ++a) {
            const QString ref = QString("ART%1").arg(a);
            f.article(ref, "0", "10");
            for (int k = 0; k < 3; ++k)
                f.lot(ref, QString("L%1").arg(k), QString("2026-0%1-28").arg(k + 1), "20",
                      QString::number(10 + k));
        }
        const QString initial =
            f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article");

        QList<Doc> docs;
        auto pick = [&](int n) { return int(rnd() % n); };
        for (int d = 0; d < 24; ++d) {
            const bool sale = d % 3 != 0;
            QList<Line> lines;
            const int count = 2 + pick(3);
            QSet<QString> used;
            for (int i = 0; i < count; ++i) {
                const QString ref = QString("ART%1").arg(pick(kArticles));
                if (used.contains(ref)) continue;
                used.insert(ref);
                Line l(ref, QString::number(1 + pick(8)), QString::number(10 + pick(3)), "25");
                if (sale && pick(3) == 0) {
                    const int k = pick(3);
                    l.nLot = QString("L%1").arg(k);
                    l.peremp = QString("2026-0%1-28").arg(k + 1);
                    l.prixAchat = QString::number(10 + k);
                } else if (!sale) {
                    l.nLot = QString("N%1").arg(d);
                    l.peremp = "2027-01-31";
                }
                lines.append(l);
            }
            const QString fc = sale ? "C" : "F";
            docs.append({fc, "F", f.document(fc, "F", lines)});
        }
        docs.append({"C", "C", f.document("C", "C", {{"ART0", "3"}, {"ART1", "4"}})});

        std::atomic<int> deadlocks{0}, refusals{0}, calls{0};
        std::mutex m;
        QStringList unexpected;
        const auto params = db.params();
        const auto until = std::chrono::steady_clock::now() + kDuration;
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                std::mt19937 r(1000 + w);
                db::Connection c;
                c.open(params);
                for (int round = 0;
                     round < kMaxRounds && (round < kMinRounds || std::chrono::steady_clock::now() < until);
                     ++round) {
                    const Doc& d = docs[int(r() % docs.size())];
                    try {
                        c.begin();
                        c.exec("SELECT Validation(:f, :o, :n)", {{"f", d.fc}, {"o", d.op}, {"n", d.num}});
                        c.commit();
                        ++calls;
                    } catch (const db::DbError& e) {
                        if (c.inTransaction()) c.rollback();
                        if (e.sqlState() == "40P01") {
                            ++deadlocks;
                        } else if (e.number() == 50033) {
                            ++refusals; // a purchase whose lot was sold since
                        } else {
                            std::lock_guard<std::mutex> g(m);
                            unexpected.append(e.sqlState() + " " + e.message());
                        }
                    }
                }
            });
        }
        for (auto& t : workers)
            t.join();
        qInfo("%d validations committed, %d refused by a sold lot", calls.load(), refusals.load());

        QCOMPARE(unexpected, QStringList());
        QCOMPARE(deadlocks.load(), 0);
        QCOMPARE(calls.load() + refusals.load() >= kWorkers * kMinRounds, true);

        // Every article's stock is the sum of its lots; no lot at 0 or below; no negative stock.
        QCOMPARE(f.text("SELECT count(*) FROM Article a WHERE coalesce(a.Qte, 0) <> "
                        "coalesce((SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = a.Ref), 0)"),
                 QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Article_Lot WHERE coalesce(Qte, 0) <= 0"), QString("0"));
        QCOMPARE(f.text("SELECT count(*) FROM Article WHERE Qte < 0"), QString("0"));
        // Stock = initial + accepted purchases - accepted sales.
        QCOMPARE(f.text("SELECT string_agg(a.Ref || '=' || (60 + coalesce((SELECT sum(CASE WHEN l.F_C = 'F' "
                        "THEN l.Qte "
                        "ELSE -l.Qte END) FROM Operation_Lig l WHERE l.Ref = a.Ref AND l.Op = 'F' AND "
                        "l.Stocker = 1), "
                        "0))::numeric(19,4)::text, ' ' ORDER BY a.Ref) FROM Article a"),
                 f.text("SELECT string_agg(Ref || '=' || Qte::text, ' ' ORDER BY Ref) FROM Article"));
        QVERIFY(initial.startsWith("ART0=60.0000"));
        // Lot movements exist exactly for the accepted lines, with the same quantities.
        QCOMPARE(
            f.text("SELECT count(*) FROM (SELECT l.F_C, l.Op, l.Num, l.Ref, sum(l.Qte) AS q FROM "
                   "Operation_Lig l "
                   "WHERE l.Op = 'F' AND l.Stocker = 1 GROUP BY 1, 2, 3, 4) x FULL JOIN (SELECT m.F_C, m.Op, "
                   "m.Num, m.Ref, sum(m.Qte) AS q FROM Operation_Lig_Lot m GROUP BY 1, 2, 3, 4) y USING "
                   "(F_C, Op, "
                   "Num, Ref) WHERE x.q IS DISTINCT FROM y.q"),
            QString("0"));
        // A validated invoice always holds an accepted line.
        QCOMPARE(
            f.text(
                "SELECT count(*) FROM Operation o WHERE o.Op = 'F' AND o.Valide = 1 AND NOT EXISTS (SELECT 1 "
                "FROM Operation_Lig l WHERE l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num AND l.Stocker = "
                "1)"),
            QString("0"));
    }

    void concurrentNumbers() {
        TestDb db(test::schemaTemplate());
        const auto params = db.params();
        std::mutex m;
        QList<int> numbers;
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&] {
                db::Connection c;
                c.open(params);
                for (int i = 0; i < 5; ++i) {
                    const int n = c.scalar("SELECT Insert_Operation('C', 'F', 'load')").toInt();
                    std::lock_guard<std::mutex> g(m);
                    numbers.append(n);
                }
            });
        }
        for (auto& t : workers)
            t.join();
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected;
        for (int i = 1; i <= kWorkers * 5; ++i)
            expected.append(i);
        QCOMPARE(numbers, expected);
        DocFixture f(db.conn());
        QCOMPARE(f.text("SELECT count(DISTINCT Num_Fact) FROM Operation"), QString::number(kWorkers * 5));
    }
};

QTEST_GUILESS_MAIN(TestValidationLoad)
#include "tst_validation_load.moc"
