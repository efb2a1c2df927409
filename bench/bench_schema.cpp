// Schema installation as users feel it: a new company database made from
// nothing through the real installer, and connecting to a database that is
// already current (connection plus the one version query).
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "data/U_Data1_Installer.h"
#include "platform/db/Connection.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace korvel;

namespace {

void BM_CreateCompanyDatabase(benchmark::State& state) {
    const QString name = QStringLiteral("korvel_bench_create_%1").arg(::getpid());
    db::Connection server;
    server.open(test::clusterParams());
    int batches = 0;
    for (auto _ : state) {
        // name is built from a fixed text and a number.
        server.execSimple(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        server.execSimple(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        db::Connection conn;
        conn.open(test::clusterParams().withDatabase(name));
        const data::InstallResult r = data::SchemaInstaller::install(conn);
        batches = r.batchesRun;
        conn.close();
    }
    server.execSimple(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    state.counters["batches"] = batches;
}
BENCHMARK(BM_CreateCompanyDatabase)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ConnectUpToDate(benchmark::State& state) {
    test::TestDb db(test::schemaTemplate());
    const db::ConnectionParams params = db.params();
    for (auto _ : state) {
        db::Connection conn;
        conn.open(params);
        const data::InstallResult r = data::SchemaInstaller::install(conn);
        if (!r.alreadyCurrent) state.SkipWithError("the database was not current");
    }
}
BENCHMARK(BM_ConnectUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VersionTestOnly(benchmark::State& state) {
    test::TestDb db(test::schemaTemplate());
    for (auto _ : state)
        benchmark::DoNotOptimize(data::schemaIsCurrent(db.conn()));
}
BENCHMARK(BM_VersionTestOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
