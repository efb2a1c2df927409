#include "data/U_Exec_Script.h"
#include "data/U_Data1_Installer.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"
#include "platform/os/Paths.h"
#include <QDir>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace korvel::data {

namespace {
const QString kCheckpoint = QStringLiteral("Korvel_Maj_Point");

QString backupMarker(int version) {
    return QStringLiteral("Korvel_Sauvegarde_Avant_v%1").arg(version);
}
} // namespace

TExec_Script::TExec_Script(const db::ConnectionParams& params, int version, const QStringList& lots,
                           Backup backup, QString adminPassword, QObject* parent)
    : QThread(parent), FParams(params), FVersion(version), FLots(lots), m_backup(std::move(backup)),
      m_adminPassword(std::move(adminPassword)) {}

qint64 TExec_Script::lockKey() {
    // One key for all schema work on a database: "KORVEL_S" as 64 bits.
    return 0x4B4F5256454C5F53LL;
}

QString TExec_Script::texte() const {
    QMutexLocker l(&m_mutex);
    return m_texte;
}

QString TExec_Script::avertissement() const {
    QMutexLocker l(&m_mutex);
    return m_avertissement;
}

QString TExec_Script::backupFile() const {
    QMutexLocker l(&m_mutex);
    return m_backupFile;
}

void TExec_Script::setTexte(const QString& t) {
    QMutexLocker l(&m_mutex);
    m_texte = t;
}

void TExec_Script::run() {
    try {
        db::Connection c;
        c.open(FParams);
        c.exec(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{QStringLiteral("k"), lockKey()}});
        execute(c);
        c.exec(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral("k"), lockKey()}});
    } catch (const db::DbError& e) {
        m_erreur = e;
    } catch (const std::exception& e) {
        m_erreur = db::DbError(QString::fromUtf8(e.what()));
    }
}

void TExec_Script::execute(db::Connection& c) {
    const int count = int(FLots.size());
    // Another workstation may have finished the work while we waited for the lock.
    if (schemaIsCurrent(c, FVersion)) {
        FDejaAJour = true;
        FDebut = count;
        FFait = count;
        return;
    }
    sauvegarder(c);
    setTexte({});

    c.execSimple(QStringLiteral("CREATE TABLE IF NOT EXISTS korvel_proprietes (nom text PRIMARY KEY, "
                                "valeur text)"));
    const QString stored = c.scalar(QStringLiteral("SELECT valeur FROM korvel_proprietes WHERE nom = :n"),
                                    {{QStringLiteral("n"), kCheckpoint}})
                               .toString();
    const int start = resumeIndex(stored, FVersion, count);
    FDebut = start;
    FFait = start;
    const QString prefix = checkpointPrefix(FVersion, count);
    for (int i = start; i < count; ++i) {
        // The batch and its checkpoint commit together.
        db::Transaction tx(c);
        db::ScriptRunner::run(c, {FLots.at(i)});
        c.exec(QStringLiteral("INSERT INTO korvel_proprietes (nom, valeur) VALUES (:n, :v) "
                              "ON CONFLICT (nom) DO UPDATE SET valeur = excluded.valeur"),
               {{QStringLiteral("n"), kCheckpoint}, {QStringLiteral("v"), prefix + QString::number(i)}});
        if (i == count - 1) motDePasseAdmin(c);
        tx.commit();
        FFait.fetch_add(1);
    }
}

// Admin of a database the script has just seeded gets the installation's
// password, in the form the program stores (the older form when that is all
// the schema offers). Runs in the transaction of the last batch, so that a
// current schema always has it.
void TExec_Script::motDePasseAdmin(db::Connection& c) {
    const QString store =
        c.scalar(QStringLiteral("SELECT CASE WHEN to_regclass('utilisateur') IS NULL THEN '' "
                                "WHEN to_regproc('f_mdp_stocker') IS NOT NULL THEN 'stocker' "
                                "WHEN to_regproc('f_mdp_hache') IS NOT NULL THEN 'hache' ELSE '' END"))
            .toString();
    const db::Params pw{{QStringLiteral("p"), m_adminPassword}};
    // The initial password is marked with a fingerprint of what was stored: until
    // Admin stores another one, the login asks for it to be changed.
    const QString mark = QStringLiteral(
        "WITH a AS (UPDATE utilisateur SET pass = %1 WHERE utilisateur = 'Admin' AND pass IS NULL "
        "RETURNING pass) INSERT INTO korvel_proprietes (nom, valeur) SELECT 'Mdp_Initial_Admin', md5(pass) "
        "FROM a ON CONFLICT (nom) DO UPDATE SET valeur = excluded.valeur");
    if (store == QLatin1String("stocker"))
        c.exec(mark.arg(QStringLiteral("f_mdp_stocker(:p)")), pw);
    else if (store == QLatin1String("hache"))
        c.exec(mark.arg(QStringLiteral("f_mdp_hache(gen_random_bytes(3), :p)")), pw);
}

