#pragma once
// Runs a unit of work as one transaction and runs it again when the server gave it up
// to let another go through (deadlock 40P01, serialisation failure 40001): the whole
// transaction is rolled back, a short random wait lets the other finish, and the work
// starts over from its first statement. Only after the last attempt does the error
// reach the caller.
#include "platform/db/Connection.h"
#include <functional>

namespace korvel::db {

struct RetryPolicy {
    int attempts = 6;    // runs in all, the first included
    int firstWaitMs = 5; // wait before the second run; doubles after each failure
    int maxWaitMs = 200; // ceiling of one wait
};

// Counts of a caller's transactions, for tests and benchmarks.
struct RetryStats {
    int runs = 0;    // transactions started
    int retries = 0; // of which were repeated after 40P01 / 40001
};

// 40P01 and 40001: the transaction may succeed if run again.
bool isRetryable(const DbError& e);

// The wait before run `attempt` + 1 (attempt >= 1): between half and all of
// firstWaitMs * 2^(attempt-1), at most maxWaitMs.
int retryWaitMs(const RetryPolicy& policy, int attempt);

// Runs `work` between begin() and commit() on `c`. Outside a transaction a retryable
// error repeats the whole; inside an enclosing transaction `work` runs once in a
// savepoint and the error goes up, since only the outermost level can start over.
// `work` must read everything it needs again on each run.
void runTransaction(Connection& c, const std::function<void()>& work, const RetryPolicy& policy = {},
                    RetryStats* stats = nullptr);

} // namespace korvel::db
