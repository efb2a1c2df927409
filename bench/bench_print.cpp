// A client invoice from the print module's selection to a finished PDF file: what a
// user waits for between "Imprimer" and the file. Each run selects the document
// (Preparer_Operation), opens its header, partner and lines on the server, loads the
// stored template, fills the QR text, prepares the report safely and writes the PDF
// through the common print path (the PDF output of the self-test mode). The template
// is the built-in client delivery note R_Client_F.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <optional>

using namespace korvel;

namespace {

struct Setup {
    test::TestDb db{test::schemaTemplate()};
    data::TData1 d;
    std::unique_ptr<printing::TData_Imprission> m;
    int num = 0;

    explicit Setup(int lines) {
        test::useClusterForProgramLogin();
        os::setArgumentsForTest({"-selftest"});
        printing::registerModule();
        auto& c = db.conn();
        c.execSimple("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Adresse, Solde_Initial) "
                     "VALUES ('C', 1, 'Client banc', '12 rue des Essais', 0)");
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Poid) "
               "SELECT 'B' || lpad(i::text, 5, '0'), 'Article de banc n° ' || i, 100, 10, 1 "
               "FROM generate_series(1, :n) i",
               {{"n", lines}});
        num = c.scalar("SELECT Insert_Operation('C', 'F', 'Admin')").toInt();
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Prix_01, "
               "Stocker) SELECT 'C', 'F', :num, 0, 'B' || lpad(i::text, 5, '0'), 1 + i % 7, 10, 25 + i % 13, "
               "25 + i % 13, 0 FROM generate_series(1, :n) i",
               {{"num", num}, {"n", lines}});
        if (!d.Params_Connection_MSSQL("127.0.0.1", db.name())) throw std::runtime_error("connection failed");
        m = std::make_unique<printing::TData_Imprission>();
        d.Sortie_PDF = true;
    }

    // One print: from the selection to the file.
    void imprimer() {
        m->Preparer_Operation("C", "F", num);
        m->Operation_->Open();
        m->Imprimer_BL_CF_proc();
        m->Operation_->Close();
    }
};

void run(benchmark::State& state, int lines) {
    Setup s(lines);
    s.imprimer(); // the first print seeds the stored template
    const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
    for (auto _ : state)
        s.imprimer();
    state.counters["pages"] = s.m->R_->preparedPageCount();
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
}

} // namespace

static void BM_ClientInvoice100_ToPdf(benchmark::State& state) {
    run(state, 100);
}
BENCHMARK(BM_ClientInvoice100_ToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

static void BM_ClientInvoice1000_ToPdf(benchmark::State& state) {
    run(state, 1000);
}
BENCHMARK(BM_ClientInvoice1000_ToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
