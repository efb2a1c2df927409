// Password archives and workbooks: what a backup and an arrivals export cost.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/zip/ZipMdp.h"
#include "printing/U_DonneesXLSX.h"
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

QTemporaryDir& work() {
    static QTemporaryDir d;
    return d;
}

// A file of `mb` megabytes: text like a dump's rows, or random bytes.
QString source(int mb, bool random) {
    const QString path = work().filePath(QString("src_%1_%2.qxbak").arg(mb).arg(random));
    if (QFile::exists(path)) return path;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QRandomGenerator g(42);
    QByteArray block(1 << 20, '\0');
    for (int m = 0; m < mb; ++m) {
        if (random) {
            for (auto& c : block)
                c = char(g.generate());
        } else {
            block.clear();
            for (int i = 0; block.size() < (1 << 20); ++i)
                block += "COPY article " + QByteArray::number(m * 100000 + i) + "\tREF-" +
                         QByteArray::number(g.bounded(100000)) + "\tFiltre a huile\t" +
                         QByteArray::number(g.bounded(10000)) + ".50\n";
            block.truncate(1 << 20);
        }
        f.write(block);
    }
    return path;
}

void BM_ArchiveWrite(benchmark::State& state) {
    const QString src = source(int(state.range(0)), state.range(1) != 0);
    const QString zip = work().filePath("bench.zip");
    for (auto _ : state)
        zip::ZipWriteEncrypted(src, zip, "Mot2Passe!");
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}
BENCHMARK(BM_ArchiveWrite)->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ArchiveVerify(benchmark::State& state) {
    const QString src = source(int(state.range(0)), state.range(1) != 0);
    const QString zip = work().filePath("verify.zip");
    zip::ZipWriteEncrypted(src, zip, "Mot2Passe!");
    for (auto _ : state)
        if (!zip::ZipVerifyArchive(zip, "Mot2Passe!")) state.SkipWithError("archive does not verify");
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}
BENCHMARK(BM_ArchiveVerify)->Args({256, 0})->Args({256, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An arrivals listing: rows of eight columns, no pictures.
void BM_WorkbookWrite(benchmark::State& state) {
    db::Dataset ds;
    ds.addField("Ref", QMetaType::fromType<QString>());
    ds.addField("Designation", QMetaType::fromType<QString>());
    ds.addField("Marque", QMetaType::fromType<QString>());
    ds.addField("Qte", QMetaType::fromType<int>());
    ds.addField("Prix_Achat", QMetaType::fromType<Money>());
    ds.addField("Prix_01", QMetaType::fromType<Money>());
    ds.addField("Rayon", QMetaType::fromType<QString>());
    ds.addField("Observation", QMetaType::fromType<QString>());
    ds.CreateDataSet();
    for (int i = 0; i < state.range(0); ++i) {
        ds.Append();
        ds.Fields(0)->setValue(QString("REF-%1").arg(i));
        ds.Fields(1)->setValue(QString("Filtre a huile modele %1 & joint").arg(i));
        ds.Fields(2)->setValue("MARQUE");
        ds.Fields(3)->setValue(i % 50);
        ds.Fields(4)->setValue(QVariant::fromValue(Money::fromRaw(123450 + i)));
        ds.Fields(5)->setValue(QVariant::fromValue(Money::fromRaw(223450 + i)));
        ds.Fields(6)->setValue("R12");
        ds.Fields(7)->setValue("arrivage");
        ds.Post();
    }
    using printing::Colonne_XLSX;
    const printing::TColonnesXLSX cols = {
        Colonne_XLSX("Référence", "Ref", 110),   Colonne_XLSX("Désignation", "Designation", 250),
        Colonne_XLSX("Marque", "Marque", 90),    Colonne_XLSX("Qté", "Qte", 60),
        Colonne_XLSX("Achat", "Prix_Achat", 90), Colonne_XLSX("Prix", "Prix_01", 90),
        Colonne_XLSX("Rayon", "Rayon", 60),      Colonne_XLSX("Observation", "Observation", 150)};
    const QString file = work().filePath("bench.xlsx");
    for (auto _ : state) {
        printing::TDonneesXLSX x;
        x.Capturer(&ds, cols);
        x.Ecrire("Arrivages", file, 20);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorkbookWrite)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
