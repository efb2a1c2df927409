#pragma once
// Bringing a shop over from the older lot-based product. Its SQL Server database
// is first copied into a staging schema of the new company database (pgloader,
// over FreeTDS); the server function P_Import_Tolvane then moves that schema into
// this program's tables in one transaction.
#include "platform/db/Connection.h"
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korvel::data {

// The seven counts P_Import_Tolvane returns.
struct TBilan_Tolvane {
    int articles = 0, lots = 0, operations = 0, lignes = 0, partenaires = 0, orphelins = 0, gardees = 0;
};
// "%d articles, %d lots, ..." with the lines for the old rows kept and the tables kept.
QString Texte_Bilan_Tolvane(const TBilan_Tolvane& b);

// A database of the older product on a SQL Server.
struct TSource_SqlServer {
    QString host;
    int port = 1433;
    QString database;
    QString user;
    QString password;
};

// Copies a live SQL Server database into a staging schema of a PostgreSQL database.
class IStaging_Tolvane {
public:
    virtual ~IStaging_Tolvane() = default;
    // Throws std::runtime_error with the French reason on any failure.
    virtual void Copier(const TSource_SqlServer& source, const db::ConnectionParams& cible,
                        const QString& schema) = 0;
};

// The copy by pgloader. Its command file holds no password: pgloader fills the
// {{{...}}} parts from its environment, where the passwords are given to that
// process alone; nothing of them reaches its arguments, its file or its log.
class TStaging_Pgloader : public IStaging_Tolvane {
public:
    void Copier(const TSource_SqlServer& source, const db::ConnectionParams& cible,
                const QString& schema) override;

    static constexpr const char* SourcePasswordVar = "KORVEL_TOLVANE_SOURCE_MDP";
    static constexpr const char* TargetPasswordVar = "KORVEL_TOLVANE_CIBLE_MDP";
    // The command file (schema checked as a plain identifier; throws otherwise).
    static QString Commandes(const TSource_SqlServer& source, const db::ConnectionParams& cible,
                             const QString& schema);
    // A password as it stands in pgloader's connection string; throws for one
    // pgloader cannot send.
    static QString MotDePasseUri(const QString& password);
    // pgloader ends with code 0 when it could not reach the source: its ERROR and
    // FATAL lines say the copy failed.
    static bool SortieEnEchec(int exitCode, const QString& output);
    static QStringList Arguments(const QString& commandFile, const QString& logFile);
    static QProcessEnvironment Environnement(const TSource_SqlServer& source,
                                             const db::ConnectionParams& cible);
};

// Runs P_Import_Tolvane over `schema` on `c`, which commits it. Throws.
TBilan_Tolvane Importer_Tolvane_Sur(db::Connection& c, const QString& schema);

// A staging schema name: a plain identifier, neither this program's schema nor the kept copies.
bool Schema_Staging_Valide(const QString& schema);

} // namespace korvel::data
