#pragma once
// Answers the program's message boxes while a test drives a screen, and keeps what
// each one showed. Its timer dies with it, so that no late round outlives the test.
#include "platform/ui/MessageBox.h"
#include <QList>
#include <QStringList>
#include <QTimer>

namespace korvel::test {

class BoxWatcher : public QObject {
public:
    // `okOtherwise`: a box without the answer's button (an information after questions) is
    // closed with OK.
    explicit BoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok, bool okOtherwise = false)
        : BoxWatcher(QList<QMessageBox::StandardButton>{answer}, okOtherwise) {}
    // Each box in turn takes the next of `answers`, the last one again after.
    explicit BoxWatcher(QList<QMessageBox::StandardButton> answers, bool okOtherwise = false)
        : m_answers(std::move(answers)), m_okOtherwise(okOtherwise) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                ++count;
                caption = box->windowTitle();
                text = ui::messageText(box);
                texts << text;
                if (!ui::answerMessageBox(box, m_answers.value(count - 1, m_answers.last())) && m_okOtherwise)
                    ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    int count = 0;
    QString caption, text; // the last box's
    QStringList texts;     // every box's, in the order shown

private:
    QList<QMessageBox::StandardButton> m_answers;
    bool m_okOtherwise;
    QTimer m_timer;
};

} // namespace korvel::test
