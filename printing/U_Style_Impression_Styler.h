#pragma once
// One page of one report styled by one style record: the geometry the styling reads
// and the styler, whose work on each kind of band is spread over
// U_Style_Impression_Styler.cpp and U_Style_Impression_Entete.cpp.
#include "printing/U_Style_Impression.h"
#include <QColor>
#include <QList>
#include <algorithm>

namespace korvel::printing::styler {

using namespace korvel::report;

struct Rect {
    double l = 0, t = 0, r = 0, b = 0;
    bool empty() const { return r <= l || b <= t; }
    double area() const { return empty() ? 0 : (r - l) * (b - t); }
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(l, o.l), std::min(t, o.t), std::max(r, o.r), std::max(b, o.b)};
    }
};

inline Rect rectOf(const View* v) {
    return {v->Left, v->Top, v->Left + v->Width, v->Top + v->Height};
}

inline bool containsR(const Rect& a, const Rect& b) {
    return b.l >= a.l - 0.5 && b.t >= a.t - 0.5 && b.r <= a.r + 0.5 && b.b <= a.b + 0.5;
}

inline bool intersects(const Rect& a, const Rect& b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

inline bool centreInside(const View* a, const View* b) {
    const double cx = a->Left + a->Width / 2, cy = a->Top + a->Height / 2;
    return cx >= b->Left && cx <= b->right() && cy >= b->Top && cy <= b->bottom();
}

inline bool isStyleObject(const View* v) {
    return v->Name.startsWith(QLatin1String("Style_"), Qt::CaseInsensitive);
}

inline bool isText(const View* v) {
    return v->kind == ViewKind::Memo || v->kind == ViewKind::RichText;
}

inline void setBounds(View* v, const Rect& r) {
    v->Left = r.l;
    v->Top = r.t;
    v->Width = r.r - r.l;
    v->Height = r.b - r.t;
}

inline bool isWhite(const QColor& c) {
    return c.isValid() && c.rgb() == QColor(Qt::white).rgb();
}

inline bool isDark(const QColor& c) {
    if (!c.isValid() || isWhite(c)) return false;
    return 299 * c.red() + 587 * c.green() + 114 * c.blue() < 140000;
}

inline QColor fillColour(const View* v) {
    if (v->fill.isNone()) return QColor();
    if (isWhite(v->fill.color)) return QColor();
    return v->fill.color;
}

// What the styling of a header band finds in it: the company's block, the logo and
// its frame, the client's boxes and the document's title.
struct HeaderParts {
    QList<View*> texts, shapes;
    View* logo = nullptr;
    View* logoFrame = nullptr;
    QList<View*> companyShapes, clientBoxes, companyMemos;
    Rect company;
    View* companyName = nullptr;
    View* title = nullptr;
    Rect headerR;
    QList<const View*> excl; // what a background must leave alone
};

class Styler {
public:
    Styler(Report& r, Page& p, const TDefStyle& s) : m_r(r), m_p(p), m_s(s), m_bw(p.bandWidth()) {}

    void run();

private:
    Report& m_r;
    Page& m_p;
    const TDefStyle& m_s;
    double m_bw;

    static int& counter() {
        static int c = 0;
        return c;
    }

    void pageFrame();
    void deleteStyleObjects(Band& b);
    Rect inflate(const Rect& r, double d, const Band& b) const;
    Rect margin(Rect r) const;
    static bool freeArea(const Band& b, const Rect& R, const QList<const View*>& excl = {});
    View* addShape(Band& b, const Rect& R, const QColor& colour, const QString& name, bool rounded);
    bool rule(Band& b, const QColor& colour, double t, double left, double top, double right);
    void styleFont(View* m) const;
    static bool stripCrosses(const Band& b, const View* self, const Rect& strip);
    static void fitText(Band& b, View* m);
    // Its own fill, else the fill of the smallest filled shape that holds it.
    static QColor background(const Band& b, const View* v);
    static void shapesToBack(Band& b);
    static void contrast(Band& b);
    void clientBox(Band& b, View* box);
    void header(Band& b);
    static bool isPageNumber(const View* m);
    void columnHeader(Band& b);
    void rows(Band& b);
    static View* totalMemo(const Band& b);
    void totals(Band& b);
    void pageFooter(Band& b);
    // U_Style_Impression_Entete.cpp: the header band's parts.
    static HeaderParts analyseHeader(Band& b);
    void styleHeaderBoxes(Band& b, HeaderParts& h);
    bool placeHeader(Band& b, const HeaderParts& h);
    bool headerBanner(Band& b, const HeaderParts& h);
    bool headerCard(Band& b, const HeaderParts& h);
    bool headerAccent(Band& b, const HeaderParts& h);
    bool headerRules(Band& b, const HeaderParts& h);
    void finishHeader(Band& b, const HeaderParts& h, bool placed);
};

} // namespace korvel::printing::styler
