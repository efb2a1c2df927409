// The connection sequence on a current database: a handful of statements, no
// lock that could make a login wait for other workstations or block them, and the
// validation procedure written again only when the database's text differs.
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "tests/support/SchemaTemplate.h"
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <libpq-fe.h>
#include <thread>

using namespace korvel;
using namespace korvel::db;
using korvel::data::TData1;
using korvel::test::TestDb;

namespace {

// Statements the sequence sends, read from libpq's trace of the messages: a
// simple query is one "Query", a query with parameters one "Parse".
class Trace {
public:
    explicit Trace(Connection& c) : m_c(c) {
        QVERIFY(m_file.open());
        m_fp = std::fopen(qPrintable(m_file.fileName()), "w");
        PQtrace(c.raw(), m_fp);
        PQsetTraceFlags(c.raw(), PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~Trace() { stop(); }
    void stop() {
        if (!m_fp) return;
        PQuntrace(m_c.raw());
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    // The text of each statement sent, in order.
    QStringList statements() {
        stop();
        QFile f(m_file.fileName());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        // Query "text" / Parse "name" "text" ...; a text's own line breaks continue it.
        static const QRegularExpression sent(
            QStringLiteral("^F\\t\\d+\\t(Query|Parse)\\t(?: \"\")? \"(.*)$"));
        static const QRegularExpression message(QStringLiteral("^[FB]\\t\\d+\\t"));
        bool inText = false;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const auto m = sent.match(line);
            if (m.hasMatch()) {
                out << m.captured(2);
                inText = true;
            } else if (message.match(line).hasMatch()) {
                inText = false;
            } else if (inText) {
                out.last() += QLatin1Char('\n') + line;
            }
        }
        return out;
    }

private:
    Connection& m_c;
    QTemporaryFile m_file;
    std::FILE* m_fp = nullptr;
};

// Opens C1 as the login does and runs the sequence under the trace.
QStringList tracedSequence(TData1& d, const TestDb& db) {
    d.C1.close();
    d.C1.open(db.params());
    Trace t(d.C1);
    d.C1AfterConnect();
    return t.statements();
}

int ddlCount(const QStringList& statements) {
    // The trace writes a line break as \x0a.
    static const QRegularExpression ddl(QStringLiteral("(ALTER|CREATE|DROP)\\s+(TABLE|INDEX|FUNCTION|OR)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (const QString& s : statements)
        if (ddl.match(s).hasMatch()) ++n;
    return n;
}

QString xminOfValidation(Connection& c) {
    return c
        .scalar("SELECT string_agg(xmin::text, ',' ORDER BY oid) FROM pg_proc WHERE proname IN "
                "('validation', 'f_methode_effective', 'p_prix_apres_validation')")
        .toString();
}

// Watches the test database while `work` runs on this thread for a session that
// waits on the reader's locks; a wait of more than a minute ends the reader's
// session so that the test fails instead of hanging. Waits between other sessions
// (the commit order of notifications, say) are not the reader's and are only named.
struct LockWatch {
    bool sawWait = false;
    bool gaveUp = false;
    QStringList others;
};

LockWatch watchLocks(const TestDb& db, int readerPid, const std::function<void()>& work) {
    std::atomic<bool> done{false}, sawWait{false}, gaveUp{false};
    QStringList others;
    std::thread watcher([&] {
        Connection w;
        w.open(db.params());
        QElapsedTimer t;
        t.start();
        while (!done) {
            const db::Result r = w.exec("SELECT bool_or(:r = ANY (pg_blocking_pids(l.pid))), "
                                        "string_agg(l.locktype || ' ' || l.mode, '; ') "
                                        "FILTER (WHERE :r <> ALL (pg_blocking_pids(l.pid))) "
                                        "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                        "WHERE NOT l.granted AND a.datname = :d",
                                        {{"d", db.name()}, {"r", readerPid}});
            if (r.value(0, 0).toBool()) sawWait = true;
            if (!r.value(0, 1).isNull()) others << r.value(0, 1).toString();
            if (t.elapsed() > 60000) {
                gaveUp = true;
                w.exec("SELECT pg_terminate_backend(:p)", {{"p", readerPid}});
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    work();
    done = true;
    watcher.join();
    if (!others.isEmpty()) qInfo() << "waits not on the reader:" << others;
    return {sawWait, gaveUp, others};
}

} // namespace

class TestConnexion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        test::useClusterForProgramLogin();
        os::setArgumentsForTest({"-selftest"}); // no maintenance worker while testing
    }

    void laterConnectionSendsAHandfulOfStatements() {
        TestDb db(test::schemaTemplate());
        // As the installer leaves it: no workstation has written the validation procedure yet.
        db.conn().execSimple("DELETE FROM korvel_proprietes WHERE nom = 'Validation_Texte'");
        TData1 d;
        const QStringList first = tracedSequence(d, db);
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        const QStringList later = tracedSequence(d, db);
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        // One probe of the catalogue, then the sequence's own reads: the settings,
        // the workstation and its printers, the users with their rights, families
        // and open invoices, the server's day, and the day's visits; and the one
        // statement that keeps the visit list in step.
        QStringList shown;
        for (const QString& st : later)
            shown << st.left(90);
        QVERIFY2(later.size() <= 11, qPrintable(shown.join("\n")));
        int notReads = 0;
        for (const QString& st : later)
            if (!st.startsWith("select", Qt::CaseInsensitive)) ++notReads;
        QCOMPARE(notReads, 1);
        QCOMPARE(ddlCount(later), 0);
        QVERIFY2(!later.join('\n').contains("lock"), qPrintable(later.join("\n")));
        // The first connection of a database writes the validation procedure once.
        QVERIFY(ddlCount(first) > 0);
        QVERIFY(d.Societe_Parametres->Active());
        QVERIFY(d.Code_Zoli->Active());
        QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
        QVERIFY(d.Client_Consultation->Active());
    }

    void validationIsWrittenOnlyWhenItsTextDiffers_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing changed") << "" << false;
        QTest::newRow("a function dropped") << "DROP FUNCTION f_methode_effective(text)" << true;
        QTest::newRow("a body replaced")
            << "CREATE OR REPLACE FUNCTION f_methode_effective(p_methode text) RETURNS text LANGUAGE sql "
               "AS $$ SELECT 'Dernier Prix'::text $$"
            << true;
        QTest::newRow("an older program's mark")
            << "UPDATE korvel_proprietes SET valeur = 'ancien' WHERE nom = "
               "'Validation_Texte'"
            << true;
    }
    void validationIsWrittenOnlyWhenItsTextDiffers() {
        QFETCH(QString, change);
        QFETCH(bool, written);
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        const QString mark =
            c.scalar("SELECT valeur FROM korvel_proprietes WHERE nom = 'Validation_Texte'").toString();
        QVERIFY(!mark.isEmpty());
        if (!change.isEmpty()) c.execSimple(change);
        const QString before = xminOfValidation(c);
        const QStringList sent = tracedSequence(d, db);
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        QCOMPARE(xminOfValidation(c) != before, written);
        QCOMPARE(ddlCount(sent) > 0, written);
        QCOMPARE(c.scalar("SELECT valeur FROM korvel_proprietes WHERE nom = 'Validation_Texte'").toString(),
                 mark);
        QCOMPARE(c.scalar("SELECT count(*) FROM pg_proc WHERE proname = 'f_methode_effective'").toInt(), 1);
        QCOMPARE(c.scalar("SELECT f_methode_effective('prix moyen')").toString(), QString("Prix Moyen"));
    }

    void workstationsConnectingAtOnceWriteTheProcedureOnce() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        {
            TData1 once; // the workstation row and its printers exist
            QVERIFY(once.Params_Connection_MSSQL("127.0.0.1", db.name()));
        }
        const QString mark =
            c.scalar("SELECT valeur FROM korvel_proprietes WHERE nom = 'Validation_Texte'").toString();
        c.exec("UPDATE korvel_proprietes SET valeur = 'ancien' WHERE nom = 'Validation_Texte'");
        const QString before = xminOfValidation(c);
        constexpr int n = 4;
        std::atomic<int> ok{0};
        QStringList messages[n];
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                TData1 d;
                if (d.Params_Connection_MSSQL("127.0.0.1", db.name())) ++ok;
                messages[i] = d.shownMessages;
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(ok.load(), n);
        for (const QStringList& m : messages)
            QVERIFY2(m.isEmpty(), qPrintable(m.join("|")));
        QVERIFY(xminOfValidation(c) != before);
        QCOMPARE(c.scalar("SELECT valeur FROM korvel_proprietes WHERE nom = 'Validation_Texte'").toString(),
                 mark);
        QCOMPARE(c.scalar("SELECT count(*) FROM pg_proc WHERE proname = 'validation'").toInt(), 1);
    }

    void loginNeverWaitsForAWorkstationReadingTheSettings_data() {
        QTest::addColumn<bool>("firstOfTheDay");
        QTest::newRow("later connection") << false;
        QTest::newRow("first connection of the day") << true;
    }
    void loginNeverWaitsForAWorkstationReadingTheSettings() {
        QFETCH(bool, firstOfTheDay);
        TestDb db(test::schemaTemplate());
        {
            TData1 once;
            QVERIFY(once.Params_Connection_MSSQL("127.0.0.1", db.name()));
        }
        Connection& other = db.conn();
        if (firstOfTheDay) other.exec("UPDATE Societe_Parametres SET Jour_Consultation = current_date - 1");
        // Another workstation has read the settings and the documents, and keeps
        // its transaction open.
        other.begin();
        other.exec("SELECT * FROM Societe_Parametres");
        other.exec("SELECT count(*) FROM Operation");
        other.exec("SELECT count(*) FROM Article");
        bool ok = false;
        TData1 d;
        const LockWatch w = watchLocks(db, other.backendPid(),
                                       [&] { ok = d.Params_Connection_MSSQL("127.0.0.1", db.name()); });
        QVERIFY(!w.gaveUp);
        QVERIFY(ok);
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        QVERIFY(!w.sawWait);
        // The reader's transaction is untouched.
        QVERIFY(other.inTransaction());
        QCOMPARE(other.scalar("SELECT 1").toInt(), 1);
        other.rollback();
        QCOMPARE(other.scalar("SELECT Jour_Consultation = current_date FROM Societe_Parametres").toBool(),
                 true);
    }

    void missingColumnWaitsItsTurnWithoutBlocking() {
        TestDb db(test::schemaTemplate());
        Connection& other = db.conn();
        // A view reads the column: it goes while the column is missing.
        const QString view = other.scalar("SELECT pg_get_viewdef('v_article_lot_prix')").toString();
        QVERIFY(!view.isEmpty());
        other.execSimple(
            "DROP VIEW v_article_lot_prix; ALTER TABLE Societe_Parametres DROP COLUMN apikey_gemini");
        auto hasColumn = [&] {
            return other
                       .scalar("SELECT count(*) FROM pg_attribute WHERE attrelid = "
                               "'societe_parametres'::regclass AND "
                               "attname = 'apikey_gemini' AND NOT attisdropped")
                       .toInt() == 1;
        };
        other.begin();
        other.exec("SELECT * FROM Societe_Parametres");
        bool ok = false;
        TData1 d;
        const LockWatch w = watchLocks(db, other.backendPid(),
                                       [&] { ok = d.Params_Connection_MSSQL("127.0.0.1", db.name()); });
        QVERIFY(!w.gaveUp);
        QVERIFY(ok); // the login went on without the column
        QVERIFY(d.Societe_Parametres->Active());
        QVERIFY(other.inTransaction());
        other.rollback();
        QVERIFY(!hasColumn());
        // With the table free, the next login adds it and fills it.
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY(hasColumn());
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        QCOMPARE(d.SecretSetting("apikey_gemini"), QString());
        other.execSimple("CREATE VIEW v_article_lot_prix AS " + view);
    }

    void olderDatabaseTakesTheSlowerPath() {
        // A database the one-query probe cannot read (a table it asks about is
        // missing): each step checks for itself, and the sequence still ends as usual.
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        c.execSimple("ALTER TABLE table_chargement RENAME TO table_chargement_x");
        c.execSimple("DROP INDEX IX_Operation_Op_Valide_Date");
        c.execSimple("ALTER TABLE Operation ALTER COLUMN Remise DROP DEFAULT");
        c.execSimple("UPDATE Societe_Parametres SET OCR = NULL, GEMINI_MODEL = 'gemini-3.6-flash'");
        TData1 d;
        d.C1.open(db.params());
        QVERIFY(!d.Lire_Etat_Base());
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        QVERIFY(!c.scalar("SELECT to_regclass('ix_operation_op_valide_date')").isNull());
        QCOMPARE(
            c.scalar("SELECT column_default FROM information_schema.columns WHERE table_name = 'operation' "
                     "AND column_name = 'remise'")
                .toString(),
            QString("0"));
        QCOMPARE(c.scalar("SELECT OCR || '/' || GEMINI_MODEL FROM Societe_Parametres").toString(),
                 QString("0/gemini-3.1-flash-lite"));
        QVERIFY(d.Societe_Parametres->FindField("jour_consultation"));
        c.execSimple("ALTER TABLE table_chargement_x RENAME TO table_chargement");
        const auto e = d.Lire_Etat_Base();
        QVERIFY(e);
        QVERIFY(e->versionCourante);
        QCOMPARE(e->indexPresents, e->indexAttendus);
        QVERIFY(e->defautsManquants.isEmpty());
        QVERIFY(e->validationAJour);
        QVERIFY(!e->obsoletes);
        QVERIFY(!e->factureAchat);
        QVERIFY(!e->corrigerGemini);
        QVERIFY(!e->corrigerOcr);
        QVERIFY(e->colonnesParametres.contains("jour_consultation"));
    }

    void migrationWithoutItsScriptIsAnError() {
        TestDb db(test::schemaTemplate());
        TData1 d;
        d.C1.open(db.params());
        try {
            d.RunMigration();
            QFAIL("a missing migration script was not reported");
        } catch (const db::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Ressource ZOLI_MIGRATION introuvable — .res pas lié ?"));
        }
    }

    // The day's maintenance marks its day, and the photo optimiser it runs marks its own.
    void maintenanceStampsThePhotoDay() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        c.execSimple("DELETE FROM korvel_proprietes WHERE nom IN ('Entretien_Dernier', 'Photos_Dernier')");
        TData1 d;
        d.C1.open(db.params());
        os::setArgumentsForTest({});
        d.Lancer_Entretien();
        os::setArgumentsForTest({"-selftest"});
        d.C1.close();
        // The worker has ended once its connection is gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            c.scalar(
                 "SELECT EXISTS (SELECT 1 FROM korvel_proprietes WHERE nom = 'Entretien_Dernier') AND NOT "
                 "EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                 "AND pid <> pg_backend_pid())")
                .toBool(),
            60000);
        QCOMPARE(c.scalar("SELECT valeur FROM korvel_proprietes WHERE nom = 'Photos_Dernier'").toString(),
                 c.scalar("SELECT to_char(current_date, 'YYYY-MM-DD')").toString());
    }

    void probeSeesWhatIsMissing() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        c.execSimple(
            "DROP INDEX IX_Operation_Mode_Reglement; ALTER TABLE Operation ALTER COLUMN Benefice DROP "
            "DEFAULT; CREATE TABLE tache (tache text); UPDATE Societe_Parametres SET OCR = '7'");
        auto e = d.Lire_Etat_Base();
        QVERIFY(e);
        QCOMPARE(e->indexPresents + 1, e->indexAttendus);
        QCOMPARE(e->defautsManquants, QStringList{"benefice"});
        QVERIFY(e->obsoletes);
        QVERIFY(e->corrigerOcr);
        QVERIFY(!e->corrigerGemini);
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        e = d.Lire_Etat_Base();
        QVERIFY(e);
        QCOMPARE(e->indexPresents, e->indexAttendus);
        QVERIFY(e->defautsManquants.isEmpty());
        QVERIFY(!e->obsoletes);
        QVERIFY(!e->corrigerOcr);
        QVERIFY(c.scalar("SELECT to_regclass('tache')").isNull());
    }
};

QTEST_GUILESS_MAIN(TestConnexion)
#include "tst_data1_connexion.moc"
