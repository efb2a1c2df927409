// The styler's work on a page: the page's frame, the room a background may take, the
// contrast of texts on their fills, the column headers, the rows, the totals and the
// page footer.
#include "printing/U_Style_Impression_Styler.h"
#include <cmath>
#include <memory>

namespace korvel::printing::styler {

namespace {

QColor rgbStyler(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}

} // namespace

void Styler::run() {
    pageFrame();
    const bool hasTitle = m_p.firstBand(BandKind::ReportTitle) != nullptr;
    for (int i = 0; i < m_p.bandCount(); ++i) {
        Band& b = *m_p.band(i);
        deleteStyleObjects(b);
        switch (b.kind) {
        case BandKind::ReportTitle:
            header(b);
            break;
        case BandKind::PageHeader:
            if (hasTitle)
                columnHeader(b);
            else
                header(b);
            break;
        case BandKind::ColumnHeader:
        case BandKind::Header:
            columnHeader(b);
            break;
        case BandKind::MasterData:
        case BandKind::DetailData:
            rows(b);
            break;
        case BandKind::ReportSummary:
        case BandKind::Footer:
            totals(b);
            break;
        case BandKind::PageFooter:
            pageFooter(b);
            break;
        default:
            break;
        }
        contrast(b);
    }
}

void Styler::pageFrame() {
    Frame& f = m_p.frame;
    if (m_s.CadrePage > 0) {
        f.setAll(true);
        f.color = m_s.Couleur;
        f.width = m_s.CadrePage == 2 ? 2 : 1;
        f.style = m_s.CadrePage == 2 ? FrameStyle::Double : FrameStyle::Solid;
    } else if (f.any()) {
        f.color = m_s.Traits;
    }
}

void Styler::deleteStyleObjects(Band& b) {
    for (int i = b.viewCount() - 1; i >= 0; --i)
        if (isStyleObject(b.view(i))) b.takeView(i);
}

Rect Styler::inflate(const Rect& r, double d, const Band& b) const {
    return {std::max(0.0, r.l - d), std::max(0.0, r.t - d), std::min(m_bw, r.r + d),
            std::min(b.Height, r.b + d)};
}

Rect Styler::margin(Rect r) const {
    if (m_p.frame.any()) {
        r.l = std::max(r.l, 3.0);
        r.t = std::max(r.t, 3.0);
        r.r = std::min(r.r, m_bw - 3);
    }
    return r;
}

bool Styler::freeArea(const Band& b, const Rect& R, const QList<const View*>& excl) {
    if (R.empty()) return false;
    for (const auto& v : b.views())
        if (!isStyleObject(v.get()) && v->align != Align::None) return false;
    for (const auto& up : b.views()) {
        const View* v = up.get();
        if (isStyleObject(v) || v->kind == ViewKind::Line || excl.contains(v)) continue;
        const Rect vr = rectOf(v);
        if (!intersects(vr, R)) continue;
        const bool ok = v->kind == ViewKind::Shape ? (containsR(vr, R) || containsR(R, vr))
                                                   : (isText(v) && containsR(R, vr));
        if (!ok) return false;
    }
    return true;
}

View* Styler::addShape(Band& b, const Rect& R, const QColor& colour, const QString& name, bool rounded) {
    QString n = name;
    if (n.isEmpty() || m_r.nameTaken(n)) {
        do
            n = QStringLiteral("Style_Z") + QString::number(++counter());
        while (m_r.nameTaken(n));
    }
    auto v = std::make_unique<View>(ViewKind::Shape, n);
    setBounds(v.get(), R);
    v->shape = rounded ? ShapeKind::RoundRectangle : ShapeKind::Rectangle;
    v->curve = rounded ? 3 : 0;
    v->fill = Fill::solid(colour);
    v->frame.color = colour;
    v->frame.width = 0.1;
    v->frame.setAll(false);
    return b.addView(std::move(v), 0);
}

bool Styler::rule(Band& b, const QColor& colour, double t, double left, double top, double right) {
    if (top < 0 || top + t > b.Height) return false;
    const Rect R{left, top, right, top + t};
    if (!freeArea(b, R)) return false;
    addShape(b, R, colour, {}, false);
    return true;
}

void Styler::styleFont(View* m) const {
    if (!m_s.Police.isEmpty()) m->font.name = m_s.Police;
    if (m->font.size < 9) m->font.size = 9;
    if (m->Height < 18) {
        m->gapY = 0;
        m->gapX = std::max(0.0, m->gapX - 1);
    }
}

bool Styler::stripCrosses(const Band& b, const View* self, const Rect& strip) {
    for (const auto& up : b.views()) {
        const View* v = up.get();
        if (v == self || !(v->isContent() || v->kind == ViewKind::Line)) continue;
        Rect vr = rectOf(v);
        if (vr.b - vr.t < 1) vr.b = vr.t + 1;
        if (intersects(vr, strip)) return true;
    }
    return false;
}

void Styler::fitText(Band& b, View* m) {
    if (!m || m->align != Align::None) return;
    auto needed = [m] { return std::ceil(1.36 * std::abs(m->font.height())) + 2 * m->gapY + 1; };
    while (m->Height < needed()) {
        bool grew = false;
        const Rect down{m->Left, m->bottom(), m->right(), m->bottom() + 1};
        if (down.b <= b.Height && !stripCrosses(b, m, down)) {
            m->Height += 1;
            grew = true;
        }
        if (m->Height < needed()) {
            const Rect up{m->Left, m->Top - 1, m->right(), m->Top};
            if (up.t >= 0 && !stripCrosses(b, m, up)) {
                m->Top -= 1;
                m->Height += 1;
                grew = true;
            }
        }
        if (!grew) break;
    }
    while (m->Height < needed() && m->font.size > 9)
        m->font.size -= 1;
}

// Its own fill, else the fill of the smallest filled shape that holds it.
QColor Styler::background(const Band& b, const View* v) {
    QColor c = fillColour(v);
    if (c.isValid()) return c;
    double best = -1;
    for (const auto& up : b.views()) {
        const View* s = up.get();
        if (s == v || s->kind != ViewKind::Shape) continue;
        const QColor f = fillColour(s);
        if (!f.isValid() || !containsR(rectOf(s), rectOf(v))) continue;
        const double a = rectOf(s).area();
        if (best < 0 || a < best) {
            best = a;
            c = f;
        }
    }
    return c;
}

void Styler::shapesToBack(Band& b) {
    QList<View*> shapes;
    for (const auto& up : b.views())
        if (up->kind == ViewKind::Shape) shapes << up.get();
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const View* x, const View* y) { return rectOf(x).area() > rectOf(y).area(); });
    for (int i = shapes.size() - 1; i >= 0; --i)
        b.sendToBack(shapes[i]);
}

