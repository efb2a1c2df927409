#pragma once
// One search box bound to the list it searches: what the user types is searched once
// the typing pauses, and a search that finds nothing may run once more another way for
// the same text (the articles without stock whose equivalent has some). The list itself
// lets the latest request win: a `Dataset` opened with `OpenAsync`, a `GridServerModel`
// or the editor's article search cancel a superseded request on the server and drop
// its rows.
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QTimer;

namespace korvel::ui {

class SearchBinding : public QObject {
    Q_OBJECT
public:
    // `search` runs the search for the box's text; `delayMs` is the pause it waits for.
    SearchBinding(QLineEdit* box, int delayMs, std::function<void()> search, QObject* parent);

    // While false, typing waits for nothing (a barcode being scanned ends with Enter).
    std::function<bool()> typingSearches;
    // Runs before the wait starts again (the screen gives up its running search).
    std::function<void()> typingStarted;

    // The typing paused: the search runs once it has for the delay.
    void schedule();
    // The search at once, the wait stopped.
    void runNow();
    // No search waits any more.
    void cancel();
    bool waiting() const;
    QTimer* timer() const { return m_timer; }

    // The second pass: a search that found nothing runs once more another way for the
    // same text. `searchStarted()` when a new search (not a second pass) begins;
    // `secondPassDue` is true once, for the answer `seq` of that search when it found no
    // row and the screen wants a second pass; `secondPassStarted` gives the pass's own
    // number, whose answer never asks for another.
    void searchStarted() { m_secondPass = -1; }
    bool secondPassDue(qint64 seq, int rows, bool wanted) const {
        return wanted && rows == 0 && m_secondPass == -1 && seq != 0;
    }
    void secondPassStarted(qint64 seq) { m_secondPass = seq; }
    bool isSecondPass(qint64 seq) const { return m_secondPass > 0 && seq == m_secondPass; }

private:
    QLineEdit* m_box;
    QTimer* m_timer;
    std::function<void()> m_search;
    qint64 m_secondPass = -1; // -1: none run for the current search
};

} // namespace korvel::ui
