#pragma once
// SMTP over libcurl. A session keeps one connection for several sends (the blind-copy
// batches); the sends block, so callers run them off the UI thread (sendAsync).
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <stdexcept>

namespace korvel::net {

// A failure with the French text shown to the user; never carries a password.
class NetError : public std::runtime_error {
public:
    enum Kind { Connexion, Envoi, Annule };
    NetError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

enum class SmtpSecurity {
    Implicit, // TLS from the first byte (465)
    StartTls, // STARTTLS when the server offers it
};

struct SmtpAccount {
    QString host;
    int port = 465;
    SmtpSecurity security = SmtpSecurity::Implicit;
    QString user;
    QString password; // empty: no authentication
    int connectTimeoutMs = 15000;
    int readTimeoutMs = 30000;
    QString caFile; // trusted roots; empty: the system's
};

struct SmtpMessage {
    QString from;
    QString replyTo;
    QStringList to;
    QStringList bcc;        // envelope only, never in the headers
    bool envelopeTo = true; // false: the visible recipients already have their copy
    QString subject;
    QString text;
    QString html;            // empty: plain text only
    QStringList attachments; // full paths
};

// The security a port implies: 465 implicit TLS, every other port STARTTLS.
SmtpSecurity securityForPort(int port);
// RFC 2047 form of a header text (Base64 UTF-8 words when not plain ASCII).
QByteArray encodeHeaderText(const QString& text);

class SmtpSession {
public:
    explicit SmtpSession(SmtpAccount account, const std::atomic<bool>* cancel = nullptr);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Blocking; throws NetError. The first send connects and authenticates.
    void send(const SmtpMessage& message);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korvel::net
