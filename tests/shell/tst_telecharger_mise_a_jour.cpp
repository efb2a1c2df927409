// The update window against Debian's nginx-light on a loopback port: signed releases
// downloaded in one part and in eight, from a server that ignores ranges, with a part
// cut short, a connection dropped then resumed and parts answered with another length;
// tampered, wrongly signed, older and expired releases refused with the installed
// program untouched; and no install while work is open.
#include "platform/ui/FinishForm.h"
#include "platform/ui/TabArea.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Telechargement.h"
#include "shell/U_Telechargement_Http.h"
#include "shell/U_Telecharger_Mise_a_Jour.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/NginxMiseAJour.h"
#include "tests/support/ReleaseSignee.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using namespace korvel::shell;

namespace {

QByteArray lire(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every message box the window shows (a refusal, "install later").
void repondreBoites(QStringList* textes) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [textes] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (textes) textes->append(b->text());
            b->accept();
        }
    });
    t->start();
}

} // namespace

class TestTelechargerMiseAJour : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    test::CleSignature cle;
    std::unique_ptr<test::NginxMiseAJour> nginx;
    std::unique_ptr<QTemporaryDir> poste;
    QStringList redemarrages, boites;

    QString exe() const { return poste->filePath("prog/ZOLI_KORVEL"); }
    QString logiciel() const { return nginx->www() + "/LOGICIEL"; }

    QString outil() const { return poste->filePath("prog/korvel_createdb"); }
    QByteArray outilAvant, outilNeuf;

    // The installed 1.1.0.0, and on the server a release of `version` (its own size);
    // `avecOutil`: the database tool installed beside it and in the release too.
    void preparer(const QString& version, qint64 taille, const QString& annoncee = {},
                  bool avecOutil = false) {
        poste = std::make_unique<QTemporaryDir>();
        QVERIFY(test::ecrireFichier(exe(), test::programmeTest("1.1.0.0"), true));
        const QByteArray prog = test::programmeTest(version, true, taille);
        test::AutresFichiers autres;
        QFile::remove(logiciel() + "/korvel_createdb");
        if (avecOutil) {
            outilAvant = test::programmeTest("1.1.0.0", true, 40000);
            outilNeuf = test::programmeTest(version, true, 1500000);
            QVERIFY(test::ecrireFichier(outil(), outilAvant, true));
            autres << qMakePair(QString("korvel_createdb"), outilNeuf);
        }
        const QByteArray m =
            test::manifesteTest(version, QDateTime::currentDateTimeUtc().addDays(30), prog, autres);
        test::ecrireRelease(logiciel(), prog, m, cle.signer(m), autres);
        test::ecrireFichier(logiciel() + "/Version.txt",
                            "ZOLI_KORVEL 15/12/2026 " + (annoncee.isEmpty() ? version : annoncee).toLatin1() +
                                " -;");
    }

    std::unique_ptr<TF_Telecharger_Mise_a_Jour> fenetre(const QString& prefixe = {}) {
        auto w = std::make_unique<TF_Telecharger_Mise_a_Jour>(nullptr, false);
        ui::FinishForm(w.get());
        w->Lieux.Executable = exe();
        w->Lieux.DossierUpdates = poste->filePath("prog/Updates");
        w->Lieux.DossierServeur.clear();
        w->Lieux.Site = nginx->url(prefixe);
        w->Lieux.CleePublique = cle.publique();
        return w;
    }

    // Waits until the download ended one way or the other.
    static bool fini(TF_Telecharger_Mise_a_Jour& w, int ms = 60000) {
        return QTest::qWaitFor([&w] { return w.etats() > 0; }, ms);
    }

    QStringList partsLaissees() const {
        return QDir(poste->filePath("prog/Updates/Telechargement")).entryList({"*.part*"}, QDir::Files);
    }

