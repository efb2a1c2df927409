#pragma once
// HTTP(S) over libcurl. `perform` blocks and is for workers; `HttpReply` runs the same
// request on a thread of its own and reports on the thread that started it, so the UI
// thread never waits on the network. Certificates are checked against the system's
// roots; a URL that names a secret is never shown as it stands (`displayUrl`).
#include "platform/net/Smtp.h"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace korvel::net {

struct HttpRequest {
    QString url;
    QByteArray method = "GET"; // GET, HEAD, POST, PUT
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // POST, PUT
    // A byte range: from `rangeFrom` to `rangeTo` included (-1: to the end). -1: the whole body.
    qint64 rangeFrom = -1;
    qint64 rangeTo = -1;
    // The body goes to this file instead of memory; with a range from > 0 it is appended to.
    QString outFile;
    qint64 maxBytes = 64 * 1024 * 1024; // a body in memory larger than this fails
    int connectTimeoutMs = 15000;
    int readTimeoutMs = 30000; // no byte for this long ends the transfer
    bool followRedirects = true;
    // Tries after the first, on a failure to connect, a time-out, or a 5xx / 429 answer.
    int retries = 0;
    int backoffMs = 500; // doubled after each try, at most 30 s
    QString caFile;      // trusted roots; empty: the system's
};

struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // of the last answer, names in lower case
    QByteArray body;                              // empty when written to outFile
    qint64 received = 0;                          // body bytes of this transfer
    int attempts = 0;
    QByteArray header(const QByteArray& name) const;
};

// An error of an answer, with its status (0 when none came).
class HttpError : public NetError {
public:
    HttpError(Kind kind, const QString& message, int status) : NetError(kind, message), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

// progress(received, total): total is -1 when the server does not say.
using HttpProgress = std::function<void(qint64, qint64)>;

// The URL without its user, password and query string, for messages and logs.
QString displayUrl(const QString& url);

// Blocking; throws NetError (Connexion, Envoi with the status, Annule). A 4xx or 5xx answer
// is an error with its status once the tries are spent.
HttpResponse perform(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr,
                     const HttpProgress& progress = {});

// One request in flight on its own thread. Create it, connect, call start(); it reports
// `progress` and then exactly one of `finished` or `failed`, on the thread that created
// it. Deleting it cancels the transfer and waits for its thread.
class HttpReply : public QObject {
    Q_OBJECT
public:
    explicit HttpReply(HttpRequest request, QObject* parent = nullptr);
    ~HttpReply() override;
    void start();
    void cancel();
    bool isRunning() const;
    const HttpResponse& response() const { return m_response; }
    const HttpRequest& request() const { return m_request; }

signals:
    void progress(qint64 received, qint64 total);
    void finished();
    void failed(int kind, const QString& message, int status);

private:
    struct Worker;
    HttpRequest m_request;
    HttpResponse m_response;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::unique_ptr<Worker> m_worker;
};

} // namespace korvel::net
