#include "DropDatabase.h"

#include "Connection.h"
#include "DbError.h"

namespace korvel::db {

namespace {

QString statement(Connection& c, const QString& pattern, const QString& name) {
    return c
        .scalar(QStringLiteral("SELECT format(CAST(:f AS text), CAST(:n AS text))"),
                {{QStringLiteral("f"), pattern}, {QStringLiteral("n"), name}})
        .toString();
}

bool onlyWorkersLeft(Connection& c, const QString& name) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = :n "
                                   "AND backend_type = 'client backend' AND pid <> pg_backend_pid()"),
                    {{QStringLiteral("n"), name}})
               .toInt() == 0;
}

} // namespace

void dropDatabase(Connection& c, const QString& name) {
    const QString forced = statement(c, QStringLiteral("DROP DATABASE IF EXISTS %I WITH (FORCE)"), name);
    const QString plain = statement(c, QStringLiteral("DROP DATABASE IF EXISTS %I"), name);
    constexpr int kTries = 4;
    for (int attempt = 1;; ++attempt) {
        try {
            c.execSimple(forced);
            return;
        } catch (const DbError& e) {
            if (e.sqlState() != QLatin1String("42501") || attempt == kTries || !onlyWorkersLeft(c, name))
                throw;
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