private slots:
    void initTestCase() {
        test::setUpShellTest(m_settings);
        nginx = std::make_unique<test::NginxMiseAJour>();
        QVERIFY2(nginx->pret(), qPrintable(nginx->journal()));
        TDownloadThread::retryDelayMs() = 500;
        TF_Telecharger_Mise_a_Jour::redemarrer() = [this](const QString& p) { redemarrages << p; };
        repondreBoites(&boites);
    }
    void init() {
        nginx->panne(false);
        redemarrages.clear();
        boites.clear();
    }
    void cleanup() { ui::ChangeLanguage("FR"); }

    // A version box is black while no version applies, green at or above the applicable
    // one, red below it.
    void boxColours_data() {
        QTest::addColumn<QString>("apply");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("couleurApplication");
        QTest::addColumn<QString>("couleurSite");
        QTest::newRow("nothing applies") << ""
                                         << "1.1.0.0"
                                         << ""
                                         << "#000000"
                                         << "#000000";
        QTest::newRow("site newer") << "1.2.0.0"
                                    << "1.1.0.0"
                                    << "1.2.0.0"
                                    << "#ff0000"
                                    << "#1e8e3e";
        QTest::newRow("1.10 above 1.9") << "1.10.0.0"
                                        << "1.9.0.0"
                                        << "1.10.0.0"
                                        << "#ff0000"
                                        << "#1e8e3e";
        QTest::newRow("up to date") << "1.1.0.0"
                                    << "1.1.0.0"
                                    << ""
                                    << "#1e8e3e"
                                    << "#ff0000";
    }
    void boxColours() {
        QFETCH(QString, apply);
        QFETCH(QString, application);
        QFETCH(QString, site);
        TF_Telecharger_Mise_a_Jour w(nullptr, false);
        TUpdatePlan p;
        p.AppName = NomProduit;
        p.ApplyVersion = apply;
        p.ApplicationVersion = application;
        p.SiteVersion = site;
        w.AfficherPlan(p);
        QCOMPARE(w.TextEdit_Software->text(), NomProduit);
        QCOMPARE(w.Version_Produit_Site->text(), site);
        const QRegularExpression couleur("color: (#[0-9a-f]{6})");
        QTEST(couleur.match(w.Version_Produit_Application->styleSheet()).captured(1), "couleurApplication");
        QTEST(couleur.match(w.Version_Produit_Site->styleSheet()).captured(1), "couleurSite");
    }

    void fullUpdates_data() {
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<qint64>("taille");
        QTest::addColumn<int>("parties");
        QTest::addColumn<QString>("threads");
        QTest::addColumn<bool>("avecOutil");
        QTest::newRow("one part") << "" << qint64(500000) << 1 << "1 threads" << false;
        QTest::newRow("eight parts") << "" << qint64(9 << 20) << 8 << "8 threads" << false;
        QTest::newRow("server ignoring ranges")
            << "/sans_range" << qint64(3 << 20) << 1 << "1 thread (pas de Range)" << false;
        QTest::newRow("eight parts and the database tool")
            << "" << qint64(9 << 20) << 8 << "8 threads" << true;
        QTest::newRow("database tool, server ignoring ranges")
            << "/sans_range" << qint64(500000) << 1 << "1 thread (pas de Range)" << true;
    }
    void fullUpdates() {
        QFETCH(QString, prefixe);
        QFETCH(qint64, taille);
        QFETCH(bool, avecOutil);
        preparer("1.2.0.0", taille, {}, avecOutil);
        auto w = fenetre(prefixe);
        w->Verifier();
        QTRY_VERIFY_WITH_TIMEOUT(w->downloading() || w->pret(), 20000);
        QFETCH(int, parties);
        QTRY_COMPARE_WITH_TIMEOUT(w->parts().size() + (w->pret() ? parties : 0) >= parties, true, 20000);
        QVERIFY(fini(*w));
        QVERIFY2(w->pret(), qPrintable(w->lblStatus->text()));
        QTEST(w->lblThreadsVal->text(), "threads");
        QCOMPARE(w->findChildren<QProgressBar*>(QRegularExpression("^P_Partie_")).size(), parties);
        QCOMPARE(w->mProgressBar->value(), 100);
        QVERIFY(partsLaissees().isEmpty());
        QVERIFY(w->isVisible());
        QVERIFY(w->B_Installer->isEnabled());
        // Nothing is installed before the user agrees.
        QCOMPARE(GetFileVersionText(exe()), QString("1.1.0.0"));
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QVERIFY2(redemarrages == QStringList{exe()}, qPrintable(w->lblStatus->text()));
        QCOMPARE(GetFileVersionText(exe()), QString("1.2.0.0"));
        QCOMPARE(lire(exe()), lire(logiciel() + "/ZOLI_KORVEL"));
        QCOMPARE(GetFileVersionText(poste->filePath("prog/Updates/ZOLI_KORVEL")), QString("1.2.0.0"));
        QVERIFY(QFile::exists(exe() + ".bak"));
        if (!avecOutil) return;
        // The other program file of the release is swapped with the program.
        QCOMPARE(lire(outil()), outilNeuf);
        QCOMPARE(lire(outil() + ".bak"), outilAvant);
        QCOMPARE(lire(poste->filePath("prog/Updates/korvel_createdb")), outilNeuf);
        QVERIFY(QFileInfo(outil()).isExecutable());
    }

    // A transfer cut in the middle (the worker killed, or the server stopped and started
    // again): the parts are fetched again from their first byte and the file is whole.
    void interruptedTransfers_data() {
        QTest::addColumn<bool>("serveurArrete");
        QTest::newRow("part cut short") << false;
        QTest::newRow("connection dropped then resumed") << true;
    }
    void interruptedTransfers() {
        QFETCH(bool, serveurArrete);
        preparer("1.2.0.0", 6 << 20);
        auto w = fenetre("/lent");
        w->Verifier();
        QTRY_VERIFY_WITH_TIMEOUT(!w->parts().isEmpty() && w->parts().first()->FDownloaded > 0, 20000);
        // A second check while downloading starts nothing.
        w->Verifier();
        if (serveurArrete) {
            nginx->arreter();
            QTRY_VERIFY_WITH_TIMEOUT(w->parts().first()->FRetryCount >= 2, 20000);
            QCOMPARE(w->lblStatus->text().left(14), QString("Téléchargement"));
            nginx->demarrer();
            QVERIFY(nginx->pret());
        } else {
            nginx->couperTransferts();
            QTRY_VERIFY_WITH_TIMEOUT(w->parts().first()->FRetryCount >= 1, 20000);
        }
        QVERIFY(fini(*w, 120000));
        QVERIFY2(w->pret(), qPrintable(w->lblStatus->text()));
        QCOMPARE(w->downloadsStarted(), 1);
        QVERIFY(partsLaissees().isEmpty());
        QCOMPARE(lire(poste->filePath("prog/Updates/Telechargement/ZOLI_KORVEL")),
                 lire(logiciel() + "/ZOLI_KORVEL"));
    }

    // A server that says it serves ranges but answers a part with the whole file (200) or
    // with less than its range (206): the part is refused, never joined, and fetched
    // again; when it never comes right, the download ends after its tenth attempt, as the
    // message says (in a box to the user looking at the window), and leaves no part file.
    void partsOfAnotherLength_data() {
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<qint64>("taille");
        QTest::addColumn<bool>("retabli");
        QTest::addColumn<QString>("erreur");
        const QString longue = "^(Partie plus longue que sa plage|Statut HTTP 200)$";
        const QString courte = "^Partie incomplète : 1 octets reçus sur \\d+$";
        QTest::newRow("whole file for a part, then the range")
            << "/ignore" << qint64(3 << 20) << true << longue;
        QTest::newRow("part cut short, then whole") << "/court" << qint64(3 << 20) << true << courte;
        QTest::newRow("whole file every time") << "/ignore" << qint64(500000) << false << longue;
        QTest::newRow("cut short every time") << "/court" << qint64(500000) << false << courte;
    }
    void partsOfAnotherLength() {
        QFETCH(QString, prefixe);
        QFETCH(qint64, taille);
        QFETCH(bool, retabli);
        QFETCH(QString, erreur);
        const QRegularExpression motif(erreur);
        preparer("1.2.0.0", taille);
        const QByteArray avant = lire(exe());
        const int requetesAvant = nginx->requetes("ZOLI-Part0");
        nginx->panne(true);
        auto w = fenetre(prefixe);
        w->Verifier();
        QTRY_VERIFY_WITH_TIMEOUT(!w->parts().isEmpty() && w->parts().first()->FRetryCount > 0, 20000);
        // The user is looking at the window: a failure is said in a box too.
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        const QString cible = poste->filePath("prog/Updates/Telechargement/ZOLI_KORVEL");
        QVERIFY2(motif.match(w->parts().first()->FErrorMsg).hasMatch(),
                 qPrintable(w->parts().first()->FErrorMsg));
        QVERIFY(!QFile::exists(cible));
        if (retabli) nginx->panne(false);
        QVERIFY(fini(*w));
        if (retabli) {
            QVERIFY2(w->pret(), qPrintable(w->lblStatus->text()));
            QCOMPARE(lire(cible), lire(logiciel() + "/ZOLI_KORVEL"));
            QVERIFY(nginx->requetes("ZOLI-Part0") - requetesAvant >= 1); // the refused answers
            QCOMPARE(w->downloadsStarted(), 1);
        } else {
            QVERIFY(!w->pret());
            QCOMPARE(w->lblStatus->text(), QString("Échec après tentatives"));
            QTRY_VERIFY(!boites.isEmpty());
            const QString prefixeBoite = "Téléchargement échoué après 10 tentatives.\r\n";
            QVERIFY2(boites.first().startsWith(prefixeBoite), qPrintable(boites.first()));
            QVERIFY2(motif.match(boites.first().mid(prefixeBoite.size())).hasMatch(),
                     qPrintable(boites.first()));
            QVERIFY(w->parts().isEmpty());
            QTRY_COMPARE(nginx->requetes("ZOLI-Part0") - requetesAvant, 10);
            QVERIFY(!QFile::exists(cible));
            QCOMPARE(lire(exe()), avant);
            QVERIFY(VerifierNouveauProgramme(exe(), "1.1.0.0"));
        }
        QVERIFY(partsLaissees().isEmpty());
        QVERIFY(redemarrages.isEmpty());
    }

    // A refused release: said, deleted, and the installed program unchanged and starting.
    void refusedReleases_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("tampered file")
            << "tampered"
            << "Mise à jour refusée : l'empreinte de ZOLI_KORVEL ne correspond pas.";
        QTest::newRow("tampered database tool")
            << "outil"
            << "Mise à jour refusée : l'empreinte de korvel_createdb ne correspond pas.";
        QTest::newRow("wrong signature") << "signature"
                                         << "Mise à jour refusée : la signature ne correspond pas.";
        QTest::newRow("older signed manifest") << "older"
                                               << "Mise à jour refusée : la version 1.0.5.0 n'est pas plus "
                                                  "récente que la version installée 1.1.0.0.";
        QTest::newRow("expired manifest") << "expired"
                                          << "Mise à jour refusée : le manifeste a expiré le";
    }
    void refusedReleases() {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        preparer(cas == "older" ? "1.0.5.0" : "1.2.0.0", 2 << 20, "1.2.0.0", cas == "outil");
        const QByteArray prog = lire(logiciel() + "/ZOLI_KORVEL");
        if (cas == "outil") {
            QByteArray b = outilNeuf;
            b[b.size() - 7] = char(b[b.size() - 7] ^ 0x01);
            test::ecrireFichier(logiciel() + "/korvel_createdb", b, true);
        } else if (cas == "tampered") {
            QByteArray b = prog;
            b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
            test::ecrireFichier(logiciel() + "/ZOLI_KORVEL", b, true);
        } else if (cas == "signature") {
            const QByteArray m = lire(logiciel() + "/ZOLI_KORVEL.manifest");
            test::ecrireFichier(logiciel() + "/ZOLI_KORVEL.manifest.sig",
                                test::CleSignature().signer(m).toBase64());
        } else if (cas == "expired") {
            const QByteArray m =
                test::manifesteTest("1.2.0.0", QDateTime::currentDateTimeUtc().addDays(-1), prog);
            test::ecrireRelease(logiciel(), prog, m, cle.signer(m));
        }
        const QByteArray avant = lire(exe());
        auto w = fenetre();
        w->Verifier();
        QVERIFY(fini(*w));
        QVERIFY(!w->pret());
        QVERIFY2(w->lblStatus->text().startsWith(message), qPrintable(w->lblStatus->text()));
        QVERIFY(!w->B_Installer->isEnabled());
        QCOMPARE(lire(exe()), avant);
        QVERIFY(VerifierNouveauProgramme(exe(), "1.1.0.0"));
        QVERIFY(QDir(poste->filePath("prog/Updates/Telechargement")).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(poste->filePath("prog/Updates/ZOLI_KORVEL")));
        QVERIFY(redemarrages.isEmpty());
        if (cas == "outil") {
            QCOMPARE(lire(outil()), outilAvant);
            QVERIFY(!QFile::exists(outil() + ".new"));
        }
    }

    // The server PC's updates given as an HTTP address: its release is chosen when it is
    // the newest, downloaded and checked like the site's; a tampered one is refused.
    void serverAddress_data() {
        QTest::addColumn<bool>("altere");
        QTest::addColumn<QString>("message");
        QTest::newRow("newest, installed") << false << "";
        QTest::newRow("tampered file, refused")
            << true << "Mise à jour refusée : l'empreinte de ZOLI_KORVEL ne correspond pas.";
    }
    void serverAddress() {
        QFETCH(bool, altere);
        QFETCH(QString, message);
        preparer("1.2.0.0", 500000);
        const QString serveur = nginx->www() + "/SERVEUR/ZOLI_KORVEL_Updates";
        const QByteArray prog = test::programmeTest("1.3.0.0", true, 2 << 20);
        const QByteArray m =
            test::manifesteTest("1.3.0.0", QDateTime::currentDateTimeUtc().addDays(30), prog);
        test::ecrireRelease(serveur, prog, m, cle.signer(m));
        if (altere) {
            QByteArray b = prog;
            b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
            test::ecrireFichier(serveur + "/ZOLI_KORVEL", b, true);
        }
        const QByteArray avant = lire(exe());
        auto w = fenetre();
        w->Lieux.DossierServeur = nginx->url() + "/SERVEUR/ZOLI_KORVEL_Updates";
        w->Verifier();
        QVERIFY(fini(*w));
        QCOMPARE(w->plan().Source, TUpdateSource::usServerFolder);
        QCOMPARE(w->plan().ServerVersion, QString("1.3.0.0"));
        QCOMPARE(w->plan().SiteVersion, QString("1.2.0.0"));
        QCOMPARE(w->Version_Produit_Server->text(), QString("1.3.0.0"));
        QCOMPARE(w->downloadsStarted(), 1);
        if (altere) {
            QVERIFY(!w->pret());
            QVERIFY2(w->lblStatus->text().startsWith(message), qPrintable(w->lblStatus->text()));
            QVERIFY(!w->B_Installer->isEnabled());
            QCOMPARE(lire(exe()), avant);
            QVERIFY(VerifierNouveauProgramme(exe(), "1.1.0.0"));
            QVERIFY(QDir(poste->filePath("prog/Updates/Telechargement")).entryList(QDir::Files).isEmpty());
            QVERIFY(!QFile::exists(poste->filePath("prog/Updates/ZOLI_KORVEL")));
            QVERIFY(redemarrages.isEmpty());
            return;
        }
        QVERIFY2(w->pret(), qPrintable(w->lblStatus->text()));
        QCOMPARE(GetFileVersionText(exe()), QString("1.1.0.0"));
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QVERIFY2(redemarrages == QStringList{exe()}, qPrintable(w->lblStatus->text()));
        QCOMPARE(lire(exe()), prog);
        QCOMPARE(GetFileVersionText(poste->filePath("prog/Updates/ZOLI_KORVEL")), QString("1.3.0.0"));
    }

    // A sale being typed in a tab: the update waits, ready, until the tab is closed and the
    // user agrees.
    void noInstallWhileASaleIsTyped() {
        preparer("1.2.0.0", 500000);
        TF_PRINCIPAL principal;
        F_PRINCIPAL = &principal;
        QLineEdit* saisie = nullptr;
        principal.PAGE_PR->Afficher("Vente Comptoir", [&](QWidget* page) {
            auto* f = new QWidget(page);
            (new QVBoxLayout(f))->addWidget(saisie = new QLineEdit(f));
            return f;
        });
        principal.show();
        QTest::keyClicks(saisie, "2 x FAR-50");
        Creer_Fenetre_Mise_a_Jour();
        QPointer<TF_Telecharger_Mise_a_Jour> w = F_Telecharger_Mise_a_Jour;
        // Its first check, made at once on the program's own folders, finds nothing.
        QSignalSpy premier(w.data(), &TF_Telecharger_Mise_a_Jour::planAffiche);
        QVERIFY(premier.wait(10000));
        QVERIFY(w->isHidden());
        w->Lieux = fenetre()->Lieux;
        w->Verifier();
        QVERIFY(fini(*w));
        QVERIFY(w->pret());
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QVERIFY(redemarrages.isEmpty());
        QCOMPARE(GetFileVersionText(exe()), QString("1.1.0.0"));
        QVERIFY2(w->lblStatus->text().startsWith("Fermez d'abord les onglets ouverts (Vente Comptoir)"),
                 qPrintable(w->lblStatus->text()));
        QCOMPARE(saisie->text(), QString("2 x FAR-50"));
        principal.PAGE_PR->closeTabDirect(0);
        QCOMPARE(GetFileVersionText(exe()), QString("1.1.0.0")); // not without the user's click
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QCOMPARE(redemarrages, QStringList{exe()});
        QCOMPARE(GetFileVersionText(exe()), QString("1.2.0.0"));
        delete w.data();
        F_PRINCIPAL = nullptr;
    }

    // The status line, the parts counter and the failure box in the interface language:
    // Arabic on the Arabic screen, both side by side on the bilingual one, French else.
    void runTimeTextsInTheLanguage_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<qint64>("taille");
        QTest::addColumn<bool>("panne");
        QTest::addColumn<bool>("altere");
        QTest::addColumn<QString>("enCours");
        QTest::addColumn<QString>("threads");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("boite");
        const QString pretFr = "La version 1.2.0.0 est prête. Elle sera installée quand vous cliquerez sur « "
                               "Installer maintenant », documents et fenêtres fermés.";
        const QString pretAr =
            "الإصدار 1.2.0.0 جاهز. سيثبت عند النقر على « ثبت الآن » بعد غلق الوثائق والنوافذ.";
        const auto deux = [](const QString& fr, const QString& ar) { return fr + " / " + ar; };
        QTest::newRow("FR, six parts")
            << "FR"
            << "/lent" << qint64(6 << 20) << false << false << "Téléchargement (6 threads)..."
            << "6 threads" << pretFr << "";
        QTest::newRow("AR, six parts")
            << "AR"
            << "/lent" << qint64(6 << 20) << false << false << "جار التحميل (الأجزاء : 6)..."
            << "الأجزاء : 6" << pretAr << "";
        QTest::newRow("FA, six parts")
            << "FA"
            << "/lent" << qint64(6 << 20) << false << false
            << deux("Téléchargement (6 threads)...", "جار التحميل (الأجزاء : 6)...")
            << deux("6 threads", "الأجزاء : 6") << deux(pretFr, pretAr) << "";
        QTest::newRow("AR, server ignoring ranges") << "AR"
                                                    << "/sans_range" << qint64(500000) << false << false << ""
                                                    << "جزء واحد (دون نطاقات)" << pretAr << "";
        QTest::newRow("FR, server ignoring ranges") << "FR"
                                                    << "/sans_range" << qint64(500000) << false << false << ""
                                                    << "1 thread (pas de Range)" << pretFr << "";
        QTest::newRow("AR, failed after its attempts")
            << "AR"
            << "/court" << qint64(500000) << true << false << "جار التحميل... (أجزاء تعاد محاولتها : 1)"
            << "الأجزاء : 1"
            << "فشل بعد المحاولات"
            << "فشل التحميل بعد 10 محاولات.\r\n";
        QTest::newRow("FR, failed after its attempts")
            << "FR"
            << "/court" << qint64(500000) << true << false << "Téléchargement... (1 thread(s) en réessai)"
            << "1 threads"
            << "Échec après tentatives"
            << "Téléchargement échoué après 10 tentatives.\r\n";
        QTest::newRow("AR, tampered release refused") << "AR"
                                                      << "" << qint64(2 << 20) << false << true << ""
                                                      << "الأجزاء : 2"
                                                      << "رفض التحديث : بصمة ZOLI_KORVEL غير مطابقة."
                                                      << "";
    }
    void runTimeTextsInTheLanguage() {
        QFETCH(QString, langue);
        QFETCH(QString, prefixe);
        QFETCH(qint64, taille);
        QFETCH(bool, panne);
        QFETCH(bool, altere);
        QFETCH(QString, enCours);
        QFETCH(QString, boite);
        ui::ChangeLanguage(langue);
        preparer("1.2.0.0", taille);
        if (altere) {
            QByteArray b = lire(logiciel() + "/ZOLI_KORVEL");
            b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
            test::ecrireFichier(logiciel() + "/ZOLI_KORVEL", b, true);
        }
        nginx->panne(panne);
        auto w = fenetre(prefixe);
        w->Verifier();
        if (panne) {
            // The user is looking at the window: the failure is said in a box too.
            QTRY_VERIFY_WITH_TIMEOUT(!w->parts().isEmpty(), 20000);
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
        }
        if (!enCours.isEmpty()) QTRY_COMPARE_WITH_TIMEOUT(w->lblStatus->text(), enCours, 20000);
        QVERIFY(fini(*w));
        QTEST(w->lblThreadsVal->text(), "threads");
        QTEST(w->lblStatus->text(), "fin");
        QCOMPARE(w->pret(), !panne && !altere);
        if (boite.isEmpty()) {
            QVERIFY(boites.isEmpty());
        } else {
            QTRY_VERIFY(!boites.isEmpty());
            QVERIFY2(boites.first().startsWith(boite), qPrintable(boites.first()));
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        preparer("1.2.0.0", 6 << 20);
        auto w = fenetre("/lent");
        ui::TranslateForm(w.get(), langue + ".ini");
        w->show();
        w->Verifier();
        QTRY_VERIFY_WITH_TIMEOUT(w->parts().size() == 6 && w->mProgressBar->value() > 5, 20000);
        test::screenshot(w.get(), "telecharger_mise_a_jour_" + langue.toLower());
        QVERIFY(fini(*w, 60000));
        test::screenshot(w.get(), "telecharger_mise_a_jour_pret_" + langue.toLower());
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestTelechargerMiseAJour)
#include "tst_telecharger_mise_a_jour.moc"
