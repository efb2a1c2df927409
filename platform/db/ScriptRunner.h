#pragma once
#include "platform/db/Connection.h"
#include <QStringList>
#include <functional>

namespace korvel::db {

// Schema scripts are batches separated by lines whose trimmed text is "GO" (any case).
class ScriptRunner {
public:
    // Empty batches are dropped; the last batch needs no final GO; lines keep their text.
    static QStringList split(const QString& script);

    // Runs each batch unchanged through the simple-query protocol. A batch that
    // fails raises a DbError naming the statement of the batch that failed.
    // `afterBatch(i)` runs after batch i succeeded (checkpoints, progress).
    static void run(Connection& conn, const QStringList& batches, int startAt = 0,
                    const std::function<void(int)>& afterBatch = {});
};

} // namespace korvel::db
