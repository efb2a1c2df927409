#include "platform/db/Copy.h"
#include <libpq-fe.h>

namespace korvel::db {

namespace {

DbError errorOf(PGconn* c, PGresult* r, const QString& sql) {
    const auto field = [r](int code) {
        return r ? QString::fromUtf8(PQresultErrorField(r, code)) : QString();
    };
    QString message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    const QString state = field(PG_DIAG_SQLSTATE);
    DbError e(message, state, field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT),
              PQstatus(c) == CONNECTION_BAD || DbError::sqlStateMeansLost(state), sql);
    return e;
}

// Ends the COPY state of a connection, reading the results that remain.
void drain(PGconn* c) {
    while (PGresult* r = PQgetResult(c))
        PQclear(r);
}

void expect(PGconn* c, const QString& sql, ExecStatusType want) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != want) {
        DbError e = errorOf(c, r, sql);
        PQclear(r);
        drain(c);
        throw e;
    }
    PQclear(r);
}

} // namespace

qint64 copyBetween(Connection& from, const QString& copyOut, Connection& to, const QString& copyIn) {
    PGconn* src = from.raw();
    PGconn* dst = to.raw();
    if (!src || !dst) throw DbError(QStringLiteral("Pas de connexion"), {}, {}, {}, true);
    expect(src, copyOut, PGRES_COPY_OUT);
    try {
        expect(dst, copyIn, PGRES_COPY_IN);
    } catch (...) {
        // The source's COPY is read to its end so that its connection stays usable.
        char* buf = nullptr;
        while (PQgetCopyData(src, &buf, 0) > 0)
            PQfreemem(buf);
        drain(src);
        throw;
    }
    qint64 bytes = 0;
    for (;;) {
        char* buf = nullptr;
        const int n = PQgetCopyData(src, &buf, 0);
        if (n == -1) break;
        if (n < 0) {
            const DbError e = errorOf(src, nullptr, copyOut);
            PQputCopyEnd(dst, "source interrompue");
            drain(dst);
            throw e;
        }
        const int put = PQputCopyData(dst, buf, n);
        PQfreemem(buf);
        if (put != 1) {
            const DbError e = errorOf(dst, nullptr, copyIn);
            while (PQgetCopyData(src, &buf, 0) > 0)
                PQfreemem(buf);
            drain(src);
            drain(dst);
            throw e;
        }
        bytes += n;
    }
    PGresult* sr = PQgetResult(src);
    const bool srcOk = PQresultStatus(sr) == PGRES_COMMAND_OK;
    const DbError srcError = srcOk ? DbError() : errorOf(src, sr, copyOut);
    PQclear(sr);
    drain(src);
    if (PQputCopyEnd(dst, srcOk ? nullptr : "source en erreur") != 1) {
        const DbError e = errorOf(dst, nullptr, copyIn);
        drain(dst);
        throw e;
    }
    PGresult* dr = PQgetResult(dst);
    if (PQresultStatus(dr) != PGRES_COMMAND_OK) {
        const DbError e = srcOk ? errorOf(dst, dr, copyIn) : srcError;
        PQclear(dr);
        drain(dst);
        throw e;
    }
    PQclear(dr);
    drain(dst);
    if (!srcOk) throw srcError;
    return bytes;
}

} // namespace korvel::db
