#include "shell/U_Telechargement_Http.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace korvel::shell {

namespace {

QNetworkRequest requeteMaj(const QString& url, const char* agent) {
    QNetworkRequest r{QUrl(url)};
    r.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(agent));
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setTransferTimeout(10000);
    return r;
}

// Runs one request to its end on this thread's own loop.
template <class Send> QNetworkReply* attendre(QNetworkAccessManager& nam, Send send) {
    QNetworkReply* reply = send(nam);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    return reply;
}

int statut(const QNetworkReply* r) {
    return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

qint64 HeadSize(const QString& url) {
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> r(
        attendre(nam, [&](QNetworkAccessManager& n) { return n.head(requeteMaj(url, "ZOLI-Size")); }));
    if (r->error() != QNetworkReply::NoError || statut(r.get()) != 200) return -1;
    const QVariant len = r->header(QNetworkRequest::ContentLengthHeader);
    return len.isValid() ? len.toLongLong() : -1;
}

bool RangeSupported(const QString& url) {
    QNetworkAccessManager nam;
    QNetworkRequest req = requeteMaj(url, "ZOLI-Range");
    req.setRawHeader("Range", "bytes=0-0");
    std::unique_ptr<QNetworkReply> r(attendre(nam, [&](QNetworkAccessManager& n) { return n.get(req); }));
    return r->error() == QNetworkReply::NoError && statut(r.get()) == 206 && r->readAll().size() == 1;
}

QByteArray GetUrlText(const QString& url) {
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> r(
        attendre(nam, [&](QNetworkAccessManager& n) { return n.get(requeteMaj(url, "ZOLI-Version")); }));
    if (r->error() != QNetworkReply::NoError || statut(r.get()) != 200) return {};
    return r->readAll();
}

int& TDownloadThread::retryDelayMs() {
    static int ms = 2000;
    return ms;
}

TDownloadThread::TDownloadThread(int partIndex, const QString& tempFile, qint64 rangeTo, qint64 rangeFrom,
                                 const QString& url, QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent), FPartIndex(partIndex), FTempFile(tempFile), FRangeFrom(rangeFrom), FRangeTo(rangeTo),
      FURL(url), m_nam(nam), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &TDownloadThread::attempt);
}

TDownloadThread::~TDownloadThread() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

qint64 TDownloadThread::expected() const {
    return FRangeFrom < 0 ? -1 : FRangeTo - FRangeFrom + 1;
}

void TDownloadThread::start() {
    attempt();
}

void TDownloadThread::terminate() {
    m_terminated = true;
    m_retry->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_file.reset();
    QFile::remove(FTempFile);
}

void TDownloadThread::attempt() {
    if (m_terminated) return;
    FDownloaded = 0;
    m_refus.clear();
    m_file = std::make_unique<QFile>(FTempFile);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(QStringLiteral("Fichier : ") + m_file->errorString());
    QNetworkRequest req = requeteMaj(FURL, ("ZOLI-Part" + QByteArray::number(FPartIndex)).constData());
    req.setTransferTimeout(30000);
    if (FRangeFrom >= 0)
        req.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(FRangeFrom).arg(FRangeTo).toLatin1());
    m_reply = m_nam->get(req);
    connect(m_reply, &QNetworkReply::readyRead, this, &TDownloadThread::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &TDownloadThread::onFinished);
}

void TDownloadThread::onReadyRead() {
    if (!m_reply || !m_file || !m_refus.isEmpty()) return;
    const int s = statut(m_reply);
    // A server that ignores the range answers 200 with the whole file: not this part.
    if (FRangeFrom >= 0 && s != 206) return refuser(QStringLiteral("Statut HTTP %1 au lieu de 206").arg(s));
    const QByteArray b = m_reply->readAll();
    if (expected() >= 0 && FDownloaded + b.size() > expected())
        return refuser(QStringLiteral("Partie plus longue que sa plage"));
    if (m_file->write(b) != b.size()) return refuser(QStringLiteral("Fichier : ") + m_file->errorString());
    FDownloaded += b.size();
}

void TDownloadThread::refuser(const QString& why) {
    m_refus = why;
    if (m_reply) m_reply->abort();
}

void TDownloadThread::onFinished() {
    QNetworkReply* r = m_reply;
    if (!r) return;
    if (r->error() == QNetworkReply::NoError && r->bytesAvailable() > 0) onReadyRead();
    m_reply = nullptr;
    r->deleteLater();
    const int s = statut(r);
    const bool flushed = m_file && m_file->flush();
    m_file.reset();
    if (!m_refus.isEmpty()) return failed(m_refus);
    if (r->error() != QNetworkReply::NoError) return failed(r->errorString());
    if (FRangeFrom >= 0 ? s != 206 : s != 200) return failed(QStringLiteral("Statut HTTP %1").arg(s));
    const QVariant longueur = r->header(QNetworkRequest::ContentLengthHeader);
    const qint64 attendu = FRangeFrom >= 0 ? expected() : (longueur.isValid() ? longueur.toLongLong() : -1);
    if (!flushed || FDownloaded == 0 || (attendu >= 0 && FDownloaded != attendu))
        return failed(
            QStringLiteral("Partie incomplète : %1 octets reçus sur %2").arg(FDownloaded).arg(attendu));
    FDone = true;
    emit finished();
}

void TDownloadThread::failed(const QString& why) {
    if (m_terminated) return;
    FErrorMsg = why;
    m_refus.clear();
    m_file.reset();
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
