// Article search over a large catalogue: the search builder's query against the bare
// trigram-index query for the same words, warm (one connection) and cold (a fresh
// connection for each search). Needs the test cluster (tools/pg-local env).
#include "data/U_SmartSearch.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace korvel;
using namespace korvel::data;

namespace {

constexpr int kArticles = 200000;
constexpr int kTop = 200;

const QString kBase =
    QStringLiteral("SELECT A.Ref, A.Designation, A.Marque, A.Qte, A.Prix_01 FROM Article A");

// What counter staff type: one to three words, starts of designations, brands, references.
const QStringList kRecherches = {
    QStringLiteral("filtre"),   QStringLiteral("bougie ngk"),       QStringLiteral("plaquette frein avant"),
    QStringLiteral(" w712"),    QStringLiteral("amortisseur clio"), QStringLiteral(" bosch 1.5"),
    QStringLiteral("courroie"), QStringLiteral(" 206 hdi"),         QStringLiteral("roulement roue arriere"),
    QStringLiteral(" oc 90"),   QStringLiteral("disque"),           QStringLiteral(" valeo embrayage"),
};

std::unique_ptr<test::TestDb> g_db;

// Designations "<part> <detail> <make> <model> <engine>", brands (some missing), references
// in the makers' styles, barcodes, and related references shared by groups of articles.
const char* kRemplir = R"SQL(
WITH w AS (SELECT
  ARRAY['FILTRE A HUILE','FILTRE A AIR','FILTRE A GASOIL','FILTRE HABITACLE','BOUGIE','BOUGIE DE PRECHAUFFAGE',
        'PLAQUETTE FREIN AVANT','PLAQUETTE FREIN ARRIERE','DISQUE DE FREIN','AMORTISSEUR AVANT','AMORTISSEUR ARRIERE',
        'COURROIE DE DISTRIBUTION','KIT EMBRAYAGE','ROULEMENT ROUE AVANT','ROULEMENT ROUE ARRIERE','POMPE A EAU',
        'RADIATEUR','THERMOSTAT','ROTULE DE DIRECTION','BIELLETTE','SILENTBLOC','JOINT DE CULASSE','ESSUIE GLACE',
        'AMPOULE H4','AMPOULE H7','BATTERIE','ALTERNATEUR','DEMARREUR','SONDE LAMBDA','CAPTEUR ABS'] AS piece,
  ARRAY['RENAULT CLIO','RENAULT MEGANE','PEUGEOT 206','PEUGEOT 308','DACIA LOGAN','DACIA SANDERO',
        'VOLKSWAGEN GOLF','HYUNDAI I10','KIA PICANTO','TOYOTA HILUX','CITROEN C3','FIAT PUNTO','SEAT IBIZA',
        'SKODA OCTAVIA','NISSAN QASHQAI','CHEVROLET AVEO','SUZUKI SWIFT','FORD FIESTA'] AS modele,
  ARRAY['1.5 DCI','1.6 HDI','1.2 ESSENCE','1.4 TDI','2.0 D','1.9 TD','1.6 16V','1.0 ESSENCE'] AS moteur,
  ARRAY['BOSCH','NGK','VALEO','MANN','PURFLUX','TRW','SKF','GATES','MONROE','KYB','DENSO','FERODO','SACHS',
        'LUK','CHAMPION','DELPHI','FEBI','HELLA','MAGNETI MARELLI','SNR'] AS marque,
  ARRAY['W','OC ','HU ','C ','BP','GDB','DF','VKBA ','K0','WA'] AS prefixe
)
INSERT INTO Article (Ref, Designation, Marque, Famille, Ref_OR, Code_Barre, Qte, Prix_Achat, Prix_01)
SELECT w.prefixe[1 + h.a % 10] || (100 + h.b % 900) || '/' || g,
       w.piece[1 + h.c % 30] || ' ' || w.modele[1 + h.d % 18] || ' ' || w.moteur[1 + h.a % 8]
           || CASE WHEN h.b % 3 = 0 THEN ' ' || w.marque[1 + h.e % 20] ELSE '' END,
       CASE WHEN g % 11 = 0 THEN NULL ELSE w.marque[1 + h.e % 20] END,
       split_part(w.piece[1 + h.c % 30], ' ', 1),
       CASE WHEN g % 4 = 0 THEN 'OR' || h.d % 20000 END,
       CASE WHEN g % 2 = 0 THEN (6130000000000 + g)::text END,
       CASE WHEN g % 5 = 0 THEN 0 ELSE 1 + g % 40 END,
       10 + g % 5000, 15 + g % 7000
  FROM w, generate_series(1, %1) AS g,
       LATERAL (SELECT hashint4(g) & 2147483647 AS a, hashint4(g + 7) & 2147483647 AS b,
                       hashint4(g + 13) & 2147483647 AS c, hashint4(g + 29) & 2147483647 AS d,
                       hashint4(g + 41) & 2147483647 AS e) AS h
)SQL";

