#pragma once
// Answers the program's message boxes while a test drives a screen, and keeps what
// each one showed. Its timer dies with it, so that no late round outlives the test.
#include "platform/ui/MessageBox.h"
#include <QTimer>

namespace korvel::test {

class BoxWatcher : public QObject {
public:
    // `okOtherwise`: a box without the answer's button (an information after questions) is
    // closed with OK.
    explicit BoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok, bool okOtherwise = false)
        : m_answer(answer), m_okOtherwise(okOtherwise) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                ++count;
                caption = box->windowTitle();
                text = ui::messageText(box);
                if (!ui::answerMessageBox(box, m_answer) && m_okOtherwise)
                    ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    int count = 0;
    QString caption, text;

private:
    QMessageBox::StandardButton m_answer;
    bool m_okOtherwise;
    QTimer m_timer;
};

} // namespace korvel::test