void Styler::contrast(Band& b) {
    for (const auto& up : b.views()) {
        View* s = up.get();
        if (s->kind != ViewKind::Shape || s->fill.isNone()) continue;
        const Rect sr = rectOf(s);
        for (const auto& c : b.views()) {
            if (!c->isContent()) continue;
            const Rect cr = rectOf(c.get());
            if (intersects(sr, cr) && !containsR(sr, cr)) {
                s->fill = Fill{};
                if (isStyleObject(s)) s->frame.setAll(false);
                break;
            }
        }
    }
    for (const auto& up : b.views()) {
        View* v = up.get();
        if (!v->isContent()) continue;
        const QColor bg = background(b, v);
        if (isText(v)) {
            if (isDark(bg))
                v->font.color = Qt::white;
            else if (isWhite(v->font.color) || (bg.isValid() && v->font.color.rgb() == bg.rgb()))
                v->font.color = Qt::black;
        } else if (isDark(bg)) {
            v->fill = Fill::solid(Qt::white);
        }
    }
    shapesToBack(b);
}

// ---- Column headers --------------------------------------------------------------
bool Styler::isPageNumber(const View* m) {
    return m->Text.toUpper().contains(QLatin1String("[PAGE")) ||
           m->Name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0;
}

void Styler::columnHeader(Band& b) {
    QColor F;
    if (m_s.Entete == TEnteteMode::emPlein)
        F = Teinte_Claire(m_s.Couleur);
    else if (m_s.Entete == TEnteteMode::emClair)
        F = m_s.Teinte.isValid() ? m_s.Teinte : rgbStyler("#DCDCDC");
    for (const auto& up : b.views()) {
        View* s = up.get();
        if (s->kind != ViewKind::Shape || isStyleObject(s)) continue;
        if (s->shape == ShapeKind::RoundRectangle && !m_s.Arrondi) s->shape = ShapeKind::Rectangle;
        s->fill = F.isValid() ? Fill::solid(F) : Fill{};
        s->frame.color = F.isValid() ? F : m_s.Traits;
        s->frame.width = 0.5;
    }
    QList<View*> labels;
    for (const auto& up : b.views()) {
        View* m = up.get();
        if (m->kind != ViewKind::Memo) continue;
        styleFont(m);
        if (isPageNumber(m)) {
            m->fill = Fill{};
            m->font.color = rgbStyler("#505050");
            continue;
        }
        labels << m;
        m->font.bold = true;
        if (m_s.Majuscules && !m->Text.contains(QLatin1Char('[')) && !m->Text.contains(QLatin1Char('<')))
            m->Text = m->Text.toUpper();
        if (m_s.Entete == TEnteteMode::emSouligne) {
            m->fill = Fill{};
            m->font.color = m_s.Couleur;
            m->frame.setAll(false);
            m->frame.bottom = true;
            if (m_s.CadrePage == 2) m->frame.top = true;
            m->frame.color = m_s.Couleur;
            m->frame.width = 1.5;
        } else {
            m->fill = Fill::solid(F);
            m->font.color = isDark(F) ? QColor(Qt::white) : m_s.Couleur;
            if (m->frame.any()) {
                m->frame.setAll(true);
                m->frame.color = (m_s.Verticales && m_s.Entete == TEnteteMode::emClair) ? m_s.Traits : F;
                m->frame.width = 0.5;
            }
        }
    }
    if (m_s.Arrondi && m_s.Entete == TEnteteMode::emPlein && labels.size() >= 2) {
        Rect u;
        for (View* m : labels)
            u = u.united(rectOf(m));
        if (freeArea(b, u)) {
            addShape(b, u, F, {}, true);
            for (View* m : labels) {
                m->fill = Fill{};
                m->frame.setAll(false);
                m->font.color = isDark(F) ? QColor(Qt::white) : QColor(Qt::black);
            }
        }
    }
}

