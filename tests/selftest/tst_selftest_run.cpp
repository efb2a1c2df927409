// The self-test run seen from outside its process: exit codes and log, through a
// reduced start-up (selftest_probe) on a real test database.
#include "platform/db/Connection.h"
#include "platform/db/DropDatabase.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/PassageSource.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace korvel;
using korvel::test::TestDb;

namespace {

const char* kTestPassword = "Kp4vRt1z";

struct Run {
    int exitCode = -1;
    QStringList log; // without the byte-order mark
    bool logExists = false;
    QByteArray raw;
};

class Probe {
public:
    Probe() {
        QDir(m_dir.path()).mkpath("config/ZOLI_KORVEL");
        m_settings = std::make_unique<QSettings>(m_dir.filePath("config/ZOLI_KORVEL/ZOLI_KORVEL.ini"),
                                                 QSettings::IniFormat);
    }
    QSettings& settings() { return *m_settings; }
    QString root() const { return m_dir.path(); }

    Run run(const QStringList& args, const QString& database = {}, int timeoutMs = 120000) {
        m_settings->sync();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVEL_DATA_ROOT", m_dir.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const db::ConnectionParams c = test::clusterParams();
        env.insert("KORVEL_DB_USER", c.user);
        env.insert("KORVEL_DB_PASSWORD", c.password);
        env.insert("KORVEL_DB_PORT", QString::number(c.port));
        env.insert("KORVEL_DB_SSLMODE", "disable");
        env.insert("PGT_HOST", c.host);
        env.insert("PGT_PORT", QString::number(c.port));
        env.insert("KORVEL_PROBE_DB", database);
        p.setProcessEnvironment(env);
        p.start(test::buildPath(QStringLiteral("tests/selftest/selftest_probe")), args);
        Run r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        QFile f(m_dir.filePath("data/selftest.log"));
        r.logExists = f.exists();
        if (f.open(QIODevice::ReadOnly)) {
            r.raw = f.readAll();
            QString text = QString::fromUtf8(r.raw.mid(3));
            r.log = text.split("\r\n");
            if (!r.log.isEmpty() && r.log.last().isEmpty()) r.log.removeLast();
        }
        if (r.exitCode < 0 || qEnvironmentVariableIsSet("SELFTEST_PROBE_ECHO"))
            qDebug().noquote() << p.readAllStandardError() << r.log.join('\n');
        return r;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};

// A clone of the schema template whose name ends in "_test", as the self-test demands.
class SelfTestDb {
public:
    SelfTestDb() {
        static int counter = 0;
        { TestDb warm(test::schemaTemplate()); } // builds the template once per cluster
        m_name = QString("st_%1_%2_test").arg(QCoreApplication::applicationPid()).arg(counter++);
        db::Connection admin;
        admin.open(test::clusterParams());
        db::dropDatabase(admin, m_name);
        admin.execSimple(QString("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, test::schemaTemplate()));
        m_conn.open(test::clusterParams().withDatabase(m_name));
    }
    ~SelfTestDb() {
        m_conn.close();
        try {
            db::Connection admin;
            admin.open(test::clusterParams());
            db::dropDatabase(admin, m_name);
        } catch (const db::DbError&) {
        }
    }
    const QString& name() const { return m_name; }
    db::Connection& conn() { return m_conn; }

private:
    QString m_name;
    db::Connection m_conn;
};

// Admin's password, stored as the program stores it.
void setAdmin(SelfTestDb& db, const QString& password) {
    db.conn().exec("UPDATE utilisateur SET pass = F_Mdp_Stocker(:m) WHERE utilisateur = 'Admin'",
                   {{"m", password}});
}

void prepareSettings(QSettings& s) {
    s.setValue("Autotest/Mot_De_Passe", kTestPassword);
    s.setValue("Autotest/Mot_De_Passe_Faux", "Mauvais1");
    s.setValue("Autotest/Nouveau_Mot_De_Passe", "Nouveau77");
    s.setValue("Autotest/Ancien_Mot_De_Passe", "Vieux5");
    s.setValue("Autotest/Ancien_Sel", "5A6B7C");
    s.setValue("Archives/Mot_De_Passe", "archive-essai");
}

// The login window's file: the local server and, when given, the database it selects.
void writeConnectionXml(const Probe& probe, const QString& base, const QString& hidden = {}) {
    QDir(probe.root()).mkpath("data/ZOLI_DOC");
    QFile f(probe.root() + "/data/ZOLI_DOC/Connection.xml");
    QVERIFY(f.open(QIODevice::WriteOnly));
    QString db = base.isEmpty() ? QString() : QString("<DATABASE>%1</DATABASE>").arg(base);
    if (!hidden.isEmpty()) db += QString("<DATABASE hidden=\"1\">%1</DATABASE>").arg(hidden);
    f.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZOLI><LASTIP IP=\"127.0.0.1\"/>"
                    "<LASTDB DATABASE=\"%1\"/><LASTUSER USER=\"Admin\"/><SERVERS><SERVER IP=\"127.0.0.1\">%2"
                    "</SERVER></SERVERS></ZOLI>\n")
                .arg(base, db)
                .toUtf8());
}

bool databaseExists(const QString& name) {
    db::Connection admin;
    admin.open(test::clusterParams());
    return admin.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}})
        .toBool();
}

