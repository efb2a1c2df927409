#include "platform/db/Connection.h"
#include "platform/core/Money.h"
#include "platform/db/SqlLexer.h"
#include <QDateTime>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>
#include <QtConcurrent>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <libpq-fe.h>
#include <malloc.h>
#include <poll.h>
#include <utility>

namespace korvel::db {

struct CancelHandle::State {
    std::mutex mutex;
    PGcancel* cancel = nullptr;
    ~State() {
        if (cancel) PQfreeCancel(cancel);
    }
};

bool CancelHandle::cancel() const {
    if (!m_state) return false;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->cancel) return false;
    char err[256];
    return PQcancel(m_state->cancel, err, sizeof err) == 1;
}

// Cancels sent from worker threads that have not yet reached the server.
struct Connection::CancelGate {
    mutable std::mutex mutex;
    std::condition_variable settled;
    int inFlight = 0;
    quint64 running = 0; // the asynchronous request under way, as the cancels see it
};

namespace {

constexpr size_t kTrimAfterBytes = size_t(16) << 20;

void noticeReceiver(void* arg, const PGresult* res) {
    auto* notices = static_cast<QStringList*>(arg);
    const char* msg = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    notices->append(QString::fromUtf8(msg ? msg : ""));
}

QString field(const PGresult* res, int code) {
    const char* v = PQresultErrorField(res, code);
    return v ? QString::fromUtf8(v) : QString();
}

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Text form of a parameter value; binary only for bytea.
struct ParamText {
    QByteArray bytes;
    bool isNull = false;
    bool binary = false;
};

// libpq reads a text value up to its first NUL, and UTF-8 has no form for a lone
// surrogate: such a text would be stored other than it was typed, so it is refused.
void checkText(const QString& text, const QString& name) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.unicode() != 0 && !c.isSurrogate()) continue;
        // The value itself is not shown: it may be a secret.
        const QString where = QStringLiteral("paramètre :%1, position %2").arg(name).arg(i + 1);
        if (c.unicode() == 0)
            throw DbError(QStringLiteral("Un texte contient un caractère nul : il n'est pas enregistré."),
                          QStringLiteral("22P05"), where);
        throw DbError(QStringLiteral("Un texte contient un caractère Unicode invalide : il n'est pas "
                                     "enregistré."),
                      QStringLiteral("22P05"), where);
    }
}

// libpq reads a statement up to its first NUL too.
void refuseNul(const QString& sql) {
    if (sql.contains(QChar(0)))
        throw DbError(QStringLiteral("Une requête contient un caractère nul : elle n'est pas exécutée."),
                      QStringLiteral("22P05"));
}

ParamText toParam(const QVariant& v, const QString& name) {
    ParamText p;
    if (!v.isValid() || v.isNull()) {
        p.isNull = true;
        return p;
    }
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<korvel::Money>()) {
        p.bytes = v.value<korvel::Money>().toPlainString().toLatin1();
    } else if (t == QMetaType::fromType<korvel::Decimal>()) {
        p.bytes = v.value<korvel::Decimal>().text.toLatin1();
    } else {
        switch (t.id()) {
        case QMetaType::Bool:
            p.bytes = v.toBool() ? "t" : "f";
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            // The text of a negative zero loses its sign.
            const double d = v.toDouble();
            p.bytes = d == 0 && std::signbit(d) ? QByteArray("-0") : QByteArray::number(d, 'g', 17);
            break;
        }
        case QMetaType::QDate:
            p.bytes = v.toDate().toString(Qt::ISODate).toLatin1();
            break;
        case QMetaType::QTime:
            p.bytes = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
            break;
        case QMetaType::QDateTime: {
            QDateTime dt = v.toDateTime();
            QString s = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            if (dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::UTC ||
                dt.timeSpec() == Qt::TimeZone) {
                int off = dt.offsetFromUtc();
                s += QString::asprintf("%c%02d:%02d", off < 0 ? '-' : '+', std::abs(off) / 3600,
                                       (std::abs(off) % 3600) / 60);
            }
            p.bytes = s.toLatin1();
            break;
        }
        case QMetaType::QByteArray:
            p.bytes = v.toByteArray();
            p.binary = true;
            break;
        default: {
            const QString text = v.toString();
            checkText(text, name);
            p.bytes = text.toUtf8();
            break;
        }
        }
    }
    return p;
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent), m_gate(std::make_shared<CancelGate>()) {
    korvel::registerCoreMetaTypes();
    qRegisterMetaType<korvel::db::Result>();
}

