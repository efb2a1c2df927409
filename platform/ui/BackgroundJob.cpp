#include "platform/ui/BackgroundJob.h"
#include "platform/core/Abort.h"
#include "platform/ui/Application.h"
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace korvel::ui {

namespace {

QSet<BackgroundJob*>& jobsEnCours() {
    static QSet<BackgroundJob*> jobs;
    return jobs;
}

void quitterAttendJobs() {
    static bool branche = false;
    if (branche || !QCoreApplication::instance()) return;
    branche = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { BackgroundJob::cancelAndWaitAll(); });
}

} // namespace

struct BackgroundJob::State {
    QThread* thread = nullptr;
    QMutex mutex;
    int done = 0, total = 0;
    QString text;
    std::atomic<bool> reportPending{false};
    db::CancelHandle serverCancel; // the statement of the job's connection, under `mutex`
};

db::Connection& JobContext::connection() {
    if (!m_conn) throw std::logic_error("background job without a connection");
    return *m_conn;
}

void JobContext::checkCancelled() const {
    if (cancelled()) Abort();
}

void JobContext::progress(int done, int total, const QString& text) {
    if (m_report) m_report(done, total, text);
}

bool JobContext::pause(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cancelled() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
    return !cancelled();
}

BackgroundJob::BackgroundJob(std::optional<db::ConnectionParams> params, Work work, QObject* parent)
    : QObject(parent), m_params(std::move(params)), m_work(std::move(work)),
      m_cancel(std::make_shared<std::atomic<bool>>(false)), m_state(std::make_shared<State>()) {}

BackgroundJob::~BackgroundJob() {
    cancel();
    wait();
    jobsEnCours().remove(this);
    delete m_state->thread;
}

void BackgroundJob::start() {
    if (m_state->thread) return;
    quitterAttendJobs();
    jobsEnCours().insert(this);
    auto state = m_state;
    auto cancelFlag = m_cancel;
    auto report = [this, state](int done, int total, const QString& text) {
        {
            QMutexLocker lock(&state->mutex);
            state->done = done, state->total = total, state->text = text;
        }
        if (state->reportPending.exchange(true)) return;
        QMetaObject::invokeMethod(
            this,
            [this, state] {
                state->reportPending = false;
                int d, t;
                QString x;
                {
                    QMutexLocker lock(&state->mutex);
                    d = state->done, t = state->total, x = state->text;
                }
                emit progress(d, t, x);
            },
            Qt::QueuedConnection);
    };
    m_state->thread = QThread::create([this, state, params = m_params, work = m_work, cancelFlag, report] {
        bool ok = false;
        QString error;
        try {
            JobContext ctx;
            ctx.m_cancel = cancelFlag;
            ctx.m_report = report;
            std::unique_ptr<db::Connection> conn;
            if (params) {
                conn = std::make_unique<db::Connection>();
                conn->open(*params);
                ctx.m_conn = conn.get();
                QMutexLocker lock(&state->mutex);
                state->serverCancel = conn->cancelHandle();
            }
            ctx.checkCancelled();
            work(ctx);
            ok = !ctx.cancelled();
        } catch (...) {
            error = Application::escapedErrorText(std::current_exception());
        }
        {
            QMutexLocker lock(&state->mutex);
            state->serverCancel = {};
        }
        // A statement cut by the cancel is not an error to show.
        if (cancelFlag->load()) ok = false, error.clear();
        QMetaObject::invokeMethod(
            this, [this, ok, error] { finir(ok, error); }, Qt::QueuedConnection);
    });
    m_state->thread->start();
}

// The thread still has its own end to go through (its storage freed) after the work
// returned: `finished` waits for it by looking again shortly, never by blocking the UI
// thread on it, so that a job deleted on `finished` does not block either.
void BackgroundJob::finir(bool ok, const QString& error) {
    if (!m_state->thread->wait(QDeadlineTimer(0))) {
        QTimer::singleShot(1, this, [this, ok, error] { finir(ok, error); });
        return;
    }
    jobsEnCours().remove(this);
    emit finished(ok, error);
}

void BackgroundJob::cancel() {
    if (m_cancel->exchange(true)) return;
    QMutexLocker lock(&m_state->mutex);
    if (m_state->serverCancel.isValid()) m_state->serverCancel.cancel();
}

bool BackgroundJob::isRunning() const {
    return m_state->thread && m_state->thread->isRunning();
}

bool BackgroundJob::wait(int ms) {
    if (!m_state->thread) return true;
    return ms < 0 ? m_state->thread->wait() : m_state->thread->wait(QDeadlineTimer(ms));
}

void BackgroundJob::cancelAndWaitAll(int ms) {
    const QSet<BackgroundJob*> jobs = jobsEnCours();
    for (BackgroundJob* j : jobs)
        j->cancel();
    for (BackgroundJob* j : jobs)
        j->wait(ms);
}

int BackgroundJob::runningCount() {
    int n = 0;
    for (BackgroundJob* j : jobsEnCours())
        n += j->isRunning() ? 1 : 0;
    return n;
}

} // namespace korvel::ui
