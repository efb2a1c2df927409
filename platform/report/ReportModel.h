#pragma once
// The report object model: a plain tree that code edits at run time (styles, repairs,
// added memos). Report -> pages -> bands -> views. Geometry of bands and views is in
// 1/96 inch; paper sizes and margins in millimetres.
#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvel::report {

class Band;
class Page;
class Report;
class ReportDataset;

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    Header,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    ReportSummary,
    Footer,
    PageFooter
};

enum class ViewKind { Memo, RichText, Picture, Line, Shape, Barcode, QR };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond };
enum class FillKind { None, Solid, Gradient };
enum class GradientStyle { Horizontal, Vertical };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
// Docking of a view inside its band (its Align).
enum class Align { None, Left, Right, Top, Bottom, Client, Width };
enum class StretchMode { None, Stretch, MaxHeight };
enum class FrameStyle { Solid, Dash, Dot, Double };
enum class Orientation { Portrait, Landscape };
enum class PrintMode { Default, Scale };

QString bandKindName(BandKind k);
std::optional<BandKind> bandKindFromName(const QString& s);
QString viewKindName(ViewKind k);
std::optional<ViewKind> viewKindFromName(const QString& s);

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    QColor color = Qt::black;
    double width = 1.0;
    FrameStyle style = FrameStyle::Solid;
    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const Frame&) const = default;
};

struct Fill {
    FillKind kind = FillKind::None;
    QColor color = Qt::white;
    QColor endColor = Qt::white;
    GradientStyle gradient = GradientStyle::Horizontal;
    bool isNone() const { return kind == FillKind::None; }
    static Fill solid(const QColor& c) { return Fill{FillKind::Solid, c, c, GradientStyle::Horizontal}; }
    bool operator==(const Fill&) const = default;
};

struct Font {
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    // Font.Height as templates write it: pixels at 96 dpi, negative for a character height.
    int height() const;
    void setHeight(int h);
    bool operator==(const Font&) const = default;
};

// A condition (an expression) and what it changes while it holds.
struct Highlight {
    QString condition;
    bool applyFill = true;
    Fill fill;
    bool applyFontColor = false;
    QColor fontColor = Qt::black;
    bool operator==(const Highlight&) const = default;
};

class View {
public:
    explicit View(ViewKind kind, QString name = {});
    std::unique_ptr<View> clone() const { return std::make_unique<View>(*this); }

    ViewKind kind;
    QString Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    Align align = Align::None;
    Frame frame;
    Fill fill;
    Font font;
    double gapX = 2, gapY = 1;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    StretchMode stretch = StretchMode::None;
    bool wordWrap = true;
    QString Text;          // memo text, rich-text HTML, barcode / QR contents, picture field
    QString displayFormat; // "### ### ### ###.00", "#,##0.00"
    std::optional<Highlight> highlight;
    QString hideIfEmpty; // an expression; the view is hidden when it evaluates to empty
    // Shapes
    ShapeKind shape = ShapeKind::Rectangle;
    double curve = 0;
    // Lines: drawn from (Left, Top) to (Left + Width, Top + Height) with the frame's pen.
    bool diagonal = false;
    // Pictures
    QByteArray pictureData; // encoded picture bytes (PNG, JPEG)
    bool keepAspect = true;
    // Barcodes
    bool showText = true;
    double zoom = 1.0;

    double right() const { return Left + Width; }
    double bottom() const { return Top + Height; }
    bool isContent() const;
    bool operator==(const View& o) const;
};

class Band {
public:
    Band(BandKind kind, QString name = {});
    std::unique_ptr<Band> clone() const;

    BandKind kind;
    QString Name;
    double Top = 0;    // position on the design page (ordering only)
    double Height = 0; // 1/96 inch
    bool Visible = true;
    QString datasetName; // master and detail data bands
    QString condition;   // group header: the value whose change starts a group
    int rowCount = 0;    // a data band without dataset prints this many rows
    bool startNewPage = false;
    bool stretched = false;        // grows with its stretching memos
    bool reprintOnNewPage = false; // a data header printed again at the top of each new page
    Fill fill;

    const std::vector<std::unique_ptr<View>>& views() const { return m_views; }
    int viewCount() const { return int(m_views.size()); }
    View* view(int i) const { return m_views[i].get(); }
    View* findView(const QString& name) const;
    int indexOf(const View* v) const;
    // Views are drawn in list order: the first is behind the others.
    View* addView(std::unique_ptr<View> v, int at = -1);
    std::unique_ptr<View> takeView(int i);
    bool removeView(const QString& name);
    void moveView(int from, int to);
    void bringToFront(View* v);
    void sendToBack(View* v);
    bool operator==(const Band& o) const;

private:
    std::vector<std::unique_ptr<View>> m_views;
};

class Page {
public:
    explicit Page(QString name = {});
    std::unique_ptr<Page> clone() const;

    QString Name;
    double paperWidth = 210, paperHeight = 297; // mm, as oriented
    int paperSize = 9;                          // 9 = A4, 11 = A5, 256 = custom
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    Frame frame;
    // Scaling onto another sheet when printing (A5 printing of A4 templates).
    PrintMode printMode = PrintMode::Default;
    int printOnSheet = 0; // paper size number of the target sheet, 0 = none
    // Roll paper: one sheet as long as its content (paperHeight is then the least height).
    bool endlessHeight = false;

    // Printable width in 1/96 inch (the band width).
    double bandWidth() const;
    double bandHeight() const;

    const std::vector<std::unique_ptr<Band>>& bands() const { return m_bands; }
    int bandCount() const { return int(m_bands.size()); }
    Band* band(int i) const { return m_bands[i].get(); }
    Band* findBand(const QString& name) const;
    Band* firstBand(BandKind kind) const;
    int indexOf(const Band* b) const;
    Band* addBand(std::unique_ptr<Band> b, int at = -1);
    bool removeBand(const QString& name);
    // The band of that kind, created (named uniquely in the report) when the page has none.
    Band* ensureBand(BandKind kind, Report* report);
    bool operator==(const Page& o) const;

private:
    std::vector<std::unique_ptr<Band>> m_bands;
};

inline constexpr double kUnitsPerMm = 96.0 / 25.4;

// What a template may hold. A template is user data: a crafted value must not make the
// engine print rows or the designer lay out a page without end.
inline constexpr double kMaxPaperMm = 5000;  // paper sides and margins
inline constexpr double kMaxUnits = 20000;   // positions and sizes, about 5.3 m
inline constexpr int kMaxRowCount = 10000;   // rows of one band without dataset
inline constexpr int kMaxFixedRows = 100000; // such rows in one prepared report

} // namespace korvel::report
