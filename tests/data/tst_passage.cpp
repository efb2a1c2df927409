// Whole databases of the older products brought over, against the real server: the
// listing, the import into a new company database, the refusals, a failed import,
// two workstations at once, and a restored archive of the older product.
#include "data/U_Data1_Installer.h"
#include "data/U_Data_Creation_Messages.h"
#include "data/U_Passage.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/PassageSource.h"
#include "tests/support/SchemaTemplate.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using namespace korvel;
namespace passage = korvel::data::passage;

namespace {

using test::PassageSource;

QString passageHote() {
    return test::passageHote();
}

bool passageExiste(const QString& name) {
    return test::baseExiste(name);
}

QString passageTolvane() {
    return test::tolvaneDbo();
}

QString passageQuibet() {
    return passageTolvane() +
           QStringLiteral("DROP TABLE dbo.article_lot; DROP TABLE dbo.production_des_lig;");
}

qint64 passageEntier(const QString& base, const QString& sql) {
    db::Connection c;
    c.open(test::clusterParams().withDatabase(base));
    return c.scalar(sql).toLongLong();
}

QString passageRefusDe(const QString& host, const QString& source) {
    try {
        passage::Transferer(host, source);
    } catch (const std::exception& e) {
        return passage::Cause(e);
    }
    return QStringLiteral("(accepte)");
}

QString passageRefus(const QString& source) {
    try {
        passage::Transferer(passageHote(), source);
    } catch (const std::exception& e) {
        return passage::Cause(e);
    }
    return QStringLiteral("(accepte)");
}

} // namespace

