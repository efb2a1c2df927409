#pragma once
// Bringing over a whole database of the older products. Their SQL Server database
// reaches this server first as a database of its own whose schema "dbo" holds the
// older tables (pgloader's copy, README). A ZOLI TOLVANE one is then imported into a
// new company database named after it, which the login window offers; the source is
// only read. Everything here blocks: the windows run it on a worker.
#include "data/U_Import_Tolvane.h"
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace korvel::data::passage {

// The schema of the older tables in a source database.
inline constexpr const char* SchemaSource = "dbo";

// One database of the older products on a server.
struct TBase_Passage {
    QString Base;
    bool Tolvane = false; // kind M (lots and productions), else ZOLI QUIBET
    qint64 Articles = 0;
    qint64 Operations = 0;
    QDateTime Derniere; // invalid when no operation
    int Postes = 0;     // sessions open on it
    bool Deja = false;  // its company database exists
};

struct TResultat_Passage {
    QString Cible;
    QString Bilan;
};

// Set by the self-test: the transfer may run from a workstation that is not the server.
extern std::atomic_bool PassageDistantAutorise;

// The company database made from S, and the work database it is built in.
QString NomCible(const QString& source);
QString NomTravail(const QString& source);
// The program's login on `host` ("host" or "host:port") and a database of it.
db::ConnectionParams ParamsHote(const QString& host, const QString& database);

// server_version_num of the server: 15 or newer is needed.
bool ServeurSuffisant(const QString& versionNum);
// Empty when `besoin` bytes fit in `libre`, else the message.
QString EspaceInsuffisant(qint64 besoin, qint64 libre);
// The server is this PC: reached by a local socket (empty address), a loopback
// address or one of this machine's own addresses.
bool PcServeur(const QString& adresseServeur, const QList<QHostAddress>& locales);
// The text of an error as the user reads it.
QString Cause(const std::exception& e);

// The older products' databases of the server, newest last operation first. Throws.
QList<TBase_Passage> Lister(const QString& host);
// The number of them not brought over yet; 0 on any error.
int Nb_A_Transferer(const QString& host);

// Imports the ZOLI TOLVANE database `source` into a new company database
// (NomCible). `etape` hears each stage's title. Throws the reason of any refusal or
// failure; nothing is then left of the new database.
TResultat_Passage Transferer(const QString& host, const QString& source,
                             const std::function<void(const QString&)>& etape = {});

// A restored archive of the older product: its older tables, none of this program's
// procedures.
bool Est_Archive_Tolvane(const QString& host, const QString& base);
// Imports it in place: the restored database is set aside, imported into a new one
// of its name, then dropped. Throws.
QString Convertir_Archive_Tolvane(const QString& host, const QString& base,
                                  const std::function<void(const QString&)>& etape = {});

// A SQL Server backup file (Microsoft Tape Format): what the older products' archives are.
bool Est_Sauvegarde_SqlServer(const QString& file);

} // namespace korvel::data::passage
