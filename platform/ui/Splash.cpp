#include "platform/ui/Splash.h"
#include "platform/ui/SplashWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <exception>

namespace korvel::ui {

namespace {

// The open window's record. Written on the main thread only; read under the lock
// by SetSplashText from a worker.
QMutex g_lock;
std::shared_ptr<SplashRecord> g_rec;
QPointer<SplashWindow> g_window; // main thread only
std::function<Foreground()> g_probe;

bool onMainThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void DestroySplash() {
    std::shared_ptr<SplashRecord> rec;
    {
        QMutexLocker g(&g_lock);
        rec.swap(g_rec);
    }
    if (g_window) delete g_window.data();
    g_window = nullptr;
}

void CreateSplash(const QString& text, bool alwaysVisible) {
    auto rec = std::make_shared<SplashRecord>();
    rec->setText(text);
    rec->alwaysVisible = alwaysVisible;
    static const bool hooked = [] {
        // An open window goes when the program ends.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { DestroySplash(); });
        return true;
    }();
    Q_UNUSED(hooked);
    auto* w = new SplashWindow(rec);
    w->show();
    w->repaint();
    g_window = w;
    QMutexLocker g(&g_lock);
    g_rec = rec;
}

} // namespace

Foreground splashForeground() {
    if (g_probe) return g_probe();
    return QGuiApplication::applicationState() == Qt::ApplicationActive ? Foreground::Ours
                                                                        : Foreground::Other;
}

void setSplashForegroundProbe(std::function<Foreground()> probe) {
    g_probe = std::move(probe);
}

void ShowSplash(const QString& text) {
    if (!onMainThread()) return;
    DestroySplash();
    CreateSplash(text, false);
}

void HideSplash() {
    if (!onMainThread()) return;
    DestroySplash();
}

void SetSplashText(const QString& text) {
    std::shared_ptr<SplashRecord> rec;
    {
        QMutexLocker g(&g_lock);
        rec = g_rec;
    }
    if (!rec) return;
    rec->setText(text);
    if (onMainThread()) {
        if (g_window) g_window->repaint();
    } else {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [rec] {
                QMutexLocker g(&g_lock);
                if (g_rec == rec && g_window) g_window->update();
            },
            Qt::QueuedConnection);
    }
}

void RunWithSplash(const std::function<void()>& work, const QString& text,
                   const std::function<void()>& finish, bool alwaysVisible) {
    if (!work) return;
    if (!onMainThread()) {
        // No window off the main thread: the work simply runs here.
        std::exception_ptr err;
        try {
            work();
        } catch (...) {
            err = std::current_exception();
        }
        if (finish) finish();
        if (err) std::rethrow_exception(err);
        return;
    }
    DestroySplash();
    CreateSplash(text, alwaysVisible);

    std::exception_ptr err;
    QThread* worker = QThread::create([&work, &err] {
        try {
            work();
        } catch (...) {
            err = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // Paint and run queued calls from the worker; clicks and keys wait for the end.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;

    try {
        if (finish) finish();
    } catch (...) {
        DestroySplash();
        throw;
    }
    DestroySplash();
    if (err) std::rethrow_exception(err);
}

bool SplashShown() {
    QMutexLocker g(&g_lock);
    return bool(g_rec);
}

bool SplashVisible() {
    return g_window && g_window->isVisible();
}

QString SplashText() {
    QMutexLocker g(&g_lock);
    return g_rec ? g_rec->textCopy() : QString();
}

QString SplashDrawnText() {
    QMutexLocker g(&g_lock);
    return g_rec ? g_rec->drawnText() : QString();
}

void SplashTick() {
    if (g_window) g_window->tick();
}

} // namespace korvel::ui