class TestPassage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        os::setArgumentsForTest({});
        test::useClusterForProgramLogin();
        qputenv("KORVEL_DATA_ROOT", QDir(dir.path()).filePath("donnees").toUtf8());
        QVERIFY(QDir().mkpath(QDir(dir.path()).filePath("donnees")));
        data::TData_Creation_Messages::setServeur(passageHote());
    }

    void serveurSuffisant_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("ok");
        QTest::newRow("14") << "140010" << false;
        QTest::newRow("15.0") << "150000" << true;
        QTest::newRow("16") << "160002" << true;
        QTest::newRow("text") << "15.4" << false;
        QTest::newRow("empty") << "" << false;
    }
    void serveurSuffisant() {
        QFETCH(QString, version);
        QFETCH(bool, ok);
        QCOMPARE(passage::ServeurSuffisant(version), ok);
    }

    void pcServeur_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("local");
        QTest::newRow("socket") << "" << true;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("loopback 6") << "::1" << true;
        QTest::newRow("own address") << "192.0.2.7" << true;
        QTest::newRow("own address, mapped") << "::ffff:192.0.2.7" << true;
        QTest::newRow("another PC") << "192.0.2.8" << false;
        QTest::newRow("not an address") << "serveur" << false;
    }
    void pcServeur() {
        QFETCH(QString, adresse);
        QFETCH(bool, local);
        QCOMPARE(passage::PcServeur(adresse, {QHostAddress(QStringLiteral("192.0.2.7"))}), local);
    }

    void espace_data() {
        QTest::addColumn<qint64>("besoin");
        QTest::addColumn<qint64>("libre");
        QTest::addColumn<QString>("message");
        const qint64 go = qint64(1) << 30;
        QTest::newRow("fits") << 2 * go << 2 * go << "";
        QTest::newRow("short") << 3 * go + go / 2 << go / 4
                               << "Espace disque insuffisant : il faut 3.5 Go, il reste 0.3 Go.";
    }
    void espace() {
        QFETCH(qint64, besoin);
        QFETCH(qint64, libre);
        QFETCH(QString, message);
        QCOMPARE(passage::EspaceInsuffisant(besoin, libre), message);
    }

    void listeTransfertPuisRefus() {
        PassageSource s(passageTolvane());
        const QString avant = s.empreinte();
        QList<passage::TBase_Passage> liste = passage::Lister(passageHote());
        const auto trouve = [&](const QList<passage::TBase_Passage>& l) -> const passage::TBase_Passage* {
            for (const auto& b : l)
                if (b.Base == s.name()) return &b;
            return nullptr;
        };
        const passage::TBase_Passage* b = trouve(liste);
        QVERIFY(b);
        QVERIFY(b->Tolvane);
        QCOMPARE(b->Articles, 4);
        QCOMPARE(b->Operations, 4);
        QCOMPARE(b->Derniere, QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        QVERIFY(!b->Deja);
        const int aFaire = passage::Nb_A_Transferer(passageHote());
        QVERIFY(aFaire >= 1);

        QStringList etapes;
        const passage::TResultat_Passage r =
            passage::Transferer(passageHote(), s.name(), [&](const QString& t) { etapes << t; });
        const QString cible = s.name() + "_KORVEL";
        QCOMPARE(r.Cible, cible);
        QVERIFY2(r.Bilan.startsWith("4 articles, "), qPrintable(r.Bilan));
        QCOMPARE(etapes.size(), 4);
        QVERIFY(etapes.first().startsWith("Creation de " + s.name() + "_PASSAGE"));
        QVERIFY(passageExiste(cible));
        QVERIFY(!passageExiste(passage::NomTravail(s.name())));
        {
            db::Connection c;
            c.open(test::clusterParams().withDatabase(cible));
            QVERIFY(data::schemaIsCurrent(c));
            QCOMPARE(c.scalar("SELECT count(*) FROM article").toInt(), 4);
            QCOMPARE(
                c.scalar("SELECT count(*) FROM article a WHERE a.qte <> (SELECT COALESCE(sum(l.qte), 0) FROM "
                         "article_lot l WHERE l.ref = a.ref)")
                    .toInt(),
                0);
            QVERIFY(c.scalar("SELECT to_regnamespace('dbo')").isNull());
            QVERIFY(!c.scalar("SELECT to_regclass('tolvane.carnet_adresses')").isNull());
        }
        QCOMPARE(s.empreinte(), avant);

        liste = passage::Lister(passageHote());
        b = trouve(liste);
        QVERIFY(b);
        QVERIFY(b->Deja);
        QCOMPARE(passage::Nb_A_Transferer(passageHote()), aFaire - 1);
        QCOMPARE(::passageRefus(s.name()), "La base " + s.name() + " est déjà transférée : " + cible + ".");
        QCOMPARE(s.empreinte(), avant);
    }

    void refus_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("no older tables") << "CREATE TABLE t (a int);"
                                         << "n'est pas une base Zoli quibet ou Zoli tolvane de ce serveur.";
        QTest::newRow("quibet") << passageQuibet() << "est une base Zoli quibet";
        QTest::newRow("this program's own")
            << passageTolvane() + "CREATE FUNCTION p_korvel_version() RETURNS int "
                                  "LANGUAGE sql AS 'SELECT 1';"
            << "est déjà transférée.";
        QTest::newRow("with a personnel table")
            << passageTolvane() + "CREATE TABLE dbo.personnel (id int);"
            << "n'est pas une base Zoli quibet ou Zoli tolvane de ce serveur.";
    }
    void refus() {
        QFETCH(QString, sql);
        QFETCH(QString, attendu);
        PassageSource s(sql);
        const QString message = ::passageRefus(s.name());
        QVERIFY2(message.contains(attendu), qPrintable(message));
        QVERIFY(!passageExiste(passage::NomCible(s.name())));
        QVERIFY(!passageExiste(passage::NomTravail(s.name())));
    }

    void refusAutrePoste() {
        // Refused before anything is sent to that address.
        QCOMPARE(::passageRefusDe("192.0.2.8:5432", "tolv_x"),
                 QString("Lancez le transfert sur le PC serveur (192.0.2.8:5432)."));
        passage::PassageDistantAutorise = true;
        const QString autorise = ::passageRefusDe(passageHote(), "tolv_absente");
        passage::PassageDistantAutorise = false;
        QCOMPARE(autorise, QString("Base introuvable : tolv_absente"));
    }

    void refusSansBase() {
        const QString n = QStringLiteral("tolv_absente_%1").arg(::getpid());
        QCOMPARE(::passageRefus(n), "Base introuvable : " + n);
    }

    void baseDeTravailLaisseeEstRemplacee() {
        PassageSource s(passageTolvane());
        {
            db::Connection c;
            c.open(test::clusterParams());
            c.execSimple("CREATE DATABASE " + passage::NomTravail(s.name()));
        }
        const passage::TResultat_Passage r = passage::Transferer(passageHote(), s.name());
        QCOMPARE(passageEntier(r.Cible, "SELECT count(*) FROM article"), 4);
        QVERIFY(!passageExiste(passage::NomTravail(s.name())));
    }

    void importEchoueNeLaisseRien() {
        // A lot quantity the import cannot read: the import fails inside its transaction.
        PassageSource s(passageTolvane() +
                        "ALTER TABLE dbo.article_lot ALTER COLUMN qte TYPE text; UPDATE dbo.article_lot SET "
                        "qte = 'beaucoup' WHERE n_lot = 'L1';");
        const QString avant = s.empreinte();
        const QString message = ::passageRefus(s.name());
        QVERIFY2(message.contains("beaucoup"), qPrintable(message));
        QVERIFY(!passageExiste(passage::NomCible(s.name())));
        QVERIFY(!passageExiste(passage::NomTravail(s.name())));
        QCOMPARE(s.empreinte(), avant);
    }

    void unTransfertALaFois() {
        PassageSource s(passageTolvane());
        {
            // Another workstation's transfer of the same source holds it.
            db::Connection autre;
            autre.open(test::clusterParams());
            QVERIFY(autre
                        .scalar("SELECT pg_try_advisory_lock(hashtext('passage:' || CAST(:n AS text)))",
                                {{"n", s.name()}})
                        .toBool());
            QCOMPARE(::passageRefus(s.name()), "Un transfert de " + s.name() + " est déjà en cours.");
        }
        // Two at once: one brings the database over, the other is refused.
        QString r1, r2;
        std::thread t1([&] { r1 = ::passageRefus(s.name()); });
        std::thread t2([&] { r2 = ::passageRefus(s.name()); });
        t1.join();
        t2.join();
        const QStringList r = {r1, r2};
        QCOMPARE(r.count("(accepte)"), 1);
        const QString autre = r1 == "(accepte)" ? r2 : r1;
        QVERIFY2(autre.contains("est déjà en cours") || autre.contains("est déjà transférée"),
                 qPrintable(autre));
        QCOMPARE(passageEntier(passage::NomCible(s.name()), "SELECT count(*) FROM article"), 4);
    }

    void archiveTolvane() {
        PassageSource archive(passageTolvane());
        QVERIFY(passage::Est_Archive_Tolvane(passageHote(), archive.name()));
        PassageSource societe(passageTolvane() +
                              "CREATE FUNCTION p_lot_mouvement() RETURNS int LANGUAGE sql AS 'SELECT 1';");
        QVERIFY(!passage::Est_Archive_Tolvane(passageHote(), societe.name()));
        PassageSource autre("CREATE TABLE t (a int);");
        QVERIFY(!passage::Est_Archive_Tolvane(passageHote(), autre.name()));

        const QString bilan = passage::Convertir_Archive_Tolvane(passageHote(), archive.name());
        QVERIFY2(bilan.startsWith("4 articles, "), qPrintable(bilan));
        QCOMPARE(passageEntier(archive.name(), "SELECT count(*) FROM article"), 4);
        QVERIFY(!passageExiste(archive.name() + "_TOLVANE"));
        QVERIFY(!passage::Est_Archive_Tolvane(passageHote(), archive.name()));
    }

    void sauvegardeSqlServer_data() {
        QTest::addColumn<QByteArray>("debut");
        QTest::addColumn<bool>("sqlServer");
        QTest::newRow("tape format") << QByteArray("TAPE\x00\x00\x03\x00", 8) << true;
        QTest::newRow("zip") << QByteArray("PK\x03\x04", 4) << false;
        QTest::newRow("pg_dump") << QByteArray("PGDMP") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void sauvegardeSqlServer() {
        QFETCH(QByteArray, debut);
        QFETCH(bool, sqlServer);
        QTemporaryFile f;
        QVERIFY(f.open());
        f.write(debut + QByteArray(64, '\0'));
        f.close();
        QCOMPARE(passage::Est_Sauvegarde_SqlServer(f.fileName()), sqlServer);
    }
};

KORVEL_TEST_MAIN(TestPassage)
#include "tst_passage.moc"
