#pragma once
// Long work away from the UI thread: a worker with a database connection of its own,
// progress reported to the thread that started it, a cancel that the work checks, and a
// wait at exit (every job still running is cancelled and waited for when the
// application quits, so no thread outlives the objects it uses).
#include "platform/db/Connection.h"
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace korvel::ui {

// What the work sees of its job, on the worker thread.
class JobContext {
public:
    // The job's own connection; throws when the job was started without one.
    db::Connection& connection();
    bool hasConnection() const { return m_conn != nullptr; }
    bool cancelled() const { return m_cancel->load(); }
    // Throws core::EAbort when cancelled, ending the work silently.
    void checkCancelled() const;
    const std::atomic<bool>* cancelFlag() const { return m_cancel.get(); }
    // Reported on the owner's thread (the latest value wins when they come fast).
    void progress(int done, int total, const QString& text = {});
    // Sleeps, waking at once on a cancel; false when cancelled.
    bool pause(int ms) const;

private:
    friend class BackgroundJob;
    db::Connection* m_conn = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::function<void(int, int, const QString&)> m_report;
};

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(JobContext&)>;
    // Without params the work runs with no connection.
    BackgroundJob(std::optional<db::ConnectionParams> params, Work work, QObject* parent = nullptr);
    // Cancels and waits.
    ~BackgroundJob() override;

    void start();
    void cancel();
    bool isRunning() const;
    bool isCancelled() const { return m_cancel->load(); }
    // Waits for the worker; false after `ms` (< 0: no limit) with the worker still running.
    bool wait(int ms = -1);

    // Cancels every running job and waits for each (at most `ms` each, < 0: no limit).
    static void cancelAndWaitAll(int ms = -1);
    static int runningCount();

signals:
    void progress(int done, int total, const QString& text);
    // ok: the work returned; otherwise `error` is the text of what it threw (empty on a cancel).
    // Comes once the worker thread has ended: the job may be deleted here without a wait.
    void finished(bool ok, const QString& error);

private:
    struct State;
    void finir(bool ok, const QString& error);
    std::optional<db::ConnectionParams> m_params;
    Work m_work;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<State> m_state;
};

} // namespace korvel::ui
