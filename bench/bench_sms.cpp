// SMS through the outbox to the scripted phone gateway on loopback: a batch of 1 000
// messages queued in one transaction and sent one in flight at a time. Reports the
// messages per second and the UI thread's longest stall while the batch went out.
#include "data/U_Boite_Envoi.h"
#include "data/U_Passerelle_SMS.h"
#include "tests/support/PasserelleSms.h"
#include "tests/support/SchemaTemplate.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace korvel;

static void BM_SmsBatch1000(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("KORVEL_SOURCE_DIR")) qputenv("KORVEL_SOURCE_DIR", KORVEL_SOURCE_ROOT);
    test::PasserelleSms g;
    if (!g.pret()) return state.SkipWithError("no gateway");
    test::TestDb db(test::schemaTemplate());
    data::setPoste_EnvoiPourTest(QStringLiteral("BENCH"));
    data::TPasserelle_SMS p(db.params(), &db.conn(), QStringLiteral("127.0.0.1"), quint16(g.port));
    p.scrutationMs = 20;
    p.start();
    QElapsedTimer wait;
    wait.start();
    while (!p.telephoneConnecte() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList dest;
    for (int i = 0; i < 1000; ++i)
        dest << QStringLiteral("05%1").arg(i, 8, 10, QLatin1Char('0'));
    qint64 pire = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer tick;
        tick.start();
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] { pire = std::max(pire, tick.restart()); });
        t.start(5);
        QElapsedTimer run;
        run.start();
        const qint64 lot = p.mettreEnFile(dest, {QStringLiteral("Arrivage de la semaine")}, QString());
        p.attendreLot(lot);
        total += run.elapsed();
    }
    state.counters["msg_per_s"] = 1000.0 * double(state.iterations()) / (total / 1000.0);
    state.counters["ui_stall_ms"] = double(pire);
}
BENCHMARK(BM_SmsBatch1000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::useClusterForProgramLogin();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
