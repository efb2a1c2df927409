#pragma once
// The usual spelling of the schema's tables and columns, which the server
// returns in lower case: datasets name their fields with it.
#include <QStringList>

namespace korvel::data {

QStringList schemaSpellings();
// Registers them with the data-access layer; called once at start-up.
void registerSchemaSpellings();

} // namespace korvel::data