Connection::~Connection() {
    close();
}

void Connection::open(const ConnectionParams& p) {
    close();
    m_params = p;
    QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port), db = p.database.toUtf8(),
               user = p.user.toUtf8(), pw = p.password.toUtf8(), ssl = p.sslmode.toUtf8(),
               timeout = QByteArray::number(p.connectTimeoutSec), app = p.applicationName.toUtf8();
    const char* keys[] = {"host",
                          "port",
                          "dbname",
                          "user",
                          "password",
                          "sslmode",
                          "connect_timeout",
                          "application_name",
                          "client_encoding",
                          nullptr};
    const char* vals[] = {host.constData(),
                          port.constData(),
                          db.constData(),
                          user.constData(),
                          pw.isEmpty() ? nullptr : pw.constData(),
                          ssl.constData(),
                          timeout.constData(),
                          app.constData(),
                          "UTF8",
                          nullptr};
    if (pw.isEmpty()) {
        // libpq treats a null value as "not given"; keep the array's order intact.
        vals[4] = "";
    }
    m_conn = PQconnectdbParams(keys, vals, 0);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        QString msg = m_conn ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : QStringLiteral("libpq");
        if (m_conn) PQfinish(m_conn);
        m_conn = nullptr;
        // A refused password is not a lost connection: screens tell them apart.
        bool auth = msg.contains(QLatin1String("password authentication failed")) ||
                    msg.contains(QLatin1String("authentification par mot de passe"));
        throw DbError(msg, auth ? QStringLiteral("28P01") : QStringLiteral("08001"), {}, {}, !auth);
    }
    PQsetNoticeReceiver(m_conn, noticeReceiver, &m_notices);
    m_cancel = std::make_shared<CancelHandle::State>();
    m_cancel->cancel = PQgetCancel(m_conn);
    m_depth = 0;
}

void Connection::close() {
    m_notifier.reset();
    if (m_cancel) {
        std::lock_guard<std::mutex> lock(m_cancel->mutex);
        if (m_cancel->cancel) PQfreeCancel(m_cancel->cancel);
        m_cancel->cancel = nullptr;
    }
    m_cancel.reset();
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
    m_depth = 0;
    m_async = false;
    setAsyncId(0);
    m_codePointOrder.reset();
}

bool Connection::sortsTextByCodePoint() {
    if (!m_codePointOrder) {
        // Only the libc provider's C locales; ICU and language locales compare by rules.
        m_codePointOrder =
            scalar(QStringLiteral("SELECT datlocprovider = 'c' AND (datcollate IN ('C', 'POSIX') OR "
                                  "lower(replace(datcollate, '-', '')) = 'c.utf8') FROM pg_database "
                                  "WHERE datname = current_database()"))
                .toBool();
    }
    return *m_codePointOrder;
}