// ---- Rows, totals, page footer ---------------------------------------------------
void Styler::rows(Band& b) {
    for (const auto& up : b.views()) {
        View* m = up.get();
        if (m->kind != ViewKind::Memo) continue;
        styleFont(m);
        m->font.color = Qt::black;
        m->fill = Fill{};
        if (m->frame.any()) {
            m->frame.color = m_s.Traits;
            m->frame.width = m_s.Epaisseur;
            if (m_s.Verticales)
                m->frame.setAll(true);
            else {
                m->frame.setAll(false);
                m->frame.bottom = true;
            }
        }
        if (m_s.Zebre.isValid() && !m->highlight) {
            Highlight h;
            h.condition = QStringLiteral("(<Line#> mod 2) = 0");
            h.applyFill = true;
            h.fill = Fill::solid(m_s.Zebre);
            h.applyFontColor = false;
            m->highlight = h;
        }
    }
}

View* Styler::totalMemo(const Band& b) {
    static const QStringList names = {QStringLiteral("TTC"),         QStringLiteral("B_VenteNet_A_Payer"),
                                      QStringLiteral("Net_A_Payer"), QStringLiteral("B_Net_A_Payer"),
                                      QStringLiteral("NET"),         QStringLiteral("Net")};
    for (const QString& n : names)
        for (const auto& up : b.views())
            if (up->kind == ViewKind::Memo && up->Name.compare(n, Qt::CaseInsensitive) == 0) return up.get();
    static const QStringList texts = {QStringLiteral("NET_A_PAYER"), QStringLiteral("NOUVEAU_SOLDE"),
                                      QStringLiteral("\"TTC\""), QStringLiteral("NET_PAYER")};
    for (const QString& t : texts)
        for (const auto& up : b.views())
            if (up->kind == ViewKind::Memo && up->Text.toUpper().contains(t)) return up.get();
    return nullptr;
}

