// Validation on the server: 5-line and 500-line sales and purchases on an empty
// history and on 100 000 and 500 000 past lines, beside the bare row updates a
// 500-line sale amounts to; then create-and-validate transactions per second from
// 1, 4, 8 and 16 workstations on shared articles, with the document numbered first
// or last, beside the same rows written as plain statements, with the retries.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "data/U_Document_Serveur.h"
#include "platform/db/Connection.h"
#include "platform/db/Retry.h"
#include "platform/db/Transaction.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <thread>

using namespace korvel;

namespace {

constexpr int kArticles = 500;

// 500 articles with two lots each under the costing method "Lot" (the costliest:
// every exit is costed per lot), `history` past lines on them in validated
// documents of five lines (purchases and sales, dated over the past year), and two
// unvalidated documents per size: a sale and a purchase of 5 and of 500 lines.
struct Setup {
    test::TestDb db{test::schemaTemplate()};
    std::map<std::pair<char, int>, int> docs; // ('C' or 'F', lines) -> Num

    explicit Setup(int history) {
        auto& c = db.conn();
        c.execSimple("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot'");
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
               "SELECT 'B' || lpad(i::text, 4, '0'), 'Article ' || i, 0, 10 FROM generate_series(1, :n) i",
               {{"n", kArticles}});
        c.execSimple("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
                     "SELECT a.Ref, 'L' || k, make_date(2026, k, 28), 9 + k, 0, 5000 FROM Article a, "
                     "generate_series(1, 2) k; UPDATE Article SET Qte = 10000");
        if (history > 0) {
            // Written directly, as years of validations would have left them.
            c.execSimple(
                "ALTER TABLE Operation DISABLE TRIGGER USER; ALTER TABLE Operation_Lig DISABLE TRIGGER USER");
            c.exec("INSERT INTO Operation (F_C, Op, Num, Num_Annee, Num_Fact, Date_Op, Code, Mode_Reglement, "
                   "Remise, "
                   "Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, Verifier, Arondi) "
                   "SELECT CASE WHEN d % 3 = 0 THEN 'F' ELSE 'C' END, 'F', d, d, 'H/' || d, "
                   "localtimestamp - interval '1 year' + d * (interval '1 year' / :docs), 0, 'Espece', 0, 0, "
                   "0, 0, "
                   "'bench', 1, 0, 0, 0 FROM generate_series(1, :docs) d",
                   {{"docs", history / 5}});
            // The foreign-key checks of the lines plan their lookups on these statistics.
            c.execSimple("ANALYZE Operation");
            c.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker) SELECT o.F_C, 'F', o.Num, 0, 'B' || lpad((1 + (o.Num * 7 + i * 101) % :a)::text, "
                "4, '0'), "
                "1 + (o.Num + i) % 5, 9 + (o.Num % 4), 25, 1 FROM Operation o, generate_series(1, 5) i "
                "WHERE o.utilisateur = 'bench'",
                {{"a", kArticles}});
            c.execSimple(
                "ALTER TABLE Operation ENABLE TRIGGER USER; ALTER TABLE Operation_Lig ENABLE TRIGGER USER");
            // The history's numbers are taken: new documents come after them.
            c.execSimple("DELETE FROM Article_Prix_Info; SELECT P_Prix_Info(NULL)");
        }
        for (const char fc : {'C', 'F'}) {
            for (const int lines : {5, 500}) {
                const QString side(QChar::fromLatin1(fc));
                const int num = c.scalar("SELECT Insert_Operation(:f, 'F', 'bench')", {{"f", side}}).toInt();
                c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, N_Lot, Peremp, Stocker) "
                       "SELECT :f::text, 'F', :n, 0, a.Ref, 3, "
                       "CASE WHEN :f::text = 'F' THEN 11 WHEN right(a.Ref, 1) IN ('0', '5') THEN 10 ELSE 0 "
                       "END, 25, "
                       "CASE WHEN :f::text = 'F' THEN 'N1' WHEN right(a.Ref, 1) IN ('0', '5') THEN 'L1' ELSE "
                       "'' END, "
                       "CASE WHEN :f::text = 'F' THEN DATE '2027-06-30' WHEN right(a.Ref, 1) IN ('0', '5') "
                       "THEN DATE '2026-01-28' ELSE DATE '3000-01-01' END, 0 "
                       "FROM (SELECT Ref FROM Article ORDER BY Ref LIMIT :l) a",
                       {{"f", side}, {"n", num}, {"l", lines}});
                docs[{fc, lines}] = num;
            }
        }
        c.execSimple("VACUUM (ANALYZE)");
    }
};

