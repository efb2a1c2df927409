#include "platform/ui/Keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace korvel::ui {

namespace {

class EnterAsTab : public QObject {
public:
    EnterAsTab(QWidget* form, std::function<bool()> suppressed)
        : QObject(form), m_form(form), m_suppressed(std::move(suppressed)) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if ((ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) ||
            ke->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != m_form->window() || (m_suppressed && m_suppressed())) return false;
        if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return false; // new lines
        QWidget* top = w->window();
        QWidget* n = w->nextInFocusChain();
        while (n != w &&
               !(n->window() == top && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus)))
            n = n->nextInFocusChain();
        n->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget* m_form;
    std::function<bool()> m_suppressed;
};

// Installs the filter on the form's children as they come.
class ChildWatcher : public QObject {
public:
    ChildWatcher(QWidget* form, EnterAsTab* filter) : QObject(form), m_filter(filter) { watch(form); }
    void watch(QObject* o) {
        o->installEventFilter(m_filter);
        o->installEventFilter(this);
        for (QObject* c : o->children())
            if (c->isWidgetType()) watch(c);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded) {
            QObject* c = static_cast<QChildEvent*>(e)->child();
            if (c->isWidgetType()) watch(c);
        }
        return false;
    }

private:
    EnterAsTab* m_filter;
};

} // namespace

void installEnterAsTab(QWidget* form, std::function<bool()> suppressed) {
    auto* f = new EnterAsTab(form, std::move(suppressed));
    new ChildWatcher(form, f);
}

} // namespace korvel::ui
