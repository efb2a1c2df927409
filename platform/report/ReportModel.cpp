#include "platform/report/ReportModel.h"
#include "platform/report/Report.h"
#include <cmath>

namespace korvel::report {

namespace {
const QStringList kBandNames = {"ReportTitle",   "PageHeader", "ColumnHeader", "Header",
                                "MasterData",    "DetailData", "GroupHeader",  "GroupFooter",
                                "ReportSummary", "Footer",     "PageFooter"};
const QStringList kViewNames = {"Memo", "RichText", "Picture", "Line", "Shape", "Barcode", "QR"};

// Where a created band goes on its page: the usual top-to-bottom order of kinds.
int kindRank(BandKind k) {
    switch (k) {
    case BandKind::ReportTitle:
        return 0;
    case BandKind::PageHeader:
        return 1;
    case BandKind::ColumnHeader:
        return 2;
    case BandKind::Header:
        return 3;
    case BandKind::GroupHeader:
        return 4;
    case BandKind::MasterData:
        return 5;
    case BandKind::DetailData:
        return 6;
    case BandKind::GroupFooter:
        return 7;
    case BandKind::Footer:
        return 8;
    case BandKind::ReportSummary:
        return 9;
    case BandKind::PageFooter:
        return 10;
    }
    return 5;
}
} // namespace

QString bandKindName(BandKind k) {
    return kBandNames[int(k)];
}
std::optional<BandKind> bandKindFromName(const QString& s) {
    const int i = kBandNames.indexOf(s);
    if (i < 0) return std::nullopt;
    return BandKind(i);
}
QString viewKindName(ViewKind k) {
    return kViewNames[int(k)];
}
std::optional<ViewKind> viewKindFromName(const QString& s) {
    const int i = kViewNames.indexOf(s);
    if (i < 0) return std::nullopt;
    return ViewKind(i);
}

int Font::height() const {
    return -int(std::lround(size * 96.0 / 72.0));
}
void Font::setHeight(int h) {
    size = std::abs(h) * 72.0 / 96.0;
}

View::View(ViewKind k, QString name) : kind(k), Name(std::move(name)) {
    if (k == ViewKind::Line) frame.setAll(false);
}

bool View::isContent() const {
    return kind == ViewKind::Memo || kind == ViewKind::RichText || kind == ViewKind::Picture ||
           kind == ViewKind::Barcode || kind == ViewKind::QR;
}

bool View::operator==(const View& o) const {
    return kind == o.kind && Name == o.Name && Left == o.Left && Top == o.Top && Width == o.Width &&
           Height == o.Height && Visible == o.Visible && align == o.align && frame == o.frame &&
           fill == o.fill && font == o.font && gapX == o.gapX && gapY == o.gapY && hAlign == o.hAlign &&
           vAlign == o.vAlign && stretch == o.stretch && wordWrap == o.wordWrap && Text == o.Text &&
           displayFormat == o.displayFormat && highlight == o.highlight && hideIfEmpty == o.hideIfEmpty &&
           shape == o.shape && curve == o.curve && diagonal == o.diagonal && pictureData == o.pictureData &&
           keepAspect == o.keepAspect && showText == o.showText && zoom == o.zoom;
}

Band::Band(BandKind k, QString name) : kind(k), Name(std::move(name)) {}

std::unique_ptr<Band> Band::clone() const {
    auto b = std::make_unique<Band>(kind, Name);
    b->Top = Top;
    b->Height = Height;
    b->Visible = Visible;
    b->datasetName = datasetName;
    b->condition = condition;
    b->rowCount = rowCount;
    b->startNewPage = startNewPage;
    b->stretched = stretched;
    b->reprintOnNewPage = reprintOnNewPage;
    b->fill = fill;
    for (const auto& v : m_views)
        b->m_views.push_back(v->clone());
    return b;
}

View* Band::findView(const QString& name) const {
    for (const auto& v : m_views)
        if (v->Name.compare(name, Qt::CaseInsensitive) == 0) return v.get();
    return nullptr;
}

int Band::indexOf(const View* v) const {
    for (int i = 0; i < int(m_views.size()); ++i)
        if (m_views[i].get() == v) return i;
    return -1;
}

View* Band::addView(std::unique_ptr<View> v, int at) {
    View* raw = v.get();
    if (at < 0 || at > int(m_views.size()))
        m_views.push_back(std::move(v));
    else
        m_views.insert(m_views.begin() + at, std::move(v));
    return raw;
}

std::unique_ptr<View> Band::takeView(int i) {
    auto v = std::move(m_views[i]);
    m_views.erase(m_views.begin() + i);
    return v;
}

bool Band::removeView(const QString& name) {
    View* v = findView(name);
    if (!v) return false;
    takeView(indexOf(v));
    return true;
}

void Band::moveView(int from, int to) {
    if (from < 0 || from >= int(m_views.size()) || from == to) return;
    auto v = takeView(from);
    to = std::clamp(to, 0, int(m_views.size()));
    m_views.insert(m_views.begin() + to, std::move(v));
}

void Band::bringToFront(View* v) {
    moveView(indexOf(v), int(m_views.size()));
}
void Band::sendToBack(View* v) {
    moveView(indexOf(v), 0);
}

bool Band::operator==(const Band& o) const {
    if (kind != o.kind || Name != o.Name || Top != o.Top || Height != o.Height || Visible != o.Visible ||
        datasetName != o.datasetName || condition != o.condition || rowCount != o.rowCount ||
        startNewPage != o.startNewPage || stretched != o.stretched ||
        reprintOnNewPage != o.reprintOnNewPage || fill != o.fill || m_views.size() != o.m_views.size())
        return false;
    for (size_t i = 0; i < m_views.size(); ++i)
        if (!(*m_views[i] == *o.m_views[i])) return false;
    return true;
}

Page::Page(QString name) : Name(std::move(name)) {}

std::unique_ptr<Page> Page::clone() const {
    auto p = std::make_unique<Page>(Name);
    p->paperWidth = paperWidth;
    p->paperHeight = paperHeight;
    p->paperSize = paperSize;
    p->orientation = orientation;
    p->leftMargin = leftMargin;
    p->topMargin = topMargin;
    p->rightMargin = rightMargin;
    p->bottomMargin = bottomMargin;
    p->frame = frame;
    p->printMode = printMode;
    p->printOnSheet = printOnSheet;
    p->endlessHeight = endlessHeight;
    for (const auto& b : m_bands)
        p->m_bands.push_back(b->clone());
    return p;
}

double Page::bandWidth() const {
    return (paperWidth - leftMargin - rightMargin) * kUnitsPerMm;
}
double Page::bandHeight() const {
    return (paperHeight - topMargin - bottomMargin) * kUnitsPerMm;
}

Band* Page::findBand(const QString& name) const {
    for (const auto& b : m_bands)
        if (b->Name.compare(name, Qt::CaseInsensitive) == 0) return b.get();
    return nullptr;
}

Band* Page::firstBand(BandKind kind) const {
    for (const auto& b : m_bands)
        if (b->kind == kind) return b.get();
    return nullptr;
}

int Page::indexOf(const Band* b) const {
    for (int i = 0; i < int(m_bands.size()); ++i)
        if (m_bands[i].get() == b) return i;
    return -1;
}

Band* Page::addBand(std::unique_ptr<Band> b, int at) {
    Band* raw = b.get();
    if (at < 0 || at > int(m_bands.size()))
        m_bands.push_back(std::move(b));
    else
        m_bands.insert(m_bands.begin() + at, std::move(b));
    return raw;
}

bool Page::removeBand(const QString& name) {
    Band* b = findBand(name);
    if (!b) return false;
    m_bands.erase(m_bands.begin() + indexOf(b));
    return true;
}

Band* Page::ensureBand(BandKind kind, Report* report) {
    if (Band* b = firstBand(kind)) return b;
    const QString base = bandKindName(kind);
    auto b = std::make_unique<Band>(kind, report ? report->uniqueName(base) : base + "1");
    b->Height = 20;
    int at = int(m_bands.size());
    for (int i = 0; i < int(m_bands.size()); ++i)
        if (kindRank(m_bands[i]->kind) > kindRank(kind)) {
            at = i;
            break;
        }
    return addBand(std::move(b), at);
}

bool Page::operator==(const Page& o) const {
    if (Name != o.Name || paperWidth != o.paperWidth || paperHeight != o.paperHeight ||
        paperSize != o.paperSize || orientation != o.orientation || leftMargin != o.leftMargin ||
        topMargin != o.topMargin || rightMargin != o.rightMargin || bottomMargin != o.bottomMargin ||
        frame != o.frame || printMode != o.printMode || printOnSheet != o.printOnSheet ||
        endlessHeight != o.endlessHeight || m_bands.size() != o.m_bands.size())
        return false;
    for (size_t i = 0; i < m_bands.size(); ++i)
        if (!(*m_bands[i] == *o.m_bands[i])) return false;
    return true;
}

} // namespace korvel::report
