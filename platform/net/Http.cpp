#include "platform/net/Http.h"
#include "platform/net/CurlGlobal.h"
#include <QFile>
#include <QMetaObject>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <thread>

namespace korvel::net {

QByteArray HttpResponse::header(const QByteArray& name) const {
    const QByteArray n = name.toLower();
    for (const auto& h : headers)
        if (h.first == n) return h.second;
    return {};
}

QString displayUrl(const QString& url) {
    QUrl u(url);
    if (!u.isValid() || u.scheme().isEmpty()) return QStringLiteral("(adresse invalide)");
    return u.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

namespace {

struct HttpTransfer {
    const HttpRequest* req = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    const HttpProgress* progress = nullptr;
    CURL* curl = nullptr;
    QFile* file = nullptr;
    qint64 fileStart = 0;   // size of the file before this request
    qint64 written = 0;     // body bytes kept over every try
    qint64 offset = 0;      // first byte asked of this try (a resumed range)
    bool resumed = false;   // this try continues an earlier one
    bool checked = false;   // the answer of this try was looked at
    bool errorBody = false; // a 4xx / 5xx answer: its body is not kept in the file
    QByteArray memory;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool tooLarge = false;
};

long httpStatusOf(CURL* c) {
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

size_t httpWriteCb(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t len = size * n;
    if (!t->checked) {
        t->checked = true;
        const long status = httpStatusOf(t->curl);
        t->errorBody = status >= 400;
        // A server that ignores the range sends the whole body again: start over.
        if (!t->errorBody && t->resumed && status == 200) {
            if (t->file) t->file->resize(t->fileStart), t->file->seek(t->fileStart);
            t->memory.clear();
            t->written = 0;
        }
    }
    if (t->errorBody) return len; // the status says it all
    if (t->file) {
        if (t->file->write(data, qint64(len)) != qint64(len)) return 0;
        t->written += qint64(len);
        return len;
    }
    if (t->memory.size() + qint64(len) > t->req->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->memory.append(data, qsizetype(len));
    t->written += qint64(len);
    return len;
}

size_t httpHeaderCb(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t len = size * n;
    const QByteArray line = QByteArray(data, qsizetype(len)).trimmed();
    // Each answer (a redirect, a 100 Continue) starts with its status line.
    if (line.startsWith("HTTP/")) t->headers.clear();
    const int colon = line.indexOf(':');
    if (colon > 0) t->headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    return len;
}

int httpProgressCb(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<HttpTransfer*>(user);
    if (t->cancel && t->cancel->load()) return 1;
    if (t->progress && *t->progress && !t->errorBody) {
        const qint64 base = t->resumed ? t->written - qint64(dlnow) : 0;
        (*t->progress)(std::max<qint64>(0, base + qint64(dlnow)),
                       dltotal > 0 ? qint64(dltotal) + t->offset - std::max<qint64>(0, t->req->rangeFrom)
                                   : -1);
    }
    return 0;
}

bool httpTransient(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_COULDNT_RESOLVE_HOST:
        return true;
    default:
        return false;
    }
}

// Sleeps `ms`, waking early when cancelled; false when cancelled.
bool httpPause(int ms, const std::atomic<bool>* cancel) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (cancel && cancel->load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !(cancel && cancel->load());
}

// Every option of one try; the lists live until the transfer ends.
void httpSetup(HttpTransfer& t, curl_slist*& headers, char* errbuf, QByteArray& url, QByteArray& ca,
               QByteArray& range) {
    const HttpRequest& r = *t.req;
    CURL* c = t.curl;
    curl_easy_reset(c);
    url = r.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(r.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::max(1, r.readTimeoutMs / 1000)));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    ca = r.caFile.toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, httpWriteCb);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, httpHeaderCb);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, httpProgressCb);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    if (r.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (r.method == "POST" || r.method == "PUT") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, r.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        if (r.method == "PUT") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    headers = nullptr;
    for (const auto& h : r.headers)
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (t.offset >= 0 && (r.rangeFrom >= 0 || t.resumed)) {
        range = QByteArray::number(t.offset) + "-";
        if (r.rangeTo >= 0) range += QByteArray::number(r.rangeTo);
        curl_easy_setopt(c, CURLOPT_RANGE, range.constData());
    }
}

[[noreturn]] void httpThrow(CURLcode rc, const HttpRequest& r, const char* errbuf, bool tooLarge) {
    const QString where = displayUrl(r.url);
    QString detail = errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
    // curl may quote the address it was given: never with its secrets.
    detail.replace(r.url, where);
    const QString host = QUrl(r.url).host();
    switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
        throw HttpError(NetError::Annule, QStringLiteral("Transfert annulé."), 0);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        throw HttpError(NetError::Connexion,
                        QStringLiteral("Certificat refusé pour ") + host + " - " + detail, 0);
    case CURLE_OPERATION_TIMEDOUT:
        throw HttpError(NetError::Connexion, QStringLiteral("Délai dépassé pour ") + where + " - " + detail,
                        0);
    case CURLE_WRITE_ERROR:
        if (tooLarge) throw HttpError(NetError::Envoi, QStringLiteral("Réponse trop longue de ") + where, 0);
        throw HttpError(NetError::Envoi, QStringLiteral("Écriture impossible de ") + r.outFile, 0);
    default:
        if (httpTransient(rc) || rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_UNSUPPORTED_PROTOCOL)
            throw HttpError(NetError::Connexion,
                            QStringLiteral("Connexion impossible à ") + where + " - " + detail, 0);
        throw HttpError(NetError::Envoi, QStringLiteral("Erreur de transfert avec ") + where + " - " + detail,
                        0);
    }
}

