#include "shell/U_Telechargement_Http.h"
#include "platform/net/Http.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <limits>

namespace korvel::shell {

namespace {

net::HttpRequest requeteMaj(const QString& url, const QByteArray& agent) {
    net::HttpRequest r;
    r.url = url;
    r.headers = {{"User-Agent", agent}, {"Cache-Control", "no-cache"}};
    r.connectTimeoutMs = 5000;
    r.readTimeoutMs = 10000;
    r.retries = 0; // the engine counts its own attempts
    r.maxBytes = 1 << 20;
    return r;
}

} // namespace

qint64 HeadSize(const QString& url) {
    net::HttpRequest r = requeteMaj(url, "ZOLI-Size");
    r.method = "HEAD";
    try {
        const net::HttpResponse a = net::perform(r);
        bool ok = false;
        const qint64 n = a.header("content-length").trimmed().toLongLong(&ok);
        return a.status == 200 && ok ? n : -1;
    } catch (const net::NetError&) {
        return -1;
    }
}

bool RangeSupported(const QString& url) {
    net::HttpRequest r = requeteMaj(url, "ZOLI-Range");
    r.rangeFrom = 0;
    r.rangeTo = 0;
    try {
        const net::HttpResponse a = net::perform(r);
        return a.status == 206 && a.body.size() == 1;
    } catch (const net::NetError&) {
        return false; // a whole body larger than the limit ignored the range too
    }
}

QByteArray GetUrlText(const QString& url) {
    try {
        const net::HttpResponse a = net::perform(requeteMaj(url, "ZOLI-Version"));
        return a.status == 200 ? a.body : QByteArray();
    } catch (const net::NetError&) {
        return {};
    }
}

int& TDownloadThread::retryDelayMs() {
    static int ms = 2000;
    return ms;
}

TDownloadThread::TDownloadThread(int partIndex, const QString& tempFile, qint64 rangeTo, qint64 rangeFrom,
                                 const QString& url, QObject* parent)
    : QObject(parent), FPartIndex(partIndex), FTempFile(tempFile), FRangeFrom(rangeFrom), FRangeTo(rangeTo),
      FURL(url), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &TDownloadThread::attempt);
}

TDownloadThread::~TDownloadThread() {
    stopReply();
}

qint64 TDownloadThread::expected() const {
    return FRangeFrom < 0 ? -1 : FRangeTo - FRangeFrom + 1;
}

void TDownloadThread::start() {
    attempt();
}

void TDownloadThread::stopReply() {
    if (!m_reply) return;
    m_reply->disconnect(this);
    m_reply.reset(); // cancels the transfer and waits for its thread
}

void TDownloadThread::terminate() {
    m_terminated = true;
    m_retry->stop();
    stopReply();
    QFile::remove(FTempFile);
}

void TDownloadThread::attempt() {
    if (m_terminated) return;
    FDownloaded = 0;
    m_refus.clear();
    // A new file for every attempt: nothing of a cut transfer is kept.
    QFile::remove(FTempFile);
    net::HttpRequest r = requeteMaj(FURL, "ZOLI-Part" + QByteArray::number(FPartIndex));
    r.readTimeoutMs = 30000;
    r.connectTimeoutMs = 10000;
    r.outFile = FTempFile;
    r.maxBytes = std::numeric_limits<qint64>::max();
    if (FRangeFrom >= 0) {
        r.rangeFrom = FRangeFrom;
        r.rangeTo = FRangeTo;
    }
    m_reply = std::make_unique<net::HttpReply>(r);
    connect(m_reply.get(), &net::HttpReply::progress, this, &TDownloadThread::onProgress);
    connect(m_reply.get(), &net::HttpReply::finished, this, &TDownloadThread::onFinished);
    connect(m_reply.get(), &net::HttpReply::failed, this,
            [this](int, const QString& message, int) { failed(m_refus.isEmpty() ? message : m_refus); });
    m_reply->start();
}

void TDownloadThread::onProgress(qint64 received) {
    FDownloaded = received;
    if (expected() >= 0 && received > expected() && m_refus.isEmpty()) {
        m_refus = QStringLiteral("Partie plus longue que sa plage");
        m_reply->cancel();
    }
}

void TDownloadThread::onFinished() {
    const net::HttpResponse a = m_reply->response();
    const qint64 taille = QFileInfo(FTempFile).size();
    FDownloaded = taille;
    if (!m_refus.isEmpty()) return failed(m_refus);
    // A server that ignores the range answers 200 with the whole file: not this part.
    if (FRangeFrom >= 0 ? a.status != 206 : a.status != 200)
        return failed(QStringLiteral("Statut HTTP %1").arg(a.status));
    bool ok = false;
    const qint64 annonce = a.header("content-length").trimmed().toLongLong(&ok);
    const qint64 attendu = FRangeFrom >= 0 ? expected() : (ok ? annonce : -1);
    if (taille == 0 || (attendu >= 0 && taille != attendu))
        return failed(QStringLiteral("Partie incomplète : %1 octets reçus sur %2").arg(taille).arg(attendu));
    FDone = true;
    emit finished();
}

void TDownloadThread::failed(const QString& why) {
    if (m_terminated) return;
    FErrorMsg = why;
    m_refus.clear();
    // Every failed attempt counts: the tenth ends the part.
    ++FRetryCount;
    if (FRetryCount >= MaxAttempts) {
        FError = true;
        QFile::remove(FTempFile);
        emit finished();
        return;
    }
    m_retry->start(retryDelayMs());
}

} // namespace korvel::shell
