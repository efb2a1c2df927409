#include "DropDatabase.h"

#include "Connection.h"
#include "DbError.h"

#include <QThread>

namespace korvel::db {

namespace {

QString statement(Connection& c, const QString& pattern, const QString& name) {
    return c
        .scalar(QStringLiteral("SELECT format(CAST(:f AS text), CAST(:n AS text))"),
                {{QStringLiteral("f"), pattern}, {QStringLiteral("n"), name}})
        .toString();
}

// Seen by a login that is not a superuser, the server's own workers show no
// login at all, and sessions of logins it has no rights on show nothing but theirs.
bool onlyWorkersLeft(Connection& c, const QString& name) {
    return !c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = :n "
                                    "AND pid <> pg_backend_pid() AND usesysid IS NOT NULL "
                                    "AND NOT pg_has_role(usesysid, 'USAGE'))"),
                     {{QStringLiteral("n"), name}})
                .toBool();
}

} // namespace

void dropDatabase(Connection& c, const QString& name) {
    const QString forced = statement(c, QStringLiteral("DROP DATABASE IF EXISTS %I WITH (FORCE)"), name);
    const QString plain = statement(c, QStringLiteral("DROP DATABASE IF EXISTS %I"), name);
    // Another login's session that has just closed may still be leaving the server:
    // it is given two seconds to go before the drop is refused.
    constexpr int kTries = 20;
    for (int attempt = 1;; ++attempt) {
        try {
            c.execSimple(forced);
            return;
        } catch (const DbError& e) {
            if (e.sqlState() != QLatin1String("42501") || attempt == kTries) throw;
        }
        if (!onlyWorkersLeft(c, name)) {
            QThread::msleep(100);
            continue;
        }
        try {
            c.execSimple(plain);
            return;
        } catch (const DbError& e) {
            // A session that came in between: the forced form ends it on the next turn.
            if (e.sqlState() != QLatin1String("55006") || attempt == kTries) throw;
        }
    }
}

} // namespace korvel::db
