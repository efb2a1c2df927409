// A grid over 200 000 articles in server mode: what a user waits for between opening the
// list and seeing its first rows, after each key typed in its find box, and after
// Ctrl+End; with the memory the grid takes. Needs the test cluster (tools/pg-local env).
#include "bench/ArticleCatalogue.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QApplication>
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
const QString kSql = QStringLiteral("SELECT * FROM Article");

std::unique_ptr<test::TestDb> g_db;
std::unique_ptr<db::Connection> g_reader;

double rssMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Runs the event loop until `done`, at most 30 s, sleeping between events (a busy loop
// would take the processor from the server it waits for).
template <class F> bool waitFor(F done) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(2);
    while (!done()) {
        if (t.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The article list as a screen declares it: a few columns, a count and a sum in the footer.
std::unique_ptr<ui::Grid> makeGrid() {
    auto g = std::make_unique<ui::Grid>(nullptr, QStringLiteral("G_Article"));
    g->addColumn(QStringLiteral("G_ArticleRef"), QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    g->addColumn(QStringLiteral("G_ArticleDesignation"), QStringLiteral("Designation"))->setWidth(320);
    g->addColumn(QStringLiteral("G_ArticleMarque"), QStringLiteral("Marque"));
    g->addColumn(QStringLiteral("G_ArticleQte"), QStringLiteral("Qte"));
    g->addColumn(QStringLiteral("G_ArticlePrix_01"), QStringLiteral("Prix_01"))
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
    g->setFooterVisible(true);
    g->setFindPanelVisible(true);
    g->resize(1200, 700);
    return g;
}

// Paints the rows now, as the screen would at its next frame.
void paint(ui::Grid& g) {
    g.view()->viewport()->repaint();
}

bool settled(ui::Grid& g) {
    ui::GridServerModel* m = g.serverModel();
    return m->isReady() && m->countKnown() && !m->isFetching();
}

void setUp() {
    std::fprintf(stderr, "Preparing %d articles...\n", kArticles);
    g_db = std::make_unique<test::TestDb>(test::schemaTemplate());
    bench::fillArticleCatalogue(g_db->conn(), kArticles);
    g_reader = std::make_unique<db::Connection>();
    g_reader->open(g_db->params());
}

// From creating the grid to its first rows painted; the count and the sums follow.
void BM_ServerGrid_FirstRows(benchmark::State& state) {
    double rss = 0, countMs = 0;
    for (auto _ : state) {
        const double before = rssMb();
        QElapsedTimer t;
        t.start();
        std::unique_ptr<ui::Grid> g = makeGrid();
        g->setServerQuery(g_reader.get(), kSql);
        g->show();
        if (!waitFor([&] { return g->serverModel()->isReady(); })) state.SkipWithError("no rows");
        paint(*g);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        waitFor([&] { return settled(*g); });
        countMs += double(t.nsecsElapsed()) / 1e6;
        rss = std::max(rss, rssMb() - before);
        state.PauseTiming();
        g.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["count_and_sums_ms"] = countMs / double(state.iterations());
    state.counters["rss_delta_MB"] = rss;
}

// One key typed in the find box: from the key to the new first rows painted.
void BM_ServerGrid_Keystroke(benchmark::State& state) {
    const QStringList words = {QStringLiteral("filtre"), QStringLiteral("bosch"), QStringLiteral("clio"),
                               QStringLiteral("w712")};
    const QString word = words[int(state.range(0))];
    state.SetLabel(word.toStdString());
    std::unique_ptr<ui::Grid> g = makeGrid();
    g->setServerQuery(g_reader.get(), kSql);
    g->show();
    waitFor([&] { return settled(*g); });
    const double before = rssMb();
    double rss = 0, countMs = 0;
    long keys = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g->findEdit()->clear();
        waitFor([&] { return settled(*g); });
        state.ResumeTiming();
        double total = 0;
        for (QChar ch : word) {
            QElapsedTimer t;
            t.start();
            g->findEdit()->insert(QString(ch));
            waitFor([&] { return g->serverModel()->isReady(); });
            paint(*g);
            total += double(t.nsecsElapsed()) / 1e9;
            waitFor([&] { return settled(*g); });
            countMs += double(t.nsecsElapsed()) / 1e6;
            ++keys;
        }
        rows = g->shownRowCount();
        state.SetIterationTime(total / double(word.size()));
        rss = std::max(rss, rssMb() - before);
    }
    state.counters["rows"] = double(rows);
    state.counters["count_and_sums_ms"] = countMs / double(keys);
    state.counters["rss_delta_MB"] = rss;
}

// Ctrl+End on a grid just opened: the last page read and painted.
void BM_ServerGrid_ScrollToEnd(benchmark::State& state) {
    std::unique_ptr<ui::Grid> g = makeGrid();
    g->setServerQuery(g_reader.get(), kSql);
    g->show();
    waitFor([&] { return settled(*g); });
    const double before = rssMb();
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g->serverModel()->refresh(); // the cache starts empty again
        waitFor([&] { return settled(*g); });
        g->view()->scrollToTop();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const int last = g->shownRowCount() - 1;
        g->view()->setCurrentIndex(g->view()->model()->index(last, g->sourceColumn(QStringLiteral("Ref"))));
        g->view()->scrollToBottom();
        paint(*g);
        if (!waitFor([&] { return g->serverModel()->isRowLoaded(last); })) state.SkipWithError("no last row");
        paint(*g);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        rss = std::max(rss, rssMb() - before);
    }
    state.counters["rss_delta_MB"] = rss;
}

// For comparison, the grid over an opened dataset of the same articles (five columns):
// a key typed in the find box filters once typing pauses; measured is the filter pass
// itself, the pause (150 ms) left out. The first pass reads each row's text once.
void BM_ClientGrid_FindPass(benchmark::State& state) {
    db::Dataset ds(nullptr, g_reader.get());
    ds.setSQL(QStringLiteral("SELECT Ref, Designation, Marque, Qte, Prix_01 FROM Article"));
    const double before = rssMb();
    ds.Open();
    std::unique_ptr<ui::Grid> g = makeGrid();
    g->setDataset(&ds);
    g->show();
    QCoreApplication::processEvents();
    QTimer* pause = g->findChild<QTimer*>();
    QElapsedTimer t;
    qint64 done = 0;
    // Connected after the grid's own handler: runs once the filter is applied.
    QObject::connect(pause, &QTimer::timeout, [&] { done = t.nsecsElapsed(); });
    const QStringList texts = {QStringLiteral("f"),    QStringLiteral("fi"),    QStringLiteral("fil"),
                               QStringLiteral("filt"), QStringLiteral("filtr"), QStringLiteral("filtre")};
    double first = 0;
    long passes = 0, rows = 0;
    for (auto _ : state) {
        double total = 0;
        for (const QString& text : texts) {
            done = 0;
            t.start();
            g->findEdit()->setText(text);
            waitFor([&] { return done != 0; });
            const double ms = double(done) / 1e6 - pause->interval();
            if (passes == 0) first = ms;
            total += ms;
            ++passes;
        }
        rows = g->shownRowCount();
        state.SetIterationTime(total / 1000.0 / double(texts.size()));
        state.PauseTiming();
        g->findEdit()->clear();
        waitFor([&] { return g->shownRowCount() == ds.RecordCount(); });
        state.ResumeTiming();
    }
    state.counters["first_pass_ms"] = first;
    state.counters["rows"] = double(rows);
    state.counters["rss_delta_MB"] = rssMb() - before;
}

BENCHMARK(BM_ServerGrid_FirstRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ServerGrid_Keystroke)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ClientGrid_FindPass)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(1);
BENCHMARK(BM_ServerGrid_ScrollToEnd)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCoreMetaTypes();
    benchmark::Initialize(&argc, argv);
    setUp();
    std::fprintf(stderr, "Program resident before the grids: %.1f MB\n", rssMb());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_reader.reset();
    g_db.reset();
    return 0;
}
