// The schema installer against the real server: version test, resume points,
// replay, concurrent installers, the copy before an upgrade.
#include "data/U_Data1_Installer.h"
#include "tests/support/SchemaTemplate.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;

namespace {

const int V = data::KORVEL_VERSION;

// "KORVEL_VERSION <v>", as the version marker writes it.
QString marker(int v) {
    return QStringLiteral("KORVEL_VERSION %1").arg(v);
}

// Makes the database look one version behind, so that the installer runs again.
void markOutdated(db::Connection& c) {
    c.execSimple(QStringLiteral("CREATE OR REPLACE FUNCTION p_korvel_version() RETURNS TABLE (version text) "
                                "LANGUAGE sql IMMUTABLE AS $$ SELECT '%1'::text $$")
                     .arg(marker(V - 1)));
}

// Every row of every business table, in a stable order.
QString dataFingerprint(db::Connection& c) {
    const db::Result tables = c.exec(
        QStringLiteral("SELECT c.relname::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = 'public' AND c.relkind = 'r' "
                       "AND c.relname NOT IN ('ev', 'ev_attente', 'korvel_proprietes') ORDER BY 1"));
    QString all;
    for (int i = 0; i < tables.rowCount(); ++i) {
        const QString t = tables.value(i, 0).toString();
        // t is a catalogue name; format() quotes it.
        const QString sql =
            c.scalar(QStringLiteral(
                         "SELECT format('SELECT coalesce(string_agg(x::text, ''|'' ORDER BY x::text), '''') "
                         "FROM %I x', CAST(:t AS text))"),
                     {{QStringLiteral("t"), t}})
                .toString();
        all += t + QLatin1Char('=') + c.scalar(sql).toString() + QLatin1Char('\n');
    }
    return all;
}

QString checkpoint(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT valeur FROM korvel_proprietes WHERE nom = 'Korvel_Maj_Point'"))
        .toString();
}

} // namespace