void Styler::totals(Band& b) {
    QList<View*> texts;
    for (const auto& up : b.views())
        if (isText(up.get())) texts << up.get();
    for (const auto& up : b.views()) {
        View* v = up.get();
        if (v->kind == ViewKind::Shape && !isStyleObject(v)) {
            v->shape = m_s.Arrondi ? ShapeKind::RoundRectangle : ShapeKind::Rectangle;
            v->curve = m_s.Arrondi ? 3 : 0;
            v->fill = Fill{};
            bool holdsText = false;
            for (View* t : texts)
                holdsText = holdsText || containsR(rectOf(v), rectOf(t));
            if (holdsText && m_s.Client == TClientMode::cmCarte && m_s.Teinte.isValid() &&
                freeArea(b, rectOf(v))) {
                v->fill = Fill::solid(m_s.Teinte);
                v->frame.color = m_s.Teinte;
                v->frame.width = 0.1;
            } else {
                v->frame.color =
                    m_s.Couleur.rgb() == QColor(Qt::black).rgb() ? QColor(Qt::black) : m_s.Traits;
                v->frame.width = std::max(m_s.Epaisseur, 0.5);
            }
        } else if (v->kind == ViewKind::Line) {
            v->frame.color = m_s.Traits;
            v->frame.width = m_s.Epaisseur;
        } else if (v->kind == ViewKind::Memo) {
            styleFont(v);
            v->font.color = Qt::black;
            v->fill = Fill{};
        }
    }
    View* total = totalMemo(b);
    if (!total) return;
    QList<View*> row;
    Rect rowR;
    for (const auto& up : b.views()) {
        View* m = up.get();
        if (m->kind != ViewKind::Memo) continue;
        if (std::abs(m->Top - total->Top) < 4 && std::abs(m->Height - total->Height) < 6 &&
            m->right() <= total->right() + 1 && m->Left >= total->Left - 260) {
            row << m;
            rowR = rowR.united(rectOf(m));
        }
    }
    for (View* m : row) {
        m->font.bold = true;
        m->font.color = m_s.Couleur;
        if (m->Height < 18) m->gapY = 0;
    }
    if (m_s.Net == TNetMode::nmPastille) {
        const QColor tint = Teinte_Claire(m_s.Couleur);
        const Rect R = inflate(rowR, 2, b);
        QList<const View*> excl;
        for (View* m : row)
            excl << m;
        if (freeArea(b, R, excl)) {
            addShape(b, R, tint, {}, m_s.Arrondi);
        } else {
            for (View* m : row)
                m->fill = Fill::solid(tint);
            for (View* m : row) {
                if (m == total || m->align != Align::None || total->align != Align::None) continue;
                if (m->right() >= total->Left) continue;
                const Rect gap{m->right(), m->Top, total->Left, m->bottom()};
                bool empty = true;
                for (const auto& up : b.views())
                    if (up.get() != m && up->isContent() && intersects(rectOf(up.get()), gap)) empty = false;
                if (empty) m->Width = total->Left - m->Left;
            }
        }
    } else if (m_s.Net == TNetMode::nmFilets) {
        if (rule(b, m_s.Couleur, 1, rowR.l, rowR.t - 4, rowR.r))
            rule(b, m_s.Couleur, 0.5, rowR.l, rowR.t - 1.5, rowR.r);
    }
}

void Styler::pageFooter(Band& b) {
    bool filled = false;
    if (m_s.PiedPlein) {
        const Rect R{0, 0, m_bw, b.Height};
        if (freeArea(b, R)) {
            addShape(b, R, Teinte_Claire(m_s.Couleur), {}, false);
            filled = true;
        }
    }
    for (const auto& up : b.views()) {
        View* v = up.get();
        if (isStyleObject(v)) continue;
        if (v->kind == ViewKind::Shape) {
            v->fill = Fill{};
            v->frame.color = m_s.Traits;
            v->frame.width = 0.5;
        } else if (v->kind == ViewKind::Line) {
            v->frame.color = filled ? m_s.Couleur : m_s.Traits;
            v->frame.width = 0.5;
        } else if (v->kind == ViewKind::Memo) {
            styleFont(v);
            v->fill = Fill{};
            v->font.color = filled ? m_s.Couleur : rgbStyler("#505050");
        }
    }
}

} // namespace korvel::printing::styler
