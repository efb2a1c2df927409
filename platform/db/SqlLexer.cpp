#include "platform/db/SqlLexer.h"

namespace korvel::db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// From the opening quote at i to just past the closing one; a doubled quote is part of the text.
int quotedEnd(const QString& sql, int i, bool backslashEscapes) {
    const QChar q = sql[i];
    const int n = int(sql.size());
    int j = i + 1;
    while (j < n) {
        if (backslashEscapes && sql[j] == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (sql[j] == q) {
            if (j + 1 < n && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

} // namespace

int skippedLength(const QString& sql, int i) {
    const int n = int(sql.size());
    const QChar c = sql[i];
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    if (c == QLatin1Char('\'')) {
        const bool escapes = i > 0 && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                             (i < 2 || !isNameChar(sql[i - 2]));
        return std::min(quotedEnd(sql, i, escapes), n) - i;
    }
    if (c == QLatin1Char('"')) return quotedEnd(sql, i, false) - i;
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const int j = int(sql.indexOf(QLatin1Char('\n'), i));
        return (j < 0 ? n : j + 1) - i;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        int depth = 1, j = i + 2;
        while (j < n && depth > 0) {
            if (sql[j] == QLatin1Char('/') && j + 1 < n && sql[j + 1] == QLatin1Char('*')) {
                ++depth;
                j += 2;
            } else if (sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')) {
                --depth;
                j += 2;
            } else {
                ++j;
            }
        }
        return j - i;
    }
    if (c == QLatin1Char('$') && (i == 0 || !isNameChar(sql[i - 1])) && !next.isDigit()) {
        // $tag$ ... $tag$; a $1 positional parameter is not a quote.
        int j = i + 1;
        while (j < n && isNameChar(sql[j]))
            ++j;
        if (j < n && sql[j] == QLatin1Char('$')) {
            const QString tag = sql.mid(i, j - i + 1);
            const int end = int(sql.indexOf(tag, j + 1));
            return (end < 0 ? n : end + int(tag.size())) - i;
        }
    }
    return 0;
}

QVector<int> statementStarts(const QString& sql) {
    QVector<int> starts{0};
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        if (const int skip = skippedLength(sql, i)) {
            i += skip;
        } else if (sql[i] == QLatin1Char(';')) {
            ++i;
            starts.push_back(i);
        } else {
            ++i;
        }
    }
    return starts;
}

} // namespace korvel::db
