#include "platform/db/Transaction.h"
#include <QDebug>

namespace korvel::db {

Transaction::Transaction(Connection& conn) : m_conn(conn) {
    m_conn.begin();
    m_level = m_conn.transactionDepth();
    m_active = true;
}

Transaction::~Transaction() {
    if (!m_active) return;
    try {
        rollback();
    } catch (const DbError& e) {
        // A destructor cannot throw while the first error is on its way out; the
        // server drops the transaction with the connection anyway.
        qWarning("Transaction: ROLLBACK refusé: %s", qUtf8Printable(e.message()));
    }
}

bool Transaction::ownsLevel() const {
    return m_conn.transactionDepth() == m_level;
}

void Transaction::commit() {
    if (!m_active) throw DbError(QStringLiteral("Aucune transaction en cours"));
    if (!ownsLevel()) {
        m_active = false;
        throw DbError(QStringLiteral("La transaction a été interrompue"), QStringLiteral("25P01"));
    }
    m_active = false;
    m_conn.commit();
}

void Transaction::rollback() {
    if (!m_active) return;
    m_active = false;
    if (ownsLevel()) m_conn.rollback();
}

} // namespace korvel::db
