// Validation on the server: a 500-line sale invoice, beside the bare row updates
// it amounts to, and validations per second from eight workstations at once.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

using namespace korvel;

namespace {

constexpr int kLines = 500;

// 500 articles with two lots each and one unvalidated sale invoice of 500
// lines, a fifth of them on a chosen lot.
struct Setup {
    test::TestDb db{test::schemaTemplate()};
    int num = 0;
    Setup() {
        auto& c = db.conn();
        c.execSimple("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot'");
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
               "SELECT 'B' || lpad(i::text, 4, '0'), 'Article ' || i, 0, 10 FROM generate_series(1, :n) i",
               {{"n", kLines}});
        c.execSimple("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
                     "SELECT a.Ref, 'L' || k, make_date(2026, k, 28), 9 + k, 0, 500 FROM Article a, "
                     "generate_series(1, 2) k; UPDATE Article SET Qte = 1000");
        num = c.scalar("SELECT Insert_Operation('C', 'F', 'bench')").toInt();
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "N_Lot, "
               "Peremp, Stocker) SELECT 'C', 'F', :n, 0, a.Ref, 3, CASE WHEN right(a.Ref, 1) IN ('0', '5') "
               "THEN 10 "
               "ELSE 0 END, 25, CASE WHEN right(a.Ref, 1) IN ('0', '5') THEN 'L1' ELSE '' END, CASE WHEN "
               "right(a.Ref, 1) IN ('0', '5') THEN DATE '2026-01-28' ELSE DATE '3000-01-01' END, 0 FROM "
               "Article a",
               {{"n", num}});
        c.execSimple("ANALYZE");
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_Validation500Lines(benchmark::State& state) {
    auto& s = setup();
    auto& c = s.db.conn();
    for (auto _ : state) {
        db::Transaction tx(c);
        c.exec("SELECT Validation('C', 'F', :n)", {{"n", s.num}});
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_Validation500Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same row changes as plain statements: lots, articles, movements, lines, header.
void BM_BareRowUpdates500Lines(benchmark::State& state) {
    auto& s = setup();
    auto& c = s.db.conn();
    const db::Params p{{"n", s.num}};
    for (auto _ : state) {
        db::Transaction tx(c);
        c.exec("UPDATE Article_Lot k SET Qte = k.Qte - 3 FROM Operation_Lig l WHERE l.F_C = 'C' AND l.Op = "
               "'F' AND "
               "l.Num = :n AND k.Ref = l.Ref AND k.N_Lot = 'L1'",
               p);
        c.exec(
            "UPDATE Article a SET Qte = a.Qte - 3 FROM Operation_Lig l WHERE l.F_C = 'C' AND l.Op = 'F' AND "
            "l.Num = :n AND a.Ref = l.Ref",
            p);
        c.exec("INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
               "Qte) "
               "SELECT 'C', 'F', :n, l.Ref, 0, 'L1', DATE '2026-01-28', 10, 0, 3 FROM Operation_Lig l "
               "WHERE l.F_C = 'C' AND l.Op = 'F' AND l.Num = :n",
               p);
        c.exec("UPDATE Operation_Lig SET Stocker = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", p);
        c.exec("UPDATE Operation SET Valide = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", p);
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_BareRowUpdates500Lines)->Unit(benchmark::kMillisecond)->Iterations(20);

// Eight workstations, each validating and taking back its own 5-line invoices
// over 40 shared articles, each call in its own transaction.
void BM_EightWorkstations(benchmark::State& state) {
    auto& s = setup();
    constexpr int kWorkers = 8;
    constexpr int kCalls = 40;
    std::vector<int> docs;
    auto& c = s.db.conn();
    for (int w = 0; w < kWorkers; ++w) {
        const int n = c.scalar("SELECT Insert_Operation('C', 'F', 'bench')").toInt();
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Stocker, Prix_Vente) "
               "SELECT 'C', 'F', :n, 0, 'B' || lpad((1 + (i * 7 + :w) % 40)::text, 4, '0'), 1, 0, 25 "
               "FROM generate_series(1, 5) i",
               {{"n", n}, {"w", w}});
        docs.push_back(n);
    }
    // Connections opened and their plans warmed before timing; each thread uses its own.
    std::vector<std::unique_ptr<db::Connection>> conns;
    for (int w = 0; w < kWorkers; ++w) {
        conns.push_back(std::make_unique<db::Connection>());
        conns.back()->open(s.db.params());
        for (int i = 0; i < 2; ++i)
            conns.back()->exec("SELECT Validation('C', 'F', :n)", {{"n", docs[w]}});
    }
    for (auto _ : state) {
        std::atomic<int> done{0};
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int w = 0; w < kWorkers; ++w) {
            threads.emplace_back([&, w] {
                db::Connection& conn = *conns[w];
                for (int i = 0; i < kCalls; ++i) {
                    db::Transaction tx(conn);
                    conn.exec("SELECT Validation('C', 'F', :n)", {{"n", docs[w]}});
                    tx.commit();
                    ++done;
                }
            });
        }
        for (auto& t : threads)
            t.join();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(secs);
        state.counters["validations_per_s"] = done.load() / secs;
    }
}
BENCHMARK(BM_EightWorkstations)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
