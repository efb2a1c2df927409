#pragma once
// The copy of one company database into another of the same server: the destination's
// rows are replaced by the source's, table by table, in one transaction on a
// connection of the destination, read from the source in one snapshot on a second
// connection (a server runs no statement across two databases). Identities are kept,
// the counts of every table and the documents' numbers and amounts are compared
// before the commit; after any error the destination is as it was.
#include "platform/db/Connection.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::data {

class TransfertBase {
public:
    // The tables copied row by row, parents before children.
    static const QStringList& TablesCopiees();
    // Never copied.
    static const QStringList& TablesExclues();

    // The refusals that need no server, in their order: empty when none.
    static QString RefusAvantConnexion(const QString& source, const QString& destination,
                                       const QString& baseOuverte);
    // The database of that name, or the one with its blanks made "_", else the name trimmed.
    static QString ResolveDatabaseName(db::Connection& server, const QString& name);
    // The text of the version marker, empty without one.
    static QString GetDatabaseVersion(db::Connection& base);
    // The quoted names of the columns that are not generated and exist in both, sorted.
    static QStringList CommonColumnList(db::Connection& a, db::Connection& b, const QString& table);

    // `server`: the settings of the server's "postgres" database. `onTable(i)` after the
    // i-th table was copied (0-based, over TablesCopiees() and then the other tables).
    // Throws with the reason; returns the summary.
    static QString Transferer(const db::ConnectionParams& server, const QString& source,
                              const QString& destination, const QString& baseOuverte,
                              const std::function<void(int index, const QString& table)>& onTable = {});
};

} // namespace korvel::data
