#include "catalogue/U_Marque_Liste.h"

#include <QBuffer>
#include <QImage>

namespace korvel::catalogue {

QString TMarque_Liste::SqlAjouterMarques() {
    // Marque and Article.Marque are citext: DISTINCT and the NOT EXISTS compare without case.
    // Trailing blanks are no part of a key; another workstation may add the same brand meanwhile.
    return QStringLiteral(
        "INSERT INTO Marque (Marque) "
        "SELECT DISTINCT btrim(a.Marque::text)::citext FROM Article a "
        "WHERE btrim(coalesce(a.Marque::text, '')) <> '' "
        "AND NOT EXISTS (SELECT 1 FROM Marque m WHERE m.Marque = btrim(a.Marque::text)::citext) "
        "ON CONFLICT DO NOTHING");
}

QString TMarque_Liste::SqlListe(const QString& recherche) {
    QString sql = QStringLiteral("SELECT * FROM Marque");
    if (!recherche.trimmed().isEmpty()) sql += QStringLiteral(" WHERE Marque LIKE :Recherche");
    return sql + QStringLiteral(" ORDER BY Marque");
}

db::Params TMarque_Liste::ParamsListe(const QString& recherche) {
    if (recherche.trimmed().isEmpty()) return {};
    return {{QStringLiteral("Recherche"), MotifContient(recherche.trimmed())}};
}

QString TMarque_Liste::MotifContient(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

QByteArray TMarque_Liste::Photo(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace korvel::catalogue
