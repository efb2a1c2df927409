#pragma once
// A barcode scanner types like a keyboard: a burst of digits ended by Enter, faster than
// a person types. Inside a screen, such a burst is taken as a code wherever the focus is:
// the digits never reach the focused control (a quantity cell, a grid, a dialog's box),
// and the code goes to the screen. Digits typed by a person reach their control a few
// milliseconds later, in order.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace korvel::ui {

class ScannerInput : public QObject {
public:
    // `scope`: the screen whose controls the scanner may type into; `onCode` receives each code.
    ScannerInput(QWidget* scope, std::function<void(const QString&)> onCode);
    ~ScannerInput() override;

    // Longest pause between two keys of a scan, and the shortest scanned code.
    static constexpr int kMaxGapMs = 50;
    static constexpr int kMinDigits = 4;

    // Digits held back while it is not known yet whether a scanner types them.
    bool holding() const { return !m_held.empty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct HeldKey {
        QPointer<QObject> receiver;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint32 scanCode, virtualKey, nativeModifiers;
    };
    bool inScope(QObject* o) const;
    static bool isDigit(const QKeyEvent* k);
    void hold(QObject* o, const QKeyEvent* k);
    // Gives the held keys to their controls, as a person typed them.
    void release();

    QPointer<QWidget> m_scope;
    std::function<void(const QString&)> m_onCode;
    std::vector<HeldKey> m_held;
    QString m_digits;
    // When the last digit held and the last key of the screen came: as received, and by the
    // window system's own time of the key (0 for keys the program made itself).
    struct Moment {
        QElapsedTimer received;
        quint64 stamp = 0;
        bool valid() const { return received.isValid(); }
        qint64 since(const QKeyEvent* k) const;
        void set(const QKeyEvent* k) {
            received.start();
            stamp = k->timestamp();
        }
    };
    Moment m_last;       // the last digit held
    Moment m_lastKey;    // the last key of the screen
    bool m_text = false; // the keys typed in a burst so far hold other characters
    QTimer m_timer;
    bool m_replaying = false;
    bool m_swallowEnterRelease = false;
};

} // namespace korvel::ui
