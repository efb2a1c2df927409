// Whole databases from the program: created with the real installer, a script loaded
// all or nothing, repaired behind a verified backup, dropped after two questions,
// against the real server.
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "data/U_Data_Creation_Messages.h"
#include "platform/db/DropDatabase.h"
#include "platform/os/CommandLine.h"
#include "platform/zip/ZipMdp.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace korvel;
using korvel::data::TData_Creation_Messages;

namespace {

bool existe(const QString& name) {
    db::Connection c;
    c.open(test::clusterParams());
    return c.scalar("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname = :n)", {{"n", name}}).toBool();
}

void supprimer(const QString& name) {
    db::Connection c;
    c.open(test::clusterParams());
    db::dropDatabase(c, name);
}

} // namespace

class TestCreationMessages : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString nom(const char* what) { return QStringLiteral("t_adm_%1_%2").arg(what).arg(::getpid()); }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        os::setArgumentsForTest({});
        test::useClusterForProgramLogin();
        qputenv("KORVEL_DATA_ROOT", QDir(dir.path()).filePath("donnees").toUtf8());
        TData_Creation_Messages::setServeur(QStringLiteral("127.0.0.1:%1").arg(test::clusterParams().port));
    }

    void names_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blanks") << "  Ma base "
                                << "Ma_base" << true;
        QTest::newRow("tab") << "Ma\tbase"
                             << "Ma_base" << true;
        QTest::newRow("quote") << "x\";DROP"
                               << "x\";DROP" << false;
        QTest::newRow("digit first") << "1abc"
                                     << "1abc" << false;
        QTest::newRow("accent") << "Société"
                                << "Société" << false;
        QTest::newRow("too long") << QString(64, 'a') << QString(64, 'a') << false;
        QTest::newRow("63") << QString(63, 'a') << QString(63, 'a') << true;
    }
    void names() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(TData_Creation_Messages::NomDepuisSaisie(typed), name);
        QCOMPARE(TData_Creation_Messages::NomValide(name), valid);
    }

    void createRepairDrop() {
        const QString n = nom("cycle");
        supprimer(n);
        {
            test::BoxWatcher boxes;
            QVERIFY(TData_Creation_Messages::CREATE_DATABASE(n, "/ignored/", QString(), "Arabic_CI_AS"));
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, "Base de données Créé: " + n);
        }
        QVERIFY(existe(n));
        db::Connection c;
        c.open(test::clusterParams().withDatabase(n));
        QVERIFY(data::schemaIsCurrent(c));
        QCOMPARE(c.scalar("SELECT current_setting('lc_collate')").toString(), QString("C.UTF-8"));
        QCOMPARE(c.scalar("SELECT count(*) FROM utilisateur WHERE utilisateur = 'Admin'").toInt(), 1);
        c.exec("INSERT INTO marque (marque) VALUES ('Réparée')");
        {
            test::BoxWatcher boxes;
            QVERIFY(!TData_Creation_Messages::CREATE_DATABASE(n, {}, {}, {}));
            QCOMPARE(boxes.text, "La base de données existe : " + n);
        }
        {
            test::BoxWatcher boxes;
            QVERIFY2(TData_Creation_Messages::SHRINK_DATABASE(n, true), qPrintable(boxes.text));
            QTRY_COMPARE(boxes.count, 1);
            QVERIFY2(boxes.text.startsWith("Base " + n + " réparée et compactée : "), qPrintable(boxes.text));
            QVERIFY(boxes.text.contains(" Mo -> "));
            const QString bak = boxes.text.section("\r\n", 2, 2);
            QVERIFY2(bak.contains(n + "_avant_reparation_") && bak.endsWith(".zip"), qPrintable(boxes.text));
            QVERIFY(QFile::exists(bak));
            QVERIFY(zip::ZipVerifyArchive(bak, data::TData1::ArchivePassword()));
            // This test's own session was on the database meanwhile.
            QVERIFY(boxes.text.endsWith("Relancer RÉPARER quand le programme est fermé partout."));
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM marque WHERE marque = 'Réparée'").toInt(), 1);
        c.close();
        {
            // Each question asked twice; "No" the second time keeps the database.
            test::BoxWatcher no(QMessageBox::No);
            QVERIFY(!TData_Creation_Messages::DROP_DATABASE(n));
            QCOMPARE(no.count, 1);
            QVERIFY(existe(n));
        }
        {
            test::BoxWatcher yes(QMessageBox::Yes, true);
            QVERIFY2(TData_Creation_Messages::DROP_DATABASE(n), qPrintable(yes.text));
            QTRY_COMPARE(yes.count, 3);
            QCOMPARE(yes.text, "Base de données supprimée: " + n);
        }
        QVERIFY(!existe(n));
    }

    void dropRefusesWhatIsNotOurs() {
        test::TestDb plain; // no version marker
        test::BoxWatcher yes(QMessageBox::Yes, true);
        QVERIFY(!TData_Creation_Messages::DROP_DATABASE(plain.name()));
        QCOMPARE(yes.text, "Erreur suppression base : " + plain.name() + " n'est pas une base ZOLI KORVEL.");
        QVERIFY(existe(plain.name()));
        QVERIFY(!TData_Creation_Messages::DROP_DATABASE("t_absente_" + QString::number(::getpid())));
        QCOMPARE(yes.text, "La base de données n'existe pas : t_absente_" + QString::number(::getpid()));
    }

    void scriptThatFailsLeavesNothing() {
        const QString n = nom("script");
        supprimer(n);
        QTemporaryFile f;
        QVERIFY(f.open());
        f.write("CREATE TABLE un (a int);\nGO\nINSERT INTO inexistante VALUES (1);\nGO\nCREATE TABLE trois "
                "(a int);\n");
        f.close();
        test::BoxWatcher boxes;
        QVERIFY(!TData_Creation_Messages::CREATE_DATABASE(n, {}, f.fileName(), {}));
        QVERIFY2(boxes.text.startsWith("Erreur  base : lot 2 sur 3 (INSERT INTO inexistante"),
                 qPrintable(boxes.text));
        QVERIFY(!existe(n));

        // Into an existing database: all or nothing too.
        test::TestDb base;
        QVERIFY(!TData_Creation_Messages::CHARGER_DATABASE(base.name(), f.fileName()));
        QVERIFY(boxes.text.startsWith("Erreur base : lot 2 sur 3"));
        QVERIFY(base.conn().scalar("SELECT to_regclass('un')").isNull());
        QVERIFY(f.open());
        f.resize(0);
        f.write("CREATE TABLE un (a int);\nGO\nINSERT INTO un VALUES (1);\n");
        f.close();
        QVERIFY(TData_Creation_Messages::CHARGER_DATABASE(base.name(), f.fileName()));
        QCOMPARE(base.conn().scalar("SELECT count(*) FROM un").toInt(), 1);
    }

    // The repair rewrites nothing when its backup cannot be made: the table keeps its
    // file (VACUUM FULL gives every table a new one) and the report says why.
    void repairRewritesOnlyBehindABackup() {
        test::TestDb base(test::schemaTemplate());
        const auto fichier = [&] {
            return base.conn()
                .scalar("SELECT relfilenode FROM pg_class WHERE oid = 'marque'::regclass")
                .toLongLong();
        };
        const qint64 avant = fichier();
        const QString backups = data::TData1::DefaultBackupPath();
        QVERIFY(QDir(backups).removeRecursively());
        {
            QFile bouchon(backups); // a file where the backups' folder should be
            QVERIFY(bouchon.open(QIODevice::WriteOnly));
        }
        {
            test::BoxWatcher boxes;
            QVERIFY(!TData_Creation_Messages::SHRINK_DATABASE(base.name(), true));
            QTRY_COMPARE(boxes.count, 1);
            QVERIFY2(boxes.text.startsWith("Réparation de " + base.name() + " impossible :\r\n"),
                     qPrintable(boxes.text));
        }
        QCOMPARE(fichier(), avant);
        QVERIFY(QFile::remove(backups));
        {
            test::BoxWatcher boxes;
            QVERIFY2(TData_Creation_Messages::SHRINK_DATABASE(base.name(), true), qPrintable(boxes.text));
            QTRY_COMPARE(boxes.count, 1);
            QVERIFY(boxes.text.contains("_avant_reparation_"));
        }
        QVERIFY(fichier() != avant);
    }

    // The schema export is the database's definitions, without its rows.
    void schemaExport() {
        test::TestDb base(test::schemaTemplate());
        base.conn().exec("INSERT INTO marque (marque) VALUES ('Marque exportee')");
        const QString out = QDir(dir.path()).filePath("schema.sql");
        QVERIFY(TData_Creation_Messages::ExportFullSQLServerStructure(base.name(), {}, {}, out));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString sql = QString::fromUtf8(f.readAll());
        QVERIFY(sql.contains("CREATE TABLE public.marque ("));
        QVERIFY(sql.contains("CREATE FUNCTION public.p_korvel_version()"));
        QVERIFY(!sql.contains("Marque exportee"));
        QVERIFY(!sql.contains("COPY public.marque"));
        test::BoxWatcher boxes;
        QVERIFY(!TData_Creation_Messages::ExportFullSQLServerStructure("pas une base", {}, {}, out));
        QCOMPARE(boxes.text, QString("Erreur base : Nom de base refusé : pas une base"));
    }

    void silentRepairLeavesItsError() {
        TData_Creation_Messages::Silencieux = true;
        test::BoxWatcher boxes;
        QVERIFY(!TData_Creation_Messages::SHRINK_DATABASE("t_absente_x", false));
        TData_Creation_Messages::Silencieux = false;
        QCOMPARE(TData_Creation_Messages::DerniereErreur(),
                 QString("La base de données n'existe pas : t_absente_x"));
        QCOMPARE(boxes.count, 0);
    }

    void repairWithoutReportSaysNothing() {
        test::TestDb base(test::schemaTemplate());
        test::BoxWatcher boxes;
        QVERIFY2(TData_Creation_Messages::SHRINK_DATABASE(base.name(), false), qPrintable(boxes.text));
        QCOMPARE(boxes.count, 0);
    }

    void reportTexts_data() {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<bool>("broker");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("expected");
        const QString crlf = "\r\n";
        QTest::newRow("online") << "ONLINE" << true << ""
                                << "Base B réparée et compactée : 12 Mo -> 9 Mo." + crlf +
                                       "Sauvegarde avant l'opération :" + crlf + "/s/B.zip";
        QTest::newRow("others connected")
            << "ONLINE" << false << ""
            << "Base B réparée et compactée : 12 Mo -> 9 Mo." + crlf +
                   "Sauvegarde avant l'opération :" + crlf + "/s/B.zip" + crlf + crlf +
                   "D'autres postes étaient connectés : le temps réel n'a pas été nettoyé. Relancer RÉPARER "
                   "quand le "
                   "programme est fermé partout.";
        QTest::newRow("damaged") << "ENDOMMAGEE" << true << ""
                                 << "Base B réparée (elle était endommagée) et compactée : 12 Mo -> 9 Mo." +
                                        crlf + "Sauvegarde avant l'opération :" + crlf + "/s/B.zip";
        QTest::newRow("error") << "ONLINE" << true << "disque plein"
                               << "Réparation de B impossible :" + crlf + "disque plein";
    }
    void reportTexts() {
        QFETCH(QString, etat);
        QFETCH(bool, broker);
        QFETCH(QString, erreur);
        QFETCH(QString, expected);
        data::EtatReparation e;
        e.DATA_BASE = "B";
        e.ARapport = true;
        e.Avant = 12.4;
        e.Apres = 8.6;
        e.Bak = "/s/B.zip";
        e.Etat = etat;
        e.Broker = broker;
        e.Erreur = erreur;
        QCOMPARE(TData_Creation_Messages::RapportReparation(e), expected);
    }
};

KORVEL_TEST_MAIN(TestCreationMessages)
#include "tst_creation_messages.moc"
