#pragma once
// A libpq connection. SQL takes named parameters (":Name", case-insensitive,
// a name may repeat); values are always sent bound, never spliced.
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct pg_conn;
typedef struct pg_conn PGconn;
class QSocketNotifier;

namespace korvel::db {

struct ConnectionParams {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database;
    QString user;
    QString password; // kept in memory only
    QString sslmode = QStringLiteral("prefer");
    int connectTimeoutSec = 10;
    QString applicationName = QStringLiteral("ZOLI_KORVEL");

    // The same settings on another database (the server's "postgres", an archive...).
    ConnectionParams withDatabase(const QString& db) const {
        ConnectionParams p = *this;
        p.database = db;
        return p;
    }
};

// Ordered named parameters: {{"F_C","C"},{"Num",12}}.
using Params = QList<QPair<QString, QVariant>>;

// Cancels the statement running on a connection; safe from any thread.
class CancelHandle {
public:
    CancelHandle() = default;
    bool cancel() const; // true when the request reached the server
    bool isValid() const { return bool(m_state); }

private:
    friend class Connection;
    struct State;
    std::shared_ptr<State> m_state;
};

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void open(const ConnectionParams& params); // throws DbError
    void close();
    bool isOpen() const;
    const ConnectionParams& params() const { return m_params; }
    QString databaseName() const { return m_params.database; }
    int backendPid() const;

    // Runs one statement with named parameters. timeoutMs > 0 cancels it after that long.
    Result exec(const QString& sql, const Params& params = {}, int timeoutMs = 0,
                ResultForm form = ResultForm::Values);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {}, int timeoutMs = 0);
    // Sends text unchanged through the simple-query protocol (several statements,
    // function bodies, no parameter processing). Returns the last result.
    Result execSimple(const QString& sql, int timeoutMs = 0);

    // Transactions nest: the outer level is BEGIN/COMMIT, inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool inTransaction() const;
    // Sends `sql` (simple protocol, once however often asked) right after the
    // outermost transaction commits; run at once outside a transaction, forgotten when
    // the transaction rolls back. Its failure cannot undo the commit: it is logged.
    void afterCommit(const QString& sql);

    CancelHandle cancelHandle() const;

    // Asynchronous execution on the main thread's event loop; one at a time.
    // The result or error arrives through finished()/failed(), and with the request's
    // number (returned here) through asyncFinished()/asyncFailed(). Cancel with cancelAsync().
    quint64 execAsync(const QString& sql, const Params& params = {}, ResultForm form = ResultForm::Values);
    // A request runs, or a cancel has not yet reached the server.
    bool isBusy() const;
    quint64 asyncRequest() const { return m_asyncId; } // 0 when none is running
    // Cancels the asynchronous request `request` when it is still the one running; false
    // otherwise. The cancel is sent from another thread, and nothing else goes out on this
    // connection until it has reached the server: a cancel that comes after its request
    // ended would otherwise stop the next statement. idle() follows once it has.
    bool cancelAsync(quint64 request);

    // LISTEN on a channel (lower case); notifications come through notification().
    void listen(const QString& channel);
    void unlisten(const QString& channel);
    // Reads what is pending on the socket and emits notification() for each.
    void pollNotifications();

    // Server notices (RAISE NOTICE...) collected since the last call.
    QStringList takeNotices();

    PGconn* raw() const { return m_conn; }

    // Called on this connection's thread when a statement of exec(), scalar() or
    // execSimple() met a connection that went bad. True: the connection is opened
    // again with the same settings and, outside a transaction, the statement is sent
    // once more; inside one the error goes on, since the transaction is gone. False,
    // or an exception of the handler, ends the statement with that error.
    using RecoverHandler = std::function<bool(const DbError& error)>;
    void setRecoverHandler(RecoverHandler handler) { m_recover = std::move(handler); }

    // Whether this database orders text by code point (C, POSIX, C.UTF-8): there, the
    // texts that start with a given prefix form one range of an ordinary index.
    // Asked of the server once per connection.
    bool sortsTextByCodePoint();

    // ":Name" → "$n" with the ordered list of distinct names; "::" casts, quoted text,
    // quoted identifiers, comments and dollar-quoted bodies are left alone.
    static QString translateNamed(const QString& sql, QStringList* names);

signals:
    void notification(const QString& channel, const QString& payload);
    void finished(const korvel::db::Result& result);
    void failed(const korvel::db::DbError& error);
    void asyncFinished(quint64 request, const korvel::db::Result& result);
    void asyncFailed(quint64 request, const korvel::db::DbError& error);
    void idle(); // the cancels sent have reached the server and no request runs

private:
    void sendNamed(const QString& sql, const Params& params);
    Result collect(int timeoutMs, const QString& sql, ResultForm form = ResultForm::Values);
    [[noreturn]] void throwConnError(const QString& sql);
    void onSocketReadable();
    void ensureOpen() const;
    void finishPendingAsync();
    void waitForCancels() const;
    void dispatchNotifies();
    template <class Run> Result withRecovery(const Run& run);

    PGconn* m_conn = nullptr;
    ConnectionParams m_params;
    int m_depth = 0;
    bool m_async = false;
    QString m_asyncSql;
    quint64 m_asyncId = 0, m_lastAsyncId = 0;
    ResultForm m_asyncForm = ResultForm::Values;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QStringList m_notices;
    std::shared_ptr<CancelHandle::State> m_cancel;
    void setAsyncId(quint64 id);
    struct CancelGate;
    std::shared_ptr<CancelGate> m_gate;
    std::optional<bool> m_codePointOrder;
    RecoverHandler m_recover;
    QStringList m_afterCommit;
    void runAfterCommit();
};

} // namespace korvel::db
