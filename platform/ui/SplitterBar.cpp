#include "platform/ui/SplitterBar.h"
#include "platform/ui/Splitters.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

namespace korvel::ui {

namespace {

// The row layout, at any depth of the parent's layout, that holds the control.
QBoxLayout* boxIn(QLayout* l, QWidget* control) {
    if (!l) return nullptr;
    auto* box = qobject_cast<QBoxLayout*>(l);
    if (box && box->indexOf(control) >= 0)
        return box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft
                   ? box
                   : nullptr;
    for (int i = 0; i < l->count(); ++i)
        if (QBoxLayout* b = boxIn(l->itemAt(i)->layout(), control)) return b;
    return nullptr;
}

QBoxLayout* boxOf(QWidget* control) {
    QWidget* p = control ? control->parentWidget() : nullptr;
    return p ? boxIn(p->layout(), control) : nullptr;
}

} // namespace

SplitterBar::SplitterBar(QWidget* control) : QWidget(control->parentWidget()), m_control(control) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC8, 0xDC, 0xF0));
    setPalette(pal);
    setCursor(Qt::SplitHCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    applyThickness();
    if (QBoxLayout* box = boxOf(control)) box->insertWidget(box->indexOf(control), this);
    control->installEventFilter(this);
    follow();
}

void SplitterBar::applyThickness() {
    const QScreen* s = screen();
    setFixedWidth(splitterThickness(s ? s->logicalDotsPerInch() : 96.0));
}

void SplitterBar::follow() {
    if (!m_control) return;
    setVisible(!m_control->isHidden());
    if (isHidden() || boxOf(m_control)) return;
    const QRect g = m_control->geometry();
    const bool rtl = m_control->isRightToLeft();
    setGeometry(rtl ? g.right() + 1 : g.left() - width(), g.top(), width(), g.height());
}

void setAlignedRightWidth(QWidget* control, int width) {
    if (!control) return;
    if (boxOf(control)) {
        control->setFixedWidth(width);
        return;
    }
    // Aligned right: the control keeps its right edge.
    const QRect g = control->geometry();
    if (control->isRightToLeft())
        control->setGeometry(g.left(), g.top(), width, g.height());
    else
        control->setGeometry(g.right() + 1 - width, g.top(), width, g.height());
}

bool SplitterBar::eventFilter(QObject* o, QEvent* e) {
    if (o == m_control) {
        switch (e->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void SplitterBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_control) return QWidget::mousePressEvent(e);
    m_pressX = int(e->globalPosition().x());
    m_pressWidth = m_control->width();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressX < 0 || !m_control) return QWidget::mouseMoveEvent(e);
    // The control lies beyond the bar: moving away from it widens it.
    const int dx = int(e->globalPosition().x()) - m_pressX;
    int w = m_pressWidth + (m_control->isRightToLeft() ? dx : -dx);
    const QWidget* p = m_control->parentWidget();
    const int most = p ? p->width() - width() - m_minSize : w;
    w = std::max(m_minSize, std::min(w, std::max(most, m_minSize)));
    setAlignedRightWidth(m_control, w);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* e) {
    m_pressX = -1;
    QWidget::mouseReleaseEvent(e);
}

} // namespace korvel::ui
