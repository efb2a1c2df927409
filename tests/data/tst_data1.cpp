#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::db;
using korvel::data::TData1;
using korvel::test::TestDb;

namespace {

// The program's login reaches the test cluster.
void useTestCluster() {
    test::useClusterForProgramLogin();
}

QString stamps(Connection& c) {
    return c.scalar("SELECT string_agg(tb || '=' || date_ev::text, ';' ORDER BY tb) FROM ev").toString();
}

} // namespace

class TestData1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        useTestCluster();
        os::setArgumentsForTest({"-selftest"}); // no maintenance worker while testing
    }

    void connectionSequenceIsIdempotent() {
        TestDb db(test::schemaTemplate());
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY(d.CON1);
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        QVERIFY(d.Societe_Parametres->Active());
        QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
        const QString before = stamps(db.conn());
        const int rowsBefore = db.conn().scalar("SELECT count(*) FROM sauvgarde_grid").toInt();
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY2(d.shownMessages.isEmpty(), qPrintable(d.shownMessages.join("|")));
        QCOMPARE(stamps(db.conn()), before);
        QCOMPARE(db.conn().scalar("SELECT count(*) FROM sauvgarde_grid").toInt(), rowsBefore);
    }

    void secretsStayOutOfDatasets() {
        TestDb db(test::schemaTemplate());
        db.conn().exec("UPDATE societe_parametres SET gmail_password = 'tres-secret'");
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        for (const QString& s : TData1::secretColumns())
            QVERIFY(!d.Societe_Parametres->FindField(s));
        QVERIFY(!d.utilisateur->FindField("pass"));
        QCOMPARE(d.SecretSetting("gmail_password"), QString("tres-secret"));
        QVERIFY_THROWS_EXCEPTION(DbError, d.SecretSetting("nom; drop table article"));
    }

    void failedConnectionShowsTheCause() {
        TData1 d;
        QVERIFY(!d.Params_Connection_MSSQL("127.0.0.1", "base_qui_nexiste_pas"));
        QVERIFY(!d.C1.isOpen());
        QCOMPARE(d.shownMessages.size(), 1);
        QVERIFY(d.shownMessages[0].startsWith("Base: base_qui_nexiste_pas\r\nCause: "));
    }

    void workstationRowsAreMadeOnce() {
        TestDb db(test::schemaTemplate());
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        auto& c = db.conn();
        const QString mac = TData1::GetFirstAdapterMacAddress();
        QCOMPARE(c.scalar("SELECT count(*) FROM sauvgarde_grid WHERE forme = 'Code_Zoli'").toInt(), 1);
        QCOMPARE(c.scalar("SELECT name_grid FROM sauvgarde_grid WHERE forme = 'Code_Zoli'").toString(), mac);
        QCOMPARE(
            c.scalar(
                 "SELECT string_agg(model_imprimante || '/' || apercu || '/' || coalesce(imprimante, ''), "
                 "';' "
                 "ORDER BY model_imprimante) FROM imprimante WHERE forme = 'Code_Zoli' AND name_grid = :m",
                 {{"m", mac}})
                .toString(),
            QString("Code a Barre/Non/;Normal_1/Oui/;Normal_2/Oui/;Ticket/Non/"));
    }

    void passwordCheckRehashes() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        c.exec("UPDATE utilisateur SET pass = 'Clé-9' WHERE utilisateur = 'Admin'");
        c.exec("INSERT INTO utilisateur (utilisateur, pass, admin) VALUES ('Vide', NULL, 0)");
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
        QVERIFY(!d.Mdp_Valide("clé-9")); // a clear value compares exactly
        QCOMPARE(c.scalar("SELECT pass FROM utilisateur WHERE utilisateur = 'Admin'").toString(),
                 QString("Clé-9"));
        QVERIFY(d.Mdp_Valide("Clé-9"));
        const QString stored =
            c.scalar("SELECT pass FROM utilisateur WHERE utilisateur = 'Admin'").toString();
        QVERIFY(stored != "Clé-9");
        QCOMPARE(c.scalar("SELECT F_Mdp_Est_Hache(:p)", {{"p", stored}}).toInt(), 1);
        QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
        QVERIFY(d.Mdp_Valide("Clé-9")); // now through the hash
        QCOMPARE(c.scalar("SELECT pass FROM utilisateur WHERE utilisateur = 'Admin'").toString(), stored);
        QVERIFY(!d.Mdp_Valide("Clé-8"));
        QVERIFY(d.utilisateur->Locate("utilisateur", {"Vide"}));
        QVERIFY(!d.Mdp_Valide(""));
    }

    void visitsResetOnTheFirstConnectionOfTheDay() {
        TestDb db(test::schemaTemplate());
        auto& c = db.conn();
        const QString today =
            c.scalar("SELECT (ARRAY['Dimanche','Lundi','Mardi','Mercredi','Jeudi','Vendredi',"
                     "'Samedi'])[extract(dow from current_date)::int + 1]")
                .toString();
        c.exec("INSERT INTO fournisseur_client (f_c, code, nom, jour_consultation) VALUES ('C', 501, "
               "'Visite', :d), "
               "('C', 502, 'Autre jour', 'Nulle part')",
               {{"d", today}});
        c.exec("INSERT INTO client_consultation (code, contact, observetion) VALUES (501, 1, 'vu'), (502, 1, "
               "'vu')");
        c.exec("UPDATE societe_parametres SET jour_consultation = current_date - 1");
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QCOMPARE(c.scalar("SELECT contact || '/' || observetion FROM client_consultation WHERE code = 501")
                     .toString(),
                 QString("0/"));
        QCOMPARE(c.scalar("SELECT contact || '/' || observetion FROM client_consultation WHERE code = 502")
                     .toString(),
                 QString("1/vu"));
        QCOMPARE(c.scalar("SELECT jour_consultation = current_date FROM societe_parametres").toBool(), true);
        c.exec("UPDATE client_consultation SET contact = 1, observetion = 'encore' WHERE code = 501");
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QCOMPARE(c.scalar("SELECT contact || '/' || observetion FROM client_consultation WHERE code = 501")
                     .toString(),
                 QString("1/encore"));
        // A client without a visit day loses its row.
        c.exec("UPDATE fournisseur_client SET jour_consultation = '' WHERE code = 502");
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        QCOMPARE(c.scalar("SELECT count(*) FROM client_consultation WHERE code = 502").toInt(), 0);
    }

    void serverClockIsTheServers() {
        TestDb db(test::schemaTemplate());
        // A zone fourteen hours from the workstation's.
        db.conn().execSimple(QString("ALTER DATABASE %1 SET timezone = 'Pacific/Kiritimati'").arg(db.name()));
        qputenv("TZ", "UTC");
        TData1 d;
        QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
        const QDateTime server = d.GetDateHeureServer_MSSQL();
        const QDateTime expected = QDateTime::currentDateTimeUtc().addSecs(14 * 3600);
        const qint64 diff = qAbs(QDateTime(server.date(), server.time(), Qt::UTC).secsTo(expected));
        QVERIFY2(diff < 120, qPrintable(server.toString(Qt::ISODate)));
        QCOMPARE(d.GetDateServer_MSSQL(), server.date());
        QCOMPARE(d.GetDateHeureServer_MSSQL2().date(), server.date());
    }
};

KORVEL_TEST_MAIN(TestData1)
#include "tst_data1.moc"
