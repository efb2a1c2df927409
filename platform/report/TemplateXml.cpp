// Template text: the report tree as XML. Only values that differ from the defaults are
// written, always in the same order, so that loading and saving gives the text back.
#include "platform/report/Report.h"
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace korvel::report {

namespace {

QString num(double v) {
    return QString::number(v, 'g', 12);
}
QString color(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

const QStringList kAlign = {"None", "Left", "Right", "Top", "Bottom", "Client", "Width"};
const QStringList kHAlign = {"Left", "Center", "Right", "Justify"};
const QStringList kVAlign = {"Top", "Center", "Bottom"};
const QStringList kStretch = {"None", "Stretch", "MaxHeight"};
const QStringList kShape = {"Rectangle", "RoundRectangle", "Ellipse", "Triangle", "Diamond"};
const QStringList kFillKind = {"None", "Solid", "Gradient"};
const QStringList kGradient = {"Horizontal", "Vertical"};
const QStringList kFrameStyle = {"Solid", "Dash", "Dot", "Double"};

void writeFrame(QXmlStreamWriter& w, const Frame& f, const Frame& def) {
    if (f == def) return;
    w.writeEmptyElement("Frame");
    QString sides;
    if (f.left) sides += 'L';
    if (f.top) sides += 'T';
    if (f.right) sides += 'R';
    if (f.bottom) sides += 'B';
    w.writeAttribute("Sides", sides);
    if (f.color != def.color) w.writeAttribute("Color", color(f.color));
    if (f.width != def.width) w.writeAttribute("Width", num(f.width));
    if (f.style != def.style) w.writeAttribute("Style", kFrameStyle[int(f.style)]);
}

void writeFill(QXmlStreamWriter& w, const Fill& f) {
    if (f == Fill()) return;
    w.writeEmptyElement("Fill");
    w.writeAttribute("Kind", kFillKind[int(f.kind)]);
    if (f.color != Fill().color) w.writeAttribute("Color", color(f.color));
    if (f.endColor != Fill().endColor) w.writeAttribute("EndColor", color(f.endColor));
    if (f.gradient != Fill().gradient) w.writeAttribute("Gradient", kGradient[int(f.gradient)]);
}

void writeFont(QXmlStreamWriter& w, const Font& f) {
    const Font d;
    if (f == d) return;
    w.writeEmptyElement("Font");
    if (f.name != d.name) w.writeAttribute("Name", f.name);
    if (f.size != d.size) w.writeAttribute("Size", num(f.size));
    if (f.bold) w.writeAttribute("Bold", "1");
    if (f.italic) w.writeAttribute("Italic", "1");
    if (f.underline) w.writeAttribute("Underline", "1");
    if (f.color != d.color) w.writeAttribute("Color", color(f.color));
}

void writeView(QXmlStreamWriter& w, const View& v) {
    const View d(v.kind);
    w.writeStartElement(viewKindName(v.kind));
    w.writeAttribute("Name", v.Name);
    w.writeAttribute("Left", num(v.Left));
    w.writeAttribute("Top", num(v.Top));
    w.writeAttribute("Width", num(v.Width));
    w.writeAttribute("Height", num(v.Height));
    if (!v.Visible) w.writeAttribute("Visible", "0");
    if (v.align != d.align) w.writeAttribute("Align", kAlign[int(v.align)]);
    if (v.hAlign != d.hAlign) w.writeAttribute("HAlign", kHAlign[int(v.hAlign)]);
    if (v.vAlign != d.vAlign) w.writeAttribute("VAlign", kVAlign[int(v.vAlign)]);
    if (v.gapX != d.gapX) w.writeAttribute("GapX", num(v.gapX));
    if (v.gapY != d.gapY) w.writeAttribute("GapY", num(v.gapY));
    if (v.stretch != d.stretch) w.writeAttribute("Stretch", kStretch[int(v.stretch)]);
    if (v.wordWrap != d.wordWrap) w.writeAttribute("WordWrap", v.wordWrap ? "1" : "0");
    if (!v.displayFormat.isEmpty()) w.writeAttribute("DisplayFormat", v.displayFormat);
    if (!v.hideIfEmpty.isEmpty()) w.writeAttribute("HideIfEmpty", v.hideIfEmpty);
    if (v.shape != d.shape) w.writeAttribute("Shape", kShape[int(v.shape)]);
    if (v.curve != d.curve) w.writeAttribute("Curve", num(v.curve));
    if (v.diagonal) w.writeAttribute("Diagonal", "1");
    if (v.keepAspect != d.keepAspect) w.writeAttribute("KeepAspect", v.keepAspect ? "1" : "0");
    if (v.showText != d.showText) w.writeAttribute("ShowText", v.showText ? "1" : "0");
    if (v.zoom != d.zoom) w.writeAttribute("Zoom", num(v.zoom));
    writeFrame(w, v.frame, d.frame);
    writeFill(w, v.fill);
    writeFont(w, v.font);
    if (v.highlight) {
        const Highlight h0;
        w.writeStartElement("Highlight");
        w.writeAttribute("Condition", v.highlight->condition);
        if (v.highlight->applyFill != h0.applyFill)
            w.writeAttribute("ApplyFill", v.highlight->applyFill ? "1" : "0");
        if (v.highlight->applyFontColor) {
            w.writeAttribute("ApplyFontColor", "1");
            w.writeAttribute("FontColor", color(v.highlight->fontColor));
        }
        writeFill(w, v.highlight->fill);
        w.writeEndElement();
    }
    if (!v.Text.isEmpty()) w.writeTextElement("Text", v.Text);
    if (!v.pictureData.isEmpty())
        w.writeTextElement("Picture", QString::fromLatin1(v.pictureData.toBase64()));
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter& w, const Band& b) {
    w.writeStartElement("Band");
    w.writeAttribute("Name", b.Name);
    w.writeAttribute("Kind", bandKindName(b.kind));
    w.writeAttribute("Top", num(b.Top));
    w.writeAttribute("Height", num(b.Height));
    if (!b.Visible) w.writeAttribute("Visible", "0");
    if (!b.datasetName.isEmpty()) w.writeAttribute("Dataset", b.datasetName);
    if (!b.condition.isEmpty()) w.writeAttribute("Condition", b.condition);
    if (b.rowCount) w.writeAttribute("RowCount", QString::number(b.rowCount));
    if (b.startNewPage) w.writeAttribute("StartNewPage", "1");
    if (b.stretched) w.writeAttribute("Stretched", "1");
    if (b.reprintOnNewPage) w.writeAttribute("ReprintOnNewPage", "1");
    writeFill(w, b.fill);
    for (const auto& v : b.views())
        writeView(w, *v);
    w.writeEndElement();
}

class Reader {
public:
    Reader(const QString& xml) : r(xml) {}
    QXmlStreamReader r;
    QString error;

    void fail(const QString& e) {
        if (error.isEmpty()) error = QStringLiteral("Ligne %1 : %2").arg(r.lineNumber()).arg(e);
        r.raiseError(e);
    }
    QString attr(const char* n) const { return r.attributes().value(QLatin1String(n)).toString(); }
    bool has(const char* n) const { return r.attributes().hasAttribute(QLatin1String(n)); }
    // A number within [lo, hi]; anything else (including inf and nan) is refused.
    double dbl(const char* n, double def, double lo, double hi) {
        if (!has(n)) return def;
        bool ok = false;
        const double v = attr(n).toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("valeur numérique attendue pour %1").arg(n));
            return def;
        }
        if (!std::isfinite(v) || v < lo || v > hi) {
            fail(QStringLiteral("valeur hors limites pour %1 (de %2 à %3) : %4")
                     .arg(n, num(lo), num(hi), attr(n)));
            return def;
        }
        return v;
    }
    double position(const char* n, double def) { return dbl(n, def, -kMaxUnits, kMaxUnits); }
    double size(const char* n, double def) { return dbl(n, def, 0, kMaxUnits); }
    double mm(const char* n, double def, double lo) { return dbl(n, def, lo, kMaxPaperMm); }
    int count(const char* n, int def, int hi) {
        const double v = dbl(n, def, 0, hi);
        if (v != std::floor(v)) {
            fail(QStringLiteral("nombre entier attendu pour %1 : %2").arg(n, attr(n)));
            return def;
        }
        return int(v);
    }
    bool flag(const char* n, bool def) { return has(n) ? attr(n) == "1" : def; }
    QColor col(const char* n, const QColor& def) {
        if (!has(n)) return def;
        QColor c = QColor::fromString(attr(n));
        if (!c.isValid()) fail(QStringLiteral("couleur invalide : %1").arg(attr(n)));
        return c;
    }
    template <typename E> E pick(const QStringList& names, const char* n, E def) {
        if (!has(n)) return def;
        const int i = names.indexOf(attr(n));
        if (i < 0) {
            fail(QStringLiteral("valeur inconnue pour %1 : %2").arg(n, attr(n)));
            return def;
        }
        return E(i);
    }

    Frame frame(const Frame& def) {
        Frame f = def;
        const QString s = attr("Sides");
        f.left = s.contains('L');
        f.top = s.contains('T');
        f.right = s.contains('R');
        f.bottom = s.contains('B');
        f.color = col("Color", def.color);
        f.width = dbl("Width", def.width, 0, 100);
        f.style = pick(kFrameStyle, "Style", def.style);
        r.skipCurrentElement();
        return f;
    }
    Fill fill() {
        Fill f;
        f.kind = pick(kFillKind, "Kind", FillKind::None);
        f.color = col("Color", f.color);
        f.endColor = col("EndColor", f.endColor);
        f.gradient = pick(kGradient, "Gradient", f.gradient);
        r.skipCurrentElement();
        return f;
    }
    Font font() {
        Font f;
        if (has("Name")) f.name = attr("Name");
        f.size = dbl("Size", f.size, 0, 1000);
        f.bold = flag("Bold", false);
        f.italic = flag("Italic", false);
        f.underline = flag("Underline", false);
        f.color = col("Color", f.color);
        r.skipCurrentElement();
        return f;
    }

    std::unique_ptr<View> view(ViewKind kind) {
        auto v = std::make_unique<View>(kind, attr("Name"));
        if (v->Name.isEmpty()) fail(QStringLiteral("objet sans nom"));
        v->Left = position("Left", 0);
        v->Top = position("Top", 0);
        v->Width = position("Width", 0);
        v->Height = position("Height", 0);
        v->Visible = flag("Visible", true);
        v->align = pick(kAlign, "Align", v->align);
        v->hAlign = pick(kHAlign, "HAlign", v->hAlign);
        v->vAlign = pick(kVAlign, "VAlign", v->vAlign);
        v->gapX = position("GapX", v->gapX);
        v->gapY = position("GapY", v->gapY);
        v->stretch = pick(kStretch, "Stretch", v->stretch);
        v->wordWrap = flag("WordWrap", v->wordWrap);
        v->displayFormat = attr("DisplayFormat");
        v->hideIfEmpty = attr("HideIfEmpty");
        v->shape = pick(kShape, "Shape", v->shape);
        v->curve = size("Curve", v->curve);
        v->diagonal = flag("Diagonal", false);
        v->keepAspect = flag("KeepAspect", v->keepAspect);
        v->showText = flag("ShowText", v->showText);
        v->zoom = dbl("Zoom", v->zoom, 0, 100);
        while (r.readNextStartElement()) {
            const auto n = r.name();
            if (n == QLatin1String("Frame"))
                v->frame = frame(View(kind).frame);
            else if (n == QLatin1String("Fill"))
                v->fill = fill();
            else if (n == QLatin1String("Font"))
                v->font = font();
            else if (n == QLatin1String("Text"))
                v->Text = r.readElementText();
            else if (n == QLatin1String("Picture"))
                v->pictureData = QByteArray::fromBase64(r.readElementText().toLatin1());
            else if (n == QLatin1String("Highlight")) {
                Highlight h;
                h.condition = attr("Condition");
                h.applyFill = flag("ApplyFill", true);
                h.applyFontColor = flag("ApplyFontColor", false);
                h.fontColor = col("FontColor", h.fontColor);
                while (r.readNextStartElement()) {
                    if (r.name() == QLatin1String("Fill"))
                        h.fill = fill();
                    else
                        unknown();
                }
                v->highlight = h;
            } else
                unknown();
        }
        return v;
    }
    void unknown() {
        fail(QStringLiteral("élément inconnu : %1").arg(r.name().toString()));
        r.skipCurrentElement();
    }

    std::unique_ptr<Band> band() {
        const auto kind = bandKindFromName(attr("Kind"));
        if (!kind) {
            fail(QStringLiteral("type de bande inconnu : %1").arg(attr("Kind")));
            r.skipCurrentElement();
            return nullptr;
        }
        auto b = std::make_unique<Band>(*kind, attr("Name"));
        if (b->Name.isEmpty()) fail(QStringLiteral("bande sans nom"));
        b->Top = dbl("Top", 0, -10 * kMaxUnits, 10 * kMaxUnits); // ordering only
        b->Height = size("Height", 0);
        b->Visible = flag("Visible", true);
        b->datasetName = attr("Dataset");
        b->condition = attr("Condition");
        b->rowCount = count("RowCount", 0, kMaxRowCount);
        b->startNewPage = flag("StartNewPage", false);
        b->stretched = flag("Stretched", false);
        b->reprintOnNewPage = flag("ReprintOnNewPage", false);
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Fill")) {
                b->fill = fill();
                continue;
            }
            const auto vk = viewKindFromName(r.name().toString());
            if (vk)
                b->addView(view(*vk));
            else
                unknown();
        }
        return b;
    }

    std::unique_ptr<Page> page() {
        auto p = std::make_unique<Page>(attr("Name"));
        p->paperWidth = mm("PaperWidth", p->paperWidth, 1);
        p->paperHeight = mm("PaperHeight", p->paperHeight, 1);
        p->paperSize = count("PaperSize", p->paperSize, 0xFFFF);
        p->orientation = pick(QStringList{"Portrait", "Landscape"}, "Orientation", p->orientation);
        p->leftMargin = mm("LeftMargin", p->leftMargin, 0);
        p->topMargin = mm("TopMargin", p->topMargin, 0);
        p->rightMargin = mm("RightMargin", p->rightMargin, 0);
        p->bottomMargin = mm("BottomMargin", p->bottomMargin, 0);
        p->printMode = pick(QStringList{"Default", "Scale"}, "PrintMode", p->printMode);
        p->printOnSheet = count("PrintOnSheet", 0, 0xFFFF);
        p->endlessHeight = flag("EndlessHeight", false);
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Frame"))
                p->frame = frame(Frame());
            else if (r.name() == QLatin1String("Band")) {
                if (auto b = band()) p->addBand(std::move(b));
            } else
                unknown();
        }
        return p;
    }
};

} // namespace

