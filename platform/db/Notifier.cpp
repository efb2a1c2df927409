#include "platform/db/Notifier.h"

namespace korvel::db {

Notifier::Notifier(QObject* parent) : QObject(parent) {}

void Notifier::open(const ConnectionParams& params) {
    m_own = std::make_unique<Connection>();
    m_own->open(params);
    attach(m_own.get());
}

void Notifier::attach(Connection* conn) {
    if (m_conn) disconnect(m_conn, nullptr, this, nullptr);
    m_conn = conn;
    connect(conn, &Connection::notification, this, &Notifier::notified);
}

void Notifier::listen(const QString& channel) {
    if (!m_conn) throw DbError(QStringLiteral("Notifier sans connexion"));
    m_conn->listen(channel.toLower());
}

} // namespace korvel::db
