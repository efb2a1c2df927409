// The general accounting of a busy shop's year, recomputed on the server from the
// documents: the trial balance ("B", which runs the stock valuation) and the stock
// balance, over 10 000 to 100 000 documents of five lines on 20 000 articles.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "platform/db/Connection.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <benchmark/benchmark.h>
#include <memory>

using namespace korvel;

namespace {

constexpr int kArticles = 20000;

// A year of documents written directly, as validations would have left them: two
// sales for one purchase, one return in twenty, half of them paid cash, a quarter
// with a payment; five accepted lines each over the articles.
struct Year {
    test::TestDb db{test::schemaTemplate()};

    explicit Year(int docs) {
        auto& c = db.conn();
        c.execSimple("UPDATE Societe_Parametres SET Taxe_Tva = 19, Methode_Prix_Achat = 'Prix Moyen'");
        c.execSimple("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'C1'), ('F', 1, 'F1')");
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
               "SELECT 'A' || lpad(i::text, 5, '0'), 'Article ' || i, 1000, 10 FROM generate_series(1, :n) i",
               {{"n", kArticles}});
        c.execSimple(
            "ALTER TABLE Operation DISABLE TRIGGER USER; ALTER TABLE Operation_Lig DISABLE TRIGGER USER");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Mode_Reglement, Remise, Versement, "
               "Taux_TVA, "
               "Valide, Compte1) "
               "SELECT CASE WHEN d % 3 = 0 THEN 'F' ELSE 'C' END, CASE WHEN d % 20 = 0 THEN 'A' ELSE 'F' "
               "END, d, 1, "
               "timestamp '2026-01-01' + d * (interval '365 days' / :n), "
               "CASE WHEN d % 2 = 0 THEN 'Espece' ELSE 'Cheque' END, 0, CASE WHEN d % 4 = 0 THEN 100 ELSE 0 "
               "END, "
               "19, 1, 'CAISSE' FROM generate_series(1, :n) d",
               {{"n", docs}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) "
               "SELECT o.F_C, o.Op, o.Num, i, 'A' || lpad((1 + (o.Num * 7 + i * 101) % :a)::text, 5, '0'), "
               "1 + (o.Num + i) % 5, 9 + (o.Num % 4), 25, 1 FROM Operation o, generate_series(1, 5) i",
               {{"a", kArticles}});
        c.execSimple(
            "UPDATE Operation o SET Total_Achat = t.a, Total_Vente = t.v FROM (SELECT F_C, Op, Num, "
            "sum(Qte * Prix_Achat) a, sum(Qte * Prix_Vente) v FROM Operation_Lig GROUP BY 1, 2, 3) t "
            "WHERE t.F_C = o.F_C AND t.Op = o.Op AND t.Num = o.Num");
        c.execSimple(
            "ALTER TABLE Operation ENABLE TRIGGER USER; ALTER TABLE Operation_Lig ENABLE TRIGGER USER");
        c.execSimple("ANALYZE Operation; ANALYZE Operation_Lig; ANALYZE Article");
    }
};

int g_docs = 0;
std::unique_ptr<Year> g_year;

// One database at a time on the cluster.
Year& year(int docs) {
    if (!g_year || g_docs != docs) {
        g_year.reset();
        g_year = std::make_unique<Year>(docs);
        g_docs = docs;
    }
    return *g_year;
}

void BM_Compta_Etat_B(benchmark::State& state) {
    const int docs = int(state.range(0));
    auto& c = year(docs).db.conn();
    int rows = 0;
    for (auto _ : state)
        rows = c.exec("SELECT * FROM P_Compta_Etat_B('2026-01-01', '2026-12-31')").rowCount();
    state.counters["accounts"] = rows;
    state.counters["lines"] = 5.0 * docs;
    state.counters["per_line"] = benchmark::Counter(
        5.0 * docs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Balance_Stocks_SCF(benchmark::State& state) {
    const int docs = int(state.range(0));
    auto& c = year(docs).db.conn();
    int rows = 0;
    for (auto _ : state)
        rows = c.exec("SELECT * FROM P_Balance_Stocks_SCF('2026-01-01', '2026-12-31')").rowCount();
    state.counters["articles"] = rows;
    state.counters["lines"] = 5.0 * docs;
    state.counters["per_line"] = benchmark::Counter(
        5.0 * docs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both statements over one database before the next is built.
void sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}

BENCHMARK(BM_Compta_Etat_B)->Arg(10000)->Apply(sizes);
BENCHMARK(BM_Balance_Stocks_SCF)->Arg(10000)->Apply(sizes);
BENCHMARK(BM_Compta_Etat_B)->Arg(25000)->Apply(sizes);
BENCHMARK(BM_Balance_Stocks_SCF)->Arg(25000)->Apply(sizes);
BENCHMARK(BM_Compta_Etat_B)->Arg(50000)->Apply(sizes);
BENCHMARK(BM_Balance_Stocks_SCF)->Arg(50000)->Apply(sizes);
BENCHMARK(BM_Compta_Etat_B)->Arg(100000)->Apply(sizes);
BENCHMARK(BM_Balance_Stocks_SCF)->Arg(100000)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_year.reset(); // the database goes before the program's statics do
    return 0;
}
