#include "platform/db/Retry.h"
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <thread>

namespace korvel::db {

bool isRetryable(const DbError& e) {
    return e.sqlState() == QLatin1String("40P01") || e.sqlState() == QLatin1String("40001");
}

int retryWaitMs(const RetryPolicy& policy, int attempt) {
    const int shift = std::clamp(attempt - 1, 0, 20);
    const long long full = std::min<long long>(policy.maxWaitMs, (long long)policy.firstWaitMs << shift);
    if (full <= 1) return int(full);
    // Jitter, so that two workstations given up together do not collide again.
    return int(full / 2 + QRandomGenerator::global()->bounded(int(full - full / 2) + 1));
}

void runTransaction(Connection& c, const std::function<void()>& work, const RetryPolicy& policy,
                    RetryStats* stats) {
    const bool outermost = c.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        if (stats) ++stats->runs;
        c.begin();
        try {
            work();
            c.commit();
            return;
        } catch (const DbError& e) {
            c.rollback();
            if (!outermost || !isRetryable(e) || attempt >= policy.attempts || e.isConnectionLost()) throw;
        } catch (...) {
            c.rollback();
            throw;
        }
        if (stats) ++stats->retries;
        std::this_thread::sleep_for(std::chrono::milliseconds(retryWaitMs(policy, attempt)));
    }
}

} // namespace korvel::db
