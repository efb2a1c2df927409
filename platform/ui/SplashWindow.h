#pragma once
// The window of the loading splash and the record it shares with callers on
// other threads. Only Splash.cpp creates them.
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QTimer;

namespace korvel::ui {

struct SplashRecord {
    mutable QMutex lock; // guards text: a paint never sees a half-written text
    QString text;
    int ticks = 0;
    bool alwaysVisible = false;

    void setText(const QString& t);
    QString textCopy() const;
    QString drawnText() const;
};

enum class Foreground;
Foreground splashForeground(); // the probe in use

// The moving segment of the bar at tick t, as [left, right) in window pixels;
// left >= right means no segment.
QPair<int, int> splashSegment(int tick);

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(std::shared_ptr<SplashRecord> rec);
    ~SplashWindow() override;
    SplashRecord& record() { return *m_rec; }
    void tick();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::shared_ptr<SplashRecord> m_rec;
    QTimer* m_timer;
};

} // namespace korvel::ui