bool Connection::isOpen() const {
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

int Connection::backendPid() const {
    return m_conn ? PQbackendPID(m_conn) : 0;
}

void Connection::ensureOpen() const {
    if (!m_conn) throw DbError(QStringLiteral("Connexion fermée"), QStringLiteral("08003"), {}, {}, true);
    if (m_async) throw DbError(QStringLiteral("Une requête est déjà en cours sur cette connexion"));
    waitForCancels();
}

void Connection::waitForCancels() const {
    std::unique_lock<std::mutex> lock(m_gate->mutex);
    m_gate->settled.wait(lock, [this] { return m_gate->inFlight == 0; });
}

bool Connection::isBusy() const {
    if (m_async) return true;
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    return m_gate->inFlight > 0;
}

void Connection::finishPendingAsync() {
    // A statement the program must run now waits for the read under way instead of
    // failing; that read's result still reaches its receivers, from the event loop.
    if (!m_conn || !m_async) return;
    const quint64 id = m_asyncId;
    const QString sql = m_asyncSql;
    const ResultForm form = m_asyncForm;
    m_async = false;
    setAsyncId(0);
    std::optional<Result> r;
    std::optional<DbError> error;
    try {
        r = collect(0, sql, form);
    } catch (const DbError& e) {
        error = e;
    }
    QTimer::singleShot(0, this, [this, id, r = std::move(r), error = std::move(error)] {
        if (r) {
            emit asyncFinished(id, *r);
            emit finished(*r);
        } else {
            emit asyncFailed(id, *error);
            emit failed(*error);
        }
    });
}

CancelHandle Connection::cancelHandle() const {
    CancelHandle h;
    h.m_state = m_cancel;
    return h;
}

QString Connection::translateNamed(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size() + 16);
    const int n = int(sql.size());
    int i = 0;
    auto indexOf = [&](const QString& name) {
        for (int k = 0; k < names->size(); ++k)
            if (names->at(k).compare(name, Qt::CaseInsensitive) == 0) return k;
        names->append(name);
        return int(names->size()) - 1;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (const int skip = skippedLength(sql, i)) {
            out += QStringView(sql).mid(i, skip);
            i += skip;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                out += QLatin1String("::");
                i += 2;
            } else if (i + 1 < n && isNameStart(sql[i + 1]) && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
                int j = i + 1;
                while (j < n && isNameChar(sql[j]))
                    ++j;
                out += QLatin1Char('$') + QString::number(indexOf(sql.mid(i + 1, j - i - 1)) + 1);
                i = j;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

template <class Run> Result Connection::withRecovery(const Run& run) {
    // COMMIT runs with the depth already down: the server's state tells.
    const bool inTransaction = m_depth > 0 || (m_conn && (PQtransactionStatus(m_conn) == PQTRANS_INTRANS ||
                                                          PQtransactionStatus(m_conn) == PQTRANS_INERROR));
    try {
        return run();
    } catch (const DbError& e) {
        // Only a connection that was open and broke; a closed one stays closed.
        if (!m_recover || !m_conn || PQstatus(m_conn) != CONNECTION_BAD) throw;
        if (!m_recover(e)) throw;
        open(m_params);
        if (inTransaction) throw;
    }
    return run();
}

Result Connection::exec(const QString& sql, const Params& params, int timeoutMs, ResultForm form) {
    finishPendingAsync();
    return withRecovery([&] {
        ensureOpen();
        sendNamed(sql, params);
        return collect(timeoutMs, sql, form);
    });
}

QVariant Connection::scalar(const QString& sql, const Params& params, int timeoutMs) {
    Result r = exec(sql, params, timeoutMs);
    if (r.rowCount() == 0 || r.columnCount() == 0) return {};
    return r.value(0, 0);
}

Result Connection::execSimple(const QString& sql, int timeoutMs) {
    finishPendingAsync();
    return withRecovery([&] {
        ensureOpen();
        refuseNul(sql);
        if (!PQsendQuery(m_conn, sql.toUtf8().constData())) throwConnError(sql);
        return collect(timeoutMs, sql);
    });
}

// The one binding path of both the waiting and the asynchronous execution.
void Connection::sendNamed(const QString& sql, const Params& params) {
    refuseNul(sql);
    QStringList names;
    const QByteArray text = translateNamed(sql, &names).toUtf8();
    std::vector<ParamText> values;
    values.reserve(names.size());
    for (const QString& name : names) {
        auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) {
            return p.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == params.end())
            throw DbError(QStringLiteral("Paramètre :%1 sans valeur").arg(name), QStringLiteral("07002"));
        values.push_back(toParam(it->second, it->first));
    }
    std::vector<const char*> ptrs;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    for (const auto& v : values) {
        ptrs.push_back(v.isNull ? nullptr : v.bytes.constData());
        lengths.push_back(int(v.bytes.size()));
        formats.push_back(v.binary ? 1 : 0);
        types.push_back(v.binary ? oid::Bytea : 0);
    }
    if (!PQsendQueryParams(m_conn, text.constData(), int(values.size()), types.data(), ptrs.data(),
                           lengths.data(), formats.data(), 0))
        throwConnError(sql);
}

void Connection::throwConnError(const QString& sql) {
    QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    bool lost = PQstatus(m_conn) == CONNECTION_BAD;
    if (lost) m_depth = 0;
    throw DbError(msg.isEmpty() ? QStringLiteral("Connexion perdue") : msg,
                  lost ? QStringLiteral("08006") : QString(), {}, {}, lost, sql);
}

Result Connection::collect(int timeoutMs, const QString& sql, ResultForm form) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    bool cancelled = false;
    while (PQisBusy(m_conn)) {
        int wait = -1;
        if (timeoutMs > 0 && !cancelled) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            wait = int(std::max<long long>(0, left));
        }
        pollfd pfd{PQsocket(m_conn), POLLIN, 0};
        int rc = ::poll(&pfd, 1, wait);
        if (rc == 0) {
            cancelHandle().cancel();
            cancelled = true;
            continue;
        }
        if (rc < 0 && errno == EINTR) continue;
        if (!PQconsumeInput(m_conn)) throwConnError(sql);
    }
    Result last;
    std::optional<DbError> error;
    size_t freedBytes = 0;
    while (PGresult* res = PQgetResult(m_conn)) {
        ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_FATAL_ERROR || st == PGRES_NONFATAL_ERROR || st == PGRES_BAD_RESPONSE) {
            if (!error) {
                QString state = field(res, PG_DIAG_SQLSTATE);
                QString msg = field(res, PG_DIAG_MESSAGE_PRIMARY);
                if (msg.isEmpty()) msg = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
                bool lost = PQstatus(m_conn) == CONNECTION_BAD;
                error.emplace(msg, state, field(res, PG_DIAG_MESSAGE_DETAIL),
                              field(res, PG_DIAG_MESSAGE_HINT), lost, sql);
                error->setPosition(field(res, PG_DIAG_STATEMENT_POSITION).toInt());
            }
        } else if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT) {
            PQclear(res);
            throw DbError(QStringLiteral("COPY n'est pas pris en charge ici"), {}, {}, {}, false, sql);
        } else {
            last = Result::fromPg(res, form);
            freedBytes += PQresultMemorySize(res);
        }
        PQclear(res);
    }
    // The server's copy of a large result is freed in small blocks, which the allocator
    // would keep: they go back to the system.
    if (freedBytes > kTrimAfterBytes) malloc_trim(0);
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        m_depth = 0;
        if (!error)
            error.emplace(QStringLiteral("Connexion perdue"), QStringLiteral("08006"), QString(), QString(),
                          true, sql);
    }
    dispatchNotifies();
    if (error) throw *error;
    return last;
}

