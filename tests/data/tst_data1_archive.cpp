// Backups and archives on the real server: pg_dump packed into the password ZIP,
// read back, opened as "<base>_Restor_<user>" with pg_restore, closed and dropped.
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Settings.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"

#include <QDirIterator>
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

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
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
    }

    void init() {
        os::settings()->setValue("Archives/Mot_De_Passe", kPassword);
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
        admin.execSimple("DROP DATABASE \"" + target + "\" WITH (FORCE)");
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
        QFile junk(QDir(folder).filePath("abime.qxbak"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("PGDMP pas une sauvegarde");
        junk.close();
        d->shownMessages.clear();
        QVERIFY(!d->Ouvrir_Archive(junk.fileName()));
        QCOMPARE(d->shownMessages.size(), 1);
        QVERIFY(d->shownMessages.first().startsWith("Restauration échouée :\r\n"));
        QCOMPARE(archiveDatabases(), QStringList());
        QCOMPARE(d->C1.databaseName(), db->name());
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
