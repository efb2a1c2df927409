#pragma once
// A transaction guard: begins on construction, commit() ends it, and a guard that
// goes out of scope without commit rolls back. Guards nest as savepoints.
#include "platform/db/Connection.h"

namespace korvel::db {

class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    // Whether the connection still holds this guard's level (a lost connection drops them all).
    bool ownsLevel() const;

    Connection& m_conn;
    int m_level = 0;
    bool m_active = false;
};

} // namespace korvel::db
