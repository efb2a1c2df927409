// The codes of a photo: read at its own size, then smaller, since a phone's photo of a
// whole page holds codes too fine for the reader at full size and too coarse at one
// size only.
#include "documents/U_QR_Marchandises.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#ifdef KORVEL_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace korvel::documents {

namespace {

void qrLireEchelle(const QImage& blanc, double echelle, QSet<QString>& vus) {
#ifdef KORVEL_HAVE_ZXING
    const QSize taille(std::max(1, qRound(blanc.width() * echelle)),
                       std::max(1, qRound(blanc.height() * echelle)));
    const QImage gris =
        (echelle == 1.0 ? blanc : blanc.scaled(taille, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            .convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setMaxNumberOfSymbols(255);
    const ZXing::ImageView vue(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                               int(gris.bytesPerLine()));
    for (const ZXing::Result& r : ZXing::ReadBarcodes(vue, hints)) {
        if (!r.isValid()) continue;
        const auto& b = r.bytes();
        const QString t = QString::fromLatin1(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
        if (t.startsWith(kQrPrefixe)) vus.insert(t);
    }
#else
    Q_UNUSED(blanc);
    Q_UNUSED(echelle);
    Q_UNUSED(vus);
#endif
}

QImage qrSurBlanc(const QImage& Graphic) {
    // A transparent picture reads as printed on white paper.
    QImage blanc(Graphic.size(), QImage::Format_RGB32);
    blanc.fill(Qt::white);
    {
        QPainter p(&blanc);
        p.drawImage(0, 0, Graphic);
    }
    return blanc;
}

} // namespace

QStringList QrDecodeImageAt(const QImage& Graphic, double scale) {
    QSet<QString> vus;
    if (!Graphic.isNull()) qrLireEchelle(qrSurBlanc(Graphic), scale, vus);
    QStringList out(vus.begin(), vus.end());
    out.sort();
    return out;
}

QStringList QrDecodeImage(const QImage& Graphic) {
    if (Graphic.isNull() || Graphic.width() < 40) return {};
    const QImage blanc = qrSurBlanc(Graphic);
    QSet<QString> vus;
    const int cote = std::max(blanc.width(), blanc.height());
    qrLireEchelle(blanc, 1.0, vus);
    for (const double e : {2200.0 / cote, 1300.0 / cote})
        if (e < 1.0) qrLireEchelle(blanc, e, vus);
    QStringList out(vus.begin(), vus.end());
    out.sort();
    return out;
}

bool QrDecodeFile(const QString& path, QStringList& texts) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) return false;
    texts << QrDecodeImage(img);
    return true;
}

} // namespace korvel::documents