QString Report::toXml() const {
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement("Report");
    w.writeAttribute("Name", objectName());
    for (const auto& p : m_pages) {
        const Page d;
        w.writeStartElement("Page");
        w.writeAttribute("Name", p->Name);
        w.writeAttribute("PaperWidth", num(p->paperWidth));
        w.writeAttribute("PaperHeight", num(p->paperHeight));
        w.writeAttribute("PaperSize", QString::number(p->paperSize));
        if (p->orientation != d.orientation) w.writeAttribute("Orientation", "Landscape");
        w.writeAttribute("LeftMargin", num(p->leftMargin));
        w.writeAttribute("TopMargin", num(p->topMargin));
        w.writeAttribute("RightMargin", num(p->rightMargin));
        w.writeAttribute("BottomMargin", num(p->bottomMargin));
        if (p->printMode != d.printMode) w.writeAttribute("PrintMode", "Scale");
        if (p->printOnSheet) w.writeAttribute("PrintOnSheet", QString::number(p->printOnSheet));
        if (p->endlessHeight) w.writeAttribute("EndlessHeight", "1");
        writeFrame(w, p->frame, Frame());
        for (const auto& b : p->bands())
            writeBand(w, *b);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool Report::loadFromXml(const QString& xml, QString* error) {
    Reader rd(xml);
    std::vector<std::unique_ptr<Page>> pages;
    QString name;
    if (!rd.r.readNextStartElement() || rd.r.name() != QLatin1String("Report")) {
        rd.fail(QStringLiteral("élément Report attendu"));
    } else {
        name = rd.attr("Name");
        while (rd.r.readNextStartElement()) {
            if (rd.r.name() == QLatin1String("Page"))
                pages.push_back(rd.page());
            else
                rd.unknown();
        }
    }
    if (rd.r.hasError() && rd.error.isEmpty())
        rd.error = QStringLiteral("Ligne %1 : %2").arg(rd.r.lineNumber()).arg(rd.r.errorString());
    if (!rd.error.isEmpty()) {
        if (error) *error = rd.error;
        return false;
    }
    // Names must be unique in the whole report: code finds objects by name.
    QSet<QString> seen;
    for (const auto& p : pages)
        for (const auto& b : p->bands()) {
            QStringList names{b->Name};
            for (const auto& v : b->views())
                names << v->Name;
            for (const QString& n : names)
                if (seen.contains(n.toLower())) {
                    if (error) *error = QStringLiteral("Nom en double : %1").arg(n);
                    return false;
                } else
                    seen.insert(n.toLower());
        }
    m_pages = std::move(pages);
    setObjectName(name);
    return true;
}

} // namespace korvel::report
