// korvel_createdb <name>: the program's own database creation from a shell: creates
// the company database <name> when the server has none of that name, then brings it
// to the current schema through the real installer. Running it again changes nothing. For tests, benchmarks
// and tools/run; the server settings come from PGT_HOST, PGT_PORT, PGT_USER and PGT_PASSWORD (else PGHOST,
// PGPORT, PGUSER, PGPASSWORD).
#include "data/U_Data_Creation_Messages.h"
#include "platform/db/Connection.h"
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTextStream>

using namespace korvel;

static QString setting(const QProcessEnvironment& env, const char* ours, const char* libpq,
                       const QString& def) {
    const QString a = env.value(QString::fromLatin1(ours));
    if (!a.isEmpty()) return a;
    const QString b = env.value(QString::fromLatin1(libpq));
    return b.isEmpty() ? def : b;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args.at(1).isEmpty()) {
        err << "usage: korvel_createdb <name>\n";
        return 2;
    }
    const QString name = args.at(1);
    if (!data::TData_Creation_Messages::NomValide(name)) {
        err << "korvel_createdb: invalid database name\n";
        return 2;
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    db::ConnectionParams p;
    p.host = setting(env, "PGT_HOST", "PGHOST", QStringLiteral("127.0.0.1"));
    p.port = setting(env, "PGT_PORT", "PGPORT", QStringLiteral("5432")).toInt();
    p.user = setting(env, "PGT_USER", "PGUSER", QStringLiteral("korvel"));
    p.password = setting(env, "PGT_PASSWORD", "PGPASSWORD", QString());
    p.applicationName = QStringLiteral("korvel_createdb");
    try {
        const data::InstallResult r =
            data::TData_Creation_Messages::CreerBase(p.withDatabase(QStringLiteral("postgres")), name);
        QTextStream out(stdout);
        if (r.alreadyCurrent)
            out << name << ": schema already current\n";
        else
            out << name << ": " << r.batchesRun << " of " << r.batchCount << " batches run\n";
        return 0;
    } catch (const db::DbError& e) {
        err << "korvel_createdb: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "korvel_createdb: " << e.what() << "\n";
        return 1;
    }
}
