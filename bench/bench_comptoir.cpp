// Scan-to-line at the counter over 200 000 articles: the barcode lookup on the search
// connection, the line entry plan, the line written through the editor's line check,
// then the header's totals and the lines read again, as the counter shows them after
// each scan. Round trips are counted on both connections from libpq's trace.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "bench/ArticleCatalogue.h"
#include "data/U_Data1_Prix.h"
#include "data/U_SmartSearch.h"
#include "data/U_Spellings.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "documents/LineEntry.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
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

std::vector<double> g_lookup, g_relire;

// A year of a busy counter: validated counter sales of one line each, over the articles
// that the benchmark scans, so that each of them has a long history of sold lines.
void remplirHistorique(db::Connection& c, int ventes) {
    c.execSimple(
        QStringLiteral(
            "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, utilisateur, Versement) "
            "SELECT 'C', 'F', 1000000 + g, -2, 1, localtimestamp - (g % 365) * interval '1 day', 'bench', 0 "
            "FROM generate_series(1, %1) g")
            .arg(ventes));
    c.execSimple(
        QStringLiteral(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) "
            "SELECT 'C', 'F', 1000000 + g, -1, a.Ref, 1, a.Prix_Achat, a.Prix_01, 1 FROM generate_series(1, "
            "%1) g "
            "JOIN (SELECT row_number() OVER (ORDER BY Ref) - 1 AS i, Ref, Prix_Achat, Prix_01 FROM Article "
            "WHERE Code_Barre IS NOT NULL AND Qte > 0 ORDER BY Ref LIMIT 50 OFFSET 1000) a ON a.i = g % 50")
            .arg(ventes));
    c.execSimple(QStringLiteral("VACUUM (ANALYZE) operation, operation_lig"));
}

struct Base {
    test::TestDb db{test::schemaTemplate()};
    std::unique_ptr<db::Connection> recherche;
    Base() {
        db::Dataset::registerSpellings(data::schemaSpellings());
        bench::fillArticleCatalogue(db.conn(), 200000);
        db.conn().execSimple(
            "UPDATE Fournisseur_Client SET Categorie = 'Prix_01' WHERE F_C = 'C' AND Code = -2");
        recherche = std::make_unique<db::Connection>();
        recherche->open(db.conn().params());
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

// One scan as the counter handles it; returns the statements sent on each connection.
std::pair<int, int> scanner(Base& b, TDocumentSession& s, const QString& sql, const QString& code,
                            test::RoundTrips& rtRecherche, test::RoundTrips& rtVente) {
    const auto t0 = Clock::now();
    const db::Result r = b.recherche->exec(sql, {{"cb", code}});
    g_lookup.push_back(ms(Clock::now() - t0));
    if (r.rowCount() != 1) return {int(rtRecherche.take().size()), int(rtVente.take().size())};
    data::TPrixVente p{};
    for (int k = 0; k < 10; ++k) {
        const int col = r.columnIndex(QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        if (col >= 0) p[size_t(k)] = Money::fromVariant(r.value(0, col));
    }
    EntryContext ctx;
    ctx.mode = omCF;
    ctx.codeBarre = true;
    ctx.categorie = QStringLiteral("Prix_01");
    LotState lot;
    const ArticleArgs a{r.value(0, QStringLiteral("Ref")).toString(),
                        Money::fromVariant(r.value(0, QStringLiteral("Prix_Achat"))),
                        p,
                        r.value(0, QStringLiteral("Rayon")).toString(),
                        -1,
                        p[0]};
    DocLine entete;
    entete.F_C = QStringLiteral("C");
    entete.Op = QStringLiteral("F");
    entete.Num = s.Num();
    const EntryPlan plan = Chargement_Article(ctx, lot, a, s.Lignes(), entete, EntryPolicy::comptoir());
    if (plan.action == EntryAction::Append) {
        QVariantMap v;
        const QVariantHash h = plan.line.toFields();
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            if (s.Operation_Lig()->FindField(it.key()) && !it.value().isNull())
                v.insert(it.key(), it.value());
        s.AjouterLigne(v, TSourceLigne::Scan);
    } else if (plan.action == EntryAction::Merge) {
        s.Operation_Lig()->setRecNo(plan.lineIndex + 1);
        s.ModifierLigne({{QStringLiteral("Qte"), QVariant::fromValue(*plan.line.Qte)}}, TSourceLigne::Scan);
    }
    const auto t1 = Clock::now();
    s.RelireEntete();
    s.RelireLignes();
    g_relire.push_back(ms(Clock::now() - t1));
    return {int(rtRecherche.take().size()), int(rtVente.take().size())};
}

// 60 scans into one sale (50 distinct articles, 10 scanned again), warm. Arguments: the
// counter's own header and quick entry (1) or the editor's header and lines (0); validated
// counter sales already in the database.
void BM_ScanToLine(benchmark::State& state) {
    Base& b = base();
    auto& c = b.db.conn();
    const bool comptoir = state.range(0) == 1;
    static int historique = 0;
    if (state.range(1) > historique) {
        remplirHistorique(c, int(state.range(1)));
        historique = int(state.range(1));
    }
    const QString sql = data::TSmartSearch::SQLRecherche(Requetes::Q_Rech(omCF), false) +
                        TOperationRecherche::FiltreCodeBarre();
    const db::Result codes = c.exec("SELECT Code_Barre FROM Article WHERE Code_Barre IS NOT NULL AND Qte > 0 "
                                    "ORDER BY Ref LIMIT 50 OFFSET 1000");
    g_lookup.clear();
    g_relire.clear();
    std::vector<double> t;
    int minR = 1 << 30, maxR = 0, minV = 1 << 30, maxV = 0;
    for (auto _ : state) {
        const int num = c.scalar("SELECT Insert_Operation('C', 'F', 'bench')").toInt();
        c.exec("UPDATE Operation SET Code = -2 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}});
        TDocumentSession s(c, omCF, false);
        if (comptoir) {
            // The counter's own header and its quick entry.
            s.Operation()->setSQL(TVenteComptoir::SQLEntete());
            s.setRapide(true);
        }
        TVerificationLignes verification(s);
        verification.ChargerPrixQuantite();
        s.setVerification(&verification);
        s.Ouvrir(num);
        test::RoundTrips rtR(*b.recherche), rtV(c);
        for (int i = 0; i < 60; ++i) {
            const QString code = codes.value(i % 50, 0).toString();
            const auto t0 = Clock::now();
            const auto [nr, nv] = scanner(b, s, sql, code, rtR, rtV);
            t.push_back(ms(Clock::now() - t0));
            if (i > 0) {
                minR = std::min(minR, nr);
                maxR = std::max(maxR, nr);
                minV = std::min(minV, nv);
                maxV = std::max(maxV, nv);
            }
        }
        benchmark::DoNotOptimize(s.Operation_Lig()->RecordCount());
    }
    state.counters["scan_ms_median"] = median(t);
    state.counters["lookup_ms_median"] = median(g_lookup);
    state.counters["reread_ms_median"] = median(g_relire);
    state.counters["search_statements_min"] = minR;
    state.counters["search_statements_max"] = maxR;
    state.counters["sale_statements_min"] = minV;
    state.counters["sale_statements_max"] = maxV;
}
BENCHMARK(BM_ScanToLine)
    ->ArgNames({"comptoir", "historique"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 30000})
    ->Args({1, 30000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    baseHolder().reset(); // the database goes before the program's statics do
    return 0;
}
