// The update: a 100 MB release fetched from nginx-light on loopback in 1 and 8 parts,
// curl fetching the same file in the same run, and the signature and digest check.
#include "shell/U_Telechargement.h"
#include "shell/U_Telechargement_Http.h"
#include "tests/support/NginxMiseAJour.h"
#include "tests/support/ReleaseSignee.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

constexpr qint64 kTaille = 100 * 1000 * 1000;

struct Banc {
    test::NginxMiseAJour nginx;
    test::CleSignature cle;
    QTemporaryDir sortie;
    Banc() {
        const QByteArray prog = test::programmeTest("1.2.0.0", true, kTaille);
        const QByteArray m = test::manifesteTest("1.2.0.0", QDateTime::currentDateTimeUtc().addDays(1), prog);
        test::ecrireRelease(nginx.www() + "/LOGICIEL", prog, m, cle.signer(m));
        nginx.pret();
    }
    QString url() const { return nginx.url() + "/LOGICIEL/ZOLI_KORVEL"; }
};

Banc& banc() {
    static Banc b;
    return b;
}

// The parts of shell::TDownloadThread, all at once on this thread's loop, then joined.
bool telecharger(int parties) {
    QObject owner;
    const QString cible = banc().sortie.filePath("ZOLI_KORVEL");
    const QList<shell::Plage> plages = shell::PartRanges(kTaille, parties);
    QList<shell::TDownloadThread*> t;
    QEventLoop loop;
    int restantes = parties;
    for (int i = 0; i < parties; ++i) {
        t << new shell::TDownloadThread(i, shell::PartFileName(cible, i), plages[i].To, plages[i].From,
                                        banc().url(), &owner);
        QObject::connect(t.last(), &shell::TDownloadThread::finished, &loop, [&] {
            if (--restantes == 0) loop.quit();
        });
        t.last()->start();
    }
    loop.exec();
    bool ok = true;
    for (auto* p : t)
        ok = ok && p->FDone;
    return ok && shell::JoinParts(cible, plages);
}

void BM_TelechargementParties(benchmark::State& state) {
    banc();
    for (auto _ : state)
        if (!telecharger(int(state.range(0)))) state.SkipWithError("download failed");
    state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_TelechargementParties)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_Curl(benchmark::State& state) {
    banc();
    for (auto _ : state) {
        QProcess p;
        p.start("curl", {"-s", "-o", banc().sortie.filePath("curl.bin"), banc().url()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The manifest's signature, version and expiry alone (what is checked before a download).
void BM_Signature(benchmark::State& state) {
    banc();
    const QString dossier = banc().nginx.www() + "/LOGICIEL";
    for (auto _ : state) {
        shell::Manifeste m;
        if (!shell::VerifierManifeste(dossier, banc().cle.publique(), "1.1.0.0",
                                      QDateTime::currentDateTimeUtc(), m)
                 .isEmpty())
            state.SkipWithError("manifest refused");
    }
}
BENCHMARK(BM_Signature)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_SignatureEtEmpreinte(benchmark::State& state) {
    banc();
    const QString dossier = banc().nginx.www() + "/LOGICIEL";
    for (auto _ : state) {
        shell::Manifeste m;
        if (!shell::VerifierManifeste(dossier, banc().cle.publique(), "1.1.0.0",
                                      QDateTime::currentDateTimeUtc(), m)
                 .isEmpty() ||
            !shell::VerifierFichiers(dossier, m).isEmpty())
            state.SkipWithError("release refused");
    }
    state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_SignatureEtEmpreinte)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
