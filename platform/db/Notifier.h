#pragma once
#include "platform/db/Connection.h"
#include <QObject>

namespace korvel::db {

// LISTEN on a connection of the main thread; each NOTIFY arrives, at the commit
// of the transaction that sent it, as notified(channel, payload).
class Notifier : public QObject {
    Q_OBJECT
public:
    explicit Notifier(QObject* parent = nullptr);
    // Opens a connection of its own with these settings.
    void open(const ConnectionParams& params);
    // Or listens on a connection that the caller keeps open.
    void attach(Connection* conn);
    void listen(const QString& channel);
    Connection* connection() const { return m_conn; }

signals:
    void notified(const QString& channel, const QString& payload);

private:
    std::unique_ptr<Connection> m_own;
    Connection* m_conn = nullptr;
};

} // namespace korvel::db
