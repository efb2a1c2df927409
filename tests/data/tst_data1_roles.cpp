// The workstations' login on the real server: it works on a company database
// through the group korvel_postes, and can neither drop, create nor rebuild one.
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using korvel::data::TData1;

namespace {

QString workstationUser() {
    return qEnvironmentVariable("PGT_WORKSTATION_USER");
}

db::ConnectionParams workstation(const QString& database) {
    db::ConnectionParams p = test::clusterParams().withDatabase(database);
    p.user = workstationUser();
    return p;
}

// The SQLSTATE of the server's refusal; empty when the statement went through.
QString refusal(db::Connection& c, const QString& sql) {
    try {
        c.execSimple(sql);
    } catch (const db::DbError& e) {
        return e.sqlState();
    }
    return {};
}

bool databaseExists(const QString& name) {
    db::Connection c;
    c.open(test::clusterParams());
    return c.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}}).toBool();
}

} // namespace

class TestRoles : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        os::setArgumentsForTest({"-selftest"});
        test::useClusterForProgramLogin();
        if (workstationUser().isEmpty())
            QFAIL("the test cluster has no workstation login (PGT_WORKSTATION_USER)");
    }

    void workstationCannotDropOrCreateDatabases_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("the company database") << "own";
        QTest::newRow("another company database") << "other";
        QTest::newRow("a new database") << "create";
    }
    void workstationCannotDropOrCreateDatabases() {
        QFETCH(QString, what);
        test::TestDb company(test::schemaTemplate());
        test::TestDb other(test::schemaTemplate());
        // Connected to its company database, as the program is.
        db::Connection c;
        c.open(workstation(company.name()));
        QVERIFY(c.scalar("SELECT count(*) >= 0 FROM article").toBool());
        db::Connection m;
        m.open(workstation(QStringLiteral("postgres")));
        const QString target = what == "own" ? company.name() : other.name();
        const QString sql = what == "create" ? QString("CREATE DATABASE \"%1_copie\"").arg(company.name())
                                             : QString("DROP DATABASE \"%1\"").arg(target);
        QCOMPARE(refusal(what == "other" ? c : m, sql), QString("42501"));
        QVERIFY(databaseExists(company.name()));
        QVERIFY(databaseExists(other.name()));
        QVERIFY(!databaseExists(company.name() + "_copie"));
    }

    void workstationRunsTheProgramButNotTheSchema() {
        test::TestDb company(test::schemaTemplate());
        {
            // The schema login brings the database to this program first, as the
            // server PC does after an upgrade.
            TData1 first;
            first.exitProcess = [](int) {};
            QVERIFY(first.Params_Connection_MSSQL("127.0.0.1", company.name()));
            QVERIFY2(first.shownMessages.isEmpty(), qPrintable(first.shownMessages.join(" | ")));
        }
        const QByteArray programUser = qgetenv("KORVEL_DB_USER");
        qputenv("KORVEL_DB_USER", workstationUser().toUtf8());
        struct Restore {
            QByteArray user;
            ~Restore() { qputenv("KORVEL_DB_USER", user); }
        } restore{programUser};
        int exits = 0;
        TData1 d;
        d.exitProcess = [&](int) { ++exits; };
        d.Server_zoli = "127.0.0.1";
        // The connection sequence on a current database needs no owner.
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", company.name()));
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join(" | ")));
        QCOMPARE(exits, 0);
        QCOMPARE(d.C1.scalar("SELECT current_user::text").toString(), workstationUser());
        QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
        // Rows and procedures: the work of a workstation.
        d.C1.exec("INSERT INTO article (ref, designation) VALUES ('POSTE', 'Article du poste')");
        QCOMPARE(d.C1.scalar("SELECT count(*)::int FROM article WHERE ref = 'POSTE'").toInt(), 1);
        QVERIFY(
            d.C1.scalar("SELECT version FROM p_korvel_version()").toString().startsWith("KORVEL_VERSION"));
        // The schema and the database are not its own.
        QCOMPARE(refusal(d.C1, "ALTER TABLE article ADD COLUMN poste int"), QString("42501"));
        QCOMPARE(refusal(d.C1, "DROP TABLE article"), QString("42501"));
        QCOMPARE(refusal(d.C1, "REINDEX DATABASE \"" + company.name() + "\""), QString("42501"));
    }
};

KORVEL_TEST_MAIN(TestRoles)
#include "tst_data1_roles.moc"