void Connection::begin() {
    if (m_depth == 0) {
        m_afterCommit.clear(); // left by a transaction the lost connection ended
        execSimple(QStringLiteral("BEGIN"));
    } else
        execSimple(QStringLiteral("SAVEPOINT korvel_sp_%1").arg(m_depth));
    ++m_depth;
}

void Connection::commit() {
    if (m_depth <= 0) throw DbError(QStringLiteral("Aucune transaction en cours"));
    if (m_depth == 1) {
        m_depth = 0;
        execSimple(QStringLiteral("COMMIT"));
        runAfterCommit();
    } else {
        --m_depth;
        execSimple(QStringLiteral("RELEASE SAVEPOINT korvel_sp_%1").arg(m_depth));
    }
}

void Connection::rollback() {
    if (m_depth <= 0) return;
    if (!isOpen()) {
        m_depth = 0;
        return;
    }
    if (m_depth == 1) {
        m_depth = 0;
        m_afterCommit.clear();
        execSimple(QStringLiteral("ROLLBACK"));
    } else {
        --m_depth;
        execSimple(QStringLiteral("ROLLBACK TO SAVEPOINT korvel_sp_%1; RELEASE SAVEPOINT korvel_sp_%1")
                       .arg(m_depth));
    }
}

void Connection::afterCommit(const QString& sql) {
    if (!m_afterCommit.contains(sql)) m_afterCommit.append(sql);
    if (m_depth == 0) runAfterCommit();
}

void Connection::runAfterCommit() {
    const QStringList pending = std::exchange(m_afterCommit, {});
    for (const QString& sql : pending) {
        try {
            execSimple(sql);
        } catch (const DbError& e) {
            // The transaction is committed; what follows it must not make the caller
            // think otherwise and run it again.
            qWarning("Connection: après COMMIT, %s refusé: %s", qUtf8Printable(sql),
                     qUtf8Printable(e.message()));
        }
    }
}

