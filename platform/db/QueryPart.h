#pragma once
// A piece of SQL and the values of the parameters it names, built together so that
// what a user typed is split once and only ever reaches the server bound.
#include "platform/db/Connection.h"

namespace korvel::db {

struct QueryPart {
    QString sql;
    Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};

} // namespace korvel::db
