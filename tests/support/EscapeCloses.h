#pragma once
// The window of a registered form class, shown and active, gets Escape where its focus
// stands; true once it is gone from the screen.
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include <QApplication>
#include <QtTest>
#include <functional>
#include <memory>

namespace korvel::test {

inline bool escapeCloses(const QString& classe, const std::function<void(QWidget*)>& prepare = {}) {
    std::unique_ptr<QWidget> f(ui::createForm(classe));
    if (!f) return false;
    if (prepare) prepare(f.get());
    ui::FinishForm(f.get());
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get())) return false;
    QWidget* cible = QApplication::focusWidget();
    if (!cible || cible->window() != f.get()) cible = f.get();
    QTest::keyClick(cible, Qt::Key_Escape);
    return QTest::qWaitFor([&f] { return !f->isVisible(); }, 5000);
}

} // namespace korvel::test
