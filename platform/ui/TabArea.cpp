#include "platform/ui/TabArea.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Splitters.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::ui {

namespace {
const char* const ScreenOf = "korvelScreen";
const char* const CaptionOf = "korvelCaption";
} // namespace

TabArea::TabArea(QWidget* parent) : QTabWidget(parent) {
    setTabsClosable(true);
    setMovable(true);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    tabBar()->installEventFilter(this);
    m_go = new QToolButton(this);
    m_go->setObjectName(QStringLiteral("PAGE_PR_Go"));
    m_go->setPopupMode(QToolButton::InstantPopup);
    m_go->setArrowType(Qt::DownArrow);
    m_go->setAutoRaise(true);
    m_go->setMenu(new QMenu(m_go));
    connect(m_go->menu(), &QMenu::aboutToShow, this, &TabArea::refreshGoMenu);
    setCornerWidget(m_go, Qt::TopRightCorner);
    connect(this, &QTabWidget::tabCloseRequested, this, &TabArea::requestClose);
    connect(this, &QTabWidget::currentChanged, this, &TabArea::updateCloseButtons);
}

int TabArea::indexOfCaption(const QString& caption) const {
    for (int i = 0; i < count(); ++i)
        if (captionAt(i) == caption) return i;
    return -1;
}

QString TabArea::captionAt(int index) const {
    const QWidget* page = widget(index);
    const QVariant key = page ? page->property(CaptionOf) : QVariant();
    return key.isValid() ? key.toString() : tabText(index);
}

QWidget* TabArea::formAt(int index) const {
    QWidget* page = widget(index);
    return page ? page->property(ScreenOf).value<QWidget*>() : nullptr;
}

int TabArea::indexOfForm(const QWidget* form) const {
    for (int i = 0; i < count(); ++i)
        if (formAt(i) == form) return i;
    return -1;
}

QStringList TabArea::captions() const {
    QStringList l;
    for (int i = 0; i < count(); ++i)
        l << captionAt(i);
    return l;
}

QWidget* TabArea::Afficher(const QString& descForm, const Creator& create) {
    if (m_busy) return nullptr;
    setVisible(true);
    if (const int i = indexOfCaption(descForm); i >= 0) {
        setCurrentIndex(i);
        emit homeRefreshRequested();
        return formAt(i);
    }
    m_busy = true;
    QWidget* top = window();
    const bool frozen = top->isVisible();
    if (frozen) top->setUpdatesEnabled(false);
    auto done = [&] {
        if (frozen) {
            top->setUpdatesEnabled(true);
            top->repaint();
        }
        m_busy = false;
    };

    int at = 0;
    while (at < count() && captionAt(at) < descForm)
        ++at;
    auto* page = new QWidget;
    page->setProperty(CaptionOf, descForm);
    page->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    insertTab(at, page, descForm);
    setCurrentIndex(at);
    QWidget* form = nullptr;
    try {
        form = create(page);
        if (!form) throw std::runtime_error("no screen");
        form->setParent(page, Qt::Widget);
        lay->addWidget(form);
        page->setProperty(ScreenOf, QVariant::fromValue(form));
        page->installEventFilter(this);
        setCurrentIndex(indexOf(page));
        FinishForm(form);
        form->show();
        SplitterApplyOnce(form);
    } catch (...) {
        if (form && form->parentWidget() != page) delete form;
        removeTab(indexOf(page));
        delete page;
        done();
        emit homeRefreshRequested();
        throw;
    }
    emit homeRefreshRequested();
    done();
    updateCloseButtons();
    return form;
}

bool TabArea::requestClose(int index) {
    if (index < 0 || index >= count()) return true;
    // The screen is asked first (its FormCloseQuery slot, when it has one).
    if (QWidget* f = formAt(index); f && f->metaObject()->indexOfMethod("FormCloseQuery()") >= 0) {
        bool ok = true;
        QMetaObject::invokeMethod(f, "FormCloseQuery", Qt::DirectConnection, Q_RETURN_ARG(bool, ok));
        if (!ok) return false;
    }
    if (m_canClose && !m_canClose(index)) return false;
    closeTabDirect(index);
    return true;
}

void TabArea::closeTabDirect(int index) {
    QWidget* page = widget(index);
    if (!page) return;
    removeTab(index);
    page->hide();
    page->deleteLater();
    // Once the tab is gone the home panel may show again.
    QTimer::singleShot(0, this, &TabArea::homeRefreshRequested);
}

bool TabArea::eventFilter(QObject* o, QEvent* e) {
    if (o == tabBar() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::MiddleButton) {
            const int i = tabBar()->tabAt(me->position().toPoint());
            if (i >= 0) requestClose(i);
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && o != tabBar()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier) {
            const int i = indexOf(static_cast<QWidget*>(o));
            if (i >= 0) {
                requestClose(i);
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(o, e);
}

void TabArea::updateCloseButtons() {
    const QTabBar::ButtonPosition side =
        QTabBar::ButtonPosition(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabBar()));
    for (int i = 0; i < count(); ++i)
        if (QWidget* b = tabBar()->tabButton(i, side)) b->setVisible(i == currentIndex());
}

void TabArea::refreshGoMenu() {
    QMenu* m = m_go->menu();
    m->clear();
    for (int i = 0; i < count(); ++i) {
        QAction* a = m->addAction(tabText(i));
        a->setCheckable(true);
        a->setChecked(i == currentIndex());
        connect(a, &QAction::triggered, this, [this, i] { setCurrentIndex(i); });
    }
}

} // namespace korvel::ui
