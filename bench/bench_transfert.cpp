// The copy of one company database into another (a snapshot read on one connection,
// COPY into the other in one transaction, counts and documents compared), against the
// server's own CREATE DATABASE ... TEMPLATE and a pg_dump | pg_restore of the same
// database; and the repair (integrity check, verified backup, VACUUM FULL, REINDEX)
// against a bare VACUUM FULL. Sizes: KORVEL_BENCH_ARTICLES, KORVEL_BENCH_DOCS.
#include "ArticleCatalogue.h"
#include "data/U_Data_Creation_Messages.h"
#include "data/U_Transfert_Base.h"
#include "platform/os/CommandLine.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

int taille(const char* name, int def) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : def;
}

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

struct Setup {
    QTemporaryDir dir;
    test::TestDb db{test::schemaTemplate()};
    QString dest;
    double mo = 0;

    Setup() {
        db::Connection c;
        c.open(db.params());
        bench::fillArticleCatalogue(c, taille("KORVEL_BENCH_ARTICLES", 200000));
        c.execSimple(
            "ALTER TABLE Operation DISABLE TRIGGER USER; ALTER TABLE Operation_Lig DISABLE TRIGGER USER");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Num_Annee, Num_Fact, Date_Op, Code, Mode_Reglement, "
               "Remise, "
               "Net_a_payer, Versement, Benefice, utilisateur, Valide, Livre, Verifier, Arondi) "
               "SELECT CASE WHEN n % 3 = 0 THEN 'F' ELSE 'C' END, 'F', n, n, 'H/' || n, "
               "localtimestamp - interval '2 years' + n * (interval '2 years' / :n), 0, 'Espece', 0, 100, "
               "100, 0, "
               "'bench', 1, 0, 0, 0 FROM generate_series(1, :n) n",
               {{"n", taille("KORVEL_BENCH_DOCS", 1000000)}});
        c.execSimple(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) SELECT o.F_C, 'F', o.Num, 0, a.r[1 + (o.Num * 3 + i) % 1000], 1 + i, 10, 25, 1 "
            "FROM Operation o CROSS JOIN generate_series(1, 3) i CROSS JOIN (SELECT array_agg(Ref) AS r "
            "FROM (SELECT Ref FROM Article ORDER BY Ref LIMIT 1000) x) a");
        c.execSimple(
            "ALTER TABLE Operation ENABLE TRIGGER USER; ALTER TABLE Operation_Lig ENABLE TRIGGER USER");
        c.execSimple("VACUUM (ANALYZE)");
        mo = c.scalar("SELECT pg_database_size(current_database()) / 1048576.0").toDouble();
        c.close();
        dest = db.name() + "_dest";
        data::TData_Creation_Messages::CreerBase(server(), dest);
    }
    ~Setup() {
        for (const QString& n : {dest, db.name() + "_tpl", db.name() + "_dump"})
            data::TData_Creation_Messages::SupprimerBase(server(), n);
    }
    db::ConnectionParams server() const { return db.params().withDatabase("postgres"); }
};

std::unique_ptr<Setup>& holder() {
    static std::unique_ptr<Setup> s;
    return s;
}

Setup& setup() {
    if (!holder()) holder() = std::make_unique<Setup>();
    return *holder();
}

void BM_Transfert(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        data::TransfertBase::Transferer(s.server(), s.db.name(), s.dest, {});
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["MB"] = s.mo;
}
BENCHMARK(BM_Transfert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CreateDatabaseTemplate(benchmark::State& state) {
    Setup& s = setup();
    const QString target = s.db.name() + "_tpl";
    for (auto _ : state) {
        data::TData_Creation_Messages::SupprimerBase(s.server(), target);
        db::Connection m;
        m.open(s.server());
        QElapsedTimer t;
        t.start();
        m.execSimple("CREATE DATABASE \"" + target + "\" TEMPLATE \"" + s.db.name() + "\"");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_CreateDatabaseTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DumpPipeRestore(benchmark::State& state) {
    Setup& s = setup();
    const QString target = s.db.name() + "_dump";
    for (auto _ : state) {
        data::TData_Creation_Messages::SupprimerBase(s.server(), target);
        QElapsedTimer t;
        t.start();
        db::Connection m;
        m.open(s.server());
        m.execSimple("CREATE DATABASE \"" + target + "\" TEMPLATE template0 ENCODING 'UTF8'");
        QProcess dump, restore;
        dump.setProcessEnvironment(toolEnv(s.db.params(), s.db.name()));
        restore.setProcessEnvironment(toolEnv(s.db.params(), target));
        dump.setStandardOutputProcess(&restore);
        restore.start("pg_restore", {"--no-owner", "--no-privileges", "-d", target});
        dump.start("pg_dump", {"-Fc"});
        if (!dump.waitForFinished(-1) || !restore.waitForFinished(-1) || dump.exitCode() != 0)
            state.SkipWithError("pg_dump | pg_restore failed");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_DumpPipeRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Reparer(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        data::EtatReparation e;
        e.DATA_BASE = s.db.name();
        e.ARapport = state.range(0) == 1;
        QElapsedTimer t;
        t.start();
        data::TData_Creation_Messages::Reparer(s.server(), e);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!e.Bak.isEmpty()) QFile::remove(e.Bak);
    }
}
BENCHMARK(BM_Reparer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareVacuumFull(benchmark::State& state) {
    Setup& s = setup();
    db::Connection c;
    c.open(s.db.params());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        c.execSimple("VACUUM FULL");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_BareVacuumFull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    os::setArgumentsForTest({"-selftest"});
    test::useClusterForProgramLogin();
    qputenv("KORVEL_DB_SSLMODE", "disable");
    qputenv("KORVEL_DATA_ROOT", settings.filePath("donnees").toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    holder().reset();
    return 0;
}
