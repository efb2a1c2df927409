#pragma once
// Streams rows from one connection to another with COPY, without holding them in
// memory: `from` runs a "COPY (...) TO STDOUT", `to` a "COPY t (...) FROM STDIN", in
// whatever transactions the callers opened. Throws DbError; a failure on either side
// aborts the receiving COPY, so nothing of it stays in the receiver's transaction.
#include "platform/db/Connection.h"

namespace korvel::db {

// The bytes streamed.
qint64 copyBetween(Connection& from, const QString& copyOut, Connection& to, const QString& copyIn);

} // namespace korvel::db
