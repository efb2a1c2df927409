#pragma once
// A TCP client for line protocols: each line written is its UTF-8 text and CR LF,
// each line read is decoded as UTF-8 up to its end (a CR before the LF dropped).
// It never blocks its thread: connecting, reading and writing are driven by the event
// loop. A failed connection or a drop is tried again after a pause that doubles.
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;
class QTimer;

namespace korvel::net {

class LineSocket : public QObject {
    Q_OBJECT
public:
    explicit LineSocket(QObject* parent = nullptr);
    ~LineSocket() override;

    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // After a drop or a failed try: connect again after firstMs, doubled up to maxMs. 0: never.
    void setReconnect(int firstMs, int maxMs = 30000);

    void connectTo(const QString& host, quint16 port);
    // Closes and stops reconnecting.
    void close();
    bool isConnected() const;
    // False when not connected; the line is then not queued.
    bool writeLine(const QString& text);
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    // For a worker without an event loop: waits for the connection (false, with the
    // French reason, after `ms`), and for the next line.
    bool waitConnected(int ms, QString* why = nullptr);
    enum class Read { Line, Timeout, Closed };
    Read readLine(int ms, QString& line);

    // The bytes a line becomes on the wire.
    static QByteArray encodeLine(const QString& text);

signals:
    void connected();
    void disconnected();
    void lineReceived(const QString& line);
    // A connection that failed or dropped, in French, with its address.
    void error(const QString& message);

private:
    void tryConnect();
    void onReadyRead();
    void onDropped(const QString& why);
    void scheduleReconnect();

    QTcpSocket* m_socket;
    QTimer* m_connectTimer;
    QTimer* m_reconnectTimer;
    QByteArray m_buffer;
    QStringList m_lines; // read, not yet taken by readLine()
    QString m_host;
    quint16 m_port = 0;
    int m_connectTimeoutMs = 10000;
    int m_reconnectFirstMs = 0;
    int m_reconnectMaxMs = 30000;
    int m_reconnectNextMs = 0;
    bool m_wanted = false;
    bool m_up = false;
    bool m_connecting = false;
};

} // namespace korvel::net
