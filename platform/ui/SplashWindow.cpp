#include "platform/ui/SplashWindow.h"
#include "platform/ui/Splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace korvel::ui {

void SplashRecord::setText(const QString& t) {
    QMutexLocker g(&lock);
    text = t.left(SplashTextMax);
}

QString SplashRecord::textCopy() const {
    QMutexLocker g(&lock);
    return text;
}

QString SplashRecord::drawnText() const {
    const QString t = textCopy();
    return t.trimmed().isEmpty() ? QStringLiteral("Chargement ...") : t;
}

QPair<int, int> splashSegment(int tick) {
    const int p = int((qint64(tick) * 7) % 342);
    const int left = std::max(p - 56, 14);
    const int right = std::min(p + 14, 286);
    return {left, right};
}

SplashWindow::SplashWindow(std::shared_ptr<SplashRecord> rec)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_rec(std::move(rec)), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("LoadingSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::BusyCursor);
    setFixedSize(300, 120);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.left() + (g.width() - 300) / 2, g.top() + (g.height() - 120) / 2);
    }
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::tick);
    m_timer->start();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::tick() {
    ++m_rec->ticks;
    const Foreground fg = splashForeground();
    const bool wanted = m_rec->alwaysVisible || fg != Foreground::Other;
    if (wanted != isVisible()) setVisible(wanted);
    update();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, 300, 120), QColor(0xFC, 0xFC, 0xFC));
    p.setPen(QColor(0xAA, 0xAA, 0xAA));
    p.drawRect(0, 0, 299, 119);

    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(QColor(0x28, 0x28, 0x28));
    p.drawText(QRect(12, 26, 276, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               m_rec->drawnText());

    p.fillRect(QRect(14, 82, 272, 12), QColor(0xE4, 0xE4, 0xE4));
    const auto [left, right] = splashSegment(m_rec->ticks);
    if (left < right) p.fillRect(QRect(left, 82, right - left, 12), QColor(0x34, 0x84, 0xD6));
}

} // namespace korvel::ui
