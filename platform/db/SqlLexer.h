#pragma once
#include <QString>
#include <QVector>

namespace korvel::db {

// Start offsets of the top-level statements of a script (split at ';' outside
// quotes, identifiers, comments and dollar-quoted bodies).
QVector<int> statementStarts(const QString& sql);

} // namespace korvel::db
