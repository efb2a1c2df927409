#include "platform/net/Smtp.h"
#include "platform/net/CurlGlobal.h"
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QUuid>
#include <curl/curl.h>
#include <vector>

namespace korvel::net {

NetError::NetError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}

SmtpSecurity securityForPort(int port) {
    return port == 465 ? SmtpSecurity::Implicit : SmtpSecurity::StartTls;
}

QByteArray encodeHeaderText(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) ascii = false;
    if (ascii) return text.toLatin1();
    // Words of at most 45 bytes of UTF-8, cut between characters, never inside one.
    QByteArray out;
    QByteArray chunk;
    const QByteArray utf8 = text.toUtf8();
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < utf8.size();) {
        int len = 1;
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0xf0)
            len = 4;
        else if (b >= 0xe0)
            len = 3;
        else if (b >= 0xc0)
            len = 2;
        if (chunk.size() + len > 45) flush();
        chunk += utf8.mid(i, len);
        i += len;
    }
    flush();
    return out;
}

namespace {

QString mimeTypeOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("txt")) return QStringLiteral("text/plain");
    return QStringLiteral("application/octet-stream");
}

// A single address out of "Name <a@b>" or "a@b".
QByteArray bareAddress(const QString& a) {
    const QString t = a.trimmed();
    const int lt = t.lastIndexOf(QLatin1Char('<'));
    const int gt = t.lastIndexOf(QLatin1Char('>'));
    const QString addr = lt >= 0 && gt > lt ? t.mid(lt + 1, gt - lt - 1) : t;
    return "<" + addr.trimmed().toUtf8() + ">";
}

int smtpProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

} // namespace

struct SmtpSession::Impl {
    SmtpAccount account;
    const std::atomic<bool>* cancel = nullptr;
    CURL* curl = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
};

SmtpSession::SmtpSession(SmtpAccount account, const std::atomic<bool>* cancel) : d(new Impl) {
    curlGlobalInit();
    d->account = std::move(account);
    d->cancel = cancel;
    d->curl = curl_easy_init();
    if (!d->curl)
        throw NetError(NetError::Connexion, QStringLiteral("Initialisation de l'envoi impossible."));
}

SmtpSession::~SmtpSession() {
    if (d->curl) curl_easy_cleanup(d->curl);
}

namespace {

// The headers; the MIME tree of the body is built by curl.
QList<QByteArray> headerLines(const SmtpMessage& m) {
    QList<QByteArray> h;
    h << "From: " + m.from.toUtf8();
    h << "Reply-To: " + (m.replyTo.isEmpty() ? m.from : m.replyTo).toUtf8();
    if (!m.to.isEmpty()) h << "To: " + m.to.join(QStringLiteral(", ")).toUtf8();
    h << "Subject: " + encodeHeaderText(m.subject);
    h << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    const QString domain = m.from.section(QLatin1Char('@'), -1).remove(QLatin1Char('>')).trimmed();
    h << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
             domain.toUtf8() + ">";
    return h;
}

} // namespace

