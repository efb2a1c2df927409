#pragma once
// A test's answer to a modal window: while it lives, it runs `act` on the modal window
// shown until `act` returns true. `UneFoisParFenetre`: `act` sees each new modal window
// once, and a window it let be is not offered again.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace korvel::test {

class SurModal {
public:
    enum Mode { TantQueRefusee, UneFoisParFenetre };

    explicit SurModal(std::function<bool(QWidget*)> act, Mode mode = TantQueRefusee)
        : m_act(std::move(act)), m_mode(mode) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            const bool offerte = w && (m_mode == TantQueRefusee || w != m_last);
            if (offerte && m_act(w)) m_timer.stop();
            m_last = w;
        });
        m_timer.start();
    }
    SurModal(Mode mode, std::function<bool(QWidget*)> act) : SurModal(std::move(act), mode) {}

private:
    std::function<bool(QWidget*)> m_act;
    Mode m_mode;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

} // namespace korvel::test
