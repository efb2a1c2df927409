#include "platform/ui/ScannerInput.h"
#include <QApplication>

namespace korvel::ui {

ScannerInput::ScannerInput(QWidget* scope, std::function<void(const QString&)> onCode)
    : QObject(scope), m_scope(scope), m_onCode(std::move(onCode)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kMaxGapMs);
    connect(&m_timer, &QTimer::timeout, this, &ScannerInput::release);
    qApp->installEventFilter(this);
}

ScannerInput::~ScannerInput() {
    if (qApp) qApp->removeEventFilter(this);
}

bool ScannerInput::inScope(QObject* o) const {
    if (!m_scope || !o->isWidgetType() || !m_scope->isVisible()) return false;
    auto* w = static_cast<QWidget*>(o);
    // The screen's own window only: a dialog it opened keeps its keys.
    return w == m_scope || m_scope->isAncestorOf(w);
}

bool ScannerInput::isDigit(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = k->text();
    return t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9');
}

void ScannerInput::hold(QObject* o, const QKeyEvent* k) {
    m_held.push_back({o, k->type(), k->key(), k->modifiers(), k->text(), k->nativeScanCode(),
                      k->nativeVirtualKey(), k->nativeModifiers()});
}

// The keys' own times when the window system gives both: a program held off its cores
// in the middle of a scan receives the keys late, but they were typed as one burst.
qint64 ScannerInput::Moment::since(const QKeyEvent* k) const {
    const quint64 now = k->timestamp();
    if (stamp != 0 && now >= stamp) return qint64(now - stamp);
    return received.elapsed();
}

void ScannerInput::release() {
    m_timer.stop();
    std::vector<HeldKey> held;
    held.swap(m_held);
    m_digits.clear();
    m_replaying = true;
    for (const HeldKey& h : held) {
        if (!h.receiver) continue;
        QKeyEvent e(h.type, h.key, h.modifiers, h.scanCode, h.virtualKey, h.nativeModifiers, h.text);
        QApplication::sendEvent(h.receiver, &e);
    }
    m_replaying = false;
}

bool ScannerInput::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type t = e->type();
    if (m_replaying || (t != QEvent::KeyPress && t != QEvent::KeyRelease)) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (t == QEvent::KeyRelease) {
        if (m_swallowEnterRelease && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            m_swallowEnterRelease = false;
            return true;
        }
        // The release of a held digit waits with it.
        if (!m_held.empty() && isDigit(k) && inScope(o)) {
            hold(o, k);
            return true;
        }
        return false;
    }
    // A scanner on a French keyboard holds Shift for its digits: the modifier keys alone
    // neither end nor spoil a burst.
    switch (k->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    default:
        break;
    }
    if (!inScope(o)) {
        if (!m_held.empty()) release();
        return false;
    }
    const bool quick = !m_held.empty() && m_last.valid() && m_last.since(k) <= kMaxGapMs;
    // A burst that holds other characters is a text, not a code.
    if (!m_lastKey.valid() || m_lastKey.since(k) > kMaxGapMs) m_text = false;
    m_lastKey.set(k);
    if (isDigit(k) && !k->isAutoRepeat() && !m_text) {
        if (!m_held.empty() && !quick) release();
        hold(o, k);
        m_digits += k->text();
        m_last.set(k);
        m_timer.start();
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && quick && m_digits.size() >= kMinDigits) {
        // A scan: its digits are dropped, and its Enter is the code's, not the control's.
        const QString code = m_digits;
        m_held.clear();
        m_digits.clear();
        m_timer.stop();
        m_swallowEnterRelease = true;
        if (m_onCode) m_onCode(code);
        return true;
    }
    if (!k->text().isEmpty() && k->text().at(0).isPrint()) m_text = true;
    if (!m_held.empty()) release();
    return false;
}

} // namespace korvel::ui
