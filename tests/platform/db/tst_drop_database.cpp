// Dropping a database with the program's login, which is not a superuser: its own
// sessions are ended, another login's are refused, and a vacuum the server runs
// on its own does not stop the drop.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/DropDatabase.h"
#include "tests/support/TestDb.h"
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using namespace korvel::db;

namespace {

bool exists(Connection& admin, const QString& name) {
    return admin.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}})
        .toBool();
}

QString freshDatabase(Connection& admin, const QString& stem) {
    const QString name = QStringLiteral("drop_%1_%2").arg(stem).arg(QCoreApplication::applicationPid());
    dropDatabase(admin, name);
    admin.execSimple(QStringLiteral("CREATE DATABASE %1").arg(name));
    return name;
}

// A worker of the server shows no login to a login that is not a superuser.
int autovacuumWorkers(Connection& admin, const QString& name) {
    return admin
        .scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = :n AND usesysid IS NULL",
                {{"n", name}})
        .toInt();
}

// A cluster of the test's own whose server looks for vacuum work every second: on the
// shared test cluster, beside a hundred other databases, its round can take minutes.
class OwnCluster {
public:
    OwnCluster() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("PGT_DIR"), m_dir.path() + QStringLiteral("/cluster"));
        m_env.insert(QStringLiteral("PGT_PORT"), QString::number(m_port));
        m_env.insert(QStringLiteral("PGT_FSYNC"), QStringLiteral("off"));
        m_env.insert(QStringLiteral("PGT_CONF_EXTRA"), QStringLiteral("autovacuum_naptime = 1"));
        // The tests' parent folder is the one the server's user must enter.
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ExeOther |
                                                QFileDevice::ReadOther);
        m_started = run(QStringLiteral("start"));
    }
    ~OwnCluster() { run(QStringLiteral("destroy")); }
    bool started() const { return m_started; }
    ConnectionParams params() const {
        ConnectionParams p = test::clusterParams();
        p.port = m_port; // the same logins: pg-local takes them from the environment
        return p;
    }

private:
    bool run(const QString& verb) {
        QProcess pg;
        pg.setProcessEnvironment(m_env);
        pg.setProcessChannelMode(QProcess::ForwardedChannels);
        pg.start(QStringLiteral("bash"),
                 {qEnvironmentVariable("KORVEL_SOURCE_DIR") + QStringLiteral("/tools/pg-local"), verb});
        return pg.waitForFinished(120000) && pg.exitStatus() == QProcess::NormalExit && pg.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    int m_port = 0;
    bool m_started = false;
};

} // namespace

class TestDropDatabase : public QObject {
    Q_OBJECT
    Connection admin;

private slots:
    void initTestCase() { admin.open(test::clusterParams()); }

    void endsTheLoginsOwnSessions() {
        const QString name = freshDatabase(admin, QStringLiteral("own"));
        Connection user;
        user.open(test::clusterParams().withDatabase(name));
        Connection other;
        other.open(test::clusterParams().withDatabase(name));
        dropDatabase(admin, name);
        QVERIFY(!exists(admin, name));
        bool lost = false;
        try {
            user.scalar("SELECT 1");
        } catch (const DbError&) {
            lost = true;
        }
        QVERIFY(lost);
        dropDatabase(admin, name); // gone already: nothing to do
    }

    void refusesAnotherLoginsSession() {
        const QString workstation = qEnvironmentVariable("PGT_WORKSTATION_USER");
        if (workstation.isEmpty()) QFAIL("the test cluster has no workstation login (PGT_WORKSTATION_USER)");
        const QString name = freshDatabase(admin, QStringLiteral("other"));
        ConnectionParams p = test::clusterParams().withDatabase(name);
        p.user = workstation;
        Connection poste;
        poste.open(p);
        QString state;
        try {
            dropDatabase(admin, name);
        } catch (const DbError& e) {
            state = e.sqlState();
        }
        QCOMPARE(state, QStringLiteral("42501"));
        QVERIFY(exists(admin, name));
        QCOMPARE(poste.scalar("SELECT 1").toInt(), 1);
        poste.close();
        dropDatabase(admin, name);
        QVERIFY(!exists(admin, name));
    }

    // The vacuum is slowed down to last minutes, so that it is still at work when
    // the drop comes.
    void stopsAVacuumOfTheServer() {
        OwnCluster cluster;
        QVERIFY2(cluster.started(), "the test's own cluster did not start");
        Connection own;
        own.open(cluster.params());
        const QString name = freshDatabase(own, QStringLiteral("vacuum"));
        {
            Connection c;
            c.open(cluster.params().withDatabase(name));
            c.execSimple("CREATE TABLE t (id int, pad text) WITH (autovacuum_vacuum_threshold = 0, "
                         "autovacuum_vacuum_scale_factor = 0, autovacuum_analyze_threshold = 0, "
                         "autovacuum_vacuum_cost_delay = 100, autovacuum_vacuum_cost_limit = 1);"
                         "INSERT INTO t SELECT g, repeat('x', 40) FROM generate_series(1, 100000) g;"
                         "UPDATE t SET id = id + 1;");
        }
        QTRY_VERIFY_WITH_TIMEOUT(autovacuumWorkers(own, name) > 0, 120000);
        // What the forced drop alone does while the worker runs.
        QString state;
        try {
            own.execSimple(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
        } catch (const DbError& e) {
            state = e.sqlState();
        }
        QCOMPARE(state, QStringLiteral("42501"));
        dropDatabase(own, name);
        QVERIFY(!exists(own, name));
    }
};

QTEST_GUILESS_MAIN(TestDropDatabase)
#include "tst_drop_database.moc"
