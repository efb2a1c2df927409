// A client invoice from the print module's selection to a finished PDF file: what a
// user waits for between "Imprimer" and the file. Each run selects the document
// (Preparer_Operation), opens its header, partner and lines on the server, loads the
// stored template, fills the QR text, prepares the report safely and writes the PDF
// through the common print path (the PDF output of the self-test mode).
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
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

report::View* memo(report::Report& r, report::Band* b, const QString& name, double left, double width,
                   const QString& text) {
    report::View* v = r.createView(b, report::ViewKind::Memo, name);
    v->Left = left;
    v->Width = width;
    v->Height = 20;
    v->Text = text;
    return v;
}

// An invoice as shops print it: company and partner blocks, a QR code, a header row
// repeated on each page, the lines, the total and the page numbers.
std::optional<QString> facture(const QString& name) {
    report::Report r;
    r.setObjectName(name);
    report::Page* p = r.addPage(std::make_unique<report::Page>("Page1"));
    auto* t = p->addBand(std::make_unique<report::Band>(report::BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 140;
    memo(r, t, "Societe", 0, 300, "[B_Societe_Parametres.\"Societe\"]")->font.bold = true;
    memo(r, t, "Num_Facture", 0, 300, "Facture N° [B_Operation.\"Num_Fact\"]")->Top = 24;
    memo(r, t, "Four_Cli", 0, 300, "Client : [B_Fournisseur_Client.\"Nom\"]")->Top = 48;
    memo(r, t, "Adresse", 0, 300, "[B_Fournisseur_Client.\"Adresse\"]")->Top = 72;
    report::View* qr = r.createView(t, report::ViewKind::QR, "QR1");
    qr->Left = 560;
    qr->Width = 120;
    qr->Height = 120;
    auto* ch = p->addBand(std::make_unique<report::Band>(report::BandKind::ColumnHeader, "ColumnHeader1"));
    ch->Height = 22;
    memo(r, ch, "L_Ref", 0, 100, "Réf");
    memo(r, ch, "L_Designation", 100, 300, "Désignation");
    memo(r, ch, "L_Qte", 400, 80, "Qté");
    memo(r, ch, "L_Prix", 480, 100, "Prix");
    memo(r, ch, "L_Montant", 580, 110, "Montant");
    auto* md = p->addBand(std::make_unique<report::Band>(report::BandKind::MasterData, "MasterData1"));
    md->Height = 20;
    md->datasetName = "B_Operation_Lig";
    memo(r, md, "Ref", 0, 100, "[B_Operation_Lig.\"Ref\"]");
    memo(r, md, "Desination", 100, 300, "[B_Operation_Lig.\"Designation\"]");
    memo(r, md, "Qte", 400, 80, "[B_Operation_Lig.\"Qte\"]")->hAlign = report::HAlign::Right;
    memo(r, md, "Prix_Vente", 480, 100, "[B_Operation_Lig.\"Prix_Vente_R\"]")->displayFormat = "#,##0.00";
    memo(r, md, "Montant", 580, 110, "[B_Operation_Lig.\"Total_Vente\"]")->displayFormat =
        "### ### ### ###.00";
    auto* s = p->addBand(std::make_unique<report::Band>(report::BandKind::ReportSummary, "ReportSummary1"));
    s->Height = 48;
    memo(r, s, "TTC", 380, 310, "Total : [B_Operation.\"Net_a_payer\"]")->displayFormat =
        "### ### ### ###.00";
    memo(r, s, "Solde", 380, 310, "Nouveau solde : [B_Operation.\"Nouveau_Solde\"]")->Top = 24;
    auto* pf = p->addBand(std::make_unique<report::Band>(report::BandKind::PageFooter, "PageFooter1"));
    pf->Height = 22;
    memo(r, pf, "Page", 0, 690, "Page [PAGE#] / [TOTALPAGES#]")->hAlign = report::HAlign::Center;
    return r.toXml();
}

struct Setup {
    test::TestDb db{test::schemaTemplate()};
    data::TData1 d;
    std::unique_ptr<printing::TData_Imprission> m;
    int num = 0;

    explicit Setup(int lines) {
        test::useClusterForProgramLogin();
        os::setArgumentsForTest({"-selftest"});
        printing::TData_Imprission::setSourceModeles(&facture);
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
