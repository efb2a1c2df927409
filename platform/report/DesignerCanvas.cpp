#include "platform/report/DesignerCanvas.h"
#include "platform/report/DesignerDocument.h"
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>

namespace korvel::report {

namespace {
constexpr double kMargin = 16;
constexpr double kCaption = 18;
constexpr double kBandGap = 6;
constexpr double kPageGap = 24;
constexpr double kHandle = 6;

double snapMm(double units) {
    return std::round(units / kUnitsPerMm) * kUnitsPerMm;
}
} // namespace

DesignerCanvas::DesignerCanvas(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setObjectName("canvas");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Pages are drawn as they print, whatever the language of the screen.
    setLayoutDirection(Qt::LeftToRight);
    connect(doc, &DesignerDocument::changed, this, [this] {
        relayout();
        if (m_inPlace && !m_doc->report().findView(m_inPlaceView)) finishInPlace(false);
        if (m_inPlace) m_inPlace->setGeometry(viewRect(m_inPlaceView).toAlignedRect().adjusted(-2, -2, 2, 2));
        update();
    });
    connect(doc, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

void DesignerCanvas::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    relayout();
    update();
}

QSize DesignerCanvas::sizeHint() const {
    return m_size;
}

void DesignerCanvas::relayout() {
    m_areas.clear();
    double y = kMargin, width = 0;
    const Report& r = m_doc->report();
    for (int pi = 0; pi < r.pageCount(); ++pi) {
        const Page* page = r.page(pi);
        const double w = page->bandWidth() * m_zoom;
        width = std::max(width, w);
        for (const auto& b : page->bands()) {
            BandArea a;
            a.band = b->Name;
            a.caption = QRectF(kMargin, y, w, kCaption);
            a.area = QRectF(kMargin, y + kCaption, w, std::max(4.0, b->Height * m_zoom));
            y = a.area.bottom() + kBandGap;
            m_areas.append(a);
        }
        y += kPageGap;
    }
    m_size = QSize(int(std::ceil(width + 2 * kMargin)), int(std::ceil(y + kMargin)));
    setMinimumSize(m_size);
    resize(m_size.expandedTo(size()));
}

const DesignerCanvas::BandArea* DesignerCanvas::areaOf(const QString& band) const {
    for (const BandArea& a : m_areas)
        if (a.band.compare(band, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

const DesignerCanvas::BandArea* DesignerCanvas::areaAt(QPointF p) const {
    for (const BandArea& a : m_areas)
        if (a.caption.contains(p) || a.area.contains(p)) return &a;
    return nullptr;
}

QPointF DesignerCanvas::mapFromBand(const QString& bandName, QPointF units) const {
    const BandArea* a = areaOf(bandName);
    if (!a) return QPointF(-1, -1);
    return a->area.topLeft() + units * m_zoom;
}

QRectF DesignerCanvas::bandRect(const QString& bandName) const {
    const BandArea* a = areaOf(bandName);
    return a ? a->area : QRectF();
}

QRectF DesignerCanvas::viewRect(const QString& viewName) const {
    const ObjectRef ref = m_doc->report().findObject(viewName);
    if (!ref.view) return {};
    const BandArea* a = areaOf(ref.band->Name);
    if (!a) return {};
    const View& v = *ref.view;
    return QRectF(a->area.topLeft() + QPointF(v.Left, v.Top) * m_zoom, QSizeF(v.Width, v.Height) * m_zoom);
}

QString DesignerCanvas::viewAt(const BandArea& a, QPointF p) const {
    const Band* b = m_doc->report().findBand(a.band);
    if (!b) return {};
    // The last view is drawn on top: it is the one the click reaches.
    for (int i = b->viewCount() - 1; i >= 0; --i) {
        const QRectF r = viewRect(b->view(i)->Name).adjusted(-2, -2, 2, 2);
        if (r.contains(p)) return b->view(i)->Name;
    }
    return {};
}

const DesignerCanvas::BandArea* DesignerCanvas::bandEdgeAt(QPointF p) const {
    for (const BandArea& a : m_areas)
        if (p.x() >= a.area.left() && p.x() <= a.area.right() && p.y() >= a.area.bottom() &&
            p.y() <= a.area.bottom() + kBandGap - 1)
            return &a;
    return nullptr;
}

double DesignerCanvas::draggedHeight() const {
    return std::max(0.0, m_bandOrigin + snapMm((m_dragNow.y() - m_dragStart.y()) / m_zoom));
}

QList<QPair<int, QRectF>> DesignerCanvas::handles(const QRectF& r) const {
    const auto at = [](QPointF c) {
        return QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle);
    };
    const double cx = r.center().x(), cy = r.center().y();
    return {{EdgeLeft | EdgeTop, at(r.topLeft())},         {EdgeTop, at({cx, r.top()})},
            {EdgeRight | EdgeTop, at(r.topRight())},       {EdgeRight, at({r.right(), cy})},
            {EdgeRight | EdgeBottom, at(r.bottomRight())}, {EdgeBottom, at({cx, r.bottom()})},
            {EdgeLeft | EdgeBottom, at(r.bottomLeft())},   {EdgeLeft, at({r.left(), cy})}};
}

int DesignerCanvas::handleAt(QPointF p) const {
    const View* v = m_doc->selectedView();
    if (!v) return 0;
    for (const auto& h : handles(viewRect(v->Name)))
        if (h.second.adjusted(-1, -1, 1, 1).contains(p)) return h.first;
    return 0;
}

QRectF DesignerCanvas::dragged() const {
    const QPointF d = (m_dragNow - m_dragStart) / m_zoom;
    const double dx = snapMm(d.x()), dy = snapMm(d.y());
    QRectF r = m_dragOrigin;
    if (m_dragEdges & EdgeAll) return r.translated(dx, dy);
    double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    if (m_dragEdges & EdgeLeft) l = std::min(l + dx, rt);
    if (m_dragEdges & EdgeRight) rt = std::max(rt + dx, l);
    if (m_dragEdges & EdgeTop) t = std::min(t + dy, b);
    if (m_dragEdges & EdgeBottom) b = std::max(b + dy, t);
    return QRectF(QPointF(l, t), QPointF(rt, b));
}

void DesignerCanvas::arm(ViewKind kind) {
    m_armed = kind;
    setCursor(Qt::CrossCursor);
    setFocus();
}

void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x9A, 0xA3, 0xAD));
    const Report& r = m_doc->report();
    const QString sel = m_doc->selected();
    QFont captionFont = font();
    captionFont.setPointSizeF(8);
    for (const BandArea& a : m_areas) {
        const Band* b = r.findBand(a.band);
        if (!b) continue;
        p.fillRect(a.caption, QColor(0xD6, 0xE2, 0xEE));
        p.setPen(QColor(0x30, 0x40, 0x50));
        p.setFont(captionFont);
        QString caption = b->Name + QStringLiteral(" : ") + bandKindName(b->kind);
        if (!b->datasetName.isEmpty()) caption += QStringLiteral(" (") + b->datasetName + QLatin1Char(')');
        p.drawText(a.caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.fillRect(a.area, b->Visible ? Qt::white : QColor(0xEE, 0xEE, 0xEE));
        // A light line every centimetre.
        p.setPen(QColor(0xEC, 0xF0, 0xF4));
        for (double x = 10 * kUnitsPerMm * m_zoom; x < a.area.width(); x += 10 * kUnitsPerMm * m_zoom)
            p.drawLine(QPointF(a.area.left() + x, a.area.top()), QPointF(a.area.left() + x, a.area.bottom()));

        PreparedPage pp;
        for (const auto& v : b->views())
            pp.items.push_back(*v);
        p.save();
        p.translate(a.area.topLeft());
        p.scale(m_zoom, m_zoom);
        drawPage(p, pp);
        p.restore();
        for (const auto& v : b->views()) {
            QPen pen(v->Visible ? QColor(0xA0, 0xA8, 0xB0) : QColor(0xD0, 0x60, 0x60), 0, Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(viewRect(v->Name));
            // Codes and pictures that code fills before printing show what they are.
            const bool codeWithoutText =
                (v->kind == ViewKind::Barcode || v->kind == ViewKind::QR) && v->Text.isEmpty();
            const bool emptyPicture = v->kind == ViewKind::Picture && v->pictureData.isEmpty();
            if (codeWithoutText || emptyPicture) {
                p.setPen(QColor(0x80, 0x88, 0x90));
                p.setFont(captionFont);
                QString what = viewKindName(v->kind);
                if (emptyPicture && !v->Text.isEmpty()) what += QLatin1Char('\n') + v->Text;
                p.drawText(viewRect(v->Name), Qt::AlignCenter | Qt::TextWordWrap, what);
            }
        }
        if (sel.compare(b->Name, Qt::CaseInsensitive) == 0) {
            p.setPen(QPen(QColor(0x1F, 0x6F, 0xD0), 2));
            p.drawRect(a.area);
        }
    }
    if (const View* v = m_doc->selectedView()) {
        const QRectF vr = viewRect(v->Name);
        p.setPen(QPen(QColor(0x1F, 0x6F, 0xD0), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(vr);
        p.setBrush(QColor(0x1F, 0x6F, 0xD0));
        for (const auto& h : handles(vr))
            p.drawRect(h.second);
    }
    if (const BandArea* a = m_bandDrag.isEmpty() ? nullptr : areaOf(m_bandDrag)) {
        const double y = a->area.top() + draggedHeight() * m_zoom;
        p.setPen(QPen(QColor(0xD0, 0x40, 0x10), 1, Qt::DashLine));
        p.drawLine(QPointF(a->area.left(), y), QPointF(a->area.right(), y));
    }
    if (m_dragEdges && !m_dragView.isEmpty()) {
        const ObjectRef ref = r.findObject(m_dragView);
        if (const BandArea* a = ref.band ? areaOf(ref.band->Name) : nullptr) {
            const QRectF g = dragged();
            p.setPen(QPen(QColor(0xD0, 0x40, 0x10), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(a->area.topLeft() + g.topLeft() * m_zoom, g.size() * m_zoom));
        }
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* e) {
    setFocus();
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    const BandArea* a = areaAt(pos);
    if (m_armed) {
        if (!a) return;
        const QPointF u = (pos - a->area.topLeft()) / m_zoom;
        const ViewKind kind = *m_armed;
        const QString band = a->band; // the areas are laid out again by the change
        m_armed.reset();
        unsetCursor();
        m_doc->addView(band, kind, std::max(0.0, snapMm(u.x())), std::max(0.0, snapMm(u.y())));
        return;
    }
    if (const BandArea* edge = handleAt(pos) ? nullptr : bandEdgeAt(pos)) {
        const Band* b = m_doc->report().findBand(edge->band);
        m_bandDrag = edge->band;
        m_bandOrigin = b->Height;
        m_dragStart = m_dragNow = pos;
        m_doc->select(m_bandDrag);
        return;
    }
    if (const int edges = handleAt(pos)) {
        m_dragEdges = edges;
        m_dragView = m_doc->selected();
    } else if (!a) {
        m_doc->select({});
        return;
    } else {
        const QString v = a->area.contains(pos) ? viewAt(*a, pos) : QString();
        if (v.isEmpty()) {
            m_doc->select(a->band);
            return;
        }
        m_doc->select(v);
        m_dragEdges = EdgeAll;
        m_dragView = v;
    }
    const View* view = m_doc->report().findView(m_dragView);
    m_dragOrigin = QRectF(view->Left, view->Top, view->Width, view->Height);
    m_dragStart = m_dragNow = pos;
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragEdges || !m_bandDrag.isEmpty()) {
        m_dragNow = e->position();
        update();
        return;
    }
    if (m_armed) return;
    const int h = handleAt(e->position());
    if (h == (EdgeLeft | EdgeTop) || h == (EdgeRight | EdgeBottom))
        setCursor(Qt::SizeFDiagCursor);
    else if (h == (EdgeRight | EdgeTop) || h == (EdgeLeft | EdgeBottom))
        setCursor(Qt::SizeBDiagCursor);
    else if (h == EdgeLeft || h == EdgeRight)
        setCursor(Qt::SizeHorCursor);
    else if (h == EdgeTop || h == EdgeBottom || bandEdgeAt(e->position()))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_bandDrag.isEmpty()) {
        m_dragNow = e->position();
        const double h = draggedHeight();
        const QString name = m_bandDrag;
        m_bandDrag.clear();
        if (h != m_bandOrigin)
            m_doc->edit(QStringLiteral("Hauteur de %1").arg(name), [&](Report& r) {
                Band* band = r.findBand(name);
                if (!band) return false;
                band->Height = h;
                return true;
            });
        update();
        return;
    }
    if (!m_dragEdges) return;
    m_dragNow = e->position();
    const QRectF g = dragged();
    const QString name = m_dragView;
    m_dragEdges = 0;
    m_dragView.clear();
    if (g != m_dragOrigin) m_doc->setGeometry(name, g);
    update();
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    const View* v = m_doc->selectedView();
    if (v && viewRect(v->Name).adjusted(-2, -2, 2, 2).contains(e->position())) editInPlace(v->Name);
}

void DesignerCanvas::keyPressEvent(QKeyEvent* e) {
    const View* v = m_doc->selectedView();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const double mm = kUnitsPerMm;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -mm;
        break;
    case Qt::Key_Right:
        dx = mm;
        break;
    case Qt::Key_Up:
        dy = -mm;
        break;
    case Qt::Key_Down:
        dy = mm;
        break;
    case Qt::Key_Delete:
        m_doc->deleteSelected();
        return;
    case Qt::Key_Escape:
        if (m_armed) {
            m_armed.reset();
            unsetCursor();
        } else {
            m_doc->select({});
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (v) editInPlace(v->Name);
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (v) {
        const QString name = v->Name;
        if (shift)
            m_doc->resizeView(name, dx, dy);
        else
            m_doc->moveView(name, dx, dy);
    } else if (const Band* b = m_doc->currentBand(); b && shift && dy != 0) {
        const QString name = b->Name;
        m_doc->edit(QStringLiteral("Hauteur de %1").arg(name), [&](Report& r) {
            Band* band = r.findBand(name);
            if (!band) return false;
            band->Height = std::max(0.0, band->Height + dy);
            return true;
        });
    }
}

QPlainTextEdit* DesignerCanvas::inPlaceEditor() const {
    return m_inPlace.data();
}

void DesignerCanvas::editInPlace(const QString& viewName) {
    const View* v = m_doc->report().findView(viewName);
    // Lines and shapes have no text; a picture's text is its field, kept in the panel.
    if (!v || v->kind == ViewKind::Line || v->kind == ViewKind::Shape || v->kind == ViewKind::Picture) return;
    if (m_inPlace) finishInPlace(true);
    m_inPlaceView = viewName;
    m_inPlace = new QPlainTextEdit(this);
    m_inPlace->setObjectName("inPlaceEditor");
    m_inPlace->setPlainText(v->Text);
    m_inPlace->setGeometry(viewRect(viewName).toAlignedRect().adjusted(-2, -2, 2, 2));
    m_inPlace->setMinimumSize(160, 28);
    m_inPlace->setTabChangesFocus(true);
    m_inPlace->installEventFilter(this);
    m_inPlace->show();
    m_inPlace->setFocus(Qt::OtherFocusReason);
    m_inPlace->selectAll();
}

void DesignerCanvas::finishInPlace(bool keep) {
    if (!m_inPlace) return;
    QPlainTextEdit* ed = m_inPlace;
    const QString name = m_inPlaceView;
    const QString text = ed->toPlainText();
    if (keep) {
        QString err;
        parseText(text, &err);
        if (!err.isEmpty()) {
            // The editor stays open for the user to mend the text.
            emit message(QStringLiteral("Expression invalide : %1").arg(err), true);
            return;
        }
    }
    m_inPlace = nullptr;
    m_inPlaceView.clear();
    ed->removeEventFilter(this);
    ed->hide();
    ed->deleteLater();
    if (keep)
        m_doc->edit(QStringLiteral("Texte de %1").arg(name), [&](Report& r) {
            View* v = r.findView(name);
            if (!v) return false;
            v->Text = text;
            return true;
        });
    setFocus();
}

bool DesignerCanvas::eventFilter(QObject* o, QEvent* e) {
    if (o == m_inPlace) {
        if (e->type() == QEvent::FocusOut && m_inPlace->isVisible()) {
            finishInPlace(true);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & Qt::ControlModifier)) {
                finishInPlace(true);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                finishInPlace(false);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::report
