// Datasets at scale: appending 200 000 rows to an in-memory dataset, and opening
// 200 000 articles from the server with the memory the rows take.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

constexpr int kRows = 200000;

// Resident memory of the process, in bytes.
qint64 residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLongLong() * 4096;
}

void BM_Append200k(benchmark::State& state) {
    for (auto _ : state) {
        db::Dataset ds;
        ds.addField(QStringLiteral("Ref"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Designation"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Qte"), QMetaType::fromType<Money>());
        ds.CreateDataSet();
        for (int i = 0; i < kRows; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("Ref"))->setValue(QStringLiteral("R%1").arg(i));
            ds.FieldByName(QStringLiteral("Designation"))->setValue(QStringLiteral("Article %1").arg(i));
            ds.FieldByName(QStringLiteral("Qte"))->setValue(QVariant::fromValue(Money::fromInt(i)));
            ds.Post();
        }
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_Append200k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenArticles200k(benchmark::State& state) {
    test::TestDb db{test::schemaTemplate()};
    auto& c = db.conn();
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'A' || lpad(i::text, 6, '0'), "
           "'Article numéro ' || i, i % 50, 10 + i % 7 FROM generate_series(1, :n) i",
           {{"n", kRows}});
    c.execSimple("VACUUM ANALYZE Article");
    const double tableBytes = c.scalar("SELECT pg_table_size('article')").toDouble();
    for (auto _ : state) {
        const qint64 before = residentBytes();
        db::Dataset ds(nullptr, &c);
        ds.setSQL(QStringLiteral("select * from Article"));
        ds.Open();
        state.counters["rows"] = ds.RecordCount();
        state.counters["resident_MB"] = double(residentBytes() - before) / (1024 * 1024);
    }
    state.counters["table_MB"] = tableBytes / (1024 * 1024);
}
BENCHMARK(BM_OpenArticles200k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
