#pragma once
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace korvel::test {

// The longest time the UI thread went without turning its event loop, seen by a 5 ms
// timer, less the time it stood ready on the CPU queue meanwhile: a loaded machine that
// gives it no core is not the code blocking it, while a wait on a socket or a lock is.
class UiStall {
public:
    UiStall() {
        restart();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            const qint64 queued = queuedNs();
            const qint64 waited = (queued - m_queued) / 1000000;
            m_queued = queued;
            worst = std::max(worst, gap - waited);
        });
        m_timer.start(5);
    }
    // Forgets the time since the last turn (what the test itself did on this thread).
    void restart() {
        m_clock.restart();
        m_queued = queuedNs();
    }
    void pause() { m_timer.stop(); }
    void resume() {
        restart();
        m_timer.start();
    }
    qint64 worst = 0; // ms

private:
    // Time this thread has waited for a CPU, from the kernel's scheduler statistics
    // (0 where the kernel keeps none: then every gap counts whole).
    static qint64 queuedNs() {
        QFile f(QStringLiteral("/proc/thread-self/schedstat"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QList<QByteArray> parts = f.readAll().split(' ');
        return parts.size() > 1 ? parts.at(1).trimmed().toLongLong() : 0;
    }
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_queued = 0;
};

} // namespace korvel::test
