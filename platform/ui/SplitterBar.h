#pragma once
// A splitter bar on the left edge of one control aligned to the right of its parent
// (the lots grid beside a document's lines): dragging the bar changes the control's
// width, never below the minimum size; the bar shows and hides with the control.
#include <QPointer>
#include <QWidget>

namespace korvel::ui {

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    // Placed in `control`'s parent, just before it in the parent's box layout, or
    // against its left edge when the parent has no layout.
    explicit SplitterBar(QWidget* control);

    QWidget* control() const { return m_control; }
    int minSize() const { return m_minSize; }
    void setMinSize(int px) { m_minSize = px; }
    // The bar's thickness for the screen's resolution, as the automatic splitters.
    void applyThickness();
    // Shows the bar exactly when the control is shown and puts it back at its edge.
    void follow();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPointer<QWidget> m_control;
    int m_minSize = 150;
    int m_pressX = -1, m_pressWidth = 0;
};

// The width of a control aligned to the right of its parent: kept by its box layout,
// else set keeping its right edge (its left edge right to left).
void setAlignedRightWidth(QWidget* control, int width);

} // namespace korvel::ui
