#include "accounting/U_Graphe.h"
#include "platform/db/Dataset.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace korvel::accounting {

namespace {

// The colours of the bar sets, in order.
const QColor CouleursGraphe[] = {QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
                                 QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e)};

} // namespace

TGraphe::TGraphe(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setMinimumSize(240, 180);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TGraphe::dessiner(db::Dataset& ds, const QStringList& categorie, const QStringList& valeurs,
                       const QStringList& titres, int maxBarres,
                       const std::function<bool(db::Dataset&)>& garder) {
    struct Ligne {
        QString texte;
        QList<double> v;
    };
    QList<Ligne> lignes;
    if (ds.Active())
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (garder && !garder(ds)) continue;
            Ligne l;
            QStringList t;
            for (const QString& c : categorie)
                t << ds.FieldByName(c)->AsString();
            l.texte = t.join(QLatin1Char(' '));
            for (const QString& v : valeurs)
                l.v << ds.FieldByName(v)->AsFloat();
            lignes << l;
        }
    if (maxBarres > 0 && lignes.size() > maxBarres) {
        std::stable_sort(lignes.begin(), lignes.end(),
                         [](const Ligne& a, const Ligne& b) { return a.v.value(0) > b.v.value(0); });
        lignes = lignes.mid(0, maxBarres);
    }
    m_categories.clear();
    m_valeurs = QList<QList<double>>(valeurs.size());
    m_titres = titres;
    for (const Ligne& l : lignes) {
        m_categories << l.texte;
        for (int i = 0; i < valeurs.size(); ++i)
            m_valeurs[i] << l.v[i];
    }
    update();
}

void TGraphe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const int legende = fm.height() + 8;
    const int bas = fm.height() * 3 + 8; // room for the category texts
    const QRect zone =
        rect().adjusted(fm.horizontalAdvance(QStringLiteral("-000000")) + 8, 8, -8, -bas - legende);
    double mini = 0, maxi = 0;
    for (const QList<double>& s : m_valeurs)
        for (double v : s) {
            mini = std::min(mini, v);
            maxi = std::max(maxi, v);
        }
    if (maxi <= mini) maxi = mini + 1;
    const auto y = [&](double v) { return zone.bottom() - (v - mini) / (maxi - mini) * zone.height(); };
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(zone.left(), int(y(0)), zone.right(), int(y(0)));
    p.drawLine(zone.left(), zone.top(), zone.left(), zone.bottom());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(0, zone.top() - fm.height() / 2, zone.left() - 4, fm.height()), Qt::AlignRight,
               QString::number(maxi, 'f', 0));
    p.drawText(QRect(0, int(y(mini)) - fm.height() / 2, zone.left() - 4, fm.height()), Qt::AlignRight,
               QString::number(mini, 'f', 0));
    const int n = int(m_categories.size()), sets = int(m_valeurs.size());
    if (n > 0 && sets > 0) {
        const double largeur = double(zone.width()) / n;
        const double barre = largeur * 0.8 / sets;
        for (int c = 0; c < n; ++c) {
            const double x0 = zone.left() + c * largeur + largeur * 0.1;
            for (int s = 0; s < sets; ++s) {
                const double v = m_valeurs[s].value(c);
                const QRectF r(x0 + s * barre, std::min(y(v), y(0)), barre - 1, std::abs(y(v) - y(0)));
                p.fillRect(r, CouleursGraphe[s % 5]);
            }
            p.drawText(QRectF(zone.left() + c * largeur, zone.bottom() + 4, largeur, bas - 4),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_categories[c]);
        }
    }
    int x = zone.left();
    for (int s = 0; s < sets; ++s) {
        const QString t = m_titres.value(s);
        p.fillRect(QRect(x, height() - legende + 4, fm.height(), fm.height()), CouleursGraphe[s % 5]);
        x += fm.height() + 4;
        p.drawText(QRect(x, height() - legende + 4, fm.horizontalAdvance(t) + 4, fm.height()), Qt::AlignLeft,
                   t);
        x += fm.horizontalAdvance(t) + 16;
    }
}

} // namespace korvel::accounting
