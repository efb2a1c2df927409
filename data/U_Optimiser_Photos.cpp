#include "data/U_Optimiser_Photos.h"

#include <QBuffer>
#include <QImage>

namespace korvel::data {

namespace {

QImage decoder(const QByteArray& bytes) {
    QImage img;
    if (!img.loadFromData(bytes)) return {};
    return img.convertToFormat(QImage::Format_ARGB32);
}

bool memesPixels(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
    const qsizetype ligne = qsizetype(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y)
        if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t(ligne)) != 0) return false;
    return true;
}

} // namespace

bool PngIfSmaller(const QByteArray& image, QByteArray& png) {
    if (image.size() <= 63) return false;
    QImage source;
    if (!source.loadFromData(image)) return false;
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (!source.save(&buf, "PNG")) return false;
    if (!memesPixels(decoder(image), decoder(out))) return false;
    if (out.size() >= qint64(image.size()) * 9 / 10) return false;
    png = out;
    return true;
}

CompteursPhotos OptimizeArticlePhotos(const db::ConnectionParams& params, int limit) {
    CompteursPhotos n;
    db::Connection c;
    c.open(params);
    if (!c.scalar(QStringLiteral("SELECT to_regclass('article') IS NOT NULL")).toBool()) return n;
    static const char* const colonnes[] = {"photo", "photo_1", "photo_2", "photo_3", "photo_4"};
    for (const char* col : colonnes) {
        const QString colonne = QString::fromLatin1(col);
        if (!c.scalar(
                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_name = "
                                 "'article' AND column_name = :c)"),
                  {{QStringLiteral("c"), colonne}})
                 .toBool())
            continue;
        // The column's name comes from the list above, never from outside.
        const db::Result refs =
            c.exec(QStringLiteral("SELECT ref FROM article WHERE substring(%1 FROM 1 FOR 2) = "
                                  "'\\x424d'::bytea ORDER BY ref")
                       .arg(colonne));
        for (int i = 0; i < refs.rowCount() && n.vues < limit; ++i) {
            ++n.vues;
            const QVariant ref = refs.value(i, 0);
            const QByteArray photo =
                c.scalar(QStringLiteral("SELECT %1 FROM article WHERE ref = :r").arg(colonne),
                         {{QStringLiteral("r"), ref}})
                    .toByteArray();
            QByteArray png;
            if (photo.isEmpty() || !PngIfSmaller(photo, png)) {
                ++n.laissees;
                continue;
            }
            // The same photo still: same length, still a BMP.
            const db::Result r = c.exec(
                QStringLiteral("UPDATE article SET %1 = :p WHERE ref = :r AND octet_length(%1) = :l AND "
                               "substring(%1 FROM 1 FOR 2) = '\\x424d'::bytea RETURNING 1")
                    .arg(colonne),
                {{QStringLiteral("p"), png},
                 {QStringLiteral("r"), ref},
                 {QStringLiteral("l"), photo.size()}});
            if (r.rowCount() == 1) {
                ++n.converties;
                n.octetsAvant += photo.size();
                n.octetsApres += png.size();
            }
        }
    }
    c.exec(QStringLiteral("INSERT INTO korvel_proprietes (nom, valeur) VALUES ('Photos_Dernier', "
                          "to_char(current_date, 'YYYY-MM-DD')) ON CONFLICT (nom) DO UPDATE SET valeur = "
                          "EXCLUDED.valeur"));
    return n;
}

} // namespace korvel::data
