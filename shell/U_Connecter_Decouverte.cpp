#include "shell/U_Connecter_Decouverte.h"
#include "data/U_Connexion_Programme.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Settings.h"
#include "shell/U_Connecter_Sonde.h"

#include <QRegularExpression>

namespace korvel::shell {

namespace {

db::ConnectionParams paramsOn(const os::ServerAddress& hp, const QString& database) {
    return data::paramsProgramme(hp, database, 5);
}

bool hasMarker(const os::ServerAddress& hp, const QString& database) {
    try {
        db::Connection c;
        c.open(paramsOn(hp, database));
        return !c.scalar(QStringLiteral("SELECT CAST(to_regproc('p_korvel_version') AS text)")).isNull();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool ListServerDatabases(const QString& host, QStringList& list, const QString& fragment) {
    const os::ServerAddress hp = os::parseServerAddress(host);
    if (!TestTcpPort(hp.host, hp.port, 1000)) return false;
    try {
        db::Connection c;
        c.open(paramsOn(hp, QStringLiteral("postgres")));
        const db::Result r =
            c.exec(QStringLiteral("SELECT CAST(datname AS text), strpos(upper(CAST(datname AS text)), "
                                  "upper(:db)) > 0 FROM pg_database "
                                  "WHERE NOT datistemplate AND datallowconn AND datname <> 'postgres' "
                                  "AND has_database_privilege(datname, 'CONNECT') "
                                  "AND CAST(datname AS text) NOT ILIKE '%Restor%' AND CAST(datname AS text) "
                                  "NOT ILIKE '%\\_ANCIEN' "
                                  "AND CAST(datname AS text) NOT ILIKE '%\\_PASSAGE' ORDER BY datname"),
                   {{QStringLiteral("db"), fragment}});
        QStringList found;
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString name = r.value(i, 0).toString().trimmed();
            if (name.isEmpty()) continue;
            // Databases named otherwise are the program's when they hold its marker.
            if (r.value(i, 1).toBool() || hasMarker(hp, name)) found << name;
        }
        list << found;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace korvel::shell
