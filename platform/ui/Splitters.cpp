#include "platform/ui/Splitters.h"
#include <QEvent>

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

namespace korvel::ui {

namespace {

bool holdsGrid(const QWidget* w) {
    if (qobject_cast<const QAbstractItemView*>(w) || w->inherits("korvel::ui::Grid")) return true;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && !c->isHidden() && holdsGrid(c)) return true;
    }
    return false;
}

// Runs of neighbouring grid holders in a box layout, each of two or more widgets.
QList<QList<QWidget*>> gridRuns(QBoxLayout* box) {
    QList<QList<QWidget*>> runs;
    QList<QWidget*> run;
    for (int i = 0; i < box->count(); ++i) {
        QWidget* w = box->itemAt(i)->widget();
        if (w && w->isHidden()) continue; // hidden widgets sit out of the layout
        if (w && !qobject_cast<QSplitter*>(w) && holdsGrid(w)) {
            run << w;
            continue;
        }
        if (run.size() >= 2) runs << run;
        run.clear();
    }
    if (run.size() >= 2) runs << run;
    return runs;
}

int walk(QWidget* container, bool insert) {
    int added = 0;
    if (auto* box = qobject_cast<QBoxLayout*>(container->layout())) {
        for (const QList<QWidget*>& run : gridRuns(box)) {
            added += run.size() - 1;
            if (!insert) continue;
            const int at = box->indexOf(run.first());
            const int stretch = box->stretch(at);
            auto* sp = new QSplitter(box->direction() == QBoxLayout::LeftToRight ||
                                             box->direction() == QBoxLayout::RightToLeft
                                         ? Qt::Horizontal
                                         : Qt::Vertical);
            sp->setObjectName(run.first()->objectName() + QStringLiteral("_Separateur"));
            sp->setChildrenCollapsible(false);
            sp->setStyleSheet(QStringLiteral("QSplitter::handle { background: #C8DCF0; }"));
            SplitterSize(sp);
            for (QWidget* w : run) {
                box->removeWidget(w);
                if (sp->orientation() == Qt::Horizontal)
                    w->setMinimumWidth(std::max(w->minimumWidth(), 60));
                else
                    w->setMinimumHeight(std::max(w->minimumHeight(), 60));
                sp->addWidget(w);
                // Moved into the splitter, a widget of a window already shown stays hidden
                // until told otherwise; none of the run was hidden.
                w->show();
            }
            box->insertWidget(at, sp, stretch);
            if (container->isVisible()) sp->show();
        }
    }
    for (QObject* o : container->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow()) continue;
        if (auto* sp = qobject_cast<QSplitter*>(c)) {
            SplitterSize(sp);
            continue;
        }
        if (qobject_cast<QAbstractItemView*>(c) || c->inherits("korvel::ui::Grid")) continue;
        added += walk(c, insert);
    }
    return added;
}

} // namespace

int splitterThickness(double dotsPerInch) {
    return (int(dotsPerInch) * 4 + 48) / 96;
}

void SplitterSize(QSplitter* splitter) {
    const QScreen* s = splitter->screen();
    splitter->setHandleWidth(splitterThickness(s ? s->logicalDotsPerInch() : 96.0));
}

void SplitterApplyOnce(QWidget* form) {
    if (!form || form->findChild<QObject*>(SplittersDoneName, Qt::FindDirectChildrenOnly)) return;
    auto* marker = new QObject(form);
    marker->setObjectName(SplittersDoneName);
    // A widget moved into a splitter loses the focus: the window keeps the one it had.
    QWidget* focus = form->window()->focusWidget();
    walk(form, true);
    if (focus && form->window()->focusWidget() != focus) focus->setFocus();
}

int SplitterCount(QWidget* form) {
    return form ? walk(form, false) : 0;
}

namespace {

class TSplittersAuShow : public QObject {
public:
    explicit TSplittersAuShow(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o == parent()) {
            auto* w = static_cast<QWidget*>(o);
            w->removeEventFilter(this);
            // Queued: the window's own show handler may still show or hide panels.
            QMetaObject::invokeMethod(
                w,
                [w] {
                    try {
                        SplitterApplyOnce(w);
                    } catch (...) {
                    }
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void SplitterApplyOnShow(QWidget* window) {
    if (window && !window->findChild<QObject*>(SplittersDoneName, Qt::FindDirectChildrenOnly))
        new TSplittersAuShow(window);
}

void InstallSplitterListener() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (!now) return;
        try {
            SplitterApplyOnce(now->window());
        } catch (...) {
        }
    });
}

} // namespace korvel::ui
