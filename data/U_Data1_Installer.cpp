#include "data/U_Data1_Installer.h"
#include "data/U_Exec_Script.h"
#include "platform/db/ScriptRunner.h"
#include "platform/os/Settings.h"
#include <QFile>
#include <QRegularExpression>
#include <atomic>

static void initSqlResources() {
    // The scripts live in a static library: their resources must be registered.
    Q_INIT_RESOURCE(sql);
}

namespace korvel::data {

namespace {

QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Ressource introuvable : %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

std::atomic<bool> g_running{false};

struct RunningFlag {
    bool acquired;
    RunningFlag() : acquired(!g_running.exchange(true)) {}
    ~RunningFlag() {
        if (acquired) g_running = false;
    }
};

} // namespace

QString schemaScriptText() {
    initSqlResources();
    const QStringList files = readResource(QStringLiteral(":/sql/order.txt")).split(QLatin1Char('\n'));
    QString script;
    for (const QString& line : files) {
        const QString name = line.trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char('#'))) continue;
        // Each file ends a batch, whether or not it ends with GO.
        script += readResource(QStringLiteral(":/sql/") + name);
        script += QStringLiteral("\nGO\n");
    }
    return script;
}

QStringList schemaBatches() {
    return db::ScriptRunner::split(schemaScriptText());
}

QString checkpointPrefix(int version, int batchCount) {
    return QStringLiteral("%1:%2:").arg(version).arg(batchCount);
}

int resumeIndex(const QString& stored, int version, int batchCount) {
    const QString prefix = checkpointPrefix(version, batchCount);
    if (!stored.startsWith(prefix)) return 0;
    const QString rest = stored.mid(prefix.size(), 20);
    bool ok = false;
    const int last = rest.toInt(&ok);
    const int start = ok ? last + 1 : 0;
    return (start < 0 || start >= batchCount) ? 0 : start;
}

bool schemaIsCurrent(db::Connection& conn, int version) {
    // The marker must be followed by no further digit: "KORVEL_VERSION 490" is not 49.
    const QVariant v = conn.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE n.nspname = 'public' AND p.proname = 'p_korvel_version' AND p.prosrc ~ :m)"),
        {{QStringLiteral("m"), QStringLiteral("KORVEL_VERSION %1([^0-9]|$)").arg(version)}});
    return v.toBool();
}

QString defaultAdminPassword() {
    return QStringLiteral("Admin");
}

QString initialAdminPassword() {
    return os::settings()
        ->value(QStringLiteral("Installation/Admin_Mot_De_Passe_Initial"), defaultAdminPassword())
        .toString();
}

QString SchemaInstaller::progressText(int done, int count) {
    QString t = QStringLiteral("Mise a jour de la base, ne pas fermer...");
    if (count > 0) t += QStringLiteral("  %1 %").arg(done * 100 / count);
    return t;
}

InstallResult SchemaInstaller::install(db::Connection& conn, const InstallOptions& options) {
    InstallResult result;
    RunningFlag flag;
    if (!flag.acquired) {
        result.skippedRunning = true;
        return result;
    }
    if (options.knownCurrent ? *options.knownCurrent : schemaIsCurrent(conn, options.version)) {
        result.alreadyCurrent = true;
        return result;
    }

    const QStringList batches = options.batches.isEmpty() ? schemaBatches() : options.batches;
    result.batchCount = int(batches.size());

    TExec_Script worker(conn.params(), options.version, batches,
                        TExec_Script::Backup{options.backupFolder, options.pgDumpProgram},
                        options.adminPassword);
    worker.start();
    bool warned = false;
    auto poll = [&] {
        const QString warning = worker.avertissement();
        if (!warned && !warning.isEmpty()) {
            warned = true;
            if (!options.selfTest && options.warning) options.warning(warning);
        }
        if (options.progress) {
            const QString t = worker.texte();
            options.progress(t.isEmpty() ? progressText(worker.FFait, result.batchCount) : t);
        }
        if (options.pump) options.pump();
    };
    poll();
    while (!worker.wait(QDeadlineTimer(100)))
        poll();
    poll();

    result.startIndex = worker.FDebut;
    result.batchesRun = worker.FFait - worker.FDebut;
    result.alreadyCurrent = worker.FDejaAJour;
    result.backupFile = worker.backupFile();
    if (worker.FErreur()) throw *worker.FErreur();
    return result;
}

QStringList runMigration(db::Connection& conn, const QString& resourcePath) {
    initSqlResources();
    QStringList log;
    if (!QFile::exists(resourcePath))
        throw db::DbError(QStringLiteral("Ressource ZOLI_MIGRATION introuvable — .res pas lié ?"));
    const QStringList batches = db::ScriptRunner::split(readResource(resourcePath));
    int errors = 0;
    for (const QString& batch : batches) {
        try {
            conn.execSimple(batch);
        } catch (const db::DbError& e) {
            ++errors;
            if (e.isConnectionLost()) {
                log << QStringLiteral("ERREUR SQL: ") + e.message();
                break;
            }
            log << QStringLiteral("SQL: ") + e.message();
        }
    }
    log << QStringLiteral("Erreurs: %1").arg(errors);
    return log;
}

} // namespace korvel::data
