// Invoices passed by QR code: one 12-megapixel photo holding 6 codes decoded at each of
// the reader's three scales and as the reader runs them all, and a 200-line document
// applied to a purchase invoice (time and statements), with new articles or known ones.
#include "documents/U_QR_Marchandises.h"
#include "platform/db/Connection.h"
#include "platform/report/Render.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::documents;

namespace {

QString payloadOf(int chunks) {
    QString p;
    QRandomGenerator rnd(43);
    const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < chunks * kQrTailleChunk; ++i)
        p += QLatin1Char(b64[rnd.bounded(64)]);
    return p;
}

// 4000 x 3000 grey paper, six codes of about 900 pixels in two rows, grain over all.
const QImage& photo12Mp() {
    static const QImage img = [] {
        QImage im(4000, 3000, QImage::Format_RGB32);
        im.fill(qRgb(228, 226, 220));
        QPainter p(&im);
        const QStringList texts = QrChunkTexts(payloadOf(6));
        for (int i = 0; i < texts.size(); ++i) {
            const report::BarcodeModules m = report::encodeBarcode(report::ViewKind::QR, texts[i]);
            const double mod = 900.0 / m.width;
            const double x0 = 250 + (i % 3) * 1250, y0 = 400 + (i / 3) * 1250;
            p.fillRect(QRectF(x0 - 4 * mod, y0 - 4 * mod, (m.width + 8) * mod, (m.height + 8) * mod),
                       Qt::white);
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (m.get(x, y))
                        p.fillRect(QRectF(x0 + x * mod, y0 + y * mod, mod, mod), qRgb(30, 30, 34));
        }
        p.end();
        QRandomGenerator rnd(7);
        for (int y = 0; y < im.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(im.scanLine(y));
            for (int x = 0; x < im.width(); ++x) {
                const int g = std::clamp(qGray(line[x]) + int(rnd.bounded(31)) - 15, 0, 255);
                line[x] = qRgb(g, g, g);
            }
        }
        return im;
    }();
    return img;
}

void BM_DecodeAtScale(benchmark::State& state) {
    const QImage& img = photo12Mp();
    const double scales[] = {1.0, 2200.0 / 4000, 1300.0 / 4000};
    const double scale = scales[state.range(0)];
    qsizetype found = 0;
    for (auto _ : state)
        found = QrDecodeImageAt(img, scale).size();
    state.counters["codes"] = double(found);
    state.counters["scale"] = scale;
}
BENCHMARK(BM_DecodeAtScale)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeImage(benchmark::State& state) {
    const QImage& img = photo12Mp();
    qsizetype found = 0;
    for (auto _ : state)
        found = QrDecodeImage(img).size();
    state.counters["codes"] = double(found);
}
BENCHMARK(BM_DecodeImage)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200 lines; Arg 0: every article new to the buyer, Arg 1: all known.
void BM_Apply200Lines(benchmark::State& state) {
    test::TestDb db(test::schemaTemplate());
    db::Connection c;
    c.open(db.params());
    const bool connus = state.range(0) == 1;
    int run = 0, statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("L\tB%1-%2\tArticle %3\t%4\t%5.25\t\t\t0\t%6\tMQ\tU")
                         .arg(connus ? 0 : run)
                         .arg(i)
                         .arg(i * 7919)
                         .arg(i)
                         .arg(i + 15)
                         .arg(connus ? QString() : QString::number(2000000000000LL + run * 1000 + i));
        const TQrDocument doc = QrLireDocument(QStringLiteral("H\tF-1\t2026-01-01\tS\n") + lines.join('\n'));
        if (connus && run == 1)
            QrAppliquerAchat(c, "F", "F", c.scalar("SELECT Insert_Operation('F', 'F', 'B')").toInt(), doc,
                             false);
        const int num = c.scalar("SELECT Insert_Operation('F', 'F', 'B')").toInt();
        statements = 0;
        state.ResumeTiming();
        QrAppliquerAchat(c, "F", "F", num, doc, false, &statements);
    }
    state.counters["statements"] = statements;
}
BENCHMARK(BM_Apply200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::useClusterForProgramLogin();
    qputenv("KORVEL_DB_SSLMODE", "disable");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
