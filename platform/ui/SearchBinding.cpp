#include "platform/ui/SearchBinding.h"
#include <QLineEdit>
#include <QTimer>

namespace korvel::ui {

SearchBinding::SearchBinding(QLineEdit* box, int delayMs, std::function<void()> search, QObject* parent)
    : QObject(parent), m_box(box), m_timer(new QTimer(this)), m_search(std::move(search)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    connect(m_timer, &QTimer::timeout, this, &SearchBinding::runNow);
    if (m_box) connect(m_box, &QLineEdit::textChanged, this, &SearchBinding::schedule);
}

void SearchBinding::schedule() {
    if (typingSearches && !typingSearches()) return;
    if (typingStarted) typingStarted();
    m_timer->start();
}

void SearchBinding::runNow() {
    m_timer->stop();
    if (m_search) m_search();
}

void SearchBinding::cancel() {
    m_timer->stop();
}

bool SearchBinding::waiting() const {
    return m_timer->isActive();
}

} // namespace korvel::ui
