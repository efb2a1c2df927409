#include "platform/report/Render.h"
#include "platform/report/CupsJob.h"
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cmath>
#ifdef KORVEL_HAVE_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#endif

namespace korvel::report {

namespace {

QImage& metricDevice() {
    static QImage img = [] {
        QImage i(4, 4, QImage::Format_RGB32);
        const int dpm = int(std::lround(96 / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

void fillRect(QPainter& p, const QRectF& r, const Fill& f, double radius = 0) {
    if (f.isNone()) return;
    QBrush brush(f.color);
    if (f.kind == FillKind::Gradient) {
        QLinearGradient g(r.topLeft(),
                          f.gradient == GradientStyle::Horizontal ? r.topRight() : r.bottomLeft());
        g.setColorAt(0, f.color);
        g.setColorAt(1, f.endColor);
        brush = QBrush(g);
    }
    if (radius > 0) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        p.fillPath(path, brush);
    } else {
        p.fillRect(r, brush);
    }
}

QPen framePen(const Frame& f) {
    QPen pen(f.color);
    pen.setWidthF(std::max(0.1, f.width));
    pen.setCapStyle(Qt::FlatCap);
    if (f.style == FrameStyle::Dash)
        pen.setStyle(Qt::DashLine);
    else if (f.style == FrameStyle::Dot)
        pen.setStyle(Qt::DotLine);
    return pen;
}

void drawFrame(QPainter& p, const QRectF& r, const Frame& f) {
    if (!f.any()) return;
    p.setPen(framePen(f));
    const auto sides = [&](const QRectF& q) {
        if (f.top) p.drawLine(q.topLeft(), q.topRight());
        if (f.bottom) p.drawLine(q.bottomLeft(), q.bottomRight());
        if (f.left) p.drawLine(q.topLeft(), q.bottomLeft());
        if (f.right) p.drawLine(q.topRight(), q.bottomRight());
    };
    sides(r);
    if (f.style == FrameStyle::Double) {
        const double d = std::max(1.0, f.width) * 2;
        sides(r.adjusted(d, d, -d, -d));
    }
}

QRectF rectOf(const View& v) {
    return QRectF(v.Left, v.Top, v.Width, v.Height);
}

void drawMemo(QPainter& p, const View& v, double dpi) {
    const QRectF r = rectOf(v);
    fillRect(p, r, v.fill);
    if (!v.Text.isEmpty()) {
        p.setFont(toQFont(v.font, dpi));
        p.setPen(v.font.color);
        p.drawText(textRect(v), textFlags(v), v.Text);
    }
    drawFrame(p, r, v.frame);
}

void drawRichText(QPainter& p, const View& v) {
    const QRectF r = rectOf(v);
    fillRect(p, r, v.fill);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&metricDevice());
    doc.setDefaultFont(toQFont(v.font, 96));
    doc.setDocumentMargin(0);
    doc.setHtml(v.Text);
    const QRectF tr = textRect(v);
    doc.setTextWidth(tr.width());
    p.save();
    p.translate(tr.topLeft());
    p.setClipRect(QRectF(0, 0, tr.width(), tr.height()));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, v.font.color);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
    drawFrame(p, r, v.frame);
}

void drawShape(QPainter& p, const View& v) {
    const QRectF r = rectOf(v);
    QPen pen = framePen(v.frame);
    p.setPen(v.frame.width > 0 ? pen : Qt::NoPen);
    QBrush brush = Qt::NoBrush;
    if (!v.fill.isNone()) {
        brush = QBrush(v.fill.color);
        if (v.fill.kind == FillKind::Gradient) {
            QLinearGradient g(r.topLeft(),
                              v.fill.gradient == GradientStyle::Horizontal ? r.topRight() : r.bottomLeft());
            g.setColorAt(0, v.fill.color);
            g.setColorAt(1, v.fill.endColor);
            brush = QBrush(g);
        }
    }
    p.setBrush(brush);
    switch (v.shape) {
    case ShapeKind::Rectangle:
        p.drawRect(r);
        break;
    case ShapeKind::RoundRectangle: {
        const double c = v.curve > 0 ? v.curve * 2 : std::min(r.width(), r.height()) / 4;
        p.drawRoundedRect(r, c, c);
        break;
    }
    case ShapeKind::Ellipse:
        p.drawEllipse(r);
        break;
    case ShapeKind::Triangle:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case ShapeKind::Diamond:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    }
    p.setBrush(Qt::NoBrush);
}

void drawLine(QPainter& p, const View& v) {
    Frame f = v.frame;
    p.setPen(framePen(f));
    if (v.diagonal)
        p.drawLine(QPointF(v.Left, v.Top), QPointF(v.right(), v.bottom()));
    else if (v.Width >= v.Height)
        p.drawLine(QPointF(v.Left, v.Top), QPointF(v.right(), v.Top));
    else
        p.drawLine(QPointF(v.Left, v.Top), QPointF(v.Left, v.bottom()));
}

void drawPicture(QPainter& p, const View& v) {
    const QRectF r = rectOf(v);
    fillRect(p, r, v.fill);
    QImage img;
    if (!v.pictureData.isEmpty() && img.loadFromData(v.pictureData)) {
        QRectF target = r;
        if (v.keepAspect && img.width() > 0 && img.height() > 0) {
            const double k = std::min(r.width() / img.width(), r.height() / img.height());
            target = QRectF(0, 0, img.width() * k, img.height() * k);
            target.moveCenter(r.center());
        }
        p.drawImage(target, img);
    }
    drawFrame(p, r, v.frame);
}

void drawBarcode(QPainter& p, const View& v, double dpi) {
    const QRectF r = rectOf(v);
    fillRect(p, r, v.fill);
    const BarcodeModules m = encodeBarcode(v.kind, v.Text);
    if (m.width > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        if (v.kind == ViewKind::QR) {
            const double side = std::min(r.width(), r.height());
            const double mod = side / m.width;
            const QPointF o(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2);
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (m.get(x, y)) p.drawRect(QRectF(o.x() + x * mod, o.y() + y * mod, mod, mod));
        } else {
            const double textH =
                v.showText ? QFontMetricsF(toQFont(v.font, 96), &metricDevice()).height() : 0;
            // A code longer than its box is narrowed to fit rather than cut.
            double mod = std::max(0.1, v.zoom);
            if (m.width * mod > r.width() && r.width() > 0) mod = r.width() / m.width;
            const double barsH = std::max(1.0, r.height() - textH);
            const double w = m.width * mod;
            const double x0 = r.left() + std::max(0.0, (r.width() - w) / 2);
            for (int x = 0; x < m.width; ++x)
                if (m.get(x, 0)) p.drawRect(QRectF(x0 + x * mod, r.top(), mod, barsH));
            if (v.showText) {
                p.setFont(toQFont(v.font, dpi));
                p.setPen(v.font.color);
                p.drawText(QRectF(r.left(), r.top() + barsH, r.width(), textH),
                           Qt::AlignHCenter | Qt::AlignTop, v.Text);
            }
        }
        p.setBrush(Qt::NoBrush);
    }
    drawFrame(p, r, v.frame);
}

} // namespace

QFont toQFont(const Font& f, double logicalDpi) {
    QFont q(f.name);
    // Left to itself, the fallback for Arabic in italic is a font whose glyphs the PDF
    // cannot map back to text.
    static const QString arabe = QStringLiteral("Noto Sans Arabic");
    if (f.name.compare(arabe, Qt::CaseInsensitive) != 0) q.setFamilies({f.name, arabe});
    q.setPointSizeF(std::max(1.0, f.size) * 96.0 / logicalDpi);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

int textFlags(const View& v) {
    int fl = 0;
    switch (v.hAlign) {
    case HAlign::Left:
        fl |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        fl |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        fl |= Qt::AlignRight;
        break;
    case HAlign::Justify:
        fl |= Qt::AlignJustify;
        break;
    }
    switch (v.vAlign) {
    case VAlign::Top:
        fl |= Qt::AlignTop;
        break;
    case VAlign::Center:
        fl |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        fl |= Qt::AlignBottom;
        break;
    }
    if (v.wordWrap) fl |= Qt::TextWordWrap;
    return fl;
}

QRectF textRect(const View& v) {
    return QRectF(v.Left + v.gapX, v.Top + v.gapY, std::max(0.0, v.Width - 2 * v.gapX),
                  std::max(0.0, v.Height - 2 * v.gapY));
}

double measureTextHeight(const View& v, const QString& text) {
    if (text.isEmpty()) return 0;
    if (v.kind == ViewKind::RichText) {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&metricDevice());
        doc.setDefaultFont(toQFont(v.font, 96));
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        doc.setTextWidth(std::max(1.0, v.Width - 2 * v.gapX));
        return doc.size().height() + 2 * v.gapY;
    }
    const QFontMetricsF fm(toQFont(v.font, 96), &metricDevice());
    const QRectF br =
        fm.boundingRect(QRectF(0, 0, std::max(1.0, v.Width - 2 * v.gapX), 1e6), textFlags(v), text);
    return std::ceil(br.height()) + 2 * v.gapY;
}

BarcodeModules encodeBarcode(ViewKind kind, const QString& text) {
    BarcodeModules out;
    if (text.isEmpty()) return out;
#ifdef KORVEL_HAVE_ZXING
    try {
        ZXing::MultiFormatWriter w(kind == ViewKind::QR ? ZXing::BarcodeFormat::QRCode
                                                        : ZXing::BarcodeFormat::Code128);
        w.setMargin(0);
        if (kind == ViewKind::QR) w.setEncoding(ZXing::CharacterSet::UTF8);
        const ZXing::BitMatrix m = w.encode(text.toStdWString(), 0, kind == ViewKind::QR ? 0 : 1);
        out.width = m.width();
        out.height = m.height();
        out.bits.resize(size_t(out.width) * size_t(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.bits[size_t(y) * size_t(out.width) + size_t(x)] = m.get(x, y);
    } catch (const std::exception&) {
        out = {}; // text the symbology cannot carry: nothing is drawn
    }
#else
    Q_UNUSED(kind);
#endif
    return out;
}

QString barcodeProblem(const View& v) {
    if (v.kind != ViewKind::Barcode && v.kind != ViewKind::QR) return {};
    if (v.Text.isEmpty()) return {};
#ifdef KORVEL_HAVE_ZXING
    const BarcodeModules m = encodeBarcode(v.kind, v.Text);
    const QString code = QStringLiteral("Code-barres %1 : « %2 »").arg(v.Name, v.Text);
    if (m.width <= 0)
        return code + QStringLiteral(" contient des caractères que ce code ne peut pas porter.");
    // A bar narrower than one dot of a 203 dpi label printer cannot be printed.
    constexpr double minModule = 96.0 / 203.0;
    if (v.kind == ViewKind::Barcode && v.Width > 0 && v.Width / m.width < minModule)
        return code + QStringLiteral(" est trop long pour la largeur de son cadre.");
#endif
    return {};
}

void drawPage(QPainter& p, const PreparedPage& page) {
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const View& v : page.items) {
        switch (v.kind) {
        case ViewKind::Memo:
            drawMemo(p, v, dpi);
            break;
        case ViewKind::RichText:
            drawRichText(p, v);
            break;
        case ViewKind::Picture:
            drawPicture(p, v);
            break;
        case ViewKind::Line:
            drawLine(p, v);
            break;
        case ViewKind::Shape:
            drawShape(p, v);
            break;
        case ViewKind::Barcode:
        case ViewKind::QR:
            drawBarcode(p, v, dpi);
            break;
        }
    }
    if (page.frame.any())
        drawFrame(p, QRectF(page.frameLeft, page.frameTop, page.frameWidth, page.frameHeight), page.frame);
}

QImage renderPage(const PreparedPage& page, double dpi, QImage::Format format) {
    const double k = dpi / 96.0;
    const QSize size(int(std::lround(page.widthMm * kUnitsPerMm * k)),
                     int(std::lround(page.heightMm * kUnitsPerMm * k)));
    QImage img(size, format);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(k, k);
    drawPage(p, page);
    return img;
}

bool exportPdf(const Report& r, const QString& path, QString* error) {
    if (r.prepared().pages.empty()) {
        if (error) *error = QStringLiteral("Le rapport n'est pas préparé");
        return false;
    }
    QPdfWriter w(path);
    const int res = 600;
    w.setResolution(res);
    w.setCreator(QStringLiteral("ZOLI KORVEL"));
    w.setTitle(r.displayName());
    const auto sizeOf = [](const PreparedPage& pg) {
        return QPageSize(QSizeF(pg.widthMm, pg.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    };
    const auto& pages = r.prepared().pages;
    w.setPageSize(sizeOf(pages[0]));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&w)) {
        if (error) *error = QStringLiteral("Impossible d'écrire %1").arg(path);
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            w.setPageSize(sizeOf(pages[i]));
            w.newPage();
        }
        p.save();
        p.scale(res / 96.0, res / 96.0);
        drawPage(p, pages[i]);
        p.restore();
    }
    return p.end();
}

QStringList exportImages(const Report& r, const QString& basePath, const QByteArray& format, double dpi,
                         int quality) {
    QStringList files;
    const QString ext = format.toLower() == "jpeg" || format.toLower() == "jpg"
                            ? "jpg"
                            : QString::fromLatin1(format.toLower());
    const auto& pages = r.prepared().pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString f = QStringLiteral("%1_%2.%3").arg(basePath).arg(i + 1).arg(ext);
        if (renderPage(pages[i], dpi).save(f, format.constData(), quality)) files << f;
    }
    return files;
}

bool printPrepared(const Report& r, QPrinter& printer) {
    const auto& pages = r.prepared().pages;
    if (pages.empty()) return false;
    printer.setCopyCount(std::max(1, r.copies));
    printer.setFullPage(true);
    const auto sheetOf = [](const PreparedPage& pg) {
        if (pg.printMode == PrintMode::Scale && pg.printOnSheet == 11) return QPageSize(QPageSize::A5);
        if (pg.printMode == PrintMode::Scale && pg.printOnSheet == 9) return QPageSize(QPageSize::A4);
        return QPageSize(QSizeF(pg.widthMm, pg.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    };
    printer.setPageSize(sheetOf(pages[0]));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&printer)) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PreparedPage& pg = pages[i];
        if (i > 0) {
            printer.setPageSize(sheetOf(pg));
            printer.newPage();
        }
        const QSizeF sheet = sheetOf(pg).size(QPageSize::Millimeter);
        const double fit = std::min(sheet.width() / pg.widthMm, sheet.height() / pg.heightMm);
        const double k = printer.resolution() / 96.0 * (pg.printMode == PrintMode::Scale ? fit : 1.0);
        p.save();
        p.scale(k, k);
        drawPage(p, pg);
        p.restore();
    }
    return p.end();
}