struct CurlHandle {
    CURL* c = curl_easy_init();
    ~CurlHandle() {
        if (c) curl_easy_cleanup(c);
    }
};

} // namespace

HttpResponse perform(const HttpRequest& r, const std::atomic<bool>* cancel, const HttpProgress& progress) {
    curlGlobalInit();
    CurlHandle h;
    if (!h.c)
        throw HttpError(NetError::Connexion, QStringLiteral("Initialisation du transfert impossible."), 0);
    QFile file(r.outFile);
    HttpTransfer t;
    t.req = &r;
    t.cancel = cancel;
    t.progress = &progress;
    t.curl = h.c;
    if (!r.outFile.isEmpty()) {
        const QIODevice::OpenMode mode =
            QIODevice::WriteOnly | (r.rangeFrom > 0 ? QIODevice::Append : QIODevice::Truncate);
        if (!file.open(mode))
            throw HttpError(NetError::Envoi, QStringLiteral("Écriture impossible de ") + r.outFile, 0);
        t.file = &file;
        t.fileStart = file.size();
    }
    HttpResponse out;
    int pause = std::max(1, r.backoffMs);
    for (int attempt = 1;; ++attempt) {
        out.attempts = attempt;
        char errbuf[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        QByteArray url, ca, range;
        // A try after some bytes asks only for the rest.
        t.resumed = attempt > 1 && t.written > 0 && r.method == "GET";
        t.offset = std::max<qint64>(0, r.rangeFrom) + (t.resumed ? t.written : 0);
        if (!t.resumed && attempt > 1) {
            t.written = 0;
            t.memory.clear();
            if (t.file) t.file->resize(t.fileStart), t.file->seek(t.fileStart);
        }
        t.checked = false;
        t.errorBody = false;
        t.tooLarge = false;
        httpSetup(t, headers, errbuf, url, ca, range);
        const CURLcode rc = curl_easy_perform(h.c);
        curl_slist_free_all(headers);
        const long status = httpStatusOf(h.c);
        const bool again = attempt <= r.retries && ((rc != CURLE_OK && httpTransient(rc)) ||
                                                    (rc == CURLE_OK && (status >= 500 || status == 429)));
        if (again) {
            if (!httpPause(pause, cancel))
                throw HttpError(NetError::Annule, QStringLiteral("Transfert annulé."), 0);
            pause = std::min(pause * 2, 30000);
            continue;
        }
        if (rc != CURLE_OK) httpThrow(rc, r, errbuf, t.tooLarge);
        out.status = int(status);
        out.headers = t.headers;
        if (status >= 400)
            throw HttpError(NetError::Envoi, QStringLiteral("Réponse %1 de ").arg(status) + displayUrl(r.url),
                            int(status));
        out.received = t.written;
        out.body = t.file ? QByteArray() : t.memory;
        if (t.file) t.file->flush();
        return out;
    }
}

struct HttpReply::Worker {
    std::thread thread;
};

HttpReply::HttpReply(HttpRequest request, QObject* parent)
    : QObject(parent), m_request(std::move(request)), m_cancel(std::make_shared<std::atomic<bool>>(false)) {}

HttpReply::~HttpReply() {
    cancel();
    if (m_worker && m_worker->thread.joinable()) m_worker->thread.join();
}

void HttpReply::cancel() {
    m_cancel->store(true);
}

bool HttpReply::isRunning() const {
    return m_worker && m_worker->thread.joinable();
}

void HttpReply::start() {
    if (m_worker) return;
    m_worker = std::make_unique<Worker>();
    const HttpRequest req = m_request;
    auto cancel = m_cancel;
    m_worker->thread = std::thread([this, req, cancel] {
        // Progress reaches the owner at most every 50 ms, and once more at the end.
        auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        HttpProgress onProgress = [this, &last](qint64 got, qint64 total) {
            const auto now = std::chrono::steady_clock::now();
            if (now - last < std::chrono::milliseconds(50)) return;
            last = now;
            QMetaObject::invokeMethod(
                this, [this, got, total] { emit progress(got, total); }, Qt::QueuedConnection);
        };
        try {
            HttpResponse resp = perform(req, cancel.get(), onProgress);
            QMetaObject::invokeMethod(
                this,
                [this, resp = std::move(resp)]() mutable {
                    m_response = std::move(resp);
                    emit progress(m_response.received, m_response.received);
                    if (m_worker && m_worker->thread.joinable()) m_worker->thread.join();
                    emit finished();
                },
                Qt::QueuedConnection);
        } catch (const std::exception& e) {
            const auto* he = dynamic_cast<const HttpError*>(&e);
            const int kind = he ? he->kind() : int(NetError::Envoi);
            const QString message = he ? he->message() : QString::fromUtf8(e.what());
            const int status = he ? he->status() : 0;
            QMetaObject::invokeMethod(
                this,
                [this, kind, message, status] {
                    if (m_worker && m_worker->thread.joinable()) m_worker->thread.join();
                    emit failed(kind, message, status);
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace korvel::net
