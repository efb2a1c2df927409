#pragma once
// Operations on whole company databases of a server: create one and install the
// program's schema in it, drop one, load a script into one, repair and compact one,
// export its schema. Each opens connections of its own with the program's database
// login, never the main one, and reports through message boxes; the module keeps no
// state in its instance, so the login window calls it before anyone has logged in.
#include "data/U_Data1_Installer.h"
#include "platform/db/Connection.h"
#include <QObject>
#include <QString>
#include <atomic>

namespace korvel::data {

// The state of one repair run, shared between the caller and the worker.
struct EtatReparation {
    QString DATA_BASE;
    bool ARapport = false; // back up first and report
    bool Fini = false;     // done
    QString Erreur;        // empty on success
    double Avant = 0;      // size in MB before
    double Apres = 0;      // and after
    QString Bak;           // the verified backup made first, empty when none
    QString Etat;          // "ONLINE", or "ENDOMMAGEE" when the integrity check found damage
    bool Broker = true;    // false when other sessions were connected
    QString Integrite;     // what the integrity check said, empty when it found nothing
};

class TData_Creation_Messages : public QObject {
    Q_OBJECT
public:
    explicit TData_Creation_Messages(QObject* parent = nullptr);

    // The server the operations act on ("host" or "host:port"); the login window sets
    // its chosen server. Default "127.0.0.1".
    static QString Serveur();
    static void setServeur(const QString& host);
    // The program's database login on that server and database.
    static db::ConnectionParams ParamsServeur(const QString& database);

    // The silent flag of the windowless maintenance and the last error it leaves.
    static std::atomic_bool Silencieux;
    static QString& DerniereErreur();

    // A typed name as a database name: trimmed, each blank made "_".
    static QString NomDepuisSaisie(const QString& typed);
    // The names the operations accept: a letter, then letters, digits and "_", 63 at most.
    static bool NomValide(const QString& name);
    // The locale of new databases (setting Installation/Locale_Base, default C.UTF-8).
    static QString LocaleBase();

    // Creates DATA_BASE from template0 in UTF-8 with the locale above, then the
    // program's schema by its installer (FILE1 empty) or the script file FILE1; a
    // failure drops what was made. PATH1 and COLLATE have no PostgreSQL meaning.
    static bool CREATE_DATABASE(const QString& DATA_BASE, const QString& PATH1, const QString& FILE1,
                                const QString& COLLATE);
    // After two confirmations; only a database holding the program's version marker.
    static bool DROP_DATABASE(const QString& DATA_BASE);
    // Runs the script's batches (split at lines "GO") in one transaction: the first
    // failing batch is named and nothing of the script stays.
    static bool CHARGER_DATABASE(const QString& DATA_BASE, const QString& File_SQL);
    // Integrity check, verified backup first (with ARapport), VACUUM (FULL, ANALYZE)
    // and REINDEX; reports unless silent.
    static bool SHRINK_DATABASE(const QString& DATA_BASE, bool ARapport);
    // The schema of DATA_BASE as pg_dump --schema-only writes it.
    static bool ExportFullSQLServerStructure(const QString& DATA_BASE, const QString& ATables,
                                             const QString& AConditions, const QString& AOutputFile);

    // The work of the operations above without any window (tests, korvel_createdb,
    // the maintenance). `server` is the server's "postgres" database.
    static bool BaseExiste(const db::ConnectionParams& server, const QString& name);
    // Creates the database when missing (`cree` says whether it was) and brings it to
    // the program's schema. Throws; a database created here and not finished is dropped.
    static InstallResult CreerBase(const db::ConnectionParams& server, const QString& name,
                                   bool* cree = nullptr);
    static void SupprimerBase(const db::ConnectionParams& server, const QString& name);
    static void ChargerScript(const db::ConnectionParams& base, const QString& script);
    static void Reparer(const db::ConnectionParams& server, EtatReparation& e);
    // The report of a repair as the user reads it (empty when nothing is to be said).
    static QString RapportReparation(const EtatReparation& e);
    // Size of a database in MB.
    static double TailleMo(db::Connection& server, const QString& name);
};

extern TData_Creation_Messages* Data_Creation_Messages;

} // namespace korvel::data
