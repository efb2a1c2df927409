#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/Transaction.h"

namespace korvel::db {

QStringList ScriptRunner::split(const QString& script) {
    QStringList batches;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            if (!current.trimmed().isEmpty()) batches << current;
            current.clear();
            continue;
        }
        // The split leaves one empty piece after a final newline: not a line of the script.
        if (i == lines.size() - 1 && line.isEmpty()) break;
        current += line;
        current += QLatin1Char('\n');
    }
    if (!current.trimmed().isEmpty()) batches << current;
    return batches;
}

namespace {

// The statement of the batch in which the server placed the error.
QString failingStatement(const QString& batch, int position) {
    if (position <= 0) return batch;
    const QVector<int> starts = statementStarts(batch);
    int at = position - 1, from = 0, to = int(batch.size());
    for (int k = 0; k < starts.size(); ++k) {
        if (starts[k] <= at) {
            from = starts[k];
            to = k + 1 < starts.size() ? starts[k + 1] : int(batch.size());
        }
    }
    return batch.mid(from, to - from).trimmed();
}

} // namespace

void ScriptRunner::run(Connection& conn, const QStringList& batches, int startAt,
                       const std::function<void(int)>& afterBatch) {
    for (int i = std::max(0, startAt); i < batches.size(); ++i) {
        try {
            Transaction tx(conn);
            conn.execSimple(batches[i]);
            if (afterBatch) afterBatch(i);
            tx.commit();
        } catch (DbError& e) {
            if (e.statement() == batches[i]) e.setStatement(failingStatement(batches[i], e.position()));
            throw;
        }
    }
}

} // namespace korvel::db
