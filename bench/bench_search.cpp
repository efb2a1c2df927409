// Article search over a large catalogue: the search builder's query against the bare
// trigram-index query for the same words, warm (one connection) and cold (a fresh
// connection for each search). Needs the test cluster (tools/pg-local env).
#include "bench/ArticleCatalogue.h"
#include "data/U_SmartSearch.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace korvel;
using namespace korvel::data;

namespace {

constexpr int kArticles = 200000;
constexpr int kTop = 200;

const QString kBase =
    QStringLiteral("SELECT A.Ref, A.Designation, A.Marque, A.Qte, A.Prix_01 FROM Article A");

// What counter staff type: one to three words, starts of designations, brands, references.
const QStringList kRecherches = {
    QStringLiteral("filtre"),   QStringLiteral("bougie ngk"),       QStringLiteral("plaquette frein avant"),
    QStringLiteral(" w712"),    QStringLiteral("amortisseur clio"), QStringLiteral(" bosch 1.5"),
    QStringLiteral("courroie"), QStringLiteral(" 206 hdi"),         QStringLiteral("roulement roue arriere"),
    QStringLiteral(" oc 90"),   QStringLiteral("disque"),           QStringLiteral(" valeo embrayage"),
};

std::unique_ptr<test::TestDb> g_db;

db::ConnectionParams params() {
    return g_db->params();
}

void setUp() {
    std::fprintf(stderr, "Preparing %d articles...\n", kArticles);
    g_db = std::make_unique<test::TestDb>(test::schemaTemplate());
    db::Connection& c = g_db->conn();
    bench::fillArticleCatalogue(c, kArticles);
}

TSmartSearchArgs args(const QString& texte) {
    TSmartSearchArgs a;
    a.ABaseSQL = kBase;
    a.ASearchText = texte;
    a.ATopRows = kTop;
    // What Prepare decides from the connection.
    a.ACodePointOrder = g_db->conn().sortsTextByCodePoint();
    return a;
}

// The same words straight on the trigram indexes, for the same rows: one OR over the
// searched columns per word on the outer table, the stock filter and the order, no subquery.
QString bare(const QString& texte, db::Params& p) {
    QStringList w;
    p.clear();
    const QVector<TSearchTerm> terms = SplitTerms(texte);
    for (int i = 0; i < terms.size(); ++i) {
        const QString n = QStringLiteral("w%1").arg(i + 1);
        const bool debut = terms[i].AnchorsDesignation;
        w << (debut ? QStringLiteral("(A.Designation::text ILIKE :") + n + QLatin1Char(')')
                    : ColumnsCondition(n, QStringLiteral("A."), QString()));
        p.append(
            {n, (debut ? QString() : QStringLiteral("%")) + EscapeLike(terms[i].Word) + QLatin1Char('%')});
    }
    return kBase + QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND ")) +
           QStringLiteral(" AND A.Qte > 0 ORDER BY A.Designation ASC LIMIT %1").arg(kTop);
}

void run(benchmark::State& state, bool builder, bool cold, bool expand = false) {
    const QString texte = kRecherches[int(state.range(0))];
    state.SetLabel(texte.trimmed().toStdString());
    db::Params p;
    QString sql;
    if (builder) {
        TSmartSearchArgs a = args(texte);
        a.AExpandRefOR = expand;
        sql = TSmartSearch::BuildSQL(a);
        p = TSmartSearch::BuildParams(a);
    } else {
        sql = bare(texte, p);
    }
    db::Connection warm;
    if (!cold) warm.open(params());
    long rows = 0;
    for (auto _ : state) {
        std::unique_ptr<db::Connection> fresh;
        if (cold) {
            state.PauseTiming();
            fresh = std::make_unique<db::Connection>();
            fresh->open(params());
            state.ResumeTiming();
        }
        db::Connection& c = cold ? *fresh : warm;
        const db::Result r = c.exec(sql, p);
        rows = r.rowCount();
        benchmark::DoNotOptimize(rows);
        if (cold) {
            state.PauseTiming();
            fresh.reset();
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_Search_Warm(benchmark::State& s) {
    run(s, true, false);
}
void BM_Bare_Warm(benchmark::State& s) {
    run(s, false, false);
}
void BM_Expand_Warm(benchmark::State& s) {
    run(s, true, false, true);
}
void BM_Search_Cold(benchmark::State& s) {
    run(s, true, true);
}
void BM_Bare_Cold(benchmark::State& s) {
    run(s, false, true);
}

void cases(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, int(kRecherches.size()) - 1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Search_Warm)->Apply(cases);
BENCHMARK(BM_Bare_Warm)->Apply(cases);
BENCHMARK(BM_Expand_Warm)->Apply(cases);
BENCHMARK(BM_Search_Cold)->Apply(cases);
BENCHMARK(BM_Bare_Cold)->Apply(cases);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db.reset();
    return 0;
}
