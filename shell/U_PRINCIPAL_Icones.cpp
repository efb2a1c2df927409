#include "shell/U_PRINCIPAL_Icones.h"

#include <QPainter>
#include <QPainterPath>

namespace korvel::shell {

namespace {

// The first letters of the first two words that are not small link words.
QString marque(const QString& caption) {
    static const QStringList small = {QStringLiteral("de"),  QStringLiteral("la"), QStringLiteral("le"),
                                      QStringLiteral("des"), QStringLiteral("du"), QStringLiteral("par"),
                                      QStringLiteral("l'")};
    QString m;
    for (const QString& w : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (small.contains(w.toLower()) || !w[0].isLetter()) continue;
        m += w[0].toUpper();
        if (m.size() == 2) break;
    }
    return m.isEmpty() ? QStringLiteral("•") : m;
}

} // namespace

QIcon TuileIcone(const QString& caption, const QColor& colour) {
    QIcon icon;
    for (int size : {32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, colour.lighter(118));
        g.setColorAt(1, colour.darker(108));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, size * 0.18, size * 0.18);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(int(size * 0.38));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, marque(caption));
        p.end();
        icon.addPixmap(pm);
        QPixmap off = pm;
        QPainter q(&off);
        q.setCompositionMode(QPainter::CompositionMode_SourceIn);
        q.fillRect(off.rect(), QColor(0xB8, 0xBE, 0xC6));
        q.end();
        icon.addPixmap(off, QIcon::Disabled);
    }
    return icon;
}

QPixmap ImageLogin(bool enabled, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = enabled ? QColor(0x1F, 0x7A, 0xE0) : QColor(0xC3, 0xC9, 0xD1);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    QPen pen(Qt::white, size * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const double s = size;
    p.drawLine(QPointF(s * 0.28, s * 0.5), QPointF(s * 0.68, s * 0.5));
    p.drawLine(QPointF(s * 0.52, s * 0.33), QPointF(s * 0.70, s * 0.5));
    p.drawLine(QPointF(s * 0.52, s * 0.67), QPointF(s * 0.70, s * 0.5));
    return pm;
}

QPixmap ImageLogo(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 230), size * 0.06));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(size * 0.08, size * 0.08, size * 0.84, size * 0.84), size * 0.2, size * 0.2);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(size * 0.42));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("ZK"));
    return pm;
}

} // namespace korvel::shell
