// Connection start-up on an up-to-date company database: opening C1 runs the whole
// connection sequence (schema checks, settings row, workstation rows, the day's visits).
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "tests/support/SchemaTemplate.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace korvel;

static void BM_ConnectionStartUp(benchmark::State& state) {
    test::useClusterForProgramLogin();
    os::setArgumentsForTest({"-selftest"});
    test::TestDb db(test::schemaTemplate());
    data::TData1 d;
    d.Params_Connection_MSSQL("127.0.0.1", db.name()); // the first run of the day does more
    for (auto _ : state) {
        if (!d.Params_Connection_MSSQL("127.0.0.1", db.name())) state.SkipWithError("connection failed");
    }
}
BENCHMARK(BM_ConnectionStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