bool Connection::inTransaction() const {
    return m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE &&
           PQtransactionStatus(m_conn) != PQTRANS_UNKNOWN;
}

quint64 Connection::execAsync(const QString& sql, const Params& params, ResultForm form) {
    ensureOpen();
    sendNamed(sql, params);
    m_async = true;
    m_asyncForm = form;
    m_asyncSql = sql;
    setAsyncId(++m_lastAsyncId);
    if (!m_notifier) {
        m_notifier = std::make_unique<QSocketNotifier>(PQsocket(m_conn), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &Connection::onSocketReadable);
    }
    m_notifier->setEnabled(true);
    return m_asyncId;
}

void Connection::setAsyncId(quint64 id) {
    m_asyncId = id;
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        m_gate->running = id;
    }
    m_gate->settled.notify_all();
}

bool Connection::cancelAsync(quint64 request) {
    if (!m_async || request == 0 || request != m_asyncId) return false;
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        ++m_gate->inFlight;
    }
    // The cancel opens a connection of its own to the server: never on the UI thread.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!isBusy()) emit idle();
    });
    watcher->setFuture(QtConcurrent::run([h = cancelHandle(), gate = m_gate, request] {
        // A cancel that reaches the backend before it has begun the statement is dropped
        // by the server: while the same request still runs, it is sent again. The loop is
        // on this thread, so that a busy event loop cannot hold the next try back.
        for (int attempt = 0; attempt < 40; ++attempt) {
            h.cancel();
            std::unique_lock<std::mutex> lock(gate->mutex);
            if (gate->settled.wait_for(lock, std::chrono::milliseconds(250),
                                       [&] { return gate->running != request; }))
                break;
        }
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            --gate->inFlight;
        }
        gate->settled.notify_all();
    }));
    return true;
}

void Connection::onSocketReadable() {
    if (!m_conn) return;
    if (!m_async) {
        pollNotifications();
        return;
    }
    const quint64 id = m_asyncId;
    if (!PQconsumeInput(m_conn)) {
        m_async = false;
        setAsyncId(0);
        bool lost = PQstatus(m_conn) == CONNECTION_BAD;
        if (lost) m_depth = 0;
        const DbError e(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), QStringLiteral("08006"), {}, {},
                        lost, m_asyncSql);
        emit asyncFailed(id, e);
        emit failed(e);
        return;
    }
    if (PQisBusy(m_conn)) return;
    m_async = false;
    setAsyncId(0);
    std::optional<Result> r;
    std::optional<DbError> error;
    try {
        r = collect(0, m_asyncSql, m_asyncForm);
    } catch (const DbError& e) {
        error = e;
    }
    // Receivers may send the next request from here: the connection is free again.
    if (r) {
        emit asyncFinished(id, *r);
        emit finished(*r);
    } else {
        emit asyncFailed(id, *error);
        emit failed(*error);
    }
}

void Connection::listen(const QString& channel) {
    static const QRegularExpression ok(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!ok.match(channel).hasMatch()) throw DbError(QStringLiteral("Canal invalide: ") + channel);
    execSimple(QStringLiteral("LISTEN ") + channel);
    if (!m_notifier) {
        m_notifier = std::make_unique<QSocketNotifier>(PQsocket(m_conn), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &Connection::onSocketReadable);
    }
    m_notifier->setEnabled(true);
}

void Connection::unlisten(const QString& channel) {
    static const QRegularExpression ok(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!ok.match(channel).hasMatch()) throw DbError(QStringLiteral("Canal invalide: ") + channel);
    execSimple(QStringLiteral("UNLISTEN ") + channel);
}

void Connection::pollNotifications() {
    if (!m_conn || m_async) return;
    if (!PQconsumeInput(m_conn)) return;
    dispatchNotifies();
}

void Connection::dispatchNotifies() {
    while (PGnotify* n = PQnotifies(m_conn)) {
        QString ch = QString::fromUtf8(n->relname), payload = QString::fromUtf8(n->extra);
        PQfreemem(n);
        emit notification(ch, payload);
    }
}

QStringList Connection::takeNotices() {
    QStringList out;
    out.swap(m_notices);
    return out;
}

} // namespace korvel::db
