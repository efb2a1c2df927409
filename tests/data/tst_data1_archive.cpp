// Backups and archives on the real server: pg_dump packed into the password ZIP,
// read back, opened as "<base>_Restor_<user>" with pg_restore, closed and dropped.
#include "data/U_Data1.h"
#include "platform/db/DropDatabase.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Settings.h"
#include "platform/zip/ZipMdp.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"

#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace korvel;
using korvel::data::TData1;

namespace {

const QString kPassword = QStringLiteral("Essai-Archive-31");

int articles(db::Connection& c) {
    return c.scalar("SELECT count(*)::int FROM article").toInt();
}

void addArticle(db::Connection& c, const QString& ref) {
    c.exec("INSERT INTO article (ref, designation) VALUES (:r, :d)", {{"r", ref}, {"d", "Article " + ref}});
}

// Every file under the folder, hidden ones too.
QStringList filesUnder(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QFileInfo(it.next()).fileName();
    out.sort();
    return out;
}

QProcessEnvironment toolEnv(const db::ConnectionParams& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGHOST", p.host);
    env.insert("PGPORT", QString::number(p.port));
    env.insert("PGUSER", p.user);
    env.insert("PGPASSWORD", p.password);
    env.insert("PGSSLMODE", "disable");
    return env;
}

// The file modes as the system has them (0700, 0755...).
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

bool databaseExists(db::Connection& c, const QString& name) {
    return c.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}}).toBool();
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    std::unique_ptr<test::TestDb> db;
    std::unique_ptr<TData1> d;
    QString folder;
    int exits = 0;

    void logIn() {
        QVERIFY(d->Params_Connection_MSSQL("127.0.0.1", db->name()));
        QVERIFY(d->utilisateur->Locate("utilisateur", {"Admin"}));
    }

    QString backup() {
        d->shownMessages.clear();
        return d->ARCHIVER_sql_server(folder);
    }

    QStringList archiveDatabases() {
        db::Connection& c = db->conn();
        const db::Result r = c.exec("SELECT datname::text FROM pg_database WHERE datname LIKE :p",
                                    {{"p", db->name() + "\\_Restor\\_%"}});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        os::setArgumentsForTest({"-selftest"});
        test::useClusterForProgramLogin();
        qputenv("KORVEL_DB_SSLMODE", "disable");
        qputenv("KORVEL_DATA_ROOT", QDir(settingsDir.path()).filePath("donnees").toUtf8());
    }

    // The login that restores archives, as the test cluster has it.
    void useRestoreLogin(bool on) {
        auto s = os::settings();
        if (on && !qEnvironmentVariableIsEmpty("PGT_RESTORE_USER")) {
            s->setValue("Connexion/Utilisateur_Restauration", qEnvironmentVariable("PGT_RESTORE_USER"));
            s->setValue("Connexion/MotDePasse_Restauration", test::clusterParams().password);
        } else {
            s->remove("Connexion/Utilisateur_Restauration");
            s->remove("Connexion/MotDePasse_Restauration");
        }
    }

    // A dump of the company database, made as ours are, in which the index
    // "zz_piege" is created by a statement that drops `victim` instead.
    QString craftedDump(const QString& victim) {
        db->conn().execSimple(
            "CREATE INDEX zz_piege_assez_long_pour_la_place ON article (designation, ref, marque, famille)");
        const QString dump = QDir(settingsDir.path()).filePath("piege.qxbak");
        QProcess p;
        QProcessEnvironment env = toolEnv(test::clusterParams());
        env.insert("PGDATABASE", db->name());
        p.setProcessEnvironment(env);
        p.start("pg_dump", {"-Fc", "-f", dump});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
        QFile f(dump);
        if (!f.open(QIODevice::ReadWrite)) return {};
        QByteArray bytes = f.readAll();
        const int at = bytes.indexOf("CREATE INDEX zz_piege_");
        const int end = bytes.indexOf(';', at);
        if (at < 0 || end < 0) return {};
        QByteArray evil = "DROP DATABASE \"" + victim.toUtf8() + "\";";
        if (evil.size() > end + 1 - at) return {};
        evil = evil.leftJustified(end + 1 - at, ' ');
        bytes.replace(at, evil.size(), evil);
        f.seek(0);
        f.write(bytes);
        f.close();
        return dump;
    }

    void init() {
        os::settings()->setValue("Archives/Mot_De_Passe", kPassword);
        useRestoreLogin(true);
        const QByteArray fn = QTest::currentTestFunction();
        // Names and the password setting need no database; the folder rows each set the
        // one value they read, so they share one.
        if (fn == "archiveNames" || fn == "passwordIsTheInstallationSetting") return;
        if (fn == "archiveFolderOfTheCompany" && d) return;
        d.reset();
        db.reset();
        db = std::make_unique<test::TestDb>(test::schemaTemplate());
        folder =
            QDir(settingsDir.path()).filePath(QString("arch_%1").arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(QDir().mkpath(folder));
        db->conn().exec("UPDATE societe_parametres SET archive_directory_1 = :d", {{"d", folder}});
        d = std::make_unique<TData1>();
        d->exitProcess = [this](int) { ++exits; };
        d->Server_zoli = "127.0.0.1";
        logIn();
    }

    void cleanup() {
        if (QByteArrayView(QTest::currentTestFunction()) == "archiveFolderOfTheCompany" &&
            !QTest::currentTestFailed())
            return;
        d.reset();
        db.reset();
    }

    void passwordIsTheInstallationSetting() {
        QCOMPARE(TData1::ArchivePassword(), kPassword);
        // Without a setting, one of the installation's own is made once and kept.
        auto s = os::settings();
        s->remove("Archives/Mot_De_Passe");
        s->sync();
        const QString made = TData1::ArchivePassword();
        QVERIFY(made.size() >= 16);
        QCOMPARE(TData1::ArchivePassword(), made);
        QCOMPARE(os::settings()->value("Archives/Mot_De_Passe").toString(), made);
    }

    void archiveNames_data() {
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "KORVEL"
                               << "Admin"
                               << "KORVEL_Restor_Admin";
        QTest::newRow("accents") << "SOCIETE"
                                 << "Séverine"
                                 << "SOCIETE_Restor_Séverine";
        QTest::newRow("quote") << "KORVEL"
                               << "x\";DROP"
                               << "";
        QTest::newRow("blank") << "KORVEL"
                               << "a b"
                               << "";
        QTest::newRow("empty user") << "KORVEL"
                                    << ""
                                    << "";
        QTest::newRow("too long") << QString(40, 'K') << QString(20, 'u') << "";
        QTest::newRow("bad base") << "KOR'VEL"
                                  << "Admin"
                                  << "";
    }
    void archiveNames() {
        QFETCH(QString, working);
        QFETCH(QString, user);
        QFETCH(QString, expected);
        QCOMPARE(TData1::ArchiveDatabaseName(working, user), expected);
    }

    void archiveFolderOfTheCompany_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected"); // "*" for the user's backups folder
        QTest::newRow("absolute") << "/srv/archives"
                                  << "/srv/archives";
        QTest::newRow("trailing slash") << "/srv/archives/"
                                        << "/srv/archives";
        QTest::newRow("drive letter") << "D:\\ZOLI_KORVEL\\ARCHIVE1\\"
                                      << "*";
        QTest::newRow("backslashes") << "\\\\serveur\\archives"
                                     << "*";
        QTest::newRow("relative") << "archives" << QString();
        QTest::newRow("blank") << "  " << QString();
    }
    void archiveFolderOfTheCompany() {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        db->conn().exec("UPDATE societe_parametres SET archive_directory_1 = :d", {{"d", setting}});
        d->Societe_Parametres->Refresh();
        if (expected == "*") expected = TData1::DefaultBackupPath();
        QCOMPARE(d->ArchiveFolder(), expected);
        QCOMPARE(d->ArchiveDefaultDir(), expected.isEmpty() ? QString() : expected + "/" + db->name());
    }

    // The seeded Windows folder: the backup goes to the user's own data, owner-only, without
    // a question, never beside the program.
    void backupWithTheSeededFolderIsPrivate() {
        ::umask(022);
        db->conn().exec("UPDATE societe_parametres SET archive_directory_1 = :d",
                        {{"d", "D:\\ZOLI_KORVEL\\ARCHIVE1\\"}});
        d->Societe_Parametres->Refresh();
        const QString target = d->ArchiveDefaultDir();
        QDir(target).removeRecursively();
        QVERIFY(target.startsWith(TData1::DefaultBackupPath() + "/"));
        test::BoxWatcher boxes;
        d->shownMessages.clear();
        const QString zip = d->Sauvgarger_Base_MSSQL(target + "/");
        QVERIFY2(!zip.isEmpty(), qPrintable(d->shownMessages.join(" | ")));
        QCOMPARE(QFileInfo(zip).absolutePath(), target);
        QCOMPARE(boxes.count, 0); // no "Sauvegarder dans le dossier des sauvegardes a la place ?"
        QCOMPARE(d->shownMessages,
                 QStringList{"Sauvegarde réussie et vérifiée :\r\n" + QDir::toNativeSeparators(zip)});
        QCOMPARE(modeOf(zip), 0600);
        QCOMPARE(modeOf(target), 0700);
        QCOMPARE(modeOf(TData1::DefaultBackupPath()), 0700);
        QCOMPARE(filesUnder(target), QStringList{QFileInfo(zip).fileName()});
    }

    void backupThenOpenShowsTheOldData() {
        addArticle(db->conn(), "AVANT");
        const int before = articles(db->conn());
        const QString zip = backup();
        QVERIFY2(!zip.isEmpty(), qPrintable(d->shownMessages.join(" | ")));
        QCOMPARE(d->shownMessages.last(),
                 "Sauvegarde réussie et vérifiée :\r\n" + QDir::toNativeSeparators(zip));
        const QRegularExpression name("^" + QRegularExpression::escape(db->name()) +
                                      "__\\d{4}-\\d\\d-\\d\\d__\\d\\d-\\d\\d\\.zip$");
        QVERIFY2(name.match(QFileInfo(zip).fileName()).hasMatch(), qPrintable(zip));
        // Only the ZIP stays: no dump, no temporary folder.
        QCOMPARE(filesUnder(folder), QStringList{QFileInfo(zip).fileName()});
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        addArticle(db->conn(), "APRES");
        QVERIFY(d->Ouvrir_Archive(zip));
        const QString archive = db->name() + "_Restor_Admin";
        QCOMPARE(d->C1.databaseName(), archive);
        QCOMPARE(articles(d->C1), before);
        QVERIFY(d->C1.scalar("SELECT EXISTS (SELECT 1 FROM article WHERE ref = 'AVANT')").toBool());
        QVERIFY(!d->C1.scalar("SELECT EXISTS (SELECT 1 FROM article WHERE ref = 'APRES')").toBool());
        QCOMPARE(d->currentUser(), "Admin");
        QCOMPARE(d->Base_De_Travail(), db->name());
        // The extraction folder is gone.
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("_ouverture")));

        QVERIFY(d->Fermer_Archive());
        QCOMPARE(d->C1.databaseName(), db->name());
        QCOMPARE(articles(d->C1), before + 1);
        QCOMPARE(d->currentUser(), "Admin");
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(exits, 0);
    }

    void openingASecondArchiveClosesTheFirst() {
        const QString first = backup();
        QVERIFY(!first.isEmpty());
        addArticle(db->conn(), "SECOND");
        // Two backups in the same minute would share a name.
        QDir(folder).rename(QFileInfo(first).fileName(), "premiere.zip");
        const QString second = backup();
        QVERIFY(!second.isEmpty());
        QVERIFY(d->Ouvrir_Archive(QDir(folder).filePath("premiere.zip")));
        QVERIFY(!d->C1.scalar("SELECT EXISTS (SELECT 1 FROM article WHERE ref = 'SECOND')").toBool());
        QVERIFY(d->Ouvrir_Archive(second));
        QCOMPARE(d->C1.databaseName(), db->name() + "_Restor_Admin");
        QVERIFY(d->C1.scalar("SELECT EXISTS (SELECT 1 FROM article WHERE ref = 'SECOND')").toBool());
        QCOMPARE(archiveDatabases(), QStringList{db->name() + "_Restor_Admin"});
        QCOMPARE(d->Base_De_Travail(), db->name());
        QVERIFY(d->Fermer_Archive());
        QCOMPARE(d->C1.databaseName(), db->name());
        QCOMPARE(archiveDatabases(), QStringList());
    }

    void wrongPasswordWritesNothing() {
        const QString zip = backup();
        QVERIFY(!zip.isEmpty());
        os::settings()->setValue("Archives/Mot_De_Passe", "autre-mot-de-passe");
        d->shownMessages.clear();
        QVERIFY(!d->Ouvrir_Archive(zip));
        // One wrong password in 256 passes the check byte and fails on the checksum instead.
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY2(d->shownMessages.first() ==
                         "Archive zip non ouverte :\r\nMot de passe de l'archive incorrect." ||
                     d->shownMessages.first() ==
                         "Archive zip non ouverte :\r\nArchive zip corrompue (CRC incorrect).",
                 qPrintable(d->shownMessages.first()));
        QCOMPARE(filesUnder(folder), QStringList{QFileInfo(zip).fileName()});
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("_ouverture")));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(d->C1.databaseName(), db->name());
    }

    void infoZipAndPgRestoreReadOurArchive() {
        addArticle(db->conn(), "INTEROP");
        const QString zip = backup();
        QVERIFY(!zip.isEmpty());
        QTemporaryDir out;
        QProcess unzip;
        unzip.start("unzip", {"-P", kPassword, "-d", out.path(), zip});
        QVERIFY(unzip.waitForFinished(60000));
        QCOMPARE(unzip.exitCode(), 0);
        const QString dump = QDir(out.path()).filePath(QFileInfo(zip).completeBaseName() + ".qxbak");
        QVERIFY2(QFileInfo::exists(dump), qPrintable(QDir(out.path()).entryList().join(",")));

        // pg_restore reads it into a database of its own.
        const QString target = db->name() + "_interop";
        db::Connection admin;
        admin.open(test::clusterParams());
        admin.execSimple("DROP DATABASE IF EXISTS \"" + target + "\"");
        admin.execSimple("CREATE DATABASE \"" + target + "\" TEMPLATE template0 ENCODING 'UTF8'");
        QProcess restore;
        restore.setProcessEnvironment(toolEnv(test::clusterParams()));
        restore.start("pg_restore", {"--no-owner", "--exit-on-error", "-d", target, dump});
        QVERIFY(restore.waitForFinished(120000));
        QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
        {
            db::Connection c;
            c.open(test::clusterParams().withDatabase(target));
            QCOMPARE(articles(c), articles(db->conn()));
            QVERIFY(c.scalar("SELECT EXISTS (SELECT 1 FROM article WHERE ref = 'INTEROP')").toBool());
        }
        db::dropDatabase(admin, target);
    }

    void failedBackupLeavesNoDump_data() {
        QTest::addColumn<QString>("dumpProgram");
        QTest::addColumn<QString>("restoreProgram");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no pg_dump") << "/nonexistent/pg_dump"
                                    << "pg_restore"
                                    << "pg_dump";
        QTest::newRow("dump not read back") << "pg_dump"
                                            << "false"
                                            << "false : code 1";
    }
    void failedBackupLeavesNoDump() {
        QFETCH(QString, dumpProgram);
        QFETCH(QString, restoreProgram);
        QFETCH(QString, reason);
        d->pgDumpProgram = dumpProgram;
        d->pgRestoreProgram = restoreProgram;
        QVERIFY(backup().isEmpty());
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY2(d->shownMessages.first().startsWith("Sauvegarde échouée :\r\n"),
                 qPrintable(d->shownMessages.first()));
        QVERIFY2(d->shownMessages.first().contains(reason), qPrintable(d->shownMessages.first()));
        QCOMPARE(filesUnder(folder), QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void failedRestoreLeavesNoArchiveDatabase() {
        QFile junk(QDir(settingsDir.path()).filePath("abime.qxbak"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("PGDMP pas une sauvegarde");
        junk.close();
        const QString zip = QDir(folder).filePath("abime.zip");
        zip::ZipWriteEncrypted(junk.fileName(), zip, kPassword);
        d->shownMessages.clear();
        QVERIFY(!d->Ouvrir_Archive(zip));
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY(d->shownMessages.first().startsWith("Restauration échouée :\r\n"));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(d->C1.databaseName(), db->name());
    }

    void restoreListKeepsOurKindsOnly_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("kept");
        QTest::newRow("table") << "215; 1259 16390 TABLE public article korvel" << true;
        QTest::newRow("data") << "4012; 0 16390 TABLE DATA public article korvel" << true;
        QTest::newRow("fk") << "3810; 2606 17001 FK CONSTRAINT public operation_lig fk_x korvel" << true;
        QTest::newRow("function") << "330; 1255 16500 FUNCTION public p_ev() korvel" << true;
        QTest::newRow("extension") << "2; 3079 16385 EXTENSION - citext " << true;
        QTest::newRow("extension comment") << "4100; 0 0 COMMENT - EXTENSION citext " << true;
        QTest::newRow("database") << "4200; 1262 16384 DATABASE - KORVEL korvel" << false;
        QTest::newRow("database properties") << "4201; 0 0 DATABASE PROPERTIES - KORVEL korvel" << false;
        QTest::newRow("role") << "4202; 1260 10 ROLE - korvel korvel" << false;
        QTest::newRow("acl") << "4203; 0 0 ACL public TABLE article korvel" << false;
        QTest::newRow("event trigger") << "4204; 3466 17000 EVENT TRIGGER - piege korvel" << false;
        QTest::newRow("subscription") << "4205; 6100 17001 SUBSCRIPTION - abonne korvel" << false;
        QTest::newRow("other extension") << "4206; 3079 16386 EXTENSION - dblink " << false;
        QTest::newRow("other schema") << "4207; 1259 16391 TABLE autre article korvel" << false;
        QTest::newRow("comment") << "4208; 0 0 COMMENT public TABLE article korvel" << false;
        QTest::newRow("schema") << "4209; 2615 2200 SCHEMA - public pg_database_owner" << false;
        QTest::newRow("comment line") << ";     Dbname: KORVEL" << false;
    }
    void restoreListKeepsOurKindsOnly() {
        QFETCH(QString, line);
        QFETCH(bool, kept);
        const QByteArray list = "; Archive created at 2026-12-17\n;\n" + line.toUtf8() + "\n";
        QCOMPARE(TData1::ListeRestaurable(list), kept ? line.trimmed().toUtf8() + "\n" : QByteArray());
    }

    void ourBackupIsRestoredWholeThroughTheList() {
        // Every entry of a backup of ours passes the list: nothing of it is lost.
        const QString dump = craftedDump(db->name() + "_x");
        QVERIFY(!dump.isEmpty());
        QProcess p;
        p.start("pg_restore", {"-l", dump});
        QVERIFY(p.waitForFinished(60000));
        QList<QByteArray> entries;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (!l.trimmed().isEmpty() && !l.startsWith(';')) entries << l.trimmed();
        QList<QByteArray> kept = TData1::ListeRestaurable(entries.join('\n')).split('\n');
        kept.removeAll(QByteArray());
        QList<QByteArray> left;
        // Grants are the installation's own, never restored.
        for (const QByteArray& e : entries)
            if (!kept.contains(e) && !e.contains(" ACL ")) left << e;
        QVERIFY2(left.isEmpty(), left.join(" | ").constData());
        QVERIFY(entries.size() > 100);
    }

    void unencryptedArchivesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain zip") << "zip";
        QTest::newRow("qxbak") << "qxbak";
    }
    void unencryptedArchivesAreRefused() {
        QFETCH(QString, kind);
        test::TestDb victim;
        db::Connection& c = db->conn();
        const QString dump = craftedDump(victim.name());
        QVERIFY(!dump.isEmpty());
        QString file = QDir(folder).filePath("piege." + kind);
        if (kind == "zip") {
            QProcess z;
            z.setWorkingDirectory(QFileInfo(dump).absolutePath());
            z.start("zip", {"-q", "-j", file, dump});
            QVERIFY(z.waitForFinished(60000));
            QCOMPARE(z.exitCode(), 0);
        } else {
            QVERIFY(QFile::copy(dump, file));
        }
        d->shownMessages.clear();
        QVERIFY(!d->Ouvrir_Archive(file));
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY2(d->shownMessages.first().contains("chiffr"), qPrintable(d->shownMessages.first()));
        QVERIFY(databaseExists(c, victim.name()));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(d->C1.databaseName(), db->name());
        QVERIFY(d->Base_De_Travail().isEmpty());
    }

    void sqlServerBackupIsSaidNotOpened() {
        const QString file = QDir(folder).filePath("ZOLI_TOLVANE_2019.bak");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("TAPE\x00\x00\x03\x00", 8) + QByteArray(4096, '\x01'));
        f.close();
        d->shownMessages.clear();
        QVERIFY(!d->Ouvrir_Archive(file));
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY2(d->shownMessages.first().startsWith("Archive ZOLI TOLVANE non convertie :\r\n"),
                 qPrintable(d->shownMessages.first()));
        QVERIFY(d->shownMessages.first().contains("C'est une sauvegarde SQL Server"));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(d->C1.databaseName(), db->name());
    }

    void foreignStatementsInAnArchiveReachNoOtherDatabase_data() {
        QTest::addColumn<bool>("restoreLogin");
        QTest::newRow("restore login") << true;
        QTest::newRow("program login") << false;
    }
    void foreignStatementsInAnArchiveReachNoOtherDatabase() {
        QFETCH(bool, restoreLogin);
        if (restoreLogin && qEnvironmentVariableIsEmpty("PGT_RESTORE_USER"))
            QFAIL("the test cluster has no restore login (PGT_RESTORE_USER)");
        useRestoreLogin(restoreLogin);
        test::TestDb victim;
        const QString dump = craftedDump(victim.name());
        QVERIFY(!dump.isEmpty());
        // Encrypted with the installation's password: only what it holds can refuse it.
        const QString zip = QDir(folder).filePath("piege.zip");
        zip::ZipWriteEncrypted(dump, zip, kPassword);
        d->shownMessages.clear();
        QVERIFY(!d->Ouvrir_Archive(zip));
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY2(d->shownMessages.first().startsWith("Restauration échouée :\r\n"),
                 qPrintable(d->shownMessages.first()));
        // Refused for what the statement is, not for anything else in the archive.
        QVERIFY2(d->shownMessages.first().contains(restoreLogin ? "must be owner of database"
                                                                : "cannot run inside a transaction block"),
                 qPrintable(d->shownMessages.first()));
        QVERIFY(databaseExists(db->conn(), victim.name()));
        QVERIFY(databaseExists(db->conn(), db->name()));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(d->C1.databaseName(), db->name());
    }

    void archiveDatabaseBelongsToTheRestoreLogin() {
        if (qEnvironmentVariableIsEmpty("PGT_RESTORE_USER"))
            QFAIL("the test cluster has no restore login (PGT_RESTORE_USER)");
        const QString zip = backup();
        QVERIFY(!zip.isEmpty());
        QVERIFY(d->Ouvrir_Archive(zip));
        const QString archive = db->name() + "_Restor_Admin";
        QCOMPARE(db->conn()
                     .scalar("SELECT pg_get_userbyid(datdba)::text FROM pg_database WHERE datname = :n",
                             {{"n", archive}})
                     .toString(),
                 qEnvironmentVariable("PGT_RESTORE_USER"));
        QCOMPARE(d->C1
                     .scalar("SELECT pg_get_userbyid(relowner)::text FROM pg_class WHERE relname = "
                             "'article'")
                     .toString(),
                 qEnvironmentVariable("PGT_RESTORE_USER"));
        QVERIFY(d->Fermer_Archive());
        QCOMPARE(archiveDatabases(), QStringList());
    }

    void extractionFollowsNoLinkAndLeavesUserFoldersAlone_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("link") << true;
        QTest::newRow("folder of the user") << false;
    }
    void extractionFollowsNoLinkAndLeavesUserFoldersAlone() {
        QFETCH(bool, link);
        const QString zip = backup();
        QVERIFY(!zip.isEmpty());
        QTemporaryDir elsewhere;
        const QString precious = link ? QDir(elsewhere.path()).filePath("precieux.txt")
                                      : QDir(folder).filePath("_ouverture/precieux.txt");
        QVERIFY(QDir().mkpath(QFileInfo(precious).absolutePath()));
        QFile f(precious);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a garder");
        f.close();
        if (link) QVERIFY(QFile::link(elsewhere.path(), QDir(folder).filePath("_ouverture")));
        QVERIFY(d->Ouvrir_Archive(zip));
        QVERIFY(d->Fermer_Archive());
        QVERIFY(QFileInfo::exists(precious));
        QCOMPARE(QFileInfo(QDir(folder).filePath("_ouverture")).isSymLink(), link);
        QCOMPARE(filesUnder(QFileInfo(precious).absolutePath()), QStringList{"precieux.txt"});
        // Nothing of the extraction stays in the work folder.
        QCOMPARE(QDir(TData1::DossierTravail())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void dumpLivesInAPrivateFolderAwayFromTheArchives() {
        // pg_dump says where it writes, and how that folder is protected.
        QTemporaryDir tools;
        const QString seen = QDir(tools.path()).filePath("vu.txt");
        const QString script = QDir(tools.path()).filePath("pg_dump");
        QFile sh(script);
        QVERIFY(sh.open(QIODevice::WriteOnly));
        sh.write("#!/bin/sh\n"
                 "for a; do last=\"$prev\"; prev=\"$a\"; case \"$last\" in -f) out=\"$a\";; esac; done\n"
                 "d=$(dirname \"$out\")\n"
                 "echo \"$out $(stat -c %a \"$d\") $(stat -c %a \"$(dirname \"$d\")\")\" > '" +
                 seen.toUtf8() + "'\nexec pg_dump \"$@\"\n");
        sh.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        d->pgDumpProgram = script;
        const QString zip = backup();
        QVERIFY2(!zip.isEmpty(), qPrintable(d->shownMessages.join(" | ")));
        QFile f(seen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList words = QString::fromUtf8(f.readAll()).trimmed().split(' ');
        QCOMPARE(words.size(), 3);
        const QString dump = words[0];
        QVERIFY2(!QFileInfo(dump).absoluteFilePath().startsWith(QFileInfo(folder).absoluteFilePath()),
                 qPrintable(dump));
        QVERIFY2(QFileInfo(dump).absolutePath().startsWith(TData1::DossierTravail()), qPrintable(dump));
        QCOMPARE(words[1], "700");
        QCOMPARE(words[2], "700");
        QVERIFY(!QFileInfo::exists(dump));
        QCOMPARE(filesUnder(folder), QStringList{QFileInfo(zip).fileName()});
    }

    void workFolderIsPrivateAndKeepsNothingStale() {
        const QString travail = TData1::DossierTravail();
        QCOMPARE(modeOf(travail), 0700);
        // Loosened, it is made private again.
        QFile::setPermissions(travail, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther);
        QCOMPARE(TData1::DossierTravail(), travail);
        QCOMPARE(modeOf(travail), 0700);
        // What a killed backup left: a dump in its folder, a lock of a process gone.
        QDir t(travail);
        QVERIFY(t.mkpath("sauvegarde_tue/sous"));
        QFile dump(t.filePath("sauvegarde_tue/KORVEL__2026.qxbak"));
        QVERIFY(dump.open(QIODevice::WriteOnly));
        dump.write("PGDMP");
        dump.close();
        QFile stale(t.filePath("ouverture_tue.verrou"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\nZOLI_KORVEL\n\n");
        stale.close();
        QVERIFY(t.mkpath("ouverture_tue"));
        // A link there is removed as a link: what it points to stays.
        QTemporaryDir elsewhere;
        QFile keep(QDir(elsewhere.path()).filePath("precieux.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        QVERIFY(QFile::link(elsewhere.path(), t.filePath("lien")));
        // The folder of a backup running now keeps its lock and stays.
        QVERIFY(t.mkpath("sauvegarde_en_cours"));
        QLockFile running(t.filePath("sauvegarde_en_cours.verrou"));
        QVERIFY(running.tryLock(0));
        TData1::Nettoyer_Dossier_Travail();
        QCOMPARE(t.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({"sauvegarde_en_cours", "sauvegarde_en_cours.verrou"}));
        QVERIFY(keep.exists());
        running.unlock();
        TData1::Nettoyer_Dossier_Travail();
        QCOMPARE(t.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void workFolderThatIsALinkIsRefused() {
        const QString travail = TData1::DossierTravail();
        QVERIFY(QDir(travail).removeRecursively());
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), travail));
        d->shownMessages.clear();
        QVERIFY(backup().isEmpty());
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY2(d->shownMessages.first().contains("Dossier de travail refusé"),
                 qPrintable(d->shownMessages.first()));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(QFile::remove(travail));
    }

    void repairAsksBacksUpAndRebuilds_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void repairAsksBacksUpAndRebuilds() {
        QFETCH(bool, yes);
        auto files = [this](const QString& rel) {
            return db->conn()
                .scalar("SELECT pg_relation_filenode(:r::regclass)::bigint", {{"r", rel}})
                .toLongLong();
        };
        const qint64 table = files("article"), index = files("pk_article");
        test::BoxWatcher boxes(yes ? QMessageBox::Yes : QMessageBox::No);
        d->shownMessages.clear();
        d->Repare_Base();
        QVERIFY(boxes.count >= 1);
        QCOMPARE(exits, 0);
        QVERIFY(d->C1.isOpen());
        if (!yes) {
            QCOMPARE(d->shownMessages, QStringList());
            QCOMPARE(files("article"), table);
            QCOMPARE(filesUnder(folder), QStringList());
            return;
        }
        QCOMPARE(d->shownMessages.size(), 2);
        QVERIFY(d->shownMessages[0].startsWith("Sauvegarde réussie et vérifiée :"));
        QVERIFY(d->shownMessages[1].startsWith("RÉPARATION TERMINER "));
        QCOMPARE(filesUnder(folder).size(), 1);
        // VACUUM FULL and REINDEX write every table and index again.
        QVERIFY(files("article") != table);
        QVERIFY(files("pk_article") != index);
    }
};

KORVEL_TEST_MAIN(TestArchive)
#include "tst_data1_archive.moc"
