// A right-click on a widget as the user makes it, and the texts of the menu it pops.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTest>

#include <functional>

namespace korvel::test {

// Texts of the menu that `w` pops once `complete` holds for them (items may join it queued);
// the menu is closed again.
inline QStringList rightClickMenu(QWidget* w, const std::function<bool(const QStringList&)>& complete) {
    QWidget* target = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
    const QPoint at(target->width() / 2, target->height() / 2);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &ev);
    QStringList texts;
    (void)QTest::qWaitFor(
        [&] {
            texts.clear();
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m) return false;
            for (QAction* a : m->actions())
                if (!a->isSeparator()) texts << a->text();
            return complete(texts);
        },
        5000);
    if (QWidget* p = QApplication::activePopupWidget()) p->close();
    (void)QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 2000);
    return texts;
}

inline QStringList rightClickMenu(QWidget* w, const QString& lastExpected) {
    return rightClickMenu(w, [lastExpected](const QStringList& t) { return t.contains(lastExpected); });
}

} // namespace korvel::test
