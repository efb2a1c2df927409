#pragma once
#include <QStringList>

namespace korvel::data {

// The spelling of the schema's table and column names as the screens write them;
// the server answers in lower case.
QStringList schemaSpellings();

} // namespace korvel::data
