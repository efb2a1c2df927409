// Preparing reports and writing them to PDF: a 100-line invoice and a 2 000-line listing.
#include "platform/report/Render.h"
#include "tests/platform/report/InvoiceFixture.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel::report;

namespace {

void buildListing(Report& r) {
    r.clear();
    r.setObjectName("R_Listing");
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    Band* ch = p->addBand(std::make_unique<Band>(BandKind::ColumnHeader, "ColumnHeader1"));
    ch->Height = 20;
    fixture::memo(r, ch, "L_Ref", 0, 0, 120, 20, "Référence");
    fixture::memo(r, ch, "L_Designation", 120, 0, 330, 20, "Désignation");
    fixture::memo(r, ch, "L_Qte", 450, 0, 100, 20, "Stock");
    fixture::memo(r, ch, "L_Prix", 550, 0, 140, 20, "Prix");
    Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    md->Height = 16;
    md->datasetName = "B_Operation_Lig";
    View* ref = fixture::memo(r, md, "Ref", 0, 0, 120, 16, "[B_Operation_Lig.\"Ref\"]");
    ref->highlight = Highlight{"(<Line#> mod 2) = 0", true, Fill::solid(QColor("#F5F5F5")), false, Qt::black};
    fixture::memo(r, md, "Desination", 120, 0, 330, 16, "[B_Operation_Lig.\"Designation\"]");
    fixture::memo(r, md, "Qte", 450, 0, 100, 16, "[B_Operation_Lig.\"Qte\"]");
    fixture::memo(r, md, "Prix", 550, 0, 140, 16, "[B_Operation_Lig.\"Prix_1\"]")->displayFormat =
        "### ### ### ###.00";
    Band* sum = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    sum->Height = 24;
    fixture::memo(r, sum, "TOTAL", 400, 4, 290, 20, "Total : [SUM(<B_Operation_Lig.\"Montant\">)]")
        ->displayFormat = "### ### ### ###.00";
    Band* pf = p->addBand(std::make_unique<Band>(BandKind::PageFooter, "PageFooter1"));
    pf->Height = 20;
    fixture::memo(r, pf, "Page", 0, 0, 690, 20, "Page [PAGE#] / [TOTALPAGES#]");
}

void run(benchmark::State& state, bool listing, int lines, bool pdf) {
    Report r;
    if (listing)
        buildListing(r);
    else
        fixture::buildInvoice(r);
    fixture::InvoiceData data(lines);
    data.attach(r);
    r.silentMode = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    for (auto _ : state) {
        if (!r.prepare()) state.SkipWithError("prepare failed");
        if (pdf && !exportPdf(r, path)) state.SkipWithError("pdf failed");
    }
    state.counters["pages"] = r.preparedPageCount();
}

void BM_Invoice100_Prepare(benchmark::State& s) {
    run(s, false, 100, false);
}
void BM_Invoice100_PrepareAndPdf(benchmark::State& s) {
    run(s, false, 100, true);
}
void BM_Listing2000_Prepare(benchmark::State& s) {
    run(s, true, 2000, false);
}
void BM_Listing2000_PrepareAndPdf(benchmark::State& s) {
    run(s, true, 2000, true);
}

} // namespace

BENCHMARK(BM_Invoice100_Prepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invoice100_PrepareAndPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing2000_Prepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing2000_PrepareAndPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
