#include "printing/U_Style_Impression.h"
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include <QDebug>
#include <algorithm>
#include <cmath>
#include <vector>

namespace korvel::printing {

using namespace korvel::report;

namespace {

QColor rgb(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}
const QColor kNone;

std::vector<TDefStyle> buildTable() {
    using H = THautMode;
    using C = TClientMode;
    using E = TEnteteMode;
    using N = TNetMode;
    auto s = [](const char* caption, const char* police, const char* couleur, const char* teinte,
                const char* traits, double ep, H h, C c, E e, N n, bool arrondi, bool verticales,
                const char* zebre, bool maj, int cadre, bool pied, bool italique) {
        TDefStyle d;
        d.Caption = QString::fromUtf8(caption);
        d.Police = QString::fromUtf8(police);
        d.Couleur = rgb(couleur);
        d.Teinte = teinte ? rgb(teinte) : kNone;
        d.Traits = rgb(traits);
        d.Epaisseur = ep;
        d.Haut = h;
        d.Client = c;
        d.Entete = e;
        d.Net = n;
        d.Arrondi = arrondi;
        d.Verticales = verticales;
        d.Zebre = zebre ? rgb(zebre) : kNone;
        d.Majuscules = maj;
        d.CadrePage = cadre;
        d.PiedPlein = pied;
        d.Italique = italique;
        return d;
    };
    return {
        s("Classique (le modèle tel quel)", "", "#000000", nullptr, "#000000", 1.0, H::hmAucun, C::cmCadre,
          E::emSouligne, N::nmGras, true, true, nullptr, false, 0, false, false),
        s("Bandeau (en-tête bleu nuit pleine largeur, total en pastille)", "Arial", "#1E3A70", "#E6F0FA",
          "#BBCDE0", 0.5, H::hmBandeau, C::cmCarte, E::emPlein, N::nmPastille, false, false, "#F0F6FC", true,
          0, true, false),
        s("Minimal (sans aucun fond, filets fins, noir et gris)", "Segoe UI", "#202020", nullptr, "#D0D0D0",
          0.5, H::hmFilets, C::cmFilet, E::emSouligne, N::nmFilets, false, false, nullptr, true, 0, false,
          false),
        s("Accent (barre bleu canard, client sur fond gris)", "Arial", "#007A80", "#F4F4F4", "#B4B4B4", 0.5,
          H::hmAccent, C::cmAccent, E::emPlein, N::nmGras, false, true, nullptr, true, 0, false, false),
        s("Économique (encre minimale, photocopie)", "Arial", "#000000", nullptr, "#808080", 0.5, H::hmAucun,
          C::cmCadre, E::emSouligne, N::nmGras, false, false, nullptr, false, 0, false, false),
        s("Prestige (bordeaux, à empattements, double cadre)", "Georgia", "#7A1F2B", nullptr, "#E0C2C9", 0.5,
          H::hmFilets, C::cmCadre, E::emSouligne, N::nmFilets, true, false, "#FAF5EE", false, 2, false, true),
        s("Cartes (blocs arrondis vert tendre)", "Arial", "#2E7A50", "#ECF6EE", "#C3DCC8", 0.5, H::hmCarte,
          C::cmCarte, E::emPlein, N::nmPastille, true, false, nullptr, false, 0, false, false),
        s("Soleil (orange chaud, pied de page orange)", "Segoe UI", "#D66E1E", "#FFF6EE", "#F5D2B4", 0.5,
          H::hmAccent, C::cmCarte, E::emPlein, N::nmPastille, true, false, "#FFFAF5", true, 0, true, false),
        s("Tableur (toutes les cases tracées)", "Arial", "#404040", nullptr, "#A0A0A0", 0.5, H::hmAucun,
          C::cmCadre, E::emClair, N::nmGras, false, true, "#F5F5F5", false, 1, false, false),
        s("Contraste (noir intégral, traits épais)", "Arial", "#000000", nullptr, "#000000", 1.5,
          H::hmBandeau, C::cmCadre, E::emPlein, N::nmPastille, false, true, nullptr, true, 0, true, false),
        s("Pastel (cartes lilas, violet)", "Segoe UI", "#46326E", "#F7F2FA", "#DCD2E6", 0.5, H::hmCarte,
          C::cmCarte, E::emSouligne, N::nmPastille, true, false, "#FAF7FC", false, 0, false, false),
    };
}

StyleSource& source() {
    static StyleSource s;
    return s;
}

db::Connection* connection() {
    if (source().connection) return source().connection();
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

QString userName() {
    if (source().user) return source().user();
    return data::Data1 ? data::Data1->currentUser() : QString();
}

// A stored value counts only as one of "0" to "10".
bool parseStyle(const QVariant& v, int& style) {
    if (v.isNull()) return false;
    const QString t = v.toString();
    for (int i = 0; i < kNombreStyles; ++i)
        if (t == QString::number(i)) {
            style = i;
            return true;
        }
    return false;
}

void upsert(const QString& nameGrid, int style) {
    db::Connection* c = connection();
    if (!c) return;
    const QString n = QString::number(style);
    c->exec(
        QStringLiteral("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine, "
                       "Date_CR) VALUES (:f, :n, :c, :c, localtimestamp) "
                       "ON CONFLICT (forme, name_grid) DO UPDATE SET Configuration = EXCLUDED.Configuration"),
        {{QStringLiteral("f"), kFormeStyle}, {QStringLiteral("n"), nameGrid}, {QStringLiteral("c"), n}});
}

// ---- Geometry -------------------------------------------------------------------------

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

Rect rectOf(const View* v) {
    return {v->Left, v->Top, v->Left + v->Width, v->Top + v->Height};
}

bool containsR(const Rect& a, const Rect& b) {
    return b.l >= a.l - 0.5 && b.t >= a.t - 0.5 && b.r <= a.r + 0.5 && b.b <= a.b + 0.5;
}

bool intersects(const Rect& a, const Rect& b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

bool centreInside(const View* a, const View* b) {
    const double cx = a->Left + a->Width / 2, cy = a->Top + a->Height / 2;
    return cx >= b->Left && cx <= b->right() && cy >= b->Top && cy <= b->bottom();
}

bool isStyleObject(const View* v) {
    return v->Name.startsWith(QLatin1String("Style_"), Qt::CaseInsensitive);
}

bool isText(const View* v) {
    return v->kind == ViewKind::Memo || v->kind == ViewKind::RichText;
}

void setBounds(View* v, const Rect& r) {
    v->Left = r.l;
    v->Top = r.t;
    v->Width = r.r - r.l;
    v->Height = r.b - r.t;
}

bool isWhite(const QColor& c) {
    return c.isValid() && c.rgb() == QColor(Qt::white).rgb();
}

bool isDark(const QColor& c) {
    if (!c.isValid() || isWhite(c)) return false;
    return 299 * c.red() + 587 * c.green() + 114 * c.blue() < 140000;
}

QColor fillColour(const View* v) {
    if (v->fill.isNone()) return kNone;
    if (isWhite(v->fill.color)) return kNone;
    return v->fill.color;
}

// Styling one page of one report with one style record.
class Styler {
public:
    Styler(Report& r, Page& p, const TDefStyle& s) : m_r(r), m_p(p), m_s(s), m_bw(p.bandWidth()) {}

    void run() {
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

private:
    Report& m_r;
    Page& m_p;
    const TDefStyle& m_s;
    double m_bw;

    static int& counter() {
        static int c = 0;
        return c;
    }

    void pageFrame() {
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

    void deleteStyleObjects(Band& b) {
        for (int i = b.viewCount() - 1; i >= 0; --i)
            if (isStyleObject(b.view(i))) b.takeView(i);
    }

    Rect inflate(const Rect& r, double d, const Band& b) const {
        return {std::max(0.0, r.l - d), std::max(0.0, r.t - d), std::min(m_bw, r.r + d),
                std::min(b.Height, r.b + d)};
    }

    Rect margin(Rect r) const {
        if (m_p.frame.any()) {
            r.l = std::max(r.l, 3.0);
            r.t = std::max(r.t, 3.0);
            r.r = std::min(r.r, m_bw - 3);
        }
        return r;
    }

    static bool freeArea(const Band& b, const Rect& R, const QList<const View*>& excl = {}) {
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

    View* addShape(Band& b, const Rect& R, const QColor& colour, const QString& name, bool rounded) {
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

    bool rule(Band& b, const QColor& colour, double t, double left, double top, double right) {
        if (top < 0 || top + t > b.Height) return false;
        const Rect R{left, top, right, top + t};
        if (!freeArea(b, R)) return false;
        addShape(b, R, colour, {}, false);
        return true;
    }

    void styleFont(View* m) const {
        if (!m_s.Police.isEmpty()) m->font.name = m_s.Police;
        if (m->font.size < 9) m->font.size = 9;
        if (m->Height < 18) {
            m->gapY = 0;
            m->gapX = std::max(0.0, m->gapX - 1);
        }
    }

    static bool stripCrosses(const Band& b, const View* self, const Rect& strip) {
        for (const auto& up : b.views()) {
            const View* v = up.get();
            if (v == self || !(v->isContent() || v->kind == ViewKind::Line)) continue;
            Rect vr = rectOf(v);
            if (vr.b - vr.t < 1) vr.b = vr.t + 1;
            if (intersects(vr, strip)) return true;
        }
        return false;
    }

    static void fitText(Band& b, View* m) {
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
    static QColor background(const Band& b, const View* v) {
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

    static void shapesToBack(Band& b) {
        QList<View*> shapes;
        for (const auto& up : b.views())
            if (up->kind == ViewKind::Shape) shapes << up.get();
        std::stable_sort(shapes.begin(), shapes.end(),
                         [](const View* x, const View* y) { return rectOf(x).area() > rectOf(y).area(); });
        for (int i = shapes.size() - 1; i >= 0; --i)
            b.sendToBack(shapes[i]);
    }

    static void contrast(Band& b) {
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

    // ---- Header ----------------------------------------------------------------------

    void clientBox(Band& b, View* box) {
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

    void header(Band& b) {
        for (const auto& up : b.views())
            if (up->kind == ViewKind::Memo) styleFont(up.get());

        // Analysis of the band.
        QList<View*> texts, shapes;
        View* logo = nullptr;
        for (const auto& up : b.views()) {
            View* v = up.get();
            if (isText(v)) texts << v;
            if (v->kind == ViewKind::Shape && !isStyleObject(v)) shapes << v;
            if (!logo && v->kind == ViewKind::Picture) logo = v;
        }
        View* logoFrame = nullptr;
        if (logo)
            for (View* s : shapes) {
                if (!centreInside(logo, s)) continue;
                bool holdsText = false;
                for (View* t : texts)
                    holdsText = holdsText || centreInside(t, s);
                if (!holdsText) {
                    logoFrame = s;
                    break;
                }
            }
        auto isCompanyMemo = [](const View* t) {
            return t->kind == ViewKind::Memo && t->Text.contains(QLatin1String("B_Societe_Parametres")) &&
                   !t->Text.contains(QLatin1String("B_Operation"));
        };
        QList<View*> companyShapes, clientBoxes;
        for (View* s : shapes) {
            if (s == logoFrame) continue;
            bool holdsText = false, holdsCompany = false;
            for (View* t : texts)
                if (centreInside(t, s)) {
                    holdsText = true;
                    if (t->Text.contains(QLatin1String("B_Societe_Parametres"))) holdsCompany = true;
                }
            if (!holdsText) continue;
            (holdsCompany ? companyShapes : clientBoxes) << s;
        }
        auto inClientBox = [&](const View* t) {
            for (View* c : clientBoxes)
                if (centreInside(t, c)) return true;
            return false;
        };
        QList<View*> companyMemos;
        for (View* t : texts)
            if (isCompanyMemo(t) && !inClientBox(t)) companyMemos << t;
        Rect company;
        for (View* v : companyMemos)
            company = company.united(rectOf(v));
        for (View* v : companyShapes)
            company = company.united(rectOf(v));
        View* companyName = nullptr;
        for (View* t : companyMemos)
            if (!companyName || t->font.size > companyName->font.size) companyName = t;
        View* title = nullptr;
        for (View* t : texts) {
            if (t->kind != ViewKind::Memo || inClientBox(t) || t->font.size <= 10) continue;
            if (!t->Text.contains(QLatin1String("B_Operation")) && !t->Text.contains(QStringLiteral("N°")))
                continue;
            if (!title || t->font.size > title->font.size) title = t;
        }
        Rect headerR = company;
        if (logo && !company.empty()) {
            const Rect lr = logoFrame ? rectOf(logo).united(rectOf(logoFrame)) : rectOf(logo);
            if (lr.t < company.b && company.t < lr.b)
                headerR = headerR.united(lr);
            else
                logo = nullptr;
        }

        for (View* c : clientBoxes)
            clientBox(b, c);
        for (View* s : companyShapes) {
            s->fill = Fill{};
            s->frame.color = m_s.Traits;
            s->frame.width = 0.5;
        }
        if (logoFrame) {
            logoFrame->fill = Fill{};
            if (m_s.Haut == THautMode::hmAucun || m_s.Haut == THautMode::hmBandeau) {
                logoFrame->frame.color = m_s.Traits;
                logoFrame->frame.width = 0.5;
            } else {
                logoFrame->frame.color = Qt::white;
                logoFrame->frame.width = 0.1;
            }
        }

        QList<const View*> excl;
        for (View* v : companyMemos)
            excl << v;
        for (View* v : companyShapes)
            excl << v;
        if (logo) excl << logo;
        if (logoFrame) excl << logoFrame;

        auto banner = [&]() -> bool {
            const Rect R = margin({0, 0, m_bw, std::min(b.Height, headerR.b + 4)});
            if (!freeArea(b, R, excl)) return false;
            addShape(b, R, Teinte_Claire(m_s.Couleur), QStringLiteral("Style_Bandeau"), false);
            for (const auto& up : b.views()) {
                View* v = up.get();
                if (v->kind == ViewKind::Memo && containsR(R, rectOf(v))) {
                    v->fill = Fill{};
                    v->frame.setAll(false);
                    v->font.color = m_s.Couleur;
                }
            }
            if (logoFrame) {
                logoFrame->fill = Fill::solid(Qt::white);
                logoFrame->shape = ShapeKind::RoundRectangle;
                logoFrame->curve = 3;
                logoFrame->frame.setAll(false);
            } else if (logo) {
                const Rect lr = inflate(rectOf(logo), 3, b);
                if (containsR(R, lr)) addShape(b, lr, Qt::white, {}, true);
            }
            return true;
        };
        auto card = [&]() -> bool {
            if (!m_s.Teinte.isValid()) return false;
            for (double d : {6.0, 3.0, 0.0}) {
                const Rect R = margin(inflate(company, d, b));
                if (!freeArea(b, R, excl)) continue;
                addShape(b, R, m_s.Teinte, {}, m_s.Arrondi);
                for (View* v : companyMemos) {
                    v->fill = Fill{};
                    v->frame.setAll(false);
                    v->font.color = Qt::black;
                }
                return true;
            }
            return false;
        };
        auto accent = [&]() -> bool {
            if (company.l < 4) return false;
            const Rect R{std::max(0.0, company.l - 6), company.t + 1, company.l - 2, company.b - 1};
            if (!freeArea(b, R)) return false;
            addShape(b, R, m_s.Couleur, {}, false);
            return true;
        };
        auto rules = [&]() -> bool {
            if (rule(b, m_s.Couleur, 1.5, headerR.l, headerR.b + 2, headerR.r)) {
                rule(b, m_s.Couleur, 0.5, headerR.l, headerR.b + 5, headerR.r);
                return true;
            }
            return rule(b, m_s.Couleur, 0.5, headerR.l, headerR.b + 0.5, headerR.r);
        };
        bool placed = false;
        if (!company.empty()) {
            switch (m_s.Haut) {
            case THautMode::hmBandeau:
                placed = banner() || card() || accent();
                break;
            case THautMode::hmCarte:
                placed = card() || accent();
                break;
            case THautMode::hmAccent:
                placed = accent() || rules();
                break;
            case THautMode::hmFilets:
                placed = rules();
                break;
            case THautMode::hmAucun:
                break;
            }
        }

        for (const auto& up : b.views())
            if (up->kind == ViewKind::Line) up->frame.color = m_s.Couleur;
        fitText(b, companyName);
        if (title != companyName) fitText(b, title);

        const View* bandeau = nullptr;
        for (const auto& up : b.views())
            if (up->Name.compare(QLatin1String("Style_Bandeau"), Qt::CaseInsensitive) == 0)
                bandeau = up.get();
        if (companyName) {
            companyName->font.bold = true;
            if (m_s.Italique) companyName->font.italic = true;
            if (!bandeau) companyName->font.color = m_s.Couleur;
        }
        if (title) {
            title->font.bold = true;
            if (!isDark(background(b, title)) && !(bandeau && containsR(rectOf(bandeau), rectOf(title))))
                title->font.color = m_s.Couleur;
            if (m_s.Arrondi && m_s.Teinte.isValid() && title->fill.isNone()) {
                const Rect R = inflate(rectOf(title), 2, b);
                if (freeArea(b, R)) {
                    addShape(b, R, m_s.Teinte, {}, m_s.Arrondi);
                    placed = true;
                }
            }
        }
        if (placed) shapesToBack(b);
    }

    // ---- Column headers --------------------------------------------------------------

    static bool isPageNumber(const View* m) {
        return m->Text.toUpper().contains(QLatin1String("[PAGE")) ||
               m->Name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0;
    }

    void columnHeader(Band& b) {
        QColor F;
        if (m_s.Entete == TEnteteMode::emPlein)
            F = Teinte_Claire(m_s.Couleur);
        else if (m_s.Entete == TEnteteMode::emClair)
            F = m_s.Teinte.isValid() ? m_s.Teinte : rgb("#DCDCDC");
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
                m->font.color = rgb("#505050");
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

    void rows(Band& b) {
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

    static View* totalMemo(const Band& b) {
        static const QStringList names = {QStringLiteral("TTC"),         QStringLiteral("B_VenteNet_A_Payer"),
                                          QStringLiteral("Net_A_Payer"), QStringLiteral("B_Net_A_Payer"),
                                          QStringLiteral("NET"),         QStringLiteral("Net")};
        for (const QString& n : names)
            for (const auto& up : b.views())
                if (up->kind == ViewKind::Memo && up->Name.compare(n, Qt::CaseInsensitive) == 0)
                    return up.get();
        static const QStringList texts = {QStringLiteral("NET_A_PAYER"), QStringLiteral("NOUVEAU_SOLDE"),
                                          QStringLiteral("\"TTC\""), QStringLiteral("NET_PAYER")};
        for (const QString& t : texts)
            for (const auto& up : b.views())
                if (up->kind == ViewKind::Memo && up->Text.toUpper().contains(t)) return up.get();
        return nullptr;
    }

    void totals(Band& b) {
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
                        if (up.get() != m && up->isContent() && intersects(rectOf(up.get()), gap))
                            empty = false;
                    if (empty) m->Width = total->Left - m->Left;
                }
            }
        } else if (m_s.Net == TNetMode::nmFilets) {
            if (rule(b, m_s.Couleur, 1, rowR.l, rowR.t - 4, rowR.r))
                rule(b, m_s.Couleur, 0.5, rowR.l, rowR.t - 1.5, rowR.r);
        }
    }

    void pageFooter(Band& b) {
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
                v->font.color = filled ? m_s.Couleur : rgb("#505050");
            }
        }
    }
};

} // namespace

const TDefStyle& DefStyle(int style) {
    static const std::vector<TDefStyle> table = buildTable();
    return table[std::clamp(style, 0, kNombreStyles - 1)];
}

void setStyleSource(StyleSource s) {
    source() = std::move(s);
}

void resetStyleSource() {
    source() = StyleSource{};
}

StyleState::Kept* StyleState::find(const Report* r) {
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept& k) { return k.report.isNull(); }),
               kept.end());
    for (Kept& k : kept)
        if (k.report.data() == r) return &k;
    return nullptr;
}

StyleState& styleState() {
    static StyleState s;
    return s;
}

QString Cle_Utilisateur(const QString& key) {
    const QString u = userName().trimmed();
    return u.isEmpty() ? key : key + QLatin1Char('@') + u;
}

bool Lire_Style(const QString& key, int& style) {
    db::Connection* c = connection();
    if (!c || !c->isOpen()) return false;
    static const QString sql = QStringLiteral(
        "SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid = :n LIMIT 1");
    QStringList keys{Cle_Utilisateur(key)};
    if (keys.first() != key) keys << key;
    // A stored choice that cannot be read counts as none: the print goes on.
    try {
        for (const QString& k : keys)
            if (parseStyle(c->scalar(sql, {{QStringLiteral("f"), kFormeStyle}, {QStringLiteral("n"), k}}),
                           style))
                return true;
    } catch (const db::DbError& e) {
        qWarning().noquote() << "Style_Impression:" << e.message();
    }
    return false;
}

void Enregistrer_Style(const QString& key, int style) {
    if (key.trimmed().isEmpty()) return;
    upsert(Cle_Utilisateur(key), style);
}

int Style_Par_Defaut() {
    int s = 0;
    return Lire_Style(kCleDefaut, s) ? s : int(siModerne);
}

void Enregistrer_Style_Par_Defaut(int style) {
    Enregistrer_Style(kCleDefaut, style);
}

int Style_Document_Ou_Defaut(const QString& key) {
    int s = 0;
    if (!key.trimmed().isEmpty() && Lire_Style(key, s)) return s;
    return Style_Par_Defaut();
}

QString Cle_Partenaire(const QString& side, int code) {
    const QString s = side.trimmed();
    if (s.isEmpty() || code <= 0) return {};
    return QStringLiteral("FC:") + s.toUpper() + QLatin1Char(':') + QString::number(code);
}

bool Lire_Style_Partenaire(const QString& side, int code, int& style) {
    const QString k = Cle_Partenaire(side, code);
    return !k.isEmpty() && Lire_Style(k, style);
}

int Style_Partenaire_Ou_Defaut(const QString& side, int code) {
    int s = 0;
    return Lire_Style_Partenaire(side, code, s) ? s : Style_Par_Defaut();
}

void Enregistrer_Style_Partenaire(const QString& side, int code, int style) {
    const QString k = Cle_Partenaire(side, code);
    if (k.isEmpty()) return;
    Enregistrer_Style(k, style);
    // The partner's style is both the user's and everyone's.
    upsert(k, style);
}

int ResolveDocumentStyle(const QString& templateName) {
    StyleState& st = styleState();
    st.Modele_Courant = templateName;
    if (st.Style_Choisi >= 0 && st.Style_Choisi < kNombreStyles) {
        const int r = st.Style_Choisi;
        st.Style_Choisi = -1;
        // Saving the choice never stops the print.
        try {
            Enregistrer_Style(templateName, r);
        } catch (const db::DbError& e) {
            qWarning().noquote() << "Style_Impression:" << e.message();
        }
        return r;
    }
    int s = 0;
    if (Lire_Style_Partenaire(st.Partenaire_F_C, st.Partenaire_Code, s)) return s;
    return Style_Document_Ou_Defaut(templateName);
}

void ApplyStyleToReport(Report& report, int style) {
    StyleState& st = styleState();
    StyleState::Kept* k = st.find(&report);
    // A report loaded again since its last styling holds another document's values: the
    // copy is taken anew, so that a style chosen in the preview shows this document.
    if (!st.Rechargement_Style && k &&
        (k->templateName != st.Modele_Courant || k->styled != report.toXml())) {
        st.kept.removeIf([&](const StyleState::Kept& x) { return x.report == &report; });
        k = nullptr;
    }
    if (!k) {
        st.kept.append(StyleState::Kept{&report, report.toXml(), {}, -1, {}});
        k = &st.kept.last();
    }
    k->templateName = st.Modele_Courant;
    k->applied = style;
    if (!st.Modele_Courant.isEmpty()) report.templateName = st.Modele_Courant;
    if (style > 0 && style < kNombreStyles) {
        const TDefStyle& s = DefStyle(style);
        for (int i = 0; i < report.pageCount(); ++i) {
            Styler styler(report, *report.page(i), s);
            styler.run();
        }
    }
    // Styling may have dropped entries of closed reports: looked up again.
    if (StyleState::Kept* fin = st.find(&report)) fin->styled = report.toXml();
}

QString ModeleVierge(const Report& report) {
    StyleState::Kept* k = styleState().find(&report);
    return k ? k->xml : QString();
}

int StyleApplique(const Report& report) {
    StyleState::Kept* k = styleState().find(&report);
    return k ? k->applied : -1;
}

void Remplir_Noms_Styles(QStringList& list) {
    list.clear();
    for (int i = 0; i < kNombreStyles; ++i)
        list << (i == siModerne ? DefStyle(i).Caption + QStringLiteral("  - conseillé")
                                : DefStyle(i).Caption);
}

QColor Teinte_Claire(const QColor& c) {
    // 255 - round(0.18 x (255 - c)), a half going to the even value.
    auto ch = [](int v) {
        const int n = 18 * (255 - v);
        int q = n / 100;
        const int rem = n % 100;
        if (rem > 50 || (rem == 50 && (q % 2) == 1)) ++q;
        return 255 - q;
    };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

} // namespace korvel::printing
