#pragma once
// What the whole-database operations share: PostgreSQL's client tools run as
// processes (their login by environment, never on a command line), the text of an
// error as the user reads it, and a private folder for the dumps in progress.
#include "platform/db/Connection.h"
#include <QByteArray>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>

namespace korvel::data {

// The settings of libpq's tools travel by environment, so that the password never
// shows in a process list.
QProcessEnvironment toolEnvironment(const db::ConnectionParams& p, const QString& database);

// Runs a tool to its end; each line of its error output goes to `onLine`. Throws with
// the tool's own error lines when it fails.
QByteArray runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                   const std::function<void(const QString&)>& onLine = {});

// The text of an error as the user reads it: the tools' and the server's own words.
QString cleaned(const std::exception& e);

// A fresh owner-only folder in the work folder, with a lock beside it held while it
// is in use, so that the start-up clean-up of another process leaves it alone.
class DossierPrive {
public:
    explicit DossierPrive(const QString& prefix);
    ~DossierPrive();
    DossierPrive(const DossierPrive&) = delete;
    DossierPrive& operator=(const DossierPrive&) = delete;
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

// A verified backup of `database` into `folder`: pg_dump -Fc, read back by
// pg_restore -l, packed into the installation's password ZIP named `stem` + ".zip"
// and read back. The path of the archive; throws when any step fails (nothing is
// left behind then).
QString SauvegardeVerifiee(const db::ConnectionParams& params, const QString& database, const QString& folder,
                           const QString& stem, const QString& pgDump = QStringLiteral("pg_dump"),
                           const QString& pgRestore = QStringLiteral("pg_restore"));

// Restores a backup of SauvegardeVerifiee into `target` on the server of `params`: only
// an archive database ("_Restor_" in its name) is made or replaced, from template0 with
// the entries of our own kinds only. Throws.
void RestaurerSauvegarde(const db::ConnectionParams& params, const QString& zipFile, const QString& target,
                         const QString& pgRestore = QStringLiteral("pg_restore"));

} // namespace korvel::data
