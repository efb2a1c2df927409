#include "platform/ui/Application.h"
#include "platform/core/Abort.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include <QThread>

namespace korvel::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

QString Application::escapedErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return {};
    } catch (const db::DbError& e) {
        return e.message().isEmpty() ? QString::fromUtf8(e.what()) : e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString text = escapedErrorText(std::current_exception());
        if (!text.isEmpty()) showEscaped(text);
    }
    return false;
}

void Application::showEscaped(const QString& text) {
    // Widgets live on the main thread: an error escaping a worker's event loop is shown there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text] { showEscaped(text); }, Qt::QueuedConnection);
        return;
    }
    ShowError(text);
}

} // namespace korvel::ui
