#include "platform/net/LineSocket.h"
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace korvel::net {

namespace {
// A peer that never ends its line does not fill the memory.
constexpr int kLigneMax = 64 * 1024;
} // namespace

LineSocket::LineSocket(QObject* parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_connectTimer(new QTimer(this)),
      m_reconnectTimer(new QTimer(this)) {
    m_connectTimer->setSingleShot(true);
    m_reconnectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        m_socket->abort();
        onDropped(QStringLiteral("délai de connexion dépassé"));
    });
    connect(m_reconnectTimer, &QTimer::timeout, this, &LineSocket::tryConnect);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer->stop();
        m_connecting = false;
        m_up = true;
        m_reconnectNextMs = m_reconnectFirstMs;
        emit connected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &LineSocket::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { onDropped(QStringLiteral("connexion fermée")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError && m_up) return; // disconnected() follows
        // A wait of waitForReadyRead() that ran out is not a drop.
        if (e == QAbstractSocket::SocketTimeoutError && m_up) return;
        m_connectTimer->stop();
        onDropped(m_socket->errorString());
        m_socket->abort();
    });
}

LineSocket::~LineSocket() {
    m_wanted = false;
    m_socket->disconnect(this);
    m_socket->abort();
}

void LineSocket::setReconnect(int firstMs, int maxMs) {
    m_reconnectFirstMs = firstMs;
    m_reconnectMaxMs = std::max(firstMs, maxMs);
    m_reconnectNextMs = firstMs;
}

void LineSocket::connectTo(const QString& host, quint16 port) {
    m_host = host;
    m_port = port;
    m_wanted = true;
    m_reconnectNextMs = m_reconnectFirstMs;
    tryConnect();
}

void LineSocket::tryConnect() {
    if (!m_wanted) return;
    m_socket->abort();
    m_buffer.clear();
    m_lines.clear();
    m_up = false;
    m_connecting = true;
    m_connectTimer->start(m_connectTimeoutMs);
    m_socket->connectToHost(m_host, m_port);
}

void LineSocket::close() {
    m_wanted = false;
    m_connecting = false;
    m_reconnectTimer->stop();
    m_connectTimer->stop();
    const bool was = m_up;
    m_up = false;
    m_socket->abort();
    if (was) emit disconnected();
}

bool LineSocket::isConnected() const {
    return m_up && m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray LineSocket::encodeLine(const QString& text) {
    return text.toUtf8() + "\r\n";
}

bool LineSocket::writeLine(const QString& text) {
    if (!isConnected()) return false;
    const QByteArray bytes = encodeLine(text);
    return m_socket->write(bytes) == bytes.size();
}

bool LineSocket::waitConnected(int ms, QString* why) {
    if (!m_up && m_socket->state() != QAbstractSocket::ConnectedState) m_socket->waitForConnected(ms);
    if (m_up) return true;
    if (why) *why = m_socket->errorString();
    if (m_connecting) {
        // A connection that did not come in time counts as failed.
        m_socket->abort();
        onDropped(QStringLiteral("délai de connexion dépassé"));
    }
    return false;
}

LineSocket::Read LineSocket::readLine(int ms, QString& line) {
    if (m_lines.isEmpty() && isConnected()) m_socket->waitForReadyRead(ms);
    if (!m_lines.isEmpty()) {
        line = m_lines.takeFirst();
        return Read::Line;
    }
    return isConnected() ? Read::Timeout : Read::Closed;
}

void LineSocket::onReadyRead() {
    m_buffer += m_socket->readAll();
    for (;;) {
        const int nl = m_buffer.indexOf('\n');
        if (nl < 0) break;
        QByteArray line = m_buffer.left(nl);
        m_buffer.remove(0, nl + 1);
        if (line.endsWith('\r')) line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (m_lines.size() < 1000) m_lines << text;
        emit lineReceived(text);
        if (!m_up) return; // a handler closed the connection
    }
    if (m_buffer.size() > kLigneMax) {
        m_socket->abort();
        onDropped(QStringLiteral("ligne trop longue"));
    }
}

void LineSocket::onDropped(const QString& why) {
    if (!m_up && !m_connecting) return; // already told
    const bool was = m_up;
    m_up = false;
    m_connecting = false;
    if (!m_wanted) return;
    emit error((was ? QStringLiteral("Connexion perdue avec %1:%2 - %3")
                    : QStringLiteral("Connexion impossible à %1:%2 - %3"))
                   .arg(m_host)
                   .arg(m_port)
                   .arg(why));
    if (was) emit disconnected();
    scheduleReconnect();
}

void LineSocket::scheduleReconnect() {
    if (!m_wanted || m_reconnectFirstMs <= 0 || m_reconnectTimer->isActive()) return;
    m_reconnectTimer->start(m_reconnectNextMs);
    m_reconnectNextMs = std::min(m_reconnectNextMs * 2, m_reconnectMaxMs);
}

} // namespace korvel::net