class TstSchemaInstall : public QObject {
    Q_OBJECT
private slots:
    void resumeIndex_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("after batch 30") << "49:129:30" << 31;
        QTest::newRow("after batch 0") << "49:129:0" << 1;
        QTest::newRow("one before the end") << "49:129:127" << 128;
        QTest::newRow("finished run starts again") << "49:129:128" << 0;
        QTest::newRow("not a number") << "49:129:abc" << 0;
        QTest::newRow("earlier version") << "48:129:30" << 0;
        QTest::newRow("other batch count") << "49:130:30" << 0;
        QTest::newRow("later version prefix") << "490:129:30" << 0;
        QTest::newRow("none") << "" << 0;
        QTest::newRow("negative") << "49:129:-7" << 0;
    }
    void resumeIndex() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QCOMPARE(data::resumeIndex(stored, 49, 129), expected);
    }

    void scriptSplitsIntoBatches() {
        const QStringList batches = data::schemaBatches();
        QVERIFY(batches.size() > 50);
        QVERIFY(batches.last().contains(marker(V)));
        for (const QString& b : batches)
            QVERIFY(!b.trimmed().isEmpty());
    }

    void versionMarkerIsExact_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << marker(V) << true;
        QTest::newRow("current with a digit more") << marker(V * 10) << false;
        QTest::newRow("the one before") << marker(V - 1) << false;
        QTest::newRow("current and more text") << marker(V) + " (lots)" << true;
        QTest::newRow("no blank") << QStringLiteral("KORVEL_VERSION%1").arg(V) << false;
    }
    void versionMarkerIsExact() {
        QFETCH(QString, marker);
        QFETCH(bool, current);
        test::TestDb db(test::schemaTemplate());
        const QString body =
            db.conn()
                .scalar(
                    QStringLiteral("SELECT format('CREATE OR REPLACE FUNCTION p_korvel_version() "
                                   "RETURNS TABLE (version text) LANGUAGE sql AS $f$ SELECT %L::text $f$', "
                                   "CAST(:m AS text))"),
                    {{QStringLiteral("m"), marker}})
                .toString();
        db.conn().execSimple(body);
        QCOMPARE(data::schemaIsCurrent(db.conn()), current);
    }

    void currentDatabaseIsLeftAlone() {
        test::TestDb db(test::schemaTemplate());
        const QString before = checkpoint(db.conn());
        int progressCalls = 0;
        data::InstallOptions o;
        o.progress = [&](const QString&) { ++progressCalls; };
        const data::InstallResult r = data::SchemaInstaller::install(db.conn(), o);
        QVERIFY(r.alreadyCurrent);
        QCOMPARE(r.batchesRun, 0);
        QCOMPARE(progressCalls, 0); // no worker, no loading text
        QCOMPARE(checkpoint(db.conn()), before);
    }

    void upgradeTiesMovementsToTheirDocuments() {
        // A database of the previous schema: movements and price records without a
        // document, the stock index on Qte, no index of lines by article, the lines of
        // a source document indexed under their kind first.
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.execSimple(QStringLiteral(
            "ALTER TABLE operation_lig_lot DROP CONSTRAINT fk_operation_lig_lot_operation;"
            "ALTER TABLE operation_lig_prix DROP CONSTRAINT fk_operation_lig_prix_operation;"
            "DROP INDEX ix_article_qte_couverture; DROP INDEX ix_operation_lig_ref;"
            "CREATE INDEX ix_article_qte_couverture ON article (qte) INCLUDE (designation, prix_achat);"
            "DROP INDEX ix_operation_lig_demande; CREATE INDEX ix_operation_lig_demande ON operation_lig "
            "(f_c, op, num_achat_vente, stocker, ref) INCLUDE (qte);"
            "INSERT INTO article (ref, designation, qte) VALUES ('U1', 'Filtre', 0);"
            "INSERT INTO operation (f_c, op, code, date_op, remise) VALUES ('F', 'F', 0, '2026-02-03', 0);"
            "INSERT INTO operation_lig_prix (f_c, op, num, ref, prix_avant, prix_apres) "
            "VALUES ('F', 'F', 1, 'U1', 1, 2), ('F', 'F', 77, 'U1', 1, 2);"
            "INSERT INTO operation_lig_lot (f_c, op, num, ref, nav, n_lot, peremp, prix_achat, taxe_tva, "
            "qte) "
            "VALUES ('F', 'F', 77, 'U1', 0, '_', '3000-01-01', 0, 0, 3);"));
        markOutdated(c);
        data::InstallOptions o;
        const data::InstallResult r = data::SchemaInstaller::install(c, o);
        QCOMPARE(r.batchesRun, r.batchCount);
        QVERIFY(data::schemaIsCurrent(c));
        // The rows of a document that does not exist are gone; the others stay.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT string_agg(num::text, ',') FROM operation_lig_prix")).toString(),
            QStringLiteral("1"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation_lig_lot")).toInt(), 0);
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname IN "
                                    "('fk_operation_lig_lot_operation', 'fk_operation_lig_prix_operation') "
                                    "AND confdeltype = 'c'"))
                .toInt(),
            2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT indexdef ~ '\\(ref_or\\)' FROM pg_indexes "
                                         "WHERE indexname = 'ix_article_qte_couverture'"))
                     .toBool(),
                 true);
        QVERIFY(c.scalar(QStringLiteral("SELECT to_regclass('ix_operation_lig_ref') IS NOT NULL")).toBool());
        QCOMPARE(c.scalar(QStringLiteral("SELECT indexdef ~ '\\(num_achat_vente, f_c, op, stocker, ref\\)' "
                                         "FROM pg_indexes WHERE indexname = 'ix_operation_lig_demande'"))
                     .toBool(),
                 true);
        // And the document takes its price record with it.
        c.execSimple(QStringLiteral("DELETE FROM operation WHERE f_c = 'F' AND op = 'F' AND num = 1"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM operation_lig_prix")).toInt(), 0);
    }

    void upgradeFillsTheMovementsSums() {
        // A database of the previous schema: the sales sums without the movements' own.
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.execSimple(QStringLiteral(
            "INSERT INTO article (ref, designation, qte) VALUES ('U1', 'Filtre', 9);"
            "INSERT INTO operation (f_c, op, code, date_op, remise) VALUES ('C', 'F', 0, '2026-02-03', 0), "
            "('C', 'A', 0, '2026-02-10 23:59:59.5', 0);"
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
            "stocker) "
            "VALUES ('C', 'F', 1, 1, 'U1', 3, 2, 5, 1), ('C', 'A', 1, 1, 'u1', 1, 2, 5, 1);"
            "DROP FUNCTION stat_mouvements_suivre() CASCADE;"
            "DROP TABLE stat_mouvements_mois, stat_mouvements_annee;"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM stat_ventes_mois")).toInt(), 2);
        markOutdated(c);
        data::InstallOptions o;
        const data::InstallResult r = data::SchemaInstaller::install(c, o);
        QCOMPARE(r.batchesRun, r.batchCount);
        QVERIFY(data::schemaIsCurrent(c));
        // By hand: 3 sold less 1 returned, bought 3 x 2 less 2, sold 3 x 5 less 5.
        const QString sommes = QStringLiteral(
            "SELECT string_agg(concat_ws(' ', %1, upper(ref::text), n, qte::numeric(19,2), "
            "total_achat::numeric(19,2), total_vente::numeric(19,2), benefice::numeric(19,2)), ',') FROM %2");
        QCOMPARE(c.scalar(sommes.arg("mois", "stat_mouvements_mois")).toString(),
                 QStringLiteral("2026-02-01 U1 2 2.00 4.00 10.00 6.00"));
        QCOMPARE(c.scalar(sommes.arg("annee", "stat_mouvements_annee")).toString(),
                 QStringLiteral("2026-01-01 U1 2 2.00 4.00 10.00 6.00"));
        // And kept from then on: a second sale of the month.
        c.execSimple(QStringLiteral("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, "
                                    "prix_achat, prix_vente, stocker) "
                                    "VALUES ('C', 'F', 1, 2, 'U1', 1, 2, 5, 1)"));
        QCOMPARE(c.scalar(sommes.arg("mois", "stat_mouvements_mois")).toString(),
                 QStringLiteral("2026-02-01 U1 3 3.00 6.00 15.00 9.00"));
    }

    void replayChangesOnlyStamps() {
        test::TestDb db(test::schemaTemplate());
        db.conn().execSimple(QStringLiteral(
            "INSERT INTO article (ref, designation, qte) VALUES ('R1', 'Filtre', 4);"
            "INSERT INTO operation (f_c, op, code, date_op, remise) VALUES ('C', 'F', 0, '2026-02-03', 1);"
            "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente) "
            "VALUES ('C', 'F', 1, 0, 'R1', 2, 7.5);"));
        const QString before = dataFingerprint(db.conn());
        const QString stampBefore =
            db.conn().scalar(QStringLiteral("SELECT max(date_ev)::text FROM ev")).toString();
        const QString objects = QStringLiteral(
            "SELECT string_agg(x, ',' ORDER BY x) FROM (SELECT tgname || ':' || xmin::text AS "
            "x FROM pg_trigger "
            "WHERE tgfoid = 'p_ev()'::regprocedure OR tgname LIKE '%\\_cle\\_non\\_vide' UNION ALL "
            "SELECT proname || ':' || "
            "xmin::text FROM pg_proc WHERE proname LIKE '%\\_cle\\_non\\_vide') s");
        const QString objectsBefore = db.conn().scalar(objects).toString();
        markOutdated(db.conn());
        QStringList texts;
        data::InstallOptions o;
        o.progress = [&](const QString& t) { texts << t; };
        const data::InstallResult r = data::SchemaInstaller::install(db.conn(), o);
        QCOMPARE(r.startIndex, 0);
        QCOMPARE(r.batchesRun, r.batchCount);
        QVERIFY(data::schemaIsCurrent(db.conn()));
        QCOMPARE(dataFingerprint(db.conn()), before);
        // Stamp triggers and key guards in place are not replaced (no table lock).
        QCOMPARE(db.conn().scalar(objects).toString(), objectsBefore);
        QVERIFY(db.conn().scalar(QStringLiteral("SELECT max(date_ev)::text FROM ev")).toString() >
                stampBefore);
        QCOMPARE(checkpoint(db.conn()),
                 QStringLiteral("%1:%2:%3").arg(V).arg(r.batchCount).arg(r.batchCount - 1));
        QVERIFY(!texts.isEmpty());
        for (const QString& t : texts)
            QVERIFY2(t.startsWith(QLatin1String("Mise a jour de la base, ne pas fermer...")), qPrintable(t));
        QCOMPARE(texts.last(), QStringLiteral("Mise a jour de la base, ne pas fermer...  100 %"));
    }

    void newUserGetsLaterRights() {
        test::TestDb db(test::schemaTemplate());
        db.conn().execSimple(
            QStringLiteral("INSERT INTO utilisateur (utilisateur, style, admin) VALUES ('ali', 'x', 0)"));
        markOutdated(db.conn());
        data::SchemaInstaller::install(db.conn());
        const db::Result r = db.conn().exec(
            QStringLiteral("SELECT count(*), sum(valide) FROM utilisateur_tache WHERE utilisateur = 'ali'"));
        QCOMPARE(r.value(0, 0).toInt(), 9);
        QCOMPARE(r.value(0, 1).toInt(), 0);
    }

    void oneDigitPriceLevelsAreRenamed() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.execSimple(QStringLiteral(
            "INSERT INTO article (ref, prix_03) VALUES ('P', 12.5);"
            "INSERT INTO fournisseur_client (f_c, code, nom, categorie) VALUES ('C', 5, 'X', 'Prix_3'), "
            "('C', 6, 'Y', 'Prix_10'), ('F', 7, 'Z', 'prix_4');"
            "ALTER TABLE article RENAME COLUMN prix_03 TO prix_3;"
            "ALTER TABLE societe_parametres RENAME COLUMN libelle_prix_07 TO libelle_prix_7;"
            "ALTER TABLE operation_lig DROP COLUMN marge_09;"));
        markOutdated(c);
        data::SchemaInstaller::install(c);
        QCOMPARE(c.scalar(QStringLiteral("SELECT prix_03::text FROM article WHERE ref = 'P'")).toString(),
                 QStringLiteral("12.5000"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT libelle_prix_07 FROM societe_parametres")).toString(),
                 QStringLiteral("Prix_07"));
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                        "'operation_lig' AND column_name = 'marge_09'"))
                    .toInt() == 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT string_agg(categorie::text, ',' ORDER BY code) FROM "
                                         "fournisseur_client WHERE code > 0"))
                     .toString(),
                 QStringLiteral("Prix_03,Prix_10,prix_04"));
    }

    void interruptedRunResumesAfterLastBatch() {
        test::TestDb db; // extensions only: a database the script has never seen
        QStringList batches = data::schemaBatches();
        const int n = int(batches.size());
        const int k = 30;
        QStringList broken = batches;
        broken[k + 1] = QStringLiteral("SELECT 1 / 0");
        data::InstallOptions o;
        o.batches = broken;
        try {
            data::SchemaInstaller::install(db.conn(), o);
            QFAIL("the broken batch did not stop the run");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains(QLatin1String("division")), qPrintable(e.message()));
        }
        QCOMPARE(checkpoint(db.conn()), QStringLiteral("%1:%2:%3").arg(V).arg(n).arg(k));
        QVERIFY(!data::schemaIsCurrent(db.conn()));

        const data::InstallResult r = data::SchemaInstaller::install(db.conn());
        QCOMPARE(r.batchCount, n);
        QCOMPARE(r.startIndex, k + 1);
        QCOMPARE(r.batchesRun, n - k - 1);
        QVERIFY(data::schemaIsCurrent(db.conn()));
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM comptes")).toInt(), 2);
    }

    void foreignCheckpointStartsAtZero_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not a number") << QString::number(V) + ":%1:abc";
        QTest::newRow("earlier version") << QString::number(V - 1) + ":%1:30";
        QTest::newRow("finished") << QString::number(V) + ":%1:%2";
    }
    void foreignCheckpointStartsAtZero() {
        QFETCH(QString, stored);
        test::TestDb db;
        const int n = int(data::schemaBatches().size());
        const QString value = stored.contains(QLatin1String("%2")) ? stored.arg(n).arg(n - 1) : stored.arg(n);
        db.conn().execSimple(
            QStringLiteral("CREATE TABLE korvel_proprietes (nom text PRIMARY KEY, valeur text)"));
        db.conn().exec(QStringLiteral("INSERT INTO korvel_proprietes VALUES ('Korvel_Maj_Point', :v)"),
                       {{QStringLiteral("v"), value}});
        const data::InstallResult r = data::SchemaInstaller::install(db.conn());
        QCOMPARE(r.startIndex, 0);
        QCOMPARE(r.batchesRun, n);
        QVERIFY(data::schemaIsCurrent(db.conn()));
    }

    void twoInstallersAtOnce() {
        test::TestDb db;
        const QString program = qEnvironmentVariable("KORVEL_BUILD_DIR") + QStringLiteral("/korvel_createdb");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        const db::ConnectionParams p = db.params();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGT_HOST"), p.host);
        env.insert(QStringLiteral("PGT_PORT"), QString::number(p.port));
        env.insert(QStringLiteral("PGT_USER"), p.user);
        env.insert(QStringLiteral("PGT_PASSWORD"), p.password);
        QProcess a, b;
        for (QProcess* proc : {&a, &b}) {
            proc->setProcessEnvironment(env);
            proc->start(program, {db.name()});
        }
        for (QProcess* proc : {&a, &b}) {
            QVERIFY(proc->waitForFinished(300000));
            QVERIFY2(proc->exitCode() == 0, proc->readAllStandardError().constData());
        }
        QVERIFY(data::schemaIsCurrent(db.conn()));
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM utilisateur")).toInt(), 1);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM utilisateur_tache")).toInt(), 121);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM tache_explication")).toInt(), 123);
        // One of the two did the work; the other found it done once it had the lock.
        const QString outA = QString::fromUtf8(a.readAllStandardOutput());
        const QString outB = QString::fromUtf8(b.readAllStandardOutput());
        QVERIFY2(outA.contains(QLatin1String("batches run")) != outB.contains(QLatin1String("batches run")),
                 qPrintable(outA + outB));
    }

    void createdbIsIdempotent() {
        test::TestDb db;
        const QString program = qEnvironmentVariable("KORVEL_BUILD_DIR") + QStringLiteral("/korvel_createdb");
        const db::ConnectionParams p = db.params();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGT_HOST"), p.host);
        env.insert(QStringLiteral("PGT_PORT"), QString::number(p.port));
        env.insert(QStringLiteral("PGT_USER"), p.user);
        env.insert(QStringLiteral("PGT_PASSWORD"), p.password);
        QProcess proc;
        proc.setProcessEnvironment(env);
        proc.start(program, {db.name()});
        QVERIFY(proc.waitForFinished(300000));
        QCOMPARE(proc.exitCode(), 0);
        proc.start(program, {db.name()});
        QVERIFY(proc.waitForFinished(300000));
        QCOMPARE(proc.exitCode(), 0);
        QVERIFY(proc.readAllStandardOutput().contains("already current"));
        proc.start(program, {QStringLiteral("bad name; DROP")});
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 2);
    }

    void backupBeforeUpgrade() {
        test::TestDb db(test::schemaTemplate());
        db.conn().execSimple(QStringLiteral("INSERT INTO article (ref, designation) VALUES ('B1', 'x')"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        markOutdated(db.conn());
        data::InstallOptions o;
        o.backupFolder = dir.path();
        QStringList warnings;
        o.warning = [&](const QString& w) { warnings << w; };
        const data::InstallResult r = data::SchemaInstaller::install(db.conn(), o);
        QCOMPARE(warnings, QStringList{});
        QVERIFY(!r.backupFile.isEmpty());
        QVERIFY2(
            QFileInfo(r.backupFile).fileName().startsWith(db.name() + QStringLiteral("_avant_v%1_").arg(V)),
            qPrintable(r.backupFile));
        QVERIFY(r.backupFile.endsWith(QLatin1String(".bak")));
        QFile f(r.backupFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(5), QByteArray("PGDMP")); // a pg_dump custom archive

        // Within 24 hours of that copy, a second upgrade takes none.
        markOutdated(db.conn());
        const data::InstallResult again = data::SchemaInstaller::install(db.conn(), o);
        QVERIFY(again.backupFile.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    void noBackupOfEmptyDatabase() {
        test::TestDb db(test::schemaTemplate());
        QTemporaryDir dir;
        markOutdated(db.conn());
        data::InstallOptions o;
        o.backupFolder = dir.path();
        const data::InstallResult r = data::SchemaInstaller::install(db.conn(), o);
        QVERIFY(r.backupFile.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    }

    void failedBackupWarnsAndUpgrades() {
        test::TestDb db(test::schemaTemplate());
        db.conn().execSimple(QStringLiteral("INSERT INTO article (ref, designation) VALUES ('B1', 'x')"));
        QTemporaryDir dir;
        markOutdated(db.conn());
        data::InstallOptions o;
        o.backupFolder = dir.path();
        o.pgDumpProgram = dir.filePath(QStringLiteral("no-such-pg_dump"));
        QStringList warnings;
        o.warning = [&](const QString& w) { warnings << w; };
        const data::InstallResult r = data::SchemaInstaller::install(db.conn(), o);
        QVERIFY(r.backupFile.isEmpty());
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].startsWith(QLatin1String("Sauvegarde avant mise a jour impossible :\r\n")));
        QVERIFY(warnings[0].endsWith(QLatin1String("\r\n\r\nLa base va etre mise a jour sans sauvegarde.")));
        QVERIFY(data::schemaIsCurrent(db.conn()));

        // In self-test mode the same failure says nothing.
        markOutdated(db.conn());
        warnings.clear();
        o.selfTest = true;
        data::SchemaInstaller::install(db.conn(), o);
        QCOMPARE(warnings, QStringList{});
    }

    void migrationLog() {
        test::TestDb db;
        try {
            data::runMigration(db.conn(), QStringLiteral(":/sql/none.sql"));
            QFAIL("a missing migration script was not reported");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Ressource ZOLI_MIGRATION introuvable — .res pas lié ?"));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.sql"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE m1 (a int);\nGO\nSELECT 1 / 0;\nGO\nCREATE TABLE m2 (a int);\n");
        f.close();
        const QStringList log = data::runMigration(db.conn(), path);
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].startsWith(QLatin1String("SQL: ")));
        QCOMPARE(log[1], QStringLiteral("Erreurs: 1"));
        QVERIFY(db.conn().scalar(QStringLiteral("SELECT to_regclass('m2') IS NOT NULL")).toBool());
    }
};

QTEST_GUILESS_MAIN(TstSchemaInstall)
#include "tst_schema_install.moc"
