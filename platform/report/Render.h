#pragma once
#include <functional>
// Drawing prepared pages with QPainter, and the outputs built on it: PDF, printer,
// PNG / JPEG pages. Painter coordinates are 1/96 inch from the sheet's corner.
#include "platform/report/Report.h"
#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;
class QPrinter;

namespace korvel::report {

// A font for a device of the given logical resolution whose painter is scaled so that
// one unit is 1/96 inch.
QFont toQFont(const Font& f, double logicalDpi = 96);
int textFlags(const View& v);
QRectF textRect(const View& v); // the view's rectangle less its gaps
// Height (1/96 inch) that the memo needs for its text, gaps included.
double measureTextHeight(const View& v, const QString& text);

void drawPage(QPainter& p, const PreparedPage& page);
QImage renderPage(const PreparedPage& page, double dpi, QImage::Format format = QImage::Format_RGB32);

bool exportPdf(const Report& r, const QString& path, QString* error = nullptr);
// Writes base + "_1.png" (or .jpg) ... for each page; returns the files written.
QStringList exportImages(const Report& r, const QString& basePath, const QByteArray& format, double dpi,
                         int quality = 90);
// Prints on a configured printer: copies from the report, pages scaled onto the
// target sheet when the page asks for it (A5 printing).
bool printPrepared(const Report& r, QPrinter& printer);
// Prints on a printer chosen in a print dialog. A printer queue gets the pages as one
// job named after the document, and false comes back when it refuses the job.
bool printToPrinter(const Report& r, QPrinter& printer, QString* error = nullptr);
// Prints on the report's named printer (or the default one).
bool printReport(const Report& r, QString* error = nullptr);
// Asked before a print goes to a queue: false stops it (the check tells the user why).
// Unset, every queue is taken as ready.
std::function<bool(const QString& printer)>& queueCheck();

// The modules of a barcode: true = dark. Empty when the text cannot be encoded.
struct BarcodeModules {
    int width = 0, height = 0;
    std::vector<bool> bits;
    bool get(int x, int y) const { return bits[size_t(y) * size_t(width) + size_t(x)]; }
};
BarcodeModules encodeBarcode(ViewKind kind, const QString& text);
// Why a barcode view cannot print a readable code of its text; empty when it can.
QString barcodeProblem(const View& v);

} // namespace korvel::report