namespace {

// The server, its security and the account; `cancel` set stops the transfer.
void setConnectionOptions(CURL* c, const SmtpAccount& a, char* errbuf, const std::atomic<bool>* cancel) {
    const QByteArray url = (a.security == SmtpSecurity::Implicit ? "smtps://" : "smtp://") + a.host.toUtf8() +
                           ":" + QByteArray::number(a.port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(a.connectTimeoutMs));
    // No answer for the read time limit ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::max(1, a.readTimeoutMs / 1000)));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl copies the strings it is given.
    const QByteArray ca = a.caFile.toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // A password never crosses the network in the clear: with one, TLS is required.
    if (a.security == SmtpSecurity::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(a.password.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    const QByteArray user = a.user.toUtf8(), pass = a.password.toUtf8();
    if (!a.password.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, smtpProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
}

// The text, the HTML and the attachments; the bytes it reads stay alive in `keep`.
curl_mime* messageBody(CURL* c, const SmtpMessage& m, std::vector<QByteArray>& keep) {
    curl_mime* mime = curl_mime_init(c);
    curl_mime* alt = curl_mime_init(c);
    const QByteArray text = m.text.toUtf8(), html = m.html.toUtf8();
    keep.push_back(text);
    keep.push_back(html);
    curl_mimepart* p = curl_mime_addpart(alt);
    curl_mime_data(p, text.constData(), size_t(text.size()));
    curl_mime_type(p, "text/plain; charset=utf-8");
    curl_mime_encoder(p, "quoted-printable");
    if (!m.html.isEmpty()) {
        p = curl_mime_addpart(alt);
        curl_mime_data(p, html.constData(), size_t(html.size()));
        curl_mime_type(p, "text/html; charset=utf-8");
        curl_mime_encoder(p, "quoted-printable");
    }
    p = curl_mime_addpart(mime);
    curl_mime_subparts(p, alt);
    curl_mime_type(p, "multipart/alternative");
    curl_slist* inline_ = curl_slist_append(nullptr, "Content-Disposition: inline");
    curl_mime_headers(p, inline_, 1);
    for (const QString& f : m.attachments) {
        if (f.isEmpty()) continue;
        if (!QFileInfo(f).isReadable()) {
            curl_mime_free(mime);
            throw NetError(NetError::Envoi, QStringLiteral("Pièce jointe illisible : ") + f);
        }
        p = curl_mime_addpart(mime);
        keep.push_back(f.toLocal8Bit());
        curl_mime_filedata(p, keep.back().constData());
        keep.push_back(QFileInfo(f).fileName().toUtf8());
        curl_mime_filename(p, keep.back().constData());
        keep.push_back(mimeTypeOf(f).toLatin1());
        curl_mime_type(p, keep.back().constData());
        curl_mime_encoder(p, "base64");
    }
    return mime;
}

[[noreturn]] void throwSendError(CURLcode rc, const char* errbuf, const SmtpAccount& a) {
    const QString detail = errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
        throw NetError(NetError::Annule, QStringLiteral("Envoi annulé."));
    case CURLE_USE_SSL_FAILED:
        throw NetError(NetError::Connexion,
                       QStringLiteral("Le serveur ") + a.host +
                           QStringLiteral(" n'offre pas de connexion chiffrée (STARTTLS) : le mot de passe "
                                          "n'est pas envoyé."));
    case CURLE_PEER_FAILED_VERIFICATION:
        throw NetError(NetError::Connexion,
                       QStringLiteral("Certificat refusé pour ") + a.host + QStringLiteral(" - ") + detail);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_LOGIN_DENIED:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        throw NetError(NetError::Connexion, detail);
    default:
        throw NetError(NetError::Envoi, detail);
    }
}

} // namespace

void SmtpSession::send(const SmtpMessage& m) {
    CURL* c = d->curl;
    curl_easy_reset(c);
    d->errbuf[0] = 0;
    setConnectionOptions(c, d->account, d->errbuf, d->cancel);

    const QByteArray from = bareAddress(m.from);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::vector<QByteArray> rcptText;
    if (m.envelopeTo)
        for (const QString& t : m.to)
            if (!t.trimmed().isEmpty()) rcptText.push_back(bareAddress(t));
    for (const QString& b : m.bcc)
        if (!b.trimmed().isEmpty()) rcptText.push_back(bareAddress(b));
    if (rcptText.empty()) throw NetError(NetError::Envoi, QStringLiteral("Aucun destinataire."));
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : rcptText)
        rcpt = curl_slist_append(rcpt, r.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);

    curl_slist* headers = nullptr;
    for (const QByteArray& l : headerLines(m))
        headers = curl_slist_append(headers, l.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    std::vector<QByteArray> keep;
    curl_mime* mime = nullptr;
    try {
        mime = messageBody(c, m, keep);
    } catch (...) {
        curl_slist_free_all(rcpt);
        curl_slist_free_all(headers);
        throw;
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);

    const CURLcode rc = curl_easy_perform(c);
    curl_mime_free(mime);
    curl_slist_free_all(rcpt);
    curl_slist_free_all(headers);
    if (rc == CURLE_OK) return;

    throwSendError(rc, d->errbuf, d->account);
}

} // namespace korvel::net
