#include "platform/db/Dataset.h"

// Opening without waiting: the query runs on the connection's asynchronous execution
// and its rows are taken when they arrive. The latest request wins: one the server is
// running is cancelled there, one not yet sent is dropped, and neither's rows ever
// reach the dataset.
namespace korvel::db {

void Dataset::OpenAsync() {
    if (!m_conn) throw DbError(QStringLiteral("Dataset '%1' sans connexion").arg(objectName()));
    if (Active()) CheckBrowseMode();
    if (BeforeOpen) BeforeOpen(*this);
    if (m_asyncHooked != m_conn) {
        if (m_asyncHooked) disconnect(m_asyncHooked, nullptr, this, nullptr);
        connect(m_conn, &Connection::asyncFinished, this, &Dataset::asyncArrived);
        connect(m_conn, &Connection::asyncFailed, this, &Dataset::asyncRefused);
        connect(m_conn, &Connection::idle, this, &Dataset::sendPendingOpen);
        m_asyncHooked = m_conn;
    }
    if (m_pendingOpen) ++m_supersededOpens; // never sent: nothing to cancel
    m_pendingOpen = PendingOpen{m_sql, boundParams()};
    m_executing = true;
    cancelRunningOpen();
    sendPendingOpen();
}

void Dataset::CancelOpen() {
    if (m_pendingOpen) ++m_supersededOpens;
    m_pendingOpen.reset();
    m_executing = false;
    cancelRunningOpen();
}

bool Dataset::supersedeAsyncOpen() {
    // A read of the waiting kind taken after an open under way is newer: the open's rows,
    // which the connection still hands over from the event loop, must not replace it.
    if (!m_pendingOpen && m_asyncRequest == 0) return false;
    CancelOpen();
    return true;
}

void Dataset::cancelRunningOpen() {
    if (m_asyncRequest == 0 || m_asyncCancelSent || !m_asyncHooked) return;
    // Superseded whether or not the server still runs it: its rows are dropped when
    // they come. The connection holds every statement back until the cancel is there.
    m_asyncCancelSent = true;
    m_asyncHooked->cancelAsync(m_asyncRequest);
}

void Dataset::sendPendingOpen() {
    // Another screen's request may hold the connection: this one goes when it is free.
    if (!m_pendingOpen || !m_conn || m_asyncRequest != 0 || m_conn->isBusy()) return;
    const PendingOpen req = *m_pendingOpen;
    m_pendingOpen.reset();
    m_asyncCancelSent = false;
    try {
        m_asyncRequest = m_conn->execAsync(req.sql, req.params, ResultForm::Packed);
    } catch (...) {
        m_executing = false;
        throw;
    }
}

void Dataset::supersededEnded(bool cancelled) {
    m_asyncRequest = 0;
    m_asyncCancelSent = false;
    ++m_supersededOpens;
    if (cancelled) ++m_cancelledOnServer;
    sendPendingOpen();
}

void Dataset::asyncArrived(quint64 request, const Result& r) {
    if (request != m_asyncRequest) {
        sendPendingOpen(); // the connection is free: a waiting request goes now
        return;
    }
    if (m_asyncCancelSent) {
        supersededEnded(false); // it finished before the cancel reached it: its rows are dropped
        return;
    }
    m_asyncRequest = 0;
    m_executing = false;
    m_fetching = true;
    try {
        adoptResult(r);
    } catch (...) {
        m_fetching = false;
        throw;
    }
    m_fetching = false;
    emit opened();
}

void Dataset::asyncRefused(quint64 request, const DbError& e) {
    if (request != m_asyncRequest) {
        sendPendingOpen();
        return;
    }
    if (m_asyncCancelSent) {
        supersededEnded(e.isCancelled());
        return;
    }
    m_asyncRequest = 0;
    m_executing = false;
    emit openFailed(e);
}

} // namespace korvel::db
