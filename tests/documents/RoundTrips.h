#pragma once
// The statements a connection sends while it is traced, read from libpq's own trace
// of the wire: each one is a round trip to the server.
#include "platform/db/Connection.h"
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>

namespace korvel::test {

class RoundTrips {
public:
    explicit RoundTrips(db::Connection& c) : m_c(c) {
        m_fp = open_memstream(&m_buf, &m_len);
        PQtrace(c.raw(), m_fp);
        PQsetTraceFlags(c.raw(), PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~RoundTrips() {
        PQuntrace(m_c.raw());
        std::fclose(m_fp);
        std::free(m_buf);
    }
    RoundTrips(const RoundTrips&) = delete;
    RoundTrips& operator=(const RoundTrips&) = delete;

    // The texts of the statements sent since the last call, in order.
    QStringList take() {
        std::fflush(m_fp);
        const QByteArray all(m_buf + m_pos, qsizetype(m_len - m_pos));
        m_pos = m_len;
        static const QRegularExpression sent(
            QStringLiteral("^F\\t\\d+\\t(Query|Parse)\\t(?: \"\")? \"(.*)$"));
        static const QRegularExpression sync(QStringLiteral("^F\\t\\d+\\tSync"));
        QStringList out;
        QString pending;
        for (const QByteArray& raw : all.split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const auto m = sent.match(line);
            if (m.hasMatch()) {
                if (m.captured(1) == QLatin1String("Query"))
                    out << m.captured(2);
                else
                    pending = m.captured(2);
            } else if (sync.match(line).hasMatch()) {
                out << pending;
                pending.clear();
            }
        }
        return out;
    }

private:
    db::Connection& m_c;
    FILE* m_fp = nullptr;
    char* m_buf = nullptr;
    size_t m_len = 0;
    size_t m_pos = 0;
};

} // namespace korvel::test
