#pragma once
// Holds tables locked from a connection of its own, so that a list reading them
// waits on the server until release(). The session ends by itself once it has been
// idle for a while: a screen that waited for such a list on the UI thread then gets
// its rows late and fails the test's checks instead of hanging it.
#include "platform/db/Connection.h"
#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace korvel::test {

class TableLock {
public:
    static constexpr int IdleEndMs = 10000;

    TableLock(const db::ConnectionParams& params, const QStringList& tables)
        : m_conn(std::make_unique<db::Connection>()) {
        static const QRegularExpression nom(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        for (const QString& t : tables)
            if (!nom.match(t).hasMatch()) throw std::invalid_argument("nom de table refusé");
        m_conn->open(params);
        m_conn->exec(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(IdleEndMs));
        m_conn->begin();
        m_conn->exec(
            QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))));
    }
    ~TableLock() {
        try {
            release();
        } catch (...) {
        }
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    void release() {
        if (!m_conn) return;
        m_conn->rollback();
        m_conn.reset();
    }

private:
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace korvel::test
