#pragma once
// The program's application object and its one error boundary: an error that a
// handler lets escape stops that handler only. An abort is silent, a server or
// any other error is shown in the error box, and the program goes on; no
// exception ever crosses the event loop.
#include <QApplication>
#include <exception>

namespace korvel::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The text the error box shows for an escaped error; empty for an abort.
    static QString escapedErrorText(std::exception_ptr error);

private:
    void showEscaped(const QString& text);
};

} // namespace korvel::ui
