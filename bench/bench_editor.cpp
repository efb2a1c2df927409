// The document editor's data: opening a 500-line sale invoice through the document
// session (header with balances, lines, history, partners), and adding 500 lines one
// by one through it (each line's insert, then the header's totals), against the bare
// insert of the same lines; the statements per line are read from libpq's trace.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "data/U_Spellings.h"
#include "documents/DocumentSession.h"
#include "tests/documents/RoundTrips.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

using namespace korvel;
using namespace korvel::documents;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Accepts every line: what the session itself costs, without the rules.
class Accepte : public ILineCheck {
public:
    void AvantEcriture(db::Dataset&, db::Dataset&, TSourceLigne) override {}
    void AvantSuppression(db::Dataset&, db::Dataset&) override {}
};

struct Base {
    test::TestDb db{test::schemaTemplate()};
    Base() {
        db::Dataset::registerSpellings(data::schemaSpellings());
        db.conn().execSimple(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial) VALUES ('C', 1, 'Client', 100);"
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'R' || lpad(i::text, 4, '0'), "
            "'Article ' || i, 50, 4 FROM generate_series(1, 1000) i");
    }
    int document(int lignes) {
        auto& c = db.conn();
        const int num = c.scalar("SELECT Insert_Operation('C', 'F', 'bench')").toInt();
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) "
               "SELECT 'C', 'F', :n, -1, 'R' || lpad(i::text, 4, '0'), 1, 4, 10, 0 FROM generate_series(1, "
               ":l) i",
               {{"n", num}, {"l", lignes}});
        return num;
    }
};

std::unique_ptr<Base>& baseHolder() {
    static std::unique_ptr<Base> b;
    return b;
}

Base& base() {
    if (!baseHolder()) baseHolder() = std::make_unique<Base>();
    return *baseHolder();
}

void BM_OpenDocument500(benchmark::State& state) {
    Base& b = base();
    const int num = b.document(500);
    Accepte ok;
    int statements = 0;
    { // warm: the server's caches and the plans
        TDocumentSession s(b.db.conn(), omCF, false);
        s.Ouvrir(num);
    }
    for (auto _ : state) {
        TDocumentSession s(b.db.conn(), omCF, false);
        s.setVerification(&ok);
        test::RoundTrips rt(b.db.conn());
        s.Ouvrir(num);
        statements = int(rt.take().size());
        benchmark::DoNotOptimize(s.Operation_Lig()->RecordCount());
    }
    state.counters["statements"] = statements;
}
BENCHMARK(BM_OpenDocument500)->Unit(benchmark::kMillisecond);

// 500 lines typed one by one into an open document through the session, and the
// same 500 lines inserted bare into another document on the same connection.
void BM_AddLines500(benchmark::State& state) {
    Base& b = base();
    auto& c = b.db.conn();
    Accepte ok;
    std::vector<double> session, nu;
    int minRt = 1 << 30, maxRt = 0;
    for (auto _ : state) {
        const int num = b.document(0), autre = b.document(0);
        TDocumentSession s(c, omCF, false);
        s.setVerification(&ok);
        s.Ouvrir(num);
        test::RoundTrips rt(c);
        for (int i = 1; i <= 500; ++i) {
            const QString ref = QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
            auto t0 = Clock::now();
            s.AjouterLigne(
                {{"Ref", ref}, {"Num_Achat_Vente", -1}, {"Qte", 1}, {"Prix_Achat", 4}, {"Prix_Vente", 10}},
                TSourceLigne::Scan);
            s.RelireEntete();
            session.push_back(ms(Clock::now() - t0));
            const int n = int(rt.take().size());
            if (i > 1) { // the first write of a session reads the table's columns once
                minRt = std::min(minRt, n);
                maxRt = std::max(maxRt, n);
            }
            t0 = Clock::now();
            c.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker) VALUES ('C', 'F', :n, -1, :r, 1, 4, 10, 0)",
                {{"n", autre}, {"r", ref}});
            nu.push_back(ms(Clock::now() - t0));
            rt.take();
        }
    }
    state.counters["session_ms_median"] = median(session);
    state.counters["bare_insert_ms_median"] = median(nu);
    state.counters["beyond_insert_ms_median"] = median(session) - median(nu);
    state.counters["statements_min"] = minRt;
    state.counters["statements_max"] = maxRt;
}
BENCHMARK(BM_AddLines500)->Unit(benchmark::kMillisecond)->Iterations(3);

// Time of line inserts as the document grows: the first 50 and the last 50 of 500
// single-line statements, the totals trigger included. With argument 1 the header's
// line sums are forgotten (an untimed statement) before each insert, so that the
// trigger counts the whole document again, as the former trigger did on every write.
void BM_InsertAsDocumentGrows(benchmark::State& state) {
    Base& b = base();
    auto& c = b.db.conn();
    const bool recompte = state.range(0) == 1;
    std::vector<double> debut, fin;
    double total = 0;
    for (auto _ : state) {
        const int num = b.document(0);
        for (int i = 1; i <= 500; ++i) {
            if (recompte)
                c.exec(
                    "UPDATE Operation SET Somme_Lig_Achat = NULL WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                    {{"n", num}});
            const auto t0 = Clock::now();
            c.exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "Stocker) VALUES ('C', 'F', :n, -1, :r, 1, 4, 10, 0)",
                {{"n", num}, {"r", QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'))}});
            const double t = ms(Clock::now() - t0);
            if (i <= 50) debut.push_back(t);
            if (i > 450) fin.push_back(t);
            total += t;
        }
    }
    state.counters["first50_ms_median"] = median(debut);
    state.counters["last50_ms_median"] = median(fin);
    state.counters["500_inserts_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_InsertAsDocumentGrows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    baseHolder().reset(); // the database goes before the program's statics do
    return 0;
}
