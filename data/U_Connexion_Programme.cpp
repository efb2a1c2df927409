#include "data/U_Connexion_Programme.h"

namespace korvel::data {

db::ConnectionParams paramsProgramme(const os::ServerAddress& at, const QString& database, int timeoutSec,
                                     const QString& applicationName) {
    const os::ProgramLogin login = os::programLogin();
    db::ConnectionParams p;
    p.host = at.host;
    p.port = at.port;
    p.database = database;
    p.user = login.user;
    p.password = login.password;
    p.sslmode = login.sslmode;
    p.connectTimeoutSec = timeoutSec;
    if (!applicationName.isEmpty()) p.applicationName = applicationName;
    return p;
}

db::ConnectionParams paramsProgramme(const QString& server, const QString& database, int timeoutSec,
                                     const QString& applicationName) {
    return paramsProgramme(os::parseServerAddress(server), database, timeoutSec, applicationName);
}

} // namespace korvel::data
