// The article list (TF_Article) over 200 000 articles: what a user waits for between
// a search firing (the pause after the last key) and its first rows painted, and the
// memory of the screen after scrolling 10 000 rows. Needs the test cluster
// (tools/pg-local env).
#include "bench/ArticleCatalogue.h"
#include "catalogue/Module.h"
#include "catalogue/U_Article.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

using namespace korvel;

namespace {

constexpr int kArticles = 200000;
std::unique_ptr<test::TestDb> g_db;

double rssMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

template <class F> bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(2);
    while (!done()) {
        if (t.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::unique_ptr<catalogue::TF_Article> openList() {
    auto* f = qobject_cast<catalogue::TF_Article*>(ui::createForm(QStringLiteral("TF_Article")));
    ui::FinishForm(f);
    f->resize(1280, 720);
    f->show();
    waitFor([f] { return f->G_Article->serverModel() && !f->rechercheEnCours(); });
    return std::unique_ptr<catalogue::TF_Article>(f);
}

void setUp() {
    std::fprintf(stderr, "Preparing %d articles...\n", kArticles);
    g_db = std::make_unique<test::TestDb>(test::schemaTemplate());
    bench::fillArticleCatalogue(g_db->conn(), kArticles);
    const db::ConnectionParams p = test::clusterParams();
    qputenv("KORVEL_DB_USER", p.user.toUtf8());
    qputenv("KORVEL_DB_PASSWORD", p.password.toUtf8());
    qputenv("KORVEL_DB_PORT", QByteArray::number(p.port));
    qputenv("KORVEL_DB_SSLMODE", "disable");
    test::useClusterForProgramLogin();
    data::registerModule();
    catalogue::registerModule();
    data::Data1 = new data::TData1(qApp);
    if (!data::Data1->Params_Connection_MSSQL(QStringLiteral("127.0.0.1"), g_db->name()))
        std::fprintf(stderr, "login failed\n");
    data::Data1->Afficher_Prix_Achat = true;
}

const QStringList& words() {
    static const QStringList w = {QStringLiteral("FILTRE"),
                                  QStringLiteral("BOUGIE NGK"),
                                  QStringLiteral("PLAQUETTE FREIN AVANT"),
                                  QStringLiteral(" W712"),
                                  QStringLiteral("AMORTISSEUR CLIO"),
                                  QStringLiteral(" BOSCH 1.5"),
                                  QStringLiteral("COURROIE"),
                                  QStringLiteral(" 206 HDI"),
                                  QStringLiteral("ROULEMENT ROUE ARRIERE"),
                                  QStringLiteral("DISQUE"),
                                  QStringLiteral(" VALEO EMBRAYAGE")};
    return w;
}

// From the search firing to its first rows painted, the same words again (warm).
void BM_ArticleList_FirstRows(benchmark::State& state) {
    const QString word = words()[int(state.range(0))];
    state.SetLabel(word.toStdString());
    auto f = openList();
    long rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f->Recherche1->setText(word);
        f->Rechercher();
        if (!waitFor([&] { return !f->rechercheEnCours(); })) state.SkipWithError("no rows");
        f->G_Article->view()->viewport()->repaint();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        rows = f->G_Article->serverModel()->rowCount();
    }
    state.counters["rows"] = double(rows);
}

// Scrolling 10 000 rows of a list limited to 20 000: the screen's memory after it.
void BM_ArticleList_Scroll10000(benchmark::State& state) {
    auto f = openList();
    f->Top_Ligne->setText(QStringLiteral("20000"));
    const double before = rssMb();
    double rss = 0;
    for (auto _ : state) {
        f->Recherche1->setText(QString());
        f->Rechercher();
        waitFor([&] { return !f->rechercheEnCours(); });
        ui::GridServerModel* m = f->G_Article->serverModel();
        QTableView* v = f->G_Article->view();
        QElapsedTimer t;
        t.start();
        for (int row = 0; row <= 10000; row += 50) {
            v->scrollTo(v->model()->index(std::min(row, m->rowCount() - 1), 0), QAbstractItemView::PositionAtTop);
            v->viewport()->repaint();
            const int r = std::min(row, m->rowCount() - 1);
            if (!waitFor([&] { return m->isRowLoaded(r); })) {
                state.SkipWithError("row not loaded");
                break;
            }
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        rss = std::max(rss, rssMb() - before);
        state.counters["cached_pages"] = m->cachedPageCount();
    }
    state.counters["rss_delta_MB"] = rss;
}

BENCHMARK(BM_ArticleList_FirstRows)
    ->DenseRange(0, 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ArticleList_Scroll10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCoreMetaTypes();
    benchmark::Initialize(&argc, argv);
    setUp();
    std::fprintf(stderr, "Program resident before the list: %.1f MB\n", rssMb());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (data::Data1) data::Data1->C1.close();
    g_db.reset();
    return 0;
}
