#pragma once
// The designer's drawing surface: every page's bands one under the other, to scale,
// with their objects drawn by the renderer. A click selects, a drag moves or (on a
// handle) resizes, arrows move by 1 mm and Shift+arrows resize; moves and sizes
// from the mouse go by whole millimetres.
#include "platform/report/ReportModel.h"
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QPlainTextEdit;

namespace korvel::report {

class DesignerDocument;

class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(DesignerDocument* doc, QWidget* parent = nullptr);

    // Screen pixels per 1/96 inch.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Where a point of a band (1/96 inch from its top-left corner) is on the canvas;
    // an invalid point when the band is not shown.
    QPointF mapFromBand(const QString& bandName, QPointF units) const;
    // The band area on the canvas (without its caption).
    QRectF bandRect(const QString& bandName) const;
    // A view's rectangle on the canvas.
    QRectF viewRect(const QString& viewName) const;
    // The next click in a band places an object of this kind there.
    void arm(ViewKind kind);
    std::optional<ViewKind> armed() const { return m_armed; }
    QSize sizeHint() const override;

    // Edits the text of a view over it on the canvas: Ctrl+Enter or leaving keeps it,
    // Escape drops it.
    void editInPlace(const QString& viewName);
    QPlainTextEdit* inPlaceEditor() const; // none when no text is being edited

signals:
    void message(const QString& text, bool error);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct BandArea {
        QString band;
        QRectF caption, area; // pixels
    };
    // Edges a drag changes: bits of left, top, right, bottom.
    enum Edge { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8, EdgeAll = 16 };

    void relayout();
    const BandArea* areaOf(const QString& band) const;
    const BandArea* areaAt(QPointF p) const;
    QString viewAt(const BandArea& a, QPointF p) const;
    // The band whose lower edge (the gap just below it) is under p.
    const BandArea* bandEdgeAt(QPointF p) const;
    int handleAt(QPointF p) const; // edges of the selected view's handle under p, 0 if none
    QList<QPair<int, QRectF>> handles(const QRectF& r) const;
    QRectF dragged() const; // the dragged view's geometry (1/96 inch) as the mouse has it now

    DesignerDocument* m_doc;
    double m_zoom = 1.0;
    QList<BandArea> m_areas;
    QSize m_size;
    std::optional<ViewKind> m_armed;
    // Drag in progress
    int m_dragEdges = 0;
    QString m_dragView;
    QPointF m_dragStart, m_dragNow;
    QRectF m_dragOrigin;
    // Height drag of a band by its lower edge
    QString m_bandDrag;
    double m_bandOrigin = 0;
    double draggedHeight() const;
    void finishInPlace(bool keep);
    QPointer<QPlainTextEdit> m_inPlace;
    QString m_inPlaceView;
};

} // namespace korvel::report
