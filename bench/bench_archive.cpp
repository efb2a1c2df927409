// A backup and an archive opening of a company database of 200 000 articles and
// 100 000 documents, against a bare pg_dump -Fc and pg_restore of the same database.
#include "ArticleCatalogue.h"
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/zip/ZipMdp.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

constexpr int kArticles = 200000;
constexpr int kDocuments = 100000;

QProcessEnvironment toolEnv(const db::ConnectionParams& p, const QString& database) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", p.host);
    env.insert("PGPORT", QString::number(p.port));
    env.insert("PGUSER", p.user);
    env.insert("PGPASSWORD", p.password);
    env.insert("PGDATABASE", database);
    env.insert("PGSSLMODE", "disable");
    return env;
}

bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Setup {
    QTemporaryDir dir;
    test::TestDb db{test::schemaTemplate()};
    data::TData1 d;
    QString lastZip;

    Setup() {
        auto& c = db.conn();
        bench::fillArticleCatalogue(c, kArticles);
        // Documents of three lines each, written directly as years of work would have left them.
        c.execSimple(
            "ALTER TABLE Operation DISABLE TRIGGER USER; ALTER TABLE Operation_Lig DISABLE TRIGGER USER");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Num_Annee, Num_Fact, Date_Op, Code, Mode_Reglement, "
               "Remise, "
               "Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, Verifier, Arondi) "
               "SELECT CASE WHEN n % 3 = 0 THEN 'F' ELSE 'C' END, 'F', n, n, 'H/' || n, "
               "localtimestamp - interval '2 years' + n * (interval '2 years' / :n), 0, 'Espece', 0, 100, "
               "100, 0, "
               "'bench', 1, 0, 0, 0 FROM generate_series(1, :n) n",
               {{"n", kDocuments}});
        c.execSimple(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) SELECT o.F_C, 'F', o.Num, 0, a.r[1 + (o.Num * 3 + i) % 1000], 1 + i, 10, 25, 1 "
            "FROM Operation o CROSS JOIN generate_series(1, 3) i CROSS JOIN (SELECT array_agg(Ref) AS r "
            "FROM (SELECT Ref FROM Article ORDER BY Ref LIMIT 1000) x) a");
        c.execSimple(
            "ALTER TABLE Operation ENABLE TRIGGER USER; ALTER TABLE Operation_Lig ENABLE TRIGGER USER");
        c.execSimple("VACUUM (ANALYZE)");
        d.exitProcess = [](int) {};
        d.Server_zoli = "127.0.0.1";
        if (!d.Params_Connection_MSSQL("127.0.0.1", db.name()) ||
            !d.utilisateur->Locate("utilisateur", {"Admin"}))
            throw std::runtime_error("bench_archive: no connection");
    }
};

std::unique_ptr<Setup>& holder() {
    static std::unique_ptr<Setup> s;
    return s;
}

Setup& setup() {
    if (!holder()) holder() = std::make_unique<Setup>();
    return *holder();
}

void BM_Backup(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        s.lastZip = s.d.ARCHIVER_sql_server(s.dir.filePath("zoli"));
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (s.lastZip.isEmpty()) state.SkipWithError("backup failed");
    }
    state.counters["MB"] = QFileInfo(s.lastZip).size() / 1e6;
}
BENCHMARK(BM_Backup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BarePgDump(benchmark::State& state) {
    Setup& s = setup();
    const QString file = s.dir.filePath("bare.dump");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!run("pg_dump", {"-Fc", "-f", file}, toolEnv(s.db.params(), s.db.name())))
            state.SkipWithError("pg_dump failed");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
}
BENCHMARK(BM_BarePgDump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// What the backup adds to pg_dump: packing the dump and reading the ZIP back.
void BM_PackAndVerify(benchmark::State& state) {
    Setup& s = setup();
    const QString file = s.dir.filePath("bare.dump");
    if (!QFileInfo::exists(file)) run("pg_dump", {"-Fc", "-f", file}, toolEnv(s.db.params(), s.db.name()));
    const QString zipFile = s.dir.filePath("pack.zip");
    for (auto _ : state) {
        zip::ZipWriteEncrypted(file, zipFile, "Mot2Passe!");
        if (!zip::ZipVerifyArchive(zipFile, "Mot2Passe!")) state.SkipWithError("archive does not verify");
    }
}
BENCHMARK(BM_PackAndVerify)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenArchive(benchmark::State& state) {
    Setup& s = setup();
    if (s.lastZip.isEmpty()) s.lastZip = s.d.ARCHIVER_sql_server(s.dir.filePath("zoli"));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool ok = s.d.Ouvrir_Archive(s.lastZip);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ok || !s.d.Fermer_Archive()) state.SkipWithError("archive not opened and closed");
    }
}
BENCHMARK(BM_OpenArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BarePgRestore(benchmark::State& state) {
    Setup& s = setup();
    const QString file = s.dir.filePath("bare.dump");
    if (!QFileInfo::exists(file)) run("pg_dump", {"-Fc", "-f", file}, toolEnv(s.db.params(), s.db.name()));
    const QString target = s.db.name() + "_bare";
    db::Connection admin;
    admin.open(s.db.params().withDatabase("postgres"));
    for (auto _ : state) {
        admin.execSimple("DROP DATABASE IF EXISTS \"" + target + "\" WITH (FORCE)");
        QElapsedTimer t;
        t.start();
        admin.execSimple("CREATE DATABASE \"" + target + "\" TEMPLATE template0 ENCODING 'UTF8'");
        if (!run("pg_restore", {"--no-owner", "--no-privileges", "--exit-on-error", "-d", target, file},
                 toolEnv(s.db.params(), target)))
            state.SkipWithError("pg_restore failed");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    admin.execSimple("DROP DATABASE IF EXISTS \"" + target + "\" WITH (FORCE)");
}
BENCHMARK(BM_BarePgRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    os::setArgumentsForTest({"-selftest"});
    test::useClusterForProgramLogin();
    qputenv("KORVEL_DB_SSLMODE", "disable");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    holder().reset(); // the database goes before the program's statics do
    return 0;
}
