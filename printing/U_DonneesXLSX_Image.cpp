// Pictures of photo cells: sizes read from JPEG and PNG headers, other formats
// re-encoded as PNG.
#include "printing/U_DonneesXLSX.h"
#include <QBuffer>
#include <QImage>

namespace korvel::xlsx {

namespace {

quint32 be16(const QByteArray& b, qsizetype at) {
    return (quint32(quint8(b[at])) << 8) | quint8(b[at + 1]);
}
quint32 be32(const QByteArray& b, qsizetype at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// Width and height from the first start-of-frame marker; false when none is found.
bool tailleJpeg(const QByteArray& b, int& w, int& h) {
    qsizetype pos = 2;
    while (b.size() - pos >= 10) {
        if (quint8(b[pos]) != 0xFF) return false;
        const quint8 m = quint8(b[pos + 1]);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            h = int(be16(b, pos + 5));
            w = int(be16(b, pos + 7));
            return true;
        }
        const quint32 len = be16(b, pos + 2);
        if (len == 0) return false;
        pos += 2 + qsizetype(len);
    }
    return false;
}

} // namespace

std::optional<TImageExportee> Lire_Image(const QByteArray& blob) {
    if (blob.size() < 8) return std::nullopt;
    TImageExportee im;
    const quint8 b0 = quint8(blob[0]), b1 = quint8(blob[1]);
    if (b0 == 0xFF && b1 == 0xD8) {
        if (!tailleJpeg(blob, im.Largeur, im.Hauteur)) return std::nullopt;
        im.Extension = QStringLiteral("jpeg");
        im.Donnees = blob;
    } else if (b0 == 0x89 && b1 == 0x50) {
        if (blob.size() <= 23) return std::nullopt;
        const quint32 w = be32(blob, 16), h = be32(blob, 20);
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
        im.Largeur = int(w);
        im.Hauteur = int(h);
        im.Extension = QStringLiteral("png");
        im.Donnees = blob;
    } else {
        const QImage img = QImage::fromData(blob);
        if (img.isNull()) return std::nullopt;
        QBuffer buf(&im.Donnees);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG")) return std::nullopt;
        im.Largeur = img.width();
        im.Hauteur = img.height();
        im.Extension = QStringLiteral("png");
    }
    // A side of 0 cannot be scaled into a cell.
    if (im.Largeur <= 0 || im.Hauteur <= 0) return std::nullopt;
    return im;
}

} // namespace korvel::xlsx
