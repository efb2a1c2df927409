#pragma once
// Brings a company database to the schema version this program needs: version
// test, backup before an upgrade, batches on a worker thread with a resumable
// checkpoint, all under an advisory lock so that workstations connecting at the
// same time take turns. TData1::Installer_Korvel wraps it with the loading
// window; tests and tools call it directly.
#include "platform/db/Connection.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvel::data {

inline constexpr int KORVEL_VERSION = 58;

// The main schema script: the files listed in :/sql/order.txt, in that order.
QString schemaScriptText();
// The same script cut into batches at lines that read "GO".
QStringList schemaBatches();

// "49:129:" for version 49 and 129 batches.
QString checkpointPrefix(int version, int batchCount);
// Index of the first batch to run given the stored checkpoint: the batch after
// the last one done when the checkpoint is of this version and batch count and
// not finished, else 0.
int resumeIndex(const QString& stored, int version, int batchCount);

// One query: whether the version marker of the database is exactly `version`.
bool schemaIsCurrent(db::Connection& conn, int version = KORVEL_VERSION);

// The initial password of the user Admin of a new database: an installation
// setting; its default is the built-in one.
QString initialAdminPassword();
QString defaultAdminPassword();

struct InstallOptions {
    // Folder of the copy taken before an upgrade; empty: no copy.
    QString backupFolder;
    QString pgDumpProgram = QStringLiteral("pg_dump");
    bool selfTest = false; // no message when the copy fails
    // Password given to Admin when the script has just created that user.
    QString adminPassword = initialAdminPassword();
    // Called on the calling thread about every 100 ms while the worker runs:
    // the loading text, then any idle work (painting).
    std::function<void(const QString& text)> progress;
    std::function<void()> pump;
    // Called on the calling thread when the copy before the upgrade failed.
    std::function<void(const QString& message)> warning;
    // The version test already made by the caller; empty: asked here.
    std::optional<bool> knownCurrent;
    // Batches to run instead of the main script (tests).
    QStringList batches;
    int version = KORVEL_VERSION;
};

struct InstallResult {
    bool alreadyCurrent = false; // nothing was done (no worker, no copy)
    bool skippedRunning = false; // an earlier call of this process is still running
    int batchCount = 0;
    int startIndex = 0; // first batch run (resume point)
    int batchesRun = 0;
    QString backupFile; // the copy made before the upgrade, if any
};

class SchemaInstaller {
public:
    // Runs on `conn`'s settings with a connection of its own on a worker thread;
    // `conn` itself only answers the version test. Throws db::DbError whose
    // message is the text of the error that stopped the script.
    static InstallResult install(db::Connection& conn, const InstallOptions& options = {});

    static QString progressText(int done, int count);
};

// Runs a migration script statement batch by batch, going on after errors:
// "SQL: <error>" per failing batch, "ERREUR SQL: <error>" when the run had to
// stop, and "Erreurs: <n>" at the end. Throws when the script is missing.
QStringList runMigration(db::Connection& conn,
                         const QString& resourcePath = QStringLiteral(":/sql/migration.sql"));

} // namespace korvel::data
