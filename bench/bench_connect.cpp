// Connection start-up on an up-to-date company database: opening C1 runs the whole
// connection sequence (one catalogue probe, the settings row, the workstation and
// printer rows, the users, the day's visits). Each run reports the statements it
// sent, read from libpq's trace of the messages.
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "tests/support/SchemaTemplate.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>

using namespace korvel;

namespace {

// Messages that carry a statement: "Query" (simple) and "Parse" (with parameters).
int statementsIn(const QString& traceFile) {
    QFile f(traceFile);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("F\t") && (line.contains("\tQuery\t") || line.contains("\tParse\t"))) ++n;
    return n;
}

// One login as the login window makes it, the sequence traced.
int tracedLogin(data::TData1& d, const test::TestDb& db) {
    QTemporaryFile trace;
    trace.open();
    d.C1.close();
    d.C1.open(db.params());
    std::FILE* fp = std::fopen(qPrintable(trace.fileName()), "w");
    PQtrace(d.C1.raw(), fp);
    PQsetTraceFlags(d.C1.raw(), PQTRACE_SUPPRESS_TIMESTAMPS);
    d.C1AfterConnect();
    PQuntrace(d.C1.raw());
    std::fclose(fp);
    return statementsIn(trace.fileName());
}

void setUp() {
    test::useClusterForProgramLogin();
    os::setArgumentsForTest({"-selftest"}); // no maintenance worker
}

} // namespace

// A later connection of the day: the whole of Params_Connection_MSSQL.
static void BM_ConnectionStartUp(benchmark::State& state) {
    setUp();
    test::TestDb db(test::schemaTemplate());
    data::TData1 d;
    d.Params_Connection_MSSQL("127.0.0.1", db.name()); // the first run of the day does more
    for (auto _ : state) {
        if (!d.Params_Connection_MSSQL("127.0.0.1", db.name())) state.SkipWithError("connection failed");
    }
    state.counters["statements"] = tracedLogin(d, db);
}
BENCHMARK(BM_ConnectionStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first connection of the day: the visit list starts again.
static void BM_ConnectionStartUp_FirstOfTheDay(benchmark::State& state) {
    setUp();
    test::TestDb db(test::schemaTemplate());
    data::TData1 d;
    d.Params_Connection_MSSQL("127.0.0.1", db.name());
    auto yesterday = [&] {
        db.conn().exec(QStringLiteral("UPDATE Societe_Parametres SET Jour_Consultation = current_date - 1"));
    };
    for (auto _ : state) {
        state.PauseTiming();
        yesterday();
        state.ResumeTiming();
        if (!d.Params_Connection_MSSQL("127.0.0.1", db.name())) state.SkipWithError("connection failed");
    }
    yesterday();
    state.counters["statements"] = tracedLogin(d, db);
}
BENCHMARK(BM_ConnectionStartUp_FirstOfTheDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The very first connection of a new database: the validation procedure is
// written once and the secondary indexes are made.
static void BM_ConnectionStartUp_NewDatabase(benchmark::State& state) {
    setUp();
    int statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<test::TestDb>(test::schemaTemplate());
        data::TData1 d;
        state.ResumeTiming();
        statements = tracedLogin(d, *db);
        state.PauseTiming();
        d.C1.close();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["statements"] = statements;
}
BENCHMARK(BM_ConnectionStartUp_NewDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
