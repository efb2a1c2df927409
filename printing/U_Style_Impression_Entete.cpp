// The styler's work on a header band: the client's boxes, the company's block with its
// logo, and the background the style's top puts behind them.
#include "printing/U_Style_Impression_Styler.h"

namespace korvel::printing::styler {

void Styler::clientBox(Band& b, View* box) {
    box->shape = m_s.Arrondi ? ShapeKind::RoundRectangle : ShapeKind::Rectangle;
    box->curve = m_s.Arrondi ? 3 : 0;
    box->fill = Fill{};
    box->frame.setAll(true);
    const Rect br = rectOf(box);
    switch (m_s.Client) {
    case TClientMode::cmCadre:
        box->frame.color = m_s.Couleur;
        box->frame.width = std::max(m_s.Epaisseur, 0.8);
        break;
    case TClientMode::cmCarte:
        if (m_s.Teinte.isValid() && freeArea(b, br)) {
            box->fill = Fill::solid(m_s.Teinte);
            box->frame.color = m_s.Teinte;
            box->frame.width = 0.1;
        } else {
            box->frame.color = m_s.Couleur;
            box->frame.width = 0.8;
        }
        break;
    case TClientMode::cmAccent:
        box->shape = ShapeKind::Rectangle;
        box->curve = 0;
        if (m_s.Teinte.isValid() && freeArea(b, br)) {
            box->fill = Fill::solid(m_s.Teinte);
            box->frame.color = m_s.Teinte;
        } else {
            box->frame.color = Qt::white;
        }
        box->frame.width = 0.1;
        addShape(b, {br.l, br.t, br.l + 4, br.b}, m_s.Couleur, {}, false);
        break;
    case TClientMode::cmFilet:
        box->frame.color = Qt::white;
        box->frame.width = 0.1;
        addShape(b, {br.l, br.t, br.r, br.t + 1.2}, m_s.Couleur, {}, false);
        break;
    }
}

namespace {

// A shape that holds the logo's centre and no text is the logo's frame.
View* logoFrameOf(const View* logo, const QList<View*>& shapes, const QList<View*>& texts) {
    if (!logo) return nullptr;
    for (View* s : shapes) {
        if (!centreInside(logo, s)) continue;
        bool holdsText = false;
        for (View* t : texts)
            holdsText = holdsText || centreInside(t, s);
        if (!holdsText) return s;
    }
    return nullptr;
}

bool inAnyOf(const View* t, const QList<View*>& boxes) {
    for (View* c : boxes)
        if (centreInside(t, c)) return true;
    return false;
}

bool isCompanyMemo(const View* t) {
    return t->kind == ViewKind::Memo && t->Text.contains(QLatin1String("B_Societe_Parametres")) &&
           !t->Text.contains(QLatin1String("B_Operation"));
}

// The largest memo outside the client's boxes that names the document or its number.
View* titleOf(const QList<View*>& texts, const QList<View*>& clientBoxes) {
    View* title = nullptr;
    for (View* t : texts) {
        if (t->kind != ViewKind::Memo || inAnyOf(t, clientBoxes) || t->font.size <= 10) continue;
        if (!t->Text.contains(QLatin1String("B_Operation")) && !t->Text.contains(QStringLiteral("N°")))
            continue;
        if (!title || t->font.size > title->font.size) title = t;
    }
    return title;
}

} // namespace

HeaderParts Styler::analyseHeader(Band& b) {
    HeaderParts h;
    for (const auto& up : b.views()) {
        View* v = up.get();
        if (isText(v)) h.texts << v;
        if (v->kind == ViewKind::Shape && !isStyleObject(v)) h.shapes << v;
        if (!h.logo && v->kind == ViewKind::Picture) h.logo = v;
    }
    h.logoFrame = logoFrameOf(h.logo, h.shapes, h.texts);
    for (View* s : h.shapes) {
        if (s == h.logoFrame) continue;
        bool holdsText = false, holdsCompany = false;
        for (View* t : h.texts)
            if (centreInside(t, s)) {
                holdsText = true;
                if (t->Text.contains(QLatin1String("B_Societe_Parametres"))) holdsCompany = true;
            }
        if (!holdsText) continue;
        (holdsCompany ? h.companyShapes : h.clientBoxes) << s;
    }
    for (View* t : h.texts)
        if (isCompanyMemo(t) && !inAnyOf(t, h.clientBoxes)) h.companyMemos << t;
    for (View* v : h.companyMemos)
        h.company = h.company.united(rectOf(v));
    for (View* v : h.companyShapes)
        h.company = h.company.united(rectOf(v));
    for (View* t : h.companyMemos)
        if (!h.companyName || t->font.size > h.companyName->font.size) h.companyName = t;
    h.title = titleOf(h.texts, h.clientBoxes);
    h.headerR = h.company;
    if (h.logo && !h.company.empty()) {
        const Rect lr = h.logoFrame ? rectOf(h.logo).united(rectOf(h.logoFrame)) : rectOf(h.logo);
        if (lr.t < h.company.b && h.company.t < lr.b)
            h.headerR = h.headerR.united(lr);
        else
            h.logo = nullptr;
    }
    return h;
}

void Styler::styleHeaderBoxes(Band& b, HeaderParts& h) {
    for (View* c : h.clientBoxes)
        clientBox(b, c);
    for (View* s : h.companyShapes) {
        s->fill = Fill{};
        s->frame.color = m_s.Traits;
        s->frame.width = 0.5;
    }
    if (h.logoFrame) {
        h.logoFrame->fill = Fill{};
        if (m_s.Haut == THautMode::hmAucun || m_s.Haut == THautMode::hmBandeau) {
            h.logoFrame->frame.color = m_s.Traits;
            h.logoFrame->frame.width = 0.5;
        } else {
            h.logoFrame->frame.color = Qt::white;
            h.logoFrame->frame.width = 0.1;
        }
    }
    for (View* v : h.companyMemos)
        h.excl << v;
    for (View* v : h.companyShapes)
        h.excl << v;
    if (h.logo) h.excl << h.logo;
    if (h.logoFrame) h.excl << h.logoFrame;
}

bool Styler::headerBanner(Band& b, const HeaderParts& h) {
    const Rect R = margin({0, 0, m_bw, std::min(b.Height, h.headerR.b + 4)});
    if (!freeArea(b, R, h.excl)) return false;
    addShape(b, R, Teinte_Claire(m_s.Couleur), QStringLiteral("Style_Bandeau"), false);
    for (const auto& up : b.views()) {
        View* v = up.get();
        if (v->kind == ViewKind::Memo && containsR(R, rectOf(v))) {
            v->fill = Fill{};
            v->frame.setAll(false);
            v->font.color = m_s.Couleur;
        }
    }
    if (h.logoFrame) {
        h.logoFrame->fill = Fill::solid(Qt::white);
        h.logoFrame->shape = ShapeKind::RoundRectangle;
        h.logoFrame->curve = 3;
        h.logoFrame->frame.setAll(false);
    } else if (h.logo) {
        const Rect lr = inflate(rectOf(h.logo), 3, b);
        if (containsR(R, lr)) addShape(b, lr, Qt::white, {}, true);
    }
    return true;
}

bool Styler::headerCard(Band& b, const HeaderParts& h) {
    if (!m_s.Teinte.isValid()) return false;
    for (double d : {6.0, 3.0, 0.0}) {
        const Rect R = margin(inflate(h.company, d, b));
        if (!freeArea(b, R, h.excl)) continue;
        addShape(b, R, m_s.Teinte, {}, m_s.Arrondi);
        for (View* v : h.companyMemos) {
            v->fill = Fill{};
            v->frame.setAll(false);
            v->font.color = Qt::black;
        }
        return true;
    }
    return false;
}

bool Styler::headerAccent(Band& b, const HeaderParts& h) {
    if (h.company.l < 4) return false;
    const Rect R{std::max(0.0, h.company.l - 6), h.company.t + 1, h.company.l - 2, h.company.b - 1};
    if (!freeArea(b, R)) return false;
    addShape(b, R, m_s.Couleur, {}, false);
    return true;
}

bool Styler::headerRules(Band& b, const HeaderParts& h) {
    const Rect& r = h.headerR;
    if (rule(b, m_s.Couleur, 1.5, r.l, r.b + 2, r.r)) {
        rule(b, m_s.Couleur, 0.5, r.l, r.b + 5, r.r);
        return true;
    }
    return rule(b, m_s.Couleur, 0.5, r.l, r.b + 0.5, r.r);
}

// The company's background as the style's top asks it, with the next one where it has no room.
bool Styler::placeHeader(Band& b, const HeaderParts& h) {
    if (h.company.empty()) return false;
    switch (m_s.Haut) {
    case THautMode::hmBandeau:
        return headerBanner(b, h) || headerCard(b, h) || headerAccent(b, h);
    case THautMode::hmCarte:
        return headerCard(b, h) || headerAccent(b, h);
    case THautMode::hmAccent:
        return headerAccent(b, h) || headerRules(b, h);
    case THautMode::hmFilets:
        return headerRules(b, h);
    case THautMode::hmAucun:
        break;
    }
    return false;
}

void Styler::header(Band& b) {
    for (const auto& up : b.views())
        if (up->kind == ViewKind::Memo) styleFont(up.get());
    HeaderParts h = analyseHeader(b);
    styleHeaderBoxes(b, h);
    finishHeader(b, h, placeHeader(b, h));
}

// The lines, the company's name and the title in the style's colour, with room for their text.
void Styler::finishHeader(Band& b, const HeaderParts& h, bool placed) {
    for (const auto& up : b.views())
        if (up->kind == ViewKind::Line) up->frame.color = m_s.Couleur;
    fitText(b, h.companyName);
    if (h.title != h.companyName) fitText(b, h.title);
    const View* bandeau = nullptr;
    for (const auto& up : b.views())
        if (up->Name.compare(QLatin1String("Style_Bandeau"), Qt::CaseInsensitive) == 0) bandeau = up.get();
    if (h.companyName) {
        h.companyName->font.bold = true;
        if (m_s.Italique) h.companyName->font.italic = true;
        if (!bandeau) h.companyName->font.color = m_s.Couleur;
    }
    if (h.title) {
        h.title->font.bold = true;
        if (!isDark(background(b, h.title)) && !(bandeau && containsR(rectOf(bandeau), rectOf(h.title))))
            h.title->font.color = m_s.Couleur;
        if (m_s.Arrondi && m_s.Teinte.isValid() && h.title->fill.isNone()) {
            const Rect R = inflate(rectOf(h.title), 2, b);
            if (freeArea(b, R)) {
                addShape(b, R, m_s.Teinte, {}, m_s.Arrondi);
                placed = true;
            }
        }
    }
    if (placed) shapesToBack(b);
}

} // namespace korvel::printing::styler