std::map<int, std::unique_ptr<Setup>>& setups() {
    static std::map<int, std::unique_ptr<Setup>> all;
    return all;
}

Setup& setup(int history) {
    auto& s = setups()[history];
    if (!s) s = std::make_unique<Setup>(history);
    return *s;
}

void validateOnce(benchmark::State& state, char fc, int lines) {
    auto& s = setup(int(state.range(0)));
    auto& c = s.db.conn();
    const int num = s.docs.at({fc, lines});
    const QString side(QChar::fromLatin1(fc));
    for (auto _ : state) {
        db::Transaction tx(c);
        data::ValiderDocument(c, side, "F", num);
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["history"] = double(state.range(0));
}

void BM_Sale5(benchmark::State& state) {
    validateOnce(state, 'C', 5);
}
void BM_Sale500(benchmark::State& state) {
    validateOnce(state, 'C', 500);
}
void BM_Purchase5(benchmark::State& state) {
    validateOnce(state, 'F', 5);
}
void BM_Purchase500(benchmark::State& state) {
    validateOnce(state, 'F', 500);
}
BENCHMARK(BM_Sale5)->Arg(0)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_Purchase5)->Arg(0)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_Sale500)->Arg(0)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Purchase500)->Arg(0)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(15);

// The row changes of the 500-line sale as plain statements, with the tables' own
// triggers: lots, articles, lot movements, lines, header.
void BM_BareRowUpdates500Lines(benchmark::State& state) {
    auto& s = setup(int(state.range(0)));
    auto& c = s.db.conn();
    const db::Params p{{"n", s.docs.at({'C', 500})}};
    for (auto _ : state) {
        db::Transaction tx(c);
        c.exec("UPDATE Article_Lot k SET Qte = k.Qte - 3 FROM Operation_Lig l WHERE l.F_C = 'C' AND l.Op = "
               "'F' AND l.Num = :n AND k.Ref = l.Ref AND k.N_Lot = 'L1'",
               p);
        c.exec(
            "UPDATE Article a SET Qte = a.Qte - 3 FROM Operation_Lig l WHERE l.F_C = 'C' AND l.Op = 'F' AND "
            "l.Num = :n AND a.Ref = l.Ref",
            p);
        c.exec("INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
               "Qte) SELECT 'C', 'F', :n, l.Ref, 0, 'L1', DATE '2026-01-28', 10, 0, 3 FROM Operation_Lig l "
               "WHERE l.F_C = 'C' AND l.Op = 'F' AND l.Num = :n",
               p);
        c.exec("UPDATE Operation_Lig SET Stocker = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", p);
        c.exec("UPDATE Operation SET Valide = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", p);
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
    state.counters["lines"] = 500;
    state.counters["history"] = double(state.range(0));
}
BENCHMARK(BM_BareRowUpdates500Lines)->Arg(0)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(15);

// Workstations each running transactions that create a 5-line sale (two in three)
// or purchase on 40 shared articles and validate it, through the retry policy.
// range(1): 0 numbers the document first (Insert_Operation), 1 numbers it as the
// last statement before commit (Insert_Operation_Provisoire, then the validation
// call, which numbers it last), 2 writes the same rows as plain statements (header, lines,
// stock, lines and header flags, the header's number) without any procedure or
// number lock: the bare writes the two others are measured against.
void BM_CreateAndValidate(benchmark::State& state) {
    auto& s = setup(0);
    const int workers = int(state.range(0));
    const int mode = int(state.range(1));
    constexpr int kTotal = 480; // transactions per run, shared by the workstations
    const int perWorker = kTotal / workers;
    std::vector<std::unique_ptr<db::Connection>> conns;
    for (int w = 0; w < workers; ++w) {
        conns.push_back(std::make_unique<db::Connection>());
        conns.back()->open(s.db.params());
    }
    const QString lignes = "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                           "Prix_Vente, Stocker) SELECT :f::text, :o::text, :n, 0, "
                           "'B' || lpad((1 + (:k + i * 7) % 40)::text, 4, '0'), 1, "
                           "CASE WHEN :f::text = 'F' THEN 10 ELSE 0 END, 25, 0 FROM generate_series(1, 5) i";
    long long runs = 0, retries = 0, done = 0, failed = 0;
    for (auto _ : state) {
        std::atomic<long long> r{0}, rt{0}, d{0}, f{0};
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                db::Connection& c = *conns[w];
                std::mt19937 rnd(100 + w);
                db::RetryStats stats;
                for (int i = 0; i < perWorker; ++i) {
                    const QString fc = rnd() % 3 == 0 ? "F" : "C";
                    const int first = int(rnd() % 40);
                    try {
                        db::runTransaction(
                            c,
                            [&] {
                                if (mode == 2) {
                                    // A proforma of either side: no validation reads it (a supplier
                                    // order would be emptied by every purchase validated after it).
                                    const QString op = QStringLiteral("P");
                                    const int num =
                                        c.scalar(
                                             "INSERT INTO Operation (F_C, Op, Num, Date_Op, Code, "
                                             "utilisateur, "
                                             "Valide) VALUES (:f, :o, -nextval('operation_num_provisoire'), "
                                             "localtimestamp(3), 0, 'bench', 0) RETURNING Num",
                                             {{"f", fc}, {"o", op}})
                                            .toInt();
                                    const db::Params p{{"f", fc}, {"o", op}, {"n", num}, {"k", first}};
                                    c.exec(lignes, p);
                                    c.exec(
                                        "UPDATE Article a SET Qte = a.Qte + CASE WHEN :f::text = 'F' THEN 1 "
                                        "ELSE -1 END FROM (SELECT DISTINCT Ref FROM Operation_Lig WHERE F_C "
                                        "= :f AND Op = :o AND Num = :n) l WHERE a.Ref = l.Ref",
                                        {{"f", fc}, {"o", op}, {"n", num}});
                                    c.exec(
                                        "UPDATE Operation_Lig SET Stocker = 1 WHERE F_C = :f AND Op = :o AND "
                                        "Num = :n",
                                        {{"f", fc}, {"o", op}, {"n", num}});
                                    c.exec(
                                        "UPDATE Operation SET Valide = 1, Num = 10000000 + "
                                        "nextval('operation_num_provisoire') WHERE F_C = :f AND Op = :o AND "
                                        "Num = :n",
                                        {{"f", fc}, {"o", op}, {"n", num}});
                                    return;
                                }
                                int num =
                                    c.scalar(mode == 0
                                                 ? "SELECT Insert_Operation(:f, 'F', 'bench')"
                                                 : "SELECT Insert_Operation_Provisoire(:f, 'F', 'bench')",
                                             {{"f", fc}})
                                        .toInt();
                                c.exec(lignes, {{"f", fc}, {"o", "F"}, {"n", num}, {"k", first}});
                                num = data::ValiderDocument(c, fc, "F", num).Num;
                            },
                            {}, &stats);
                        ++d;
                    } catch (const db::DbError&) {
                        ++f; // reported beside the figures
                    }
                }
                r += stats.runs;
                rt += stats.retries;
            });
        }
        for (auto& t : threads)
            t.join();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(secs);
        runs += r;
        retries += rt;
        done += d;
        failed += f;
        state.counters["validations_per_s"] = d.load() / secs;
    }
    state.counters["retries_pct"] = runs ? 100.0 * double(retries) / double(runs) : 0.0;
    state.counters["transactions"] = double(done);
    state.counters["failed"] = double(failed);
}
BENCHMARK(BM_CreateAndValidate)
    ->ArgsProduct({{1, 4, 8, 16}, {0, 1, 2}})
    ->ArgNames({"connections", "mode"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setups().clear(); // the databases go before the program's statics do
    return 0;
}
