// The update engine without a network: versions, the version file, the plan, part
// sizes and joins, the signed manifest, and the install with its way back.
#include "platform/os/ProgramVersion.h"
#include "platform/os/Signature.h"
#include "shell/U_Telechargement.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/ReleaseSignee.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using namespace korvel::shell;

namespace {

QByteArray lire(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDateTime dansUnAn() {
    return QDateTime::currentDateTimeUtc().addYears(1);
}

} // namespace

class TestTelechargement : public QObject {
    Q_OBJECT
    test::CleSignature cle;

    // An installed program of 1.1.0.0 and a release of `version` beside it.
    struct Poste {
        QTemporaryDir dir;
        QString exe() const { return dir.filePath("prog/ZOLI_KORVEL"); }
        QString release() const { return dir.filePath("release"); }
    };
    void installer(Poste& p, const QByteArray& programme = test::programmeTest("1.1.0.0")) {
        QVERIFY(test::ecrireFichier(p.exe(), programme, true));
    }
    void publier(Poste& p, const QString& version, bool demarre = true, const QDateTime& expire = dansUnAn(),
                 const test::AutresFichiers& autres = {}) {
        const QByteArray prog = test::programmeTest(version, demarre, 4000);
        const QByteArray m = test::manifesteTest(version, expire, prog, autres);
        test::ecrireRelease(p.release(), prog, m, cle.signer(m), autres);
    }

private slots:
    void versionsCompare_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("1.10 above 1.9") << "1.10.0.0"
                                        << "1.9.0.0" << 1;
        QTest::newRow("equal") << "1.2.3.4"
                               << "1.2.3.4" << 0;
        QTest::newRow("missing parts are 0") << "1.2"
                                             << "1.2.0.0" << 0;
        QTest::newRow("empty is lowest") << ""
                                         << "0.0.0.0" << -1;
        QTest::newRow("both empty") << ""
                                    << "" << 0;
        QTest::newRow("unreadable part is 0") << "1.x.0.1"
                                              << "1.0.0.1" << 0;
    }
    void versionsCompare() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        QCOMPARE(CompareVersions(a, b), sign);
        QCOMPARE(CompareVersions(b, a), -sign);
    }

    void versionReadFromTheFileWithoutRunningIt() {
        QTemporaryDir d;
        test::ecrireFichier(d.filePath("p"), "\x7f"
                                             "ELF junk KORVEL_PRODUCT_VERSION= nothing\n" +
                                                 test::programmeTest("2.3.40.5", true, 3 << 20));
        QCOMPARE(GetFileVersionText(d.filePath("p")), QString("2.3.40.5"));
        QCOMPARE(GetFileVersionText(d.filePath("absent")), QString());
        test::ecrireFichier(d.filePath("q"), "no marker at all");
        QCOMPARE(GetFileVersionText(d.filePath("q")), QString());
        // This very program carries the built version.
        QCOMPARE(GetFileVersionText(QCoreApplication::applicationFilePath()), os::programVersion());
    }

    void versionFileEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("version");
        QTest::newRow("four fields") << "Perlion.exe 01/02 2.0.0.0 x;ZOLI_KORVEL 15/12/2026 1.2.0.0 x;"
                                     << true << "1.2.0.0";
        QTest::newRow("three fields is absent") << "ZOLI_KORVEL 15/12/2026 1.2.0.0;" << false << "";
        QTest::newRow("no entry") << "Perlion.exe 01/02 2.0.0.0 x;" << false << "";
        QTest::newRow("no semicolon at the end") << "ZOLI_KORVEL d 1.3.0.0 x" << true << "1.3.0.0";
    }
    void versionFileEntry() {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(QString, version);
        QString n, d, v, e;
        QCOMPARE(ParseVersionEntry(text, NomProduit, n, d, v, e), present);
        QCOMPARE(v, version);
    }

    void planChoosesTheFirstSourceAtTheVersion_data() {
        QTest::addColumn<QString>("updates");
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("site");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("copieServeur");
        const int u = int(TUpdateSource::usUpdatesFolder), s = int(TUpdateSource::usServerFolder),
                  w = int(TUpdateSource::usWebsite), n = int(TUpdateSource::usNone);
        QTest::newRow("all at the version: updates folder") << "1.2.0.0"
                                                            << "1.2.0.0"
                                                            << "1.2.0.0" << u << false;
        QTest::newRow("server newer than updates") << "1.1.5.0"
                                                   << "1.2.0.0"
                                                   << "" << s << true;
        QTest::newRow("site only") << ""
                                   << ""
                                   << "1.2.0.0" << w << true;
        QTest::newRow("site equal to the running version") << ""
                                                           << ""
                                                           << "1.1.0.0" << n << false;
        QTest::newRow("1.10 in updates over 1.9 running") << "1.10.0.0"
                                                          << ""
                                                          << "" << u << false;
    }
    void planChoosesTheFirstSourceAtTheVersion() {
        QFETCH(QString, updates);
        QFETCH(QString, serveur);
        QFETCH(QString, site);
        QFETCH(int, source);
        QTemporaryDir d;
        LieuxMiseAJour l;
        l.Executable = d.filePath("prog/ZOLI_KORVEL");
        l.DossierUpdates = d.filePath("prog/Updates");
        l.DossierServeur = d.filePath("serveur");
        l.Site = "http://127.0.0.1:9";
        const QString courante = QString(QTest::currentDataTag()).startsWith("1.10") ? "1.9.0.0" : "1.1.0.0";
        test::ecrireFichier(l.Executable, test::programmeTest(courante), true);
        if (!updates.isEmpty())
            test::ecrireFichier(l.DossierUpdates + "/ZOLI_KORVEL", test::programmeTest(updates));
        if (!serveur.isEmpty())
            test::ecrireFichier(l.DossierServeur + "/ZOLI_KORVEL", test::programmeTest(serveur));
        QStringList lus;
        auto lecteur = [&](const QString& url) {
            lus << url;
            return site.isEmpty() ? QByteArray() : "ZOLI_KORVEL 15/12/2026 " + site.toLatin1() + " -;";
        };
        TUpdatePlan p;
        BuildUpdatePlan(l, lecteur, p);
        QCOMPARE(lus, QStringList{"http://127.0.0.1:9/LOGICIEL/Version.txt"});
        QCOMPARE(int(p.Source), source);
        QFETCH(bool, copieServeur);
        QCOMPARE(p.RemoteCopyPath.isEmpty(), !copieServeur);
        if (p.Source == TUpdateSource::usWebsite) {
            QCOMPARE(p.DownloadURL, QString("http://127.0.0.1:9/LOGICIEL/ZOLI_KORVEL"));
            QVERIFY(p.DownloadSavePath.startsWith(l.DossierUpdates));
        }
    }

    void partCounts_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("parts");
        QTest::newRow("500000 bytes") << qint64(500000) << 1;
        QTest::newRow("5 MiB") << qint64(5 << 20) << 5;
        QTest::newRow("100 MiB") << qint64(100) * 1048576 << 8;
        QTest::newRow("empty") << qint64(0) << 1;
    }
    void partCounts() {
        QFETCH(qint64, size);
        QFETCH(int, parts);
        QCOMPARE(PartCountFor(size), parts);
        if (size == 0) return;
        const QList<Plage> r = PartRanges(size, parts);
        QCOMPARE(r.size(), parts);
        QCOMPARE(r.first().From, 0);
        QCOMPARE(r.last().To, size - 1);
        for (int i = 1; i < r.size(); ++i)
            QCOMPARE(r[i].From, r[i - 1].To + 1);
    }

    void urlsAndSizes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("ssl");
        QTest::newRow("https") << "HTTPS://maj.example/LOGICIEL/ZOLI_KORVEL"
                               << "maj.example"
                               << "/LOGICIEL/ZOLI_KORVEL" << 443 << true;
        QTest::newRow("port") << "http://127.0.0.1:8080/a"
                              << "127.0.0.1"
                              << "/a" << 8080 << false;
        QTest::newRow("no path") << "http://host"
                                 << "host"
                                 << "/" << 80 << false;
    }
    void urlsAndSizes() {
        QFETCH(QString, url);
        const UrlParts u = SplitUrl(url);
        QTEST(u.Host, "host");
        QTEST(u.Path, "path");
        QTEST(u.Port, "port");
        QTEST(u.UseSSL, "ssl");
        QCOMPARE(UrlFileName("http://h/"), QString("download.bin"));
        QCOMPARE(UrlFileName(url),
                 u.Path == "/" ? QString("download.bin") : u.Path.mid(u.Path.lastIndexOf('/') + 1));
        QCOMPARE(SizeText(1023), QString("1023 B"));
        QCOMPARE(SizeText(1536), QString("1.5 KB"));
        QCOMPARE(SizeText(5 << 20), QString("5.00 MB"));
        QCOMPARE(SizeText(qint64(3) << 30), QString("3.00 GB"));
    }

    // A part whose length is not its range's is not joined: nothing is left behind.
    void joinRefusesAPartOfAnotherLength() {
        QTemporaryDir d;
        const QString cible = d.filePath("ZOLI_KORVEL");
        const QList<Plage> r = PartRanges(10, 2);
        test::ecrireFichier(PartFileName(cible, 0), "01234");
        test::ecrireFichier(PartFileName(cible, 1), "5678");
        QVERIFY(!JoinParts(cible, r));
        QVERIFY(!QFile::exists(cible));
        QVERIFY(!QFile::exists(PartFileName(cible, 0)));
        test::ecrireFichier(PartFileName(cible, 0), "01234");
        test::ecrireFichier(PartFileName(cible, 1), "56789");
        QVERIFY(JoinParts(cible, r));
        QCOMPARE(lire(cible), QByteArray("0123456789"));
        QVERIFY(!QFile::exists(PartFileName(cible, 1)));
    }

    void signatures() {
        const QByteArray m = "message";
        const QByteArray s = cle.signer(m);
        QVERIFY(os::verifyEd25519(cle.publique(), m, s));
        QVERIFY(!os::verifyEd25519(cle.publique(), "messagE", s));
        QVERIFY(!os::verifyEd25519(test::CleSignature().publique(), m, s));
        QVERIFY(!os::verifyEd25519(cle.publique(), m, s.left(63)));
        QVERIFY(!os::verifyEd25519(QByteArray(32, 'x'), m, s));
        QCOMPARE(CleePubliqueIntegree().size(), 32);
    }

    // Every refused release leaves the installed program byte for byte as it was, and
    // it still starts; a downloaded copy that is refused is deleted.
    void refusedReleases_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered") << "tampered"
                                  << "l'empreinte de ZOLI_KORVEL ne correspond pas";
        QTest::newRow("longer") << "longer"
                                << "la taille de ZOLI_KORVEL ne correspond pas";
        QTest::newRow("wrong key") << "key"
                                   << "la signature ne correspond pas";
        QTest::newRow("manifest edited") << "edited"
                                         << "la signature ne correspond pas";
        QTest::newRow("older") << "older"
                               << "n'est pas plus récente que la version installée 1.1.0.0";
        QTest::newRow("same version") << "same"
                                      << "n'est pas plus récente";
        QTest::newRow("expired") << "expired"
                                 << "le manifeste a expiré";
        QTest::newRow("no signature") << "nosig"
                                      << "le manifeste signé est absent";
        QTest::newRow("version inside differs") << "inside"
                                                << "ne porte pas la version 1.2.0.0";
    }
    void refusedReleases() {
        QFETCH(QString, cas);
        Poste p;
        installer(p);
        const QByteArray avant = lire(p.exe());
        const QString v = cas == "older" ? "1.0.9.0" : cas == "same" ? "1.1.0.0" : "1.2.0.0";
        publier(p, v, true, cas == "expired" ? QDateTime::currentDateTimeUtc().addSecs(-60) : dansUnAn());
        const QString prog = p.release() + "/ZOLI_KORVEL";
        if (cas == "tampered") {
            QByteArray b = lire(prog);
            b[b.size() - 1] = char(b[b.size() - 1] ^ 1);
            test::ecrireFichier(prog, b, true);
        } else if (cas == "longer") {
            test::ecrireFichier(prog, lire(prog) + "x", true);
        } else if (cas == "key") {
            const QByteArray m = lire(p.release() + "/ZOLI_KORVEL.manifest");
            test::ecrireFichier(p.release() + "/ZOLI_KORVEL.manifest.sig",
                                test::CleSignature().signer(m).toBase64());
        } else if (cas == "edited") {
            test::ecrireFichier(p.release() + "/ZOLI_KORVEL.manifest",
                                lire(p.release() + "/ZOLI_KORVEL.manifest").replace("1.2.0.0", "1.3.0.0"));
        } else if (cas == "nosig") {
            QFile::remove(p.release() + "/ZOLI_KORVEL.manifest.sig");
        } else if (cas == "inside") {
            const QByteArray autre = test::programmeTest("1.9.0.0", true, 4000);
            const QByteArray m = test::manifesteTest("1.2.0.0", dansUnAn(), autre);
            test::ecrireRelease(p.release(), autre, m, cle.signer(m));
        }
        const ResultatInstallation r = InstallUpdate(p.release(), p.exe(), QString(), cle.publique(), true);
        QVERIFY(!r.Installe);
        QFETCH(QString, message);
        QVERIFY2(r.Message.contains(message), qPrintable(r.Message));
        QVERIFY(r.Message.startsWith("Mise à jour refusée : "));
        QCOMPARE(lire(p.exe()), avant);
        QVERIFY(!QFile::exists(p.exe() + ".new"));
        QVERIFY(!QFile::exists(p.exe() + ".bak"));
        QVERIFY(VerifierNouveauProgramme(p.exe(), "1.1.0.0"));
        QVERIFY(!QFile::exists(prog));
        QVERIFY(!QFile::exists(p.release() + "/ZOLI_KORVEL.manifest"));
    }

    void installSwapsAndKeepsTheOldAsBak() {
        Poste p;
        installer(p);
        const QByteArray avant = lire(p.exe());
        test::ecrireFichier(p.exe() + ".bak", "an older backup");
        publier(p, "1.2.0.0");
        QList<qint64> avance;
        const ResultatInstallation r =
            InstallUpdate(p.release(), p.exe(), p.dir.filePath("partage"), cle.publique(), false,
                          [&](qint64 f, qint64) { avance << f; });
        QVERIFY2(r.Installe, qPrintable(r.Message));
        QCOMPARE(GetFileVersionText(p.exe()), QString("1.2.0.0"));
        QCOMPARE(lire(p.exe()), lire(p.release() + "/ZOLI_KORVEL"));
        QCOMPARE(lire(p.exe() + ".bak"), avant);
        QVERIFY(!QFile::exists(p.exe() + ".new"));
        QVERIFY(QFileInfo(p.exe()).isExecutable());
        // The shared folder receives the whole release, which verifies there too.
        Manifeste m;
        QCOMPARE(VerifierManifeste(p.dir.filePath("partage"), cle.publique(), "1.1.0.0",
                                   QDateTime::currentDateTimeUtc(), m),
                 QString());
        QCOMPARE(VerifierFichiers(p.dir.filePath("partage"), m), QString());
        QVERIFY(!avance.isEmpty());
        // The next check removes the ".bak".
        SupprimerBak(p.exe());
        QVERIFY(!QFile::exists(p.exe() + ".bak"));
    }

    // A new program that cannot start: the old one is back, byte for byte, and starts;
    // so is every other program file the release swapped with it.
    void aProgramThatExitsAtOnceIsRolledBack_data() {
        QTest::addColumn<bool>("avecOutil");
        QTest::newRow("program alone") << false;
        QTest::newRow("program and database tool") << true;
    }
    void aProgramThatExitsAtOnceIsRolledBack() {
        QFETCH(bool, avecOutil);
        Poste p;
        installer(p);
        const QByteArray avant = lire(p.exe());
        const QString outil = p.dir.filePath("prog/korvel_createdb");
        const QByteArray outilAvant = "ancien outil\n";
        test::AutresFichiers autres;
        if (avecOutil) {
            QVERIFY(test::ecrireFichier(outil, outilAvant, true));
            autres << qMakePair(QString("korvel_createdb"), QByteArray("nouvel outil\n"));
        }
        publier(p, "1.2.0.0", false, dansUnAn(), autres);
        const ResultatInstallation r = InstallUpdate(p.release(), p.exe(), QString(), cle.publique(), false);
        QVERIFY(!r.Installe);
        QCOMPARE(r.Message,
                 QString("La version 1.2.0.0 ne démarre pas sur ce poste : l'ancienne version est remise en "
                         "place."));
        QCOMPARE(lire(p.exe()), avant);
        QVERIFY(VerifierNouveauProgramme(p.exe(), "1.1.0.0"));
        QVERIFY(!QFile::exists(p.exe() + ".new"));
        if (avecOutil) {
            QCOMPARE(lire(outil), outilAvant);
            QVERIFY(!QFile::exists(outil + ".new"));
        }
    }

    // The release tool takes the installed program files from a build folder, and only
    // them; without one of them it signs nothing.
    void theReleaseToolSignsWhatTheEngineAccepts_data() {
        QTest::addColumn<bool>("avecOutil");
        QTest::newRow("program and database tool") << true;
        QTest::newRow("database tool missing") << false;
    }
    void theReleaseToolSignsWhatTheEngineAccepts() {
        QFETCH(bool, avecOutil);
        QTemporaryDir d;
        const QString tool = qEnvironmentVariable("KORVEL_SOURCE_DIR") + "/tools/sign-release";
        if (!QFile::exists(tool)) QFAIL("tools/sign-release is missing");
        QProcess gen;
        gen.start("openssl", {"genpkey", "-algorithm", "ed25519", "-out", d.filePath("cle.pem")});
        QVERIFY(gen.waitForFinished(10000) && gen.exitCode() == 0);
        const QByteArray prog = test::programmeTest("1.2.0.0", true, 5000);
        const QByteArray outil = test::programmeTest("1.2.0.0", true, 7000);
        test::ecrireFichier(d.filePath("in/ZOLI_KORVEL"), prog, true);
        if (avecOutil) test::ecrireFichier(d.filePath("in/korvel_createdb"), outil, true);
        test::ecrireFichier(d.filePath("in/CMakeCache.txt"), "not a program file\n");
        QProcess sign;
        sign.start(tool, {"--cle", d.filePath("cle.pem"), "--version", "1.2.0.0", "--jours", "30",
                          "--dossier", d.filePath("in"), "--site", d.filePath("site")});
        QVERIFY(sign.waitForFinished(20000));
        const QString site = d.filePath("site/LOGICIEL");
        if (!avecOutil) {
            QCOMPARE(sign.exitCode(), 1);
            QVERIFY(sign.readAllStandardError().contains("korvel_createdb is missing"));
            QVERIFY(!QFile::exists(site + "/ZOLI_KORVEL.manifest"));
            return;
        }
        QVERIFY2(sign.exitCode() == 0, sign.readAllStandardError().constData());
        QProcess pub;
        pub.start("openssl", {"pkey", "-in", d.filePath("cle.pem"), "-pubout", "-outform", "DER"});
        QVERIFY(pub.waitForFinished(10000));
        const QByteArray cleTool = pub.readAllStandardOutput().right(32);
        Manifeste m;
        QCOMPARE(VerifierManifeste(site, cleTool, "1.1.0.0", QDateTime::currentDateTimeUtc(), m), QString());
        QCOMPARE(VerifierFichiers(site, m), QString());
        QStringList noms;
        for (const FichierManifeste& f : m.Fichiers)
            noms << f.Nom + " " + QString::number(f.Taille);
        QCOMPARE(noms, QStringList({"korvel_createdb 7000", "ZOLI_KORVEL 5000"}));
        QVERIFY(!QFile::exists(site + "/CMakeCache.txt"));
        QCOMPARE(lire(site + "/korvel_createdb"), outil);
        QVERIFY(m.Expire > QDateTime::currentDateTimeUtc().addDays(29));
        QString n, dt, v, e;
        QVERIFY(ParseVersionEntry(QString::fromUtf8(lire(site + "/Version.txt")), NomProduit, n, dt, v, e));
        QCOMPARE(v, QString("1.2.0.0"));
    }
};

KORVEL_TEST_MAIN(TestTelechargement)
#include "tst_telechargement.moc"
