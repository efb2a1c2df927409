#pragma once
// The program's own login (the setting, never the user's) on one server and database:
// what the main connection, the administration tools and the server discovery open.
#include "platform/db/Connection.h"
#include "platform/os/Settings.h"
#include <QString>

namespace korvel::data {

// `applicationName` empty: the program's usual name on the server.
db::ConnectionParams paramsProgramme(const os::ServerAddress& at, const QString& database, int timeoutSec,
                                     const QString& applicationName = {});
// `server` as the user types it (host, host:port).
db::ConnectionParams paramsProgramme(const QString& server, const QString& database, int timeoutSec,
                                     const QString& applicationName = {});

} // namespace korvel::data
