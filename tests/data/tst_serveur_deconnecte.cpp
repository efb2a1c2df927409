// The reconnect window and the rules around a broken working connection, against
// a real server: a cluster of the test's own is stopped and started again, and
// connections of the shared test cluster are ended by the server.
#include "data/U_Data1.h"
#include "data/U_Serveur_Deconnecte.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestPaths.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using korvel::data::F_Serveur_Deconnecte;
using korvel::data::TData1;
using korvel::data::TF_Serveur_Deconnecte;
using korvel::data::TReconnectState;

namespace {

// A cluster of this test alone, so that stopping it disturbs no other test.
class OwnCluster {
public:
    OwnCluster() {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("PGT_DIR", m_dir.filePath("cluster"));
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_env.insert("PGT_PORT", QString::number(m_port));
        m_env.insert("PGT_USER", "korvel_reco");
        m_env.insert("PGT_PASSWORD", "reco-essai");
        m_env.insert("PGT_FSYNC", "off");
        // The server's own user must reach the folder.
        QFile::setPermissions(m_dir.path(), QFile::Permissions(0x7755));
    }
    ~OwnCluster() { run("destroy"); }
    bool run(const QString& what) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(test::sourcePath(QStringLiteral("tools/pg-local")), {what});
        if (!p.waitForFinished(120000)) return false;
        if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Starts the server again in the background.
    void startLater(QProcess& p) {
        p.setProcessEnvironment(m_env);
        p.start(test::sourcePath(QStringLiteral("tools/pg-local")), {"start"});
    }
    db::ConnectionParams params() const {
        db::ConnectionParams p;
        p.host = "127.0.0.1";
        p.port = m_port;
        p.database = "postgres";
        p.user = "korvel_reco";
        p.password = "reco-essai";
        p.sslmode = "disable";
        p.connectTimeoutSec = 5;
        return p;
    }

private:
    QTemporaryDir m_dir{"/tmp/korvel-reco-XXXXXX"};
    QProcessEnvironment m_env;
    quint16 m_port = 0;
};

// Records what the reconnect windows show while they are open.
class WindowWatch : public QObject {
public:
    WindowWatch() {
        m_timer.setInterval(15);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!F_Serveur_Deconnecte) return;
            // A new window may take the freed one's address: the guard tells them apart.
            if (m_seen.isNull() || m_seen.data() != F_Serveur_Deconnecte) ++windows;
            m_seen = F_Serveur_Deconnecte;
            const QString t = F_Serveur_Deconnecte->L_Countdown->text();
            if (texts.isEmpty() || texts.last() != t) texts << t;
        });
        m_timer.start();
    }
    int windows = 0;
    QStringList texts;

private:
    QTimer m_timer;
    QPointer<TF_Serveur_Deconnecte> m_seen;
};

// Accepts connections and forwards them to the real server only after a pause, so
// that a probe succeeds late.
class SlowProxy : public QObject {
public:
    SlowProxy(quint16 target, int delayMs) : m_target(target), m_delay(delayMs) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* in = m_server.nextPendingConnection();
            in->setParent(this);
            QTimer::singleShot(m_delay, this, [this, in] {
                auto* out = new QTcpSocket(this);
                connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
                connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
                connect(out, &QTcpSocket::connected, out, [in, out] { out->write(in->readAll()); });
                out->connectToHost(QHostAddress::LocalHost, m_target);
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    quint16 m_target;
    int m_delay;
};

} // namespace

class TestServeurDeconnecte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { os::setArgumentsForTest({"-selftest"}); }

