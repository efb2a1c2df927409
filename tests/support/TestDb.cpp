#include "tests/support/TestDb.h"
#include "platform/db/DropDatabase.h"
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <unistd.h>

namespace korvel::test {

namespace {

QMutex g_mutex;
QHash<QString, std::function<void(db::Connection&)>>& builders() {
    static QHash<QString, std::function<void(db::Connection&)>> b;
    return b;
}
QSet<QString>& ready() {
    static QSet<QString> r;
    return r;
}

QString env(const char* name, const char* fallback) {
    QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

void checkName(const QString& name) {
    static const QRegularExpression ok(QStringLiteral("^[a-z0-9_]{1,63}$"));
    if (!ok.match(name).hasMatch())
        throw db::DbError(QStringLiteral("nom de base de test invalide: ") + name);
}

// One lock per template, shared by every test program of the run (hashed by the server,
// so that every process agrees on the key).
const QString kLockKey = QStringLiteral("hashtext('korvel_tpl:' || :k)");
QString lockKey(const QString& name) {
    return name;
}

void ensureTemplate(const QString& name) {
    {
        QMutexLocker l(&g_mutex);
        if (ready().contains(name)) return;
    }
    checkName(name);
    db::Connection admin;
    admin.open(clusterParams());
    admin.exec(QString("SELECT pg_advisory_lock(" + kLockKey + ")"), {{QStringLiteral("k"), lockKey(name)}});
    try {
        bool exists = !admin
                           .scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                   {{QStringLiteral("n"), name}})
                           .isNull();
        if (!exists) {
            const QString building = name.left(50) + QStringLiteral("_building");
            db::dropDatabase(admin, building);
            admin.execSimple(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building));
            {
                db::Connection c;
                c.open(clusterParams().withDatabase(building));
                c.execSimple(QStringLiteral(
                    "CREATE EXTENSION IF NOT EXISTS citext; CREATE EXTENSION IF NOT EXISTS "
                    "pgcrypto; CREATE EXTENSION IF NOT EXISTS pg_trgm; CREATE EXTENSION IF NOT "
                    "EXISTS unaccent;"));
                std::function<void(db::Connection&)> builder;
                {
                    QMutexLocker l(&g_mutex);
                    builder = builders().value(name);
                }
                if (builder) builder(c);
            }
            admin.execSimple(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
            // Nobody may connect to a template (a session on it makes every clone fail), and
            // tools that list the server's databases skip it.
            admin.execSimple(
                QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true ALLOW_CONNECTIONS false").arg(name));
        }
    } catch (...) {
        admin.exec(QString("SELECT pg_advisory_unlock(" + kLockKey + ")"),
                   {{QStringLiteral("k"), lockKey(name)}});
        throw;
    }
    admin.exec(QString("SELECT pg_advisory_unlock(" + kLockKey + ")"),
               {{QStringLiteral("k"), lockKey(name)}});
    QMutexLocker l(&g_mutex);
    ready().insert(name);
}

std::atomic<int> g_counter{0};

// The process's one connection to the cluster's own database, for the clones' CREATE
// and DROP: two logins fewer per case. Opened again once when it was lost (a test that
// restarts or empties the server).
void withAdmin(const std::function<void(db::Connection&)>& work) {
    static QMutex mutex;
    static db::Connection* admin = nullptr; // left to the exit, as a connection of its own
    QMutexLocker l(&mutex);
    for (int attempt = 0;; ++attempt) {
        try {
            if (!admin || !admin->isOpen()) {
                delete admin;
                admin = new db::Connection;
                admin->open(clusterParams());
            }
            work(*admin);
            return;
        } catch (const db::DbError& e) {
            if (attempt > 0 || !e.isConnectionLost()) throw;
            delete admin;
            admin = nullptr;
        }
    }
}

// The fixture templates of this process, dropped when it ends (a crash leaves them
// to the throwaway cluster, as it leaves the clones).
struct OwnTemplates {
    QStringList names;
    ~OwnTemplates() {
        try {
            if (names.isEmpty()) return;
            db::Connection admin;
            admin.open(clusterParams());
            for (const QString& n : names) {
                admin.execSimple(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE false").arg(n));
                db::dropDatabase(admin, n);
            }
        } catch (const std::exception&) {
        }
    }
};
OwnTemplates& ownTemplates() {
    static OwnTemplates t;
    return t;
}

} // namespace

db::ConnectionParams clusterParams() {
    db::ConnectionParams p;
    p.host = env("PGT_HOST", "127.0.0.1");
    p.port = env("PGT_PORT", "54329").toInt();
    p.user = env("PGT_USER", "korvel");
    p.password = env("PGT_PASSWORD", "korvel");
    p.database = QStringLiteral("postgres");
    p.connectTimeoutSec = 5;
    p.applicationName = QStringLiteral("korvel_tests");
    return p;
}

bool clusterAvailable() {
    try {
        db::Connection c;
        c.open(clusterParams());
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void useClusterForProgramLogin() {
    const db::ConnectionParams p = clusterParams();
    qputenv("KORVEL_DB_USER", p.user.toUtf8());
    qputenv("KORVEL_DB_PASSWORD", p.password.toUtf8());
    qputenv("KORVEL_DB_PORT", QByteArray::number(p.port));
    qputenv("KORVEL_DB_SSLMODE", "disable");
}

QString defaultTemplateName() {
    return QStringLiteral("korvel_tpl_base");
}

void setTemplateBuilder(const QString& templateName, std::function<void(db::Connection&)> builder) {
    QMutexLocker l(&g_mutex);
    builders().insert(templateName, std::move(builder));
}

QString fixtureTemplate(const QString& key, const QString& base, std::function<void(db::Connection&)> fill) {
    static const QRegularExpression ok(QStringLiteral("^[a-z0-9_]{1,30}$"));
    if (!ok.match(key).hasMatch()) throw db::DbError(QStringLiteral("clé de modèle invalide: ") + key);
    const QString name = QStringLiteral("t_f_%1_%2").arg(::getpid()).arg(key);
    {
        QMutexLocker l(&g_mutex);
        if (ready().contains(name)) return name;
    }
    {
        // Filled under its own name first: a clone of it is a whole fixture or none.
        TestDb filled(base);
        fill(filled.conn());
        filled.m_conn.reset();
        withAdmin([&](db::Connection& admin) {
            db::dropDatabase(admin, name);
            admin.execSimple(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(filled.m_name, name));
            admin.execSimple(
                QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true ALLOW_CONNECTIONS false").arg(name));
        });
        filled.m_name.clear();
    }
    QMutexLocker l(&g_mutex);
    ownTemplates().names << name;
    ready().insert(name);
    return name;
}

TestDb::TestDb(const QString& templateName) {
    const QString tpl = templateName.isEmpty() ? defaultTemplateName() : templateName;
    ensureTemplate(tpl);
    m_name = QStringLiteral("t_%1_%2_%3").arg(tpl.left(30)).arg(::getpid()).arg(g_counter++);
    checkName(m_name);
    withAdmin([&](db::Connection& admin) {
        const db::Params key{{QStringLiteral("k"), lockKey(tpl)}};
        admin.exec(QString("SELECT pg_advisory_lock_shared(" + kLockKey + ")"), key);
        try {
            db::dropDatabase(admin, m_name);
            // A file copy costs the server about half the CPU of the default, which writes every
            // block of the template through the WAL; its checkpoints are cheap without fsync.
            admin.execSimple(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_name, tpl));
        } catch (...) {
            // The connection outlives this clone: it may not keep the template locked.
            if (admin.isOpen())
                admin.exec(QString("SELECT pg_advisory_unlock_shared(" + kLockKey + ")"), key);
            throw;
        }
        admin.exec(QString("SELECT pg_advisory_unlock_shared(" + kLockKey + ")"), key);
    });
}

TestDb::~TestDb() {
    m_conn.reset();
    if (m_name.isEmpty()) return;
    try {
        withAdmin([&](db::Connection& admin) { db::dropDatabase(admin, m_name); });
    } catch (const db::DbError&) {
        // the cluster is thrown away after the run anyway
    }
}

db::ConnectionParams TestDb::params() const {
    return clusterParams().withDatabase(m_name);
}

db::Connection& TestDb::conn() {
    if (!m_conn) {
        m_conn = std::make_unique<db::Connection>();
        m_conn->open(params());
    }
    return *m_conn;
}

} // namespace korvel::test