std::function<bool(const QString&)>& queueCheck() {
    static std::function<bool(const QString&)> check;
    return check;
}

bool printToPrinter(const Report& r, QPrinter& printer, QString* error) {
    const QString title = r.jobName();
    printer.setDocName(title);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return printPrepared(r, printer);
    // The queue gets a PDF of its own so that its answer is known: Qt's CUPS engine
    // drops the job number, and with it a refusal.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    {
        QPrinter file(QPrinter::HighResolution);
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(pdf);
        file.setDocName(title);
        if (!dir.isValid() || !printPrepared(r, file)) {
            if (error) *error = QStringLiteral("Impression impossible sur %1").arg(printer.printerName());
            return false;
        }
    }
    const CupsJob job = SubmitCupsJob(printer.printerName(), pdf, title, std::max(1, printer.copyCount()));
    if (!job.available) return printPrepared(r, printer);
    if (job.id == 0) {
        if (error)
            *error = QStringLiteral("L'imprimante %1 a refusé l'impression : %2")
                         .arg(printer.printerName(), job.error);
        return false;
    }
    return true;
}

bool printReport(const Report& r, QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    if (!r.printerName.isEmpty()) printer.setPrinterName(r.printerName);
    if (!printer.isValid()) {
        if (error) *error = QStringLiteral("Imprimante introuvable : %1").arg(r.printerName);
        return false;
    }
    printer.setCopyCount(std::max(1, r.copies));
    return printToPrinter(r, printer, error);
}

} // namespace korvel::report