db::ConnectionParams params() {
    return g_db->params();
}

void setUp() {
    std::fprintf(stderr, "Preparing %d articles...\n", kArticles);
    g_db = std::make_unique<test::TestDb>(test::schemaTemplate());
    db::Connection& c = g_db->conn();
    // A bulk load: the row triggers (lot rows, history) are not what is measured here.
    c.execSimple(QStringLiteral("ALTER TABLE article DISABLE TRIGGER USER"));
    c.execSimple(QString::fromLatin1(kRemplir).arg(kArticles));
    c.execSimple(QStringLiteral("ALTER TABLE article ENABLE TRIGGER USER"));
    c.execSimple(QStringLiteral("VACUUM (ANALYZE) article"));
}

TSmartSearchArgs args(const QString& texte) {
    TSmartSearchArgs a;
    a.ABaseSQL = kBase;
    a.ASearchText = texte;
    a.ATopRows = kTop;
    // What Prepare decides from the connection.
    a.ACodePointOrder = g_db->conn().sortsTextByCodePoint();
    return a;
}

// The same words straight on the trigram indexes, for the same rows: one OR over the
// searched columns per word on the outer table, the stock filter and the order, no subquery.
QString bare(const QString& texte, db::Params& p) {
    QStringList w;
    p.clear();
    const QVector<TSearchTerm> terms = SplitTerms(texte);
    for (int i = 0; i < terms.size(); ++i) {
        const QString n = QStringLiteral("w%1").arg(i + 1);
        const bool debut = terms[i].AnchorsDesignation;
        w << (debut ? QStringLiteral("(A.Designation::text ILIKE :") + n + QLatin1Char(')')
                    : ColumnsCondition(n, QStringLiteral("A."), QString()));
        p.append(
            {n, (debut ? QString() : QStringLiteral("%")) + EscapeLike(terms[i].Word) + QLatin1Char('%')});
    }
    return kBase + QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND ")) +
           QStringLiteral(" AND A.Qte > 0 ORDER BY A.Designation ASC LIMIT %1").arg(kTop);
}

void run(benchmark::State& state, bool builder, bool cold, bool expand = false) {
    const QString texte = kRecherches[int(state.range(0))];
    state.SetLabel(texte.trimmed().toStdString());
    db::Params p;
    QString sql;
    if (builder) {
        TSmartSearchArgs a = args(texte);
        a.AExpandRefOR = expand;
        sql = TSmartSearch::BuildSQL(a);
        p = TSmartSearch::BuildParams(a);
    } else {
        sql = bare(texte, p);
    }
    db::Connection warm;
    if (!cold) warm.open(params());
    long rows = 0;
    for (auto _ : state) {
        std::unique_ptr<db::Connection> fresh;
        if (cold) {
            state.PauseTiming();
            fresh = std::make_unique<db::Connection>();
            fresh->open(params());
            state.ResumeTiming();
        }
        db::Connection& c = cold ? *fresh : warm;
        const db::Result r = c.exec(sql, p);
        rows = r.rowCount();
        benchmark::DoNotOptimize(rows);
        if (cold) {
            state.PauseTiming();
            fresh.reset();
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_Search_Warm(benchmark::State& s) {
    run(s, true, false);
}
void BM_Bare_Warm(benchmark::State& s) {
    run(s, false, false);
}
void BM_Expand_Warm(benchmark::State& s) {
    run(s, true, false, true);
}
void BM_Search_Cold(benchmark::State& s) {
    run(s, true, true);
}
void BM_Bare_Cold(benchmark::State& s) {
    run(s, false, true);
}

void cases(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, int(kRecherches.size()) - 1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Search_Warm)->Apply(cases);
BENCHMARK(BM_Bare_Warm)->Apply(cases);
BENCHMARK(BM_Expand_Warm)->Apply(cases);
BENCHMARK(BM_Search_Cold)->Apply(cases);
BENCHMARK(BM_Bare_Cold)->Apply(cases);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db.reset();
    return 0;
}
