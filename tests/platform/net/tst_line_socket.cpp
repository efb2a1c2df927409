// The line client against a peer of the test's own on loopback: the bytes of a line,
// lines cut anywhere by the network, a refused connection, and a drop taken up again.
#include "platform/net/LineSocket.h"
#include "tests/support/SmtpServeur.h"
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace korvel;

class TestLineSocket : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        m_peers.clear();
        m_received.clear();
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                m_peers << s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { m_received += s->readAll(); });
            }
        });
    }
    void cleanup() {
        m_server.disconnect(this);
        m_server.close();
        qDeleteAll(m_peers);
        m_peers.clear();
    }

    void linesAreUtf8WithCrLf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Is Connnected") << QByteArray("Is Connnected\r\n");
        QTest::newRow("accent") << QStringLiteral("é") << QByteArray("\xc3\xa9\r\n");
        QTest::newRow("arabic") << QStringLiteral("سلام")
                                << QByteArray("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\r\n");
        QTest::newRow("empty") << QString() << QByteArray("\r\n");
    }
    void linesAreUtf8WithCrLf() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(net::LineSocket::encodeLine(text), bytes);
        net::LineSocket c;
        QSignalSpy up(&c, &net::LineSocket::connected);
        c.connectTo(QStringLiteral("127.0.0.1"), m_server.serverPort());
        QTRY_COMPARE(up.count(), 1);
        QVERIFY(c.writeLine(text));
        QTRY_COMPARE(m_received, bytes);
    }

    void linesCutAnywhereComeWhole() {
        net::LineSocket c;
        QStringList lines;
        connect(&c, &net::LineSocket::lineReceived, this, [&lines](const QString& l) { lines << l; });
        c.connectTo(QStringLiteral("127.0.0.1"), m_server.serverPort());
        QTRY_COMPARE(m_peers.size(), 1);
        QTRY_VERIFY(c.isConnected());
        const QByteArray all =
            QStringLiteral("Telephone is Connected\r\nSolde : 100 DA\nمرحبا é\r\n").toUtf8();
        // Byte by byte, an Arabic letter cut in its middle.
        for (char b : all) {
            m_peers[0]->write(&b, 1);
            m_peers[0]->flush();
            QTest::qWait(1); // each byte its own segment: nothing must be decoded before its line ends
        }
        QTRY_COMPARE(lines.size(), 3);
        QCOMPARE(lines, (QStringList{QStringLiteral("Telephone is Connected"),
                                     QStringLiteral("Solde : 100 DA"), QStringLiteral("مرحبا é")}));
    }

    void refusedConnectionSaysWhere() {
        net::LineSocket c;
        QSignalSpy err(&c, &net::LineSocket::error);
        const int port = test::freePort();
        c.connectTo(QStringLiteral("127.0.0.1"), quint16(port));
        QTRY_COMPARE(err.count(), 1);
        QVERIFY2(err.at(0).at(0).toString().startsWith(
                     QStringLiteral("Connexion impossible à 127.0.0.1:%1 - ").arg(port)),
                 qPrintable(err.at(0).at(0).toString()));
        QVERIFY(!c.isConnected());
        QVERIFY(!c.writeLine(QStringLiteral("x")));
    }

    void dropIsFollowedByAReconnect() {
        net::LineSocket c;
        c.setReconnect(20, 200);
        QSignalSpy up(&c, &net::LineSocket::connected);
        QSignalSpy down(&c, &net::LineSocket::disconnected);
        QSignalSpy err(&c, &net::LineSocket::error);
        c.connectTo(QStringLiteral("127.0.0.1"), m_server.serverPort());
        QTRY_COMPARE(up.count(), 1);
        QTRY_COMPARE(m_peers.size(), 1);
        m_peers[0]->abort();
        QTRY_COMPARE(down.count(), 1);
        QTRY_COMPARE(up.count(), 2);
        QTRY_COMPARE(m_peers.size(), 2);
        QCOMPARE(err.count(), 1);
        QVERIFY(err.at(0).at(0).toString().startsWith(QStringLiteral("Connexion perdue avec 127.0.0.1:")));
        QVERIFY(c.writeLine(QStringLiteral("encore")));
        QTRY_COMPARE(m_received, QByteArray("encore\r\n"));
        // Closed by its owner: no more tries.
        c.close();
        m_server.close();
        QTest::qWait(300); // longer than the reconnect pause: no new connection must come
        QCOMPARE(up.count(), 2);
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket*> m_peers;
    QByteArray m_received;
};

QTEST_GUILESS_MAIN(TestLineSocket)
#include "tst_line_socket.moc"
