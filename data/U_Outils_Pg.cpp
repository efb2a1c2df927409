#include "data/U_Outils_Pg.h"
#include "data/U_Data1.h"
#include "platform/db/DropDatabase.h"
#include "platform/os/Paths.h"
#include "platform/zip/ZipMdp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <sys/stat.h>

namespace korvel::data {

QProcessEnvironment toolEnvironment(const db::ConnectionParams& p, const QString& database) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), p.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(p.port));
    env.insert(QStringLiteral("PGUSER"), p.user);
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.insert(QStringLiteral("PGDATABASE"), database);
    env.insert(QStringLiteral("PGSSLMODE"), p.sslmode);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(p.connectTimeoutSec));
    env.insert(QStringLiteral("PGAPPNAME"), p.applicationName);
    // The tools' own messages in one language, so that their errors can be picked out.
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    return env;
}

QByteArray runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                   const std::function<void(const QString&)>& onLine) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000))
        throw std::runtime_error((program + QStringLiteral(" : ") + p.errorString()).toStdString());
    QByteArray out, pending;
    QStringList errors;
    auto drain = [&] {
        out += p.readAllStandardOutput();
        pending += p.readAllStandardError();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (const int at = line.indexOf(QLatin1String("error: ")); at >= 0)
                errors << line.mid(at + 7).trimmed();
            if (onLine) onLine(line);
        }
    };
    while (!p.waitForFinished(200))
        drain();
    drain();
    if (!pending.trimmed().isEmpty()) errors << QString::fromUtf8(pending).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString text = errors.join(QStringLiteral("\r\n"));
        if (text.isEmpty())
            text = QFileInfo(program).fileName() + QStringLiteral(" : code %1").arg(p.exitCode());
        throw std::runtime_error(text.toStdString());
    }
    return out;
}

// The text of an error as the user reads it: the tools' and the server's own words.
QString cleaned(const std::exception& e) {
    if (auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message().trimmed();
    QString t = QString::fromUtf8(e.what());
    const int b = t.lastIndexOf(QLatin1Char(']'));
    if (b >= 0) t = t.mid(b + 1);
    return t.trimmed();
}

DossierPrive::DossierPrive(const QString& prefix) {
    const QDir travail(TData1::DossierTravail());
    for (int essai = 0; essai < 8 && m_path.isEmpty(); ++essai) {
        const QString name =
            prefix + QLatin1Char('_') + QString::number(QRandomGenerator::system()->generate64(), 36);
        auto lock = std::make_unique<QLockFile>(travail.filePath(name + QStringLiteral(".verrou")));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;
        const QString path = travail.filePath(name);
        // mkdir makes a new folder or fails: it never follows a link of that name.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) continue;
        m_lock = std::move(lock);
        m_path = path;
    }
    if (m_path.isEmpty())
        throw std::runtime_error(
            ("Dossier temporaire impossible dans " + QDir::toNativeSeparators(travail.path())).toStdString());
}

DossierPrive::~DossierPrive() {
    QDir(m_path).removeRecursively();
    m_lock.reset();
}

QString DossierPrive::filePath(const QString& name) const {
    return QDir(m_path).filePath(name);
}

QString SauvegardeVerifiee(const db::ConnectionParams& params, const QString& database, const QString& folder,
                           const QString& stem, const QString& pgDump, const QString& pgRestore) {
    if (!os::makePrivatePath(folder))
        throw std::runtime_error(
            ("Dossier de sauvegarde impossible : " + QDir::toNativeSeparators(folder)).toStdString());
    const DossierPrive tmp(QStringLiteral("sauvegarde"));
    const QString dump = tmp.filePath(stem + QStringLiteral(".qxbak"));
    runTool(pgDump, {"-Fc", "--no-password", "-f", dump}, toolEnvironment(params, database));
    // The dump is read back before it is packed.
    runTool(pgRestore, {"-l", dump}, toolEnvironment(params, database));
    const QString target = QDir(folder).filePath(stem + QStringLiteral(".zip"));
    const QString password = TData1::ArchivePassword();
    try {
        zip::ZipWriteEncrypted(dump, target, password);
    } catch (const std::exception& e) {
        QFile::remove(target);
        throw std::runtime_error((QStringLiteral("Compression impossible : ") + cleaned(e)).toStdString());
    }
    if (!zip::ZipVerifyArchive(target, password)) {
        QFile::remove(target);
        throw std::runtime_error("L'archive écrite ne se relit pas : elle a été supprimée.");
    }
    return target;
}

void RestaurerSauvegarde(const db::ConnectionParams& params, const QString& zipFile, const QString& target,
                         const QString& pgRestore) {
    if (!target.contains(QLatin1String("_Restor_")) || target.toUtf8().size() > 63)
        throw db::DbError(QStringLiteral("La base de travail ne peut pas etre remplacee : ") + target);
    const DossierPrive tmp(QStringLiteral("restauration"));
    const QString dump = zip::ZipExtractToFolder(zipFile, tmp.path(), TData1::ArchivePassword());
    const QByteArray kept =
        TData1::ListeRestaurable(runTool(pgRestore, {"-l", dump}, toolEnvironment(params, {})));
    const QString listFile = tmp.filePath(QStringLiteral("restaurer.list"));
    QFile f(listFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(kept) != kept.size() || !f.flush())
        throw std::runtime_error((listFile + QStringLiteral(" : ") + f.errorString()).toStdString());
    f.close();
    db::Connection m;
    m.open(params.withDatabase(QStringLiteral("postgres")));
    db::dropDatabase(m, target);
    m.execSimple(
        m.scalar(QStringLiteral("SELECT format('CREATE DATABASE %I TEMPLATE template0 ENCODING ''UTF8'' "
                                "LC_COLLATE %L LC_CTYPE %L', CAST(:n AS text), datcollate, datctype) FROM "
                                "pg_database WHERE datname = current_database()"),
                 {{QStringLiteral("n"), target}})
            .toString());
    QString conninfo = target;
    conninfo.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    try {
        runTool(pgRestore,
                {"--no-owner", "--no-privileges", "--exit-on-error", "--no-password", "--single-transaction",
                 "-L", listFile, "-d", QStringLiteral("dbname='%1'").arg(conninfo), dump},
                toolEnvironment(params, target));
    } catch (...) {
        db::dropDatabase(m, target);
        throw;
    }
}

} // namespace korvel::data
