#pragma once
// The printing tests' answer to a modal window: while it lives, it runs `act` on the
// first modal window it accepts.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace korvel::test {

class SurModal {
public:
    explicit SurModal(std::function<bool(QWidget*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && m_act(w)) m_timer.stop();
        });
        m_timer.start();
    }

private:
    std::function<bool(QWidget*)> m_act;
    QTimer m_timer;
};

} // namespace korvel::test