    void countdownTexts() {
        TF_Serveur_Deconnecte w;
        QCOMPARE(w.countdownText(), "Reconnexion en cours...  30 s");
        QCOMPARE(w.L_Title->text(), "Serveur déconnecté");
        QCOMPARE(w.L_Hint->text(), "Échap : fermer le programme");
        QCOMPARE(w.size(), QSize(440, 312));
        // Shown while nothing answers: the picture of the waiting window.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        db::ConnectionParams p = test::clusterParams();
        p.port = closed.serverPort();
        closed.close();
        w.setParams(p, 30);
        w.show();
        QTRY_VERIFY(w.attempts() >= 1);
        QTest::qWait(400); // the window may not leave its waiting meanwhile
        QCOMPARE(w.state(), TReconnectState::rsTrying);
        QDir().mkpath("screenshots");
        QVERIFY(w.grab().save("screenshots/serveur_deconnecte.png"));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void escapeGivesUpAtOnce() {
        // Nothing listens on that port: every probe fails.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        db::ConnectionParams p = test::clusterParams();
        p.port = closed.serverPort();
        closed.close();
        // Escape once the window shows, however late.
        QTimer escape;
        escape.setInterval(20);
        QObject::connect(&escape, &QTimer::timeout, [&escape] {
            if (F_Serveur_Deconnecte && F_Serveur_Deconnecte->isVisible()) {
                escape.stop();
                QTest::keyClick(F_Serveur_Deconnecte, Qt::Key_Escape);
            }
        });
        escape.start();
        QElapsedTimer t;
        t.start();
        QVERIFY(!TF_Serveur_Deconnecte::WaitForServer(nullptr, p, 30));
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(!F_Serveur_Deconnecte);
    }

    void givesUpWhenTheTimeRunsOut() {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        db::ConnectionParams p = test::clusterParams();
        p.port = closed.serverPort();
        closed.close();
        WindowWatch watch;
        QVERIFY(!TF_Serveur_Deconnecte::WaitForServer(nullptr, p, 2));
        QCOMPARE(watch.texts.first(), "Reconnexion en cours...  2 s");
        QVERIFY2(watch.texts.contains("Fermeture du programme..."), qPrintable(watch.texts.join(" | ")));
        // Failed probes follow each other 500 ms apart.
        QVERIFY2(std::any_of(watch.texts.cbegin(), watch.texts.cend(),
                             [](const QString& s) { return s.startsWith("Tentative 2  ·  "); }),
                 qPrintable(watch.texts.join(" | ")));
    }

    void serverRestartedIsWaitedFor() {
        OwnCluster cluster;
        QVERIFY(cluster.run("start"));
        TData1 d;
        int exits = 0;
        d.exitProcess = [&](int) { ++exits; };
        d.C1.open(cluster.params());
        d.CON1 = true;
        QCOMPARE(d.C1.scalar("SELECT 1").toInt(), 1);
        QVERIFY(cluster.run("stop"));

        WindowWatch watch;
        QProcess restart;
        // The server comes back while the window waits, after its second attempt.
        QTimer comeBack;
        comeBack.setInterval(20);
        QObject::connect(&comeBack, &QTimer::timeout, [&] {
            if (std::any_of(watch.texts.cbegin(), watch.texts.cend(),
                            [](const QString& s) { return s.startsWith("Tentative 2  ·  "); })) {
                comeBack.stop();
                cluster.startLater(restart);
            }
        });
        comeBack.start();
        QCOMPARE(d.C1.scalar("SELECT 41 + 1").toInt(), 42);
        QCOMPARE(exits, 0);
        QCOMPARE(watch.windows, 1);
        QCOMPARE(watch.texts.first(), "Reconnexion en cours...  30 s");
        QVERIFY2(std::any_of(watch.texts.cbegin(), watch.texts.cend(),
                             [](const QString& s) { return s.startsWith("Tentative 2  ·  "); }),
                 qPrintable(watch.texts.join(" | ")));
        QCOMPARE(watch.texts.last(), "Serveur reconnecté");
        QVERIFY(d.C1.isOpen());
        restart.waitForFinished(60000);
    }

    void brokenInsideATransactionIsNotReplayed() {
        test::TestDb db;
        TData1 d;
        int exits = 0;
        d.exitProcess = [&](int) { ++exits; };
        d.C1.open(db.params());
        d.CON1 = true;
        d.C1.execSimple("CREATE TABLE t (x int)");
        d.C1.begin();
        d.C1.exec("INSERT INTO t VALUES (1)");
        db.conn().exec("SELECT pg_terminate_backend(:p)", {{"p", d.C1.backendPid()}});
        bool lost = false;
        try {
            d.C1.exec("INSERT INTO t VALUES (2)");
        } catch (const db::DbError& e) {
            lost = e.isConnectionLost();
        }
        QVERIFY(lost);
        QVERIFY(d.C1.isOpen());
        QCOMPARE(d.C1.transactionDepth(), 0);
        QCOMPARE(db.conn().scalar("SELECT count(*)::int FROM t").toInt(), 0);
        QCOMPARE(exits, 0);
    }

    void fourthQuickBreakEndsTheProgram() {
        test::TestDb db;
        TData1 d;
        int exits = 0;
        d.exitProcess = [&](int) { ++exits; };
        d.C1.open(db.params());
        d.CON1 = true;
        WindowWatch watch;
        for (int i = 1; i <= 4; ++i) {
            db.conn().exec("SELECT pg_terminate_backend(:p)", {{"p", d.C1.backendPid()}});
            bool failed = false;
            try {
                QCOMPARE(d.C1.scalar("SELECT :i::int", {{"i", i}}).toInt(), i);
            } catch (const db::DbError&) {
                failed = true;
            }
            QCOMPARE(failed, i == 4);
            QCOMPARE(exits, i == 4 ? 1 : 0);
        }
        // The fourth break shows no window.
        QCOMPARE(watch.windows, 3);
        QCOMPARE(d.FRecoverInRow, 3);
    }

    void slowBreaksAreNotCounted() {
        test::TestDb db;
        TData1 d;
        int exits = 0;
        d.exitProcess = [&](int) { ++exits; };
        d.C1.open(db.params());
        d.CON1 = true;
        for (int i = 1; i <= 4; ++i) {
            // As if the last recovery ended 11 s ago.
            if (d.FRecoveredAt.isValid()) d.FRecoveredAt = d.FRecoveredAt.addSecs(-11);
            db.conn().exec("SELECT pg_terminate_backend(:p)", {{"p", d.C1.backendPid()}});
            QCOMPARE(d.C1.scalar("SELECT :i::int", {{"i", i}}).toInt(), i);
        }
        QCOMPARE(exits, 0);
        QCOMPARE(d.FRecoverInRow, 0);
    }

    void noWindowBeforeAnyConnectionSequence() {
        test::TestDb db;
        TData1 d;
        d.C1.open(db.params());
        WindowWatch watch;
        db.conn().exec("SELECT pg_terminate_backend(:p)", {{"p", d.C1.backendPid()}});
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.C1.scalar("SELECT 1"));
        QCOMPARE(watch.windows, 0);
    }