void dropDatabase(const QString& name) {
    db::Connection admin;
    admin.open(test::clusterParams());
    db::dropDatabase(admin, name);
}

} // namespace

class TestSelfTestRun : public QObject {
    Q_OBJECT
private slots:
    void badBaseExitsBeforeAnyLog_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("_TEST") << QStringList{"-selftest", "/base=_TEST", "-sans-connexion"};
        QTest::newRow("X_TES") << QStringList{"-selftest", "/base=X_TES", "-sans-connexion"};
        QTest::newRow("no base") << QStringList{"-selftest", "-sans-connexion"};
        QTest::newRow("last base wins")
            << QStringList{"-selftest", "/base=X_TEST", "/base=X", "-sans-connexion"};
    }
    void badBaseExitsBeforeAnyLog() {
        QFETCH(QStringList, args);
        Probe probe;
        const Run r = probe.run(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.logExists);
    }

    void testBaseAcceptedAndNoStepSelected_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("upper") << "X_TEST";
        QTest::newRow("lower") << "x_test";
    }
    void testBaseAcceptedAndNoStepSelected() {
        QFETCH(QString, base);
        Probe probe;
        const Run r = probe.run({"-selftest", "/base=" + base, "/seul=;;", "-sans-connexion"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.raw.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(r.log, (QStringList{"", "RESULTAT : 0 ECHEC(S) sur 0"}));
    }

    // Every step is built now: "/seul=" runs the one it names and no other.
    void seulSelectsOneStep() {
        Probe probe;
        const Run r =
            probe.run({"-selftest", "/base=X_TEST", "/seul=marchandises", "/seul=zip", "-sans-connexion"});
        QVERIFY2(!r.log.isEmpty() && r.log[0].startsWith("--- QR marchandises   ["),
                 qPrintable(r.log.join('\n')));
        QCOMPARE(r.log.filter(QRegularExpression("^--- ")).size(), 1);
        QVERIFY(r.log.filter("NON CONSTRUITE").isEmpty());
        QVERIFY2(r.log.last().startsWith("RESULTAT : "), qPrintable(r.log.join('\n')));
    }

    void watchdogEndsAWaitingStep() {
        Probe probe;
        const Run r = probe.run(
            {"-selftest", "/base=X_TEST", "/seul=fidel", "/delai=5", "-attente", "-sans-connexion"});
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.log.size() >= 3);
        QVERIFY(r.log[0].startsWith("--- Fidelite"));
        QVERIFY2(r.log[r.log.size() - 2].startsWith("BLOQUE apres 5 s. Fenetres :"),
                 qPrintable(r.log.join('\n')));
        QCOMPARE(r.log.last(), QString("RESULTAT : ECHEC (blocage)"));
    }

    void wrongDatabaseAtLogin() {
        SelfTestDb db;
        setAdmin(db, kTestPassword);
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=AUTRE_TEST"}, db.name());
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.log, QStringList{"ARRET : la fenetre de connexion n'est pas sur AUTRE_TEST mais sur " +
                                    db.name()});
    }

    void unconnectedLoginNamesBothDatabases_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("found");
        QTest::newRow("selected, not connected") << "ABSENTE_TEST"
                                                 << "ABSENTE_TEST (non connectee)";
        QTest::newRow("nothing selected") << ""
                                          << "aucune base";
    }
    void unconnectedLoginNamesBothDatabases() {
        QFETCH(QString, selected);
        QFETCH(QString, found);
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=AUTRE_TEST"}, selected);
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(r.log,
                 QStringList{"ARRET : la fenetre de connexion n'est pas sur AUTRE_TEST mais sur " + found});
    }

    void wrongPasswordAtLogin() {
        SelfTestDb db;
        setAdmin(db, "Autre9999");
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=" + db.name()}, db.name());
        QCOMPARE(r.exitCode, 5);
        QCOMPARE(r.log.size(), 2);
        QCOMPARE(r.log[0], QString("OK     Connexion : mauvais mot de passe refuse"));
        QCOMPARE(r.log[1], QString("ECHEC  Connexion : bon mot de passe accepte"));
        QVERIFY(QFile::exists(probe.root() + "/data/captures/00_connexion.bmp"));
    }

    // The built steps on a fresh database: every check passes and Admin keeps the test password.
    void builtStepsPass() {
        SelfTestDb db;
        setAdmin(db, kTestPassword);
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=" + db.name(), "/delai=300",
                                 "/seul=Connexion et base;Mots de passe;Archive zip;Choix archive"},
                                db.name());
        const QString log = r.log.join('\n');
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!log.contains("ECHEC"), qPrintable(log));
        int ok = 0;
        for (const QString& l : r.log)
            ok += l.startsWith("OK     ");
        QCOMPARE(r.log.last(), QString("RESULTAT : %1 / %1 OK").arg(ok));
        QCOMPARE(ok, 2 + 5 + 11 + 5 + 1); // login, connection, passwords, zip, chooser
        QVERIFY(log.contains("OK     Base de test : " + db.name()));
        QVERIFY(log.contains("OK     Ancien chiffre : bon mot de passe accepte"));
        QVERIFY(log.contains("OK     Zip : contenu identique"));
        QCOMPARE(db.conn()
                     .scalar("SELECT F_Mdp_Valide(pass, :m) FROM utilisateur WHERE utilisateur = 'Admin'",
                             {{"m", kTestPassword}})
                     .toInt(),
                 1);
        QVERIFY(QFile::exists(probe.root() + "/data/captures/90_choix_archive.bmp"));
        QCOMPARE(QFileInfo(probe.root() + "/data/captures/zip/sortie/essai.qxbak").size(),
                 QFileInfo(probe.root() + "/data/captures/zip/essai.qxbak").size());
    }

    // "vitesse" times ten connections of the main connection, logs the mean and ends with 0
    // without running any step.
    void speedRunEndsWithZero() {
        SelfTestDb db;
        setAdmin(db, kTestPassword);
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=" + db.name(), "-vitesse"}, db.name());
        const QString log = r.log.join('\n');
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!log.contains("ECHEC"), qPrintable(log));
        QVERIFY2(!log.contains("--- "), qPrintable(log));
        const QRegularExpression vitesse("^VITESSE \\d+ ms par connexion$");
        QCOMPARE(r.log.filter(vitesse).size(), 1);
        QCOMPARE(r.log.last(), r.log.filter(vitesse).first());
    }

    // "/transfert=": after the login the test database is copied into the one named, and
    // the run ends; onto itself the copy is refused and the run fails.
    void copyRun_data() {
        QTest::addColumn<bool>("ontoItself");
        QTest::newRow("another database") << false;
        QTest::newRow("itself") << true;
    }
    void copyRun() {
        QFETCH(bool, ontoItself);
        SelfTestDb db, dest;
        setAdmin(db, kTestPassword);
        db.conn().exec("SELECT Insert_Operation('C', 'V', 'test') FROM generate_series(1, 12)");
        dest.conn().exec("INSERT INTO marque (marque) VALUES ('avant la copie')");
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run(
            {"-selftest", "/base=" + db.name(), "/transfert=" + (ontoItself ? db.name() : dest.name())},
            db.name());
        const QString log = r.log.join('\n');
        QVERIFY2(log.contains("OK     Connexion : bon mot de passe accepte"), qPrintable(log));
        QVERIFY2(!log.contains("--- "), qPrintable(log));
        const int operations = db.conn().scalar("SELECT count(*) FROM operation").toInt();
        const int marques =
            dest.conn().scalar("SELECT count(*) FROM marque WHERE marque = 'avant la copie'").toInt();
        if (ontoItself) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(log.contains("  EXCEPTION : La source et la destination sont la même base."),
                     qPrintable(log));
            QVERIFY(r.log.contains("TRANSFERT "));
            QVERIFY(r.log.contains("ECHEC  Transfert reel"));
            QCOMPARE(marques, 1);
            return;
        }
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!log.contains("ECHEC"), qPrintable(log));
        const QStringList bilan = r.log.filter(QRegularExpression(
            QString("^TRANSFERT \\d+ tables, \\d+ lignes, %1 operations : numeros de facture identiques\\.$")
                .arg(operations)));
        QCOMPARE(bilan.size(), 1);
        QVERIFY(r.log.contains("OK     Transfert reel"));
        QVERIFY(r.log.contains("OK     Transfert : la liste a suivi jusqu'a la derniere table"));
        QCOMPARE(dest.conn().scalar("SELECT count(*) FROM operation").toInt(), operations);
        QCOMPARE(marques, 0);
    }

    // "/cree=": the login window's CREE answered as an administrator would; the name's
    // blanks become "_". Ticked, the database is made; unticked, a hidden one is shown again.
    void creationRun_data() {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("new database, box ticked") << true;
        QTest::newRow("hidden database, box unticked") << false;
    }
    void creationRun() {
        QFETCH(bool, ticked);
        SelfTestDb db;
        setAdmin(db, kTestPassword);
        std::unique_ptr<SelfTestDb> existing;
        QString name = QString("st_cree_%1").arg(QCoreApplication::applicationPid());
        if (!ticked) {
            existing = std::make_unique<SelfTestDb>();
            name = existing->name();
        }
        if (ticked) dropDatabase(name);
        QString typed = name;
        typed.replace(2, 1, " "); // "st cree_..." is typed, "st_cree_..." is made
        Probe probe;
        prepareSettings(probe.settings());
        writeConnectionXml(probe, db.name(), ticked ? QString() : name);
        QStringList args{"-selftest", "/base=" + db.name(), "/cree=" + typed};
        if (ticked) args << "-cree_nouvelle";
        const Run r = probe.run(args, db.name(), 240000);
        const QString log = r.log.join('\n');
        const bool made = databaseExists(name);
        if (ticked && made) dropDatabase(name);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.log.isEmpty() && r.log.first() == "--- Creation de base " + typed, qPrintable(log));
        QVERIFY2(r.log.contains("  liste avant : " + db.name() + " / 1"), qPrintable(log));
        QVERIFY2(!r.log.filter(QRegularExpression("^  dossier : .+ coche=False$")).isEmpty(),
                 qPrintable(log));
        QVERIFY2(r.log.contains("OK     Creation : bouton"), qPrintable(log));
        QVERIFY2(r.log.contains("  liste apres : " + name + " / 2"), qPrintable(log));
        QVERIFY(!log.contains("ECHEC"));
        QCOMPARE(r.log.last(), QString("RESULTAT : creation terminee"));
        QVERIFY(made);
        QVERIFY(QFile::exists(probe.root() + "/data/captures/32_cree.bmp"));
    }

    // The repair step on a copy of the test database: the rows stay, the space of the
    // deleted ones is given back, the safety backup is named.
    void repairStepChecks() {
        SelfTestDb db;
        setAdmin(db, kTestPassword);
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=" + db.name(), "/seul=Reparer"}, db.name(), 240000);
        const QString log = r.log.join('\n');
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!log.contains("ECHEC"), qPrintable(log));
        for (const char* check : {"Reparer : sauvegarde avant", "Reparer : donnees intactes",
                                  "Reparer : base rendue a tous", "Reparer : espace rendu"})
            QVERIFY2(r.log.contains(QString("OK     ") + check), qPrintable(log));
        QVERIFY(!databaseExists(db.name() + "_REP"));
    }

    // "proposition": on a first launch (no database chosen yet) with an older product's
    // database on the server, the login window opens the transfer assistant by itself.
    void propositionRun() {
        test::PassageSource source(test::tolvaneDbo());
        Probe probe;
        prepareSettings(probe.settings());
        writeConnectionXml(probe, QString());
        const Run r = probe.run({"-selftest", "/base=X_TEST", "-proposition"}, QString());
        const QString log = r.log.join('\n');
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.log.isEmpty() && r.log.first() == "--- Premier lancement", qPrintable(log));
        QVERIFY2(r.log.contains("OK     Assistant ouvert tout seul au premier lancement"), qPrintable(log));
        QVERIFY2(!r.log
                      .filter(QRegularExpression("^  " + source.name() + " \\| ZOLI TOLVANE \\| \\d+ \\| " +
                                                 source.cible() + "$"))
                      .isEmpty(),
                 qPrintable(log));
        QCOMPARE(r.log.last(), QString("RESULTAT : proposition OK"));
        QVERIFY(QFile::exists(probe.root() + "/data/captures/31_proposition.bmp"));
        QVERIFY(!test::baseExiste(source.cible()));
    }

    // A check that fails makes the run end with 1 and the failure line.
    void failedCheckEndsWithOne() {
        SelfTestDb db;
        setAdmin(db, kTestPassword);
        db.conn().exec("UPDATE societe_parametres SET mois_perem = 0");
        Probe probe;
        prepareSettings(probe.settings());
        const Run r = probe.run({"-selftest", "/base=" + db.name(), "/seul=Connexion et base"}, db.name());
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.log.contains("ECHEC  Champ MOIS_PEREM"));
        QCOMPARE(r.log.last(), QString("RESULTAT : 1 ECHEC(S) sur 7"));
    }
};

KORVEL_TEST_MAIN(TestSelfTestRun)
#include "tst_selftest_run.moc"
