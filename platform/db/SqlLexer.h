#pragma once
// The one SQL scanner: what is code and what is quoted text ('...', E'...' with its
// backslash escapes, "identifiers", $tag$ bodies) or a comment (--, nested /* */).
// Named parameters and the statements of a script are both found with it.
#include <QString>
#include <QVector>

namespace korvel::db {

// Length of the quoted text, identifier, dollar-quoted body or comment that starts
// at `i`, 0 when code starts there. An unterminated one runs to the end.
int skippedLength(const QString& sql, int i);

// Start offsets of the top-level statements of a script (split at ';' in code).
QVector<int> statementStarts(const QString& sql);

} // namespace korvel::db
