#include "platform/db/SqlLexer.h"

namespace korvel::db {

QVector<int> statementStarts(const QString& sql) {
    QVector<int> starts{0};
    const int n = int(sql.size());
    auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    int i = 0;
    while (i < n) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('$') && (i == 0 || !nameChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && nameChar(sql[j]))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$') && !(j > i + 1 && sql[i + 1].isDigit())) {
                QString tag = sql.mid(i, j - i + 1);
                int end = sql.indexOf(tag, j + 1);
                i = end < 0 ? n : end + int(tag.size());
            } else {
                i = j;
            }
        } else if (c == QLatin1Char(';')) {
            ++i;
            starts.push_back(i);
        } else {
            ++i;
        }
    }
    return starts;
}

} // namespace korvel::db
