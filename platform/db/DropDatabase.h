#pragma once
#include <QString>

namespace korvel::db {

class Connection;

// Drops a database, ending the sessions that use it. The server will not let a
// login that is not a superuser end a background worker (autovacuum) with a
// forced drop, although a plain drop stops such a worker itself: that case is
// retried as a plain drop. Sessions of another login are refused, once they
// have had a moment to leave.
void dropDatabase(Connection& c, const QString& name);

} // namespace korvel::db