// A copy of a database that holds data, before the upgrade changes it; at most
// one per version and 24 hours. A failed copy is reported and the upgrade goes on.
void TExec_Script::sauvegarder(db::Connection& c) {
    const QString base = c.databaseName();
    if (m_backup.folder.isEmpty() || base.contains(QLatin1String("_Restor_"))) return;
    const QString marker = backupMarker(FVersion);
    const bool recent =
        c.scalar(QStringLiteral("SELECT to_regclass('korvel_proprietes') IS NOT NULL AND EXISTS ("
                                "SELECT 1 FROM korvel_proprietes WHERE nom = :n "
                                "AND valeur ~ '^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$' "
                                "AND valeur::timestamp > localtimestamp - interval '24 hours')"),
                 {{QStringLiteral("n"), marker}})
            .toBool();
    if (recent) return;
    const bool hasData =
        c.scalar(QStringLiteral("SELECT CASE WHEN to_regclass('article') IS NOT NULL "
                                "AND EXISTS (SELECT 1 FROM article) THEN true "
                                "WHEN to_regclass('operation') IS NOT NULL "
                                "AND EXISTS (SELECT 1 FROM operation) THEN true ELSE false END"))
            .toBool();
    if (!hasData) return;

    setTexte(QStringLiteral("Sauvegarde avant mise a jour de la base..."));
    const QString stamp =
        c.scalar(QStringLiteral("SELECT to_char(localtimestamp, 'YYYYMMDD_HH24MISS')")).toString();
    QString safeBase = base;
    safeBase.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString file = QDir(m_backup.folder)
                             .filePath(safeBase + QStringLiteral("_avant_v%1_").arg(FVersion) + stamp +
                                       QStringLiteral(".bak"));
    QString error;
    // The dump is made in a file that only its owner reads (pg_dump keeps the mode of the file
    // it truncates).
    if (!os::makePrivatePath(m_backup.folder) || !os::makePrivateFile(file)) {
        error = QStringLiteral("Dossier inaccessible : ") + m_backup.folder;
    } else {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings travel by environment so that the password never shows in a process list.
        env.insert(QStringLiteral("PGHOST"), FParams.host);
        env.insert(QStringLiteral("PGPORT"), QString::number(FParams.port));
        env.insert(QStringLiteral("PGUSER"), FParams.user);
        env.insert(QStringLiteral("PGPASSWORD"), FParams.password);
        env.insert(QStringLiteral("PGDATABASE"), base);
        env.insert(QStringLiteral("PGSSLMODE"), FParams.sslmode);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(FParams.connectTimeoutSec));
        p.setProcessEnvironment(env);
        p.start(m_backup.program,
                {QStringLiteral("-Fc"), QStringLiteral("--no-password"), QStringLiteral("-f"), file});
        if (!p.waitForStarted(30000)) {
            error = p.errorString();
        } else {
            p.waitForFinished(-1);
            if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                error = QString::fromUtf8(p.readAllStandardError()).trimmed();
            if (error.isEmpty() && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0))
                error = QStringLiteral("pg_dump : code %1").arg(p.exitCode());
        }
    }
    if (!error.isEmpty()) {
        QFile::remove(file);
        QMutexLocker l(&m_mutex);
        m_avertissement = QStringLiteral("Sauvegarde avant mise a jour impossible :\r\n") + error +
                          QStringLiteral("\r\n\r\nLa base va etre mise a jour sans sauvegarde.");
        return;
    }
    {
        QMutexLocker l(&m_mutex);
        m_backupFile = file;
    }
    c.execSimple(QStringLiteral("CREATE TABLE IF NOT EXISTS korvel_proprietes (nom text PRIMARY KEY, "
                                "valeur text)"));
    c.exec(QStringLiteral("INSERT INTO korvel_proprietes (nom, valeur) "
                          "VALUES (:n, to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')) "
                          "ON CONFLICT (nom) DO UPDATE SET valeur = excluded.valeur"),
           {{QStringLiteral("n"), marker}});
}

} // namespace korvel::data