    void lateProbeResultIsDropped() {
        SlowProxy proxy(test::clusterParams().port, 1200);
        db::ConnectionParams p = test::clusterParams();
        p.port = proxy.port();
        TF_Serveur_Deconnecte w;
        w.setParams(p, 30);
        w.show();
        QTRY_COMPARE(w.attempts(), 1);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The probe succeeds after the window closed; its result changes nothing.
        QTest::qWait(2500); // the late result may not change the closed window meanwhile
        QCOMPARE(w.state(), TReconnectState::rsTrying);
        QCOMPARE(w.attempts(), 1);
    }

    void unsavedRowsGoToTheRecoveryLog() {
        QTemporaryDir settings;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        TData1 d;
        auto* editing = new db::Dataset(&d);
        editing->setObjectName("Operation_Lig");
        editing->addField("Ref", QMetaType::fromType<QString>());
        editing->addField("Qte", QMetaType::fromType<int>());
        editing->CreateDataSet();
        editing->Append();
        editing->FieldByName("Ref")->setValue("ART-17");
        editing->FieldByName("Qte")->setValue(3);
        const QString path = TData1::Ecrire_Journal_Recuperation();
        QVERIFY(!path.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains("Operation_Lig") && text.contains("Ref = ART-17") && text.contains("Qte = 3"),
                 qPrintable(text));
        // The next start says where it is, once.
        const QString said = TData1::Annonce_Journal_Recuperation();
        QVERIFY2(said.endsWith(QDir::toNativeSeparators(path)), qPrintable(said));
        QCOMPARE(TData1::Annonce_Journal_Recuperation(), QString());
        editing->Cancel();
        QCOMPARE(TData1::Ecrire_Journal_Recuperation(), QString());
        QFile::remove(path);
    }
};

KORVEL_TEST_MAIN(TestServeurDeconnecte)
#include "tst_serveur_deconnecte.moc"
