// An update that comes while a counter sale is being typed: it downloads and says it is
// ready while the cashier goes on scanning; nothing is installed while the sale's tab is
// open, whatever the clicks, and the sale's lines stay; once the sale is validated and
// its tab closed, the user's click installs it. A download that fails behind the sale
// says so in its window only: no box comes over the sale, and the scanning goes on.
#include "shell/U_Telechargement.h"
#include "shell/U_Telechargement_Http.h"
#include "shell/U_Telecharger_Mise_a_Jour.h"
#include "tests/documents/ComptoirFixture.h"
#include "tests/support/NginxMiseAJour.h"
#include "tests/support/ReleaseSignee.h"

class TestComptoirMiseAJour : public QObject, ComptoirFixture {
    Q_OBJECT
    test::CleSignature cle;
    std::unique_ptr<test::NginxMiseAJour> nginx;
    QTemporaryDir poste;
    QStringList redemarrages;

    QString exe() const { return poste.filePath("prog/ZOLI_KORVEL"); }

    int valide(int num) {
        return c()
            .scalar("SELECT Valide FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
            .toInt();
    }

private slots:
    void initTestCase() {
        initCase();
        nginx = std::make_unique<test::NginxMiseAJour>();
        QVERIFY2(nginx->pret(), qPrintable(nginx->journal()));
        shell::TF_Telecharger_Mise_a_Jour::redemarrer() = [this](const QString& p) { redemarrages << p; };
    }
    void init() { initSale(); }
    void cleanup() {
        delete shell::F_Telecharger_Mise_a_Jour.data();
        cleanupSale();
    }

    // The session's window as the start-up makes it, once its first look (at the
    // program's own folders) is done, then pointed at the loopback server.
    QPointer<shell::TF_Telecharger_Mise_a_Jour> fenetreSession(const QString& prefixe) {
        shell::Creer_Fenetre_Mise_a_Jour();
        QPointer<shell::TF_Telecharger_Mise_a_Jour> w = shell::F_Telecharger_Mise_a_Jour;
        QSignalSpy vu(w.data(), &shell::TF_Telecharger_Mise_a_Jour::planAffiche);
        if (!vu.wait(10000)) return nullptr;
        w->Lieux.Executable = exe();
        w->Lieux.DossierUpdates = poste.filePath("prog/Updates");
        w->Lieux.DossierServeur.clear();
        w->Lieux.Site = nginx->url(prefixe);
        w->Lieux.CleePublique = cle.publique();
        return w;
    }

    void updateWaitsForTheSale() {
        QVERIFY(test::ecrireFichier(exe(), test::programmeTest("1.1.0.0"), true));
        const QByteArray avant = test::programmeTest("1.1.0.0");
        const QByteArray prog = test::programmeTest("1.2.0.0", true, 500000);
        const QByteArray m =
            test::manifesteTest("1.2.0.0", QDateTime::currentDateTimeUtc().addDays(30), prog);
        test::ecrireRelease(nginx->www() + "/LOGICIEL", prog, m, cle.signer(m));
        test::ecrireFichier(nginx->www() + "/LOGICIEL/Version.txt", "ZOLI_KORVEL 15/12/2026 1.2.0.0 -;");

        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        const int num = f->Num;
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QSignalSpy scans(f, &TF_Client_Comptoire::scansTermines);
        const auto scanner = [&](const char* code) {
            const int before = scans.count();
            QTest::keyClicks(f->Recherche1, code);
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
            return QTest::qWaitFor([&] { return scans.count() > before && f->pret(); }, 20000);
        };
        QVERIFY(scanner("6130000001"));

        // The session's window finds the release.
        QPointer<shell::TF_Telecharger_Mise_a_Jour> w = fenetreSession({});
        QVERIFY(w);
        w->Verifier();
        QTRY_VERIFY_WITH_TIMEOUT(w->pret(), 30000);
        QVERIFY(w->isVisible());
        // The cashier goes on scanning into the sale.
        QVERIFY(scanner("6130000002"));
        QCOMPARE(serverLines(num), QStringList({"A01/ 1 x 21.00 s0", "A02/ 1 x 22.00 s0"}));

        test::BoxWatcher boxes;
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QVERIFY2(boxes.text.startsWith("Fermez d'abord les onglets ouverts (VENTE COMPTOIRE)"),
                 qPrintable(boxes.text));
        QCOMPARE(test::lireFichier(exe()), avant);
        QVERIFY(redemarrages.isEmpty());
        QCOMPARE(valide(num), 0);
        QCOMPARE(serverLines(num), QStringList({"A01/ 1 x 21.00 s0", "A02/ 1 x 22.00 s0"}));

        // The sale done: the counter opens the next one, still in its tab.
        QSignalSpy suivante(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(suivante.count() > 0 && f->pret(), 20000);
        QCOMPARE(valide(num), 1);
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 2);
        QCOMPARE(test::lireFichier(exe()), avant);
        QVERIFY(redemarrages.isEmpty());

        // The tab closed, nothing more is done until the user clicks.
        QCOMPARE(closeAll(), 1);
        QVERIFY(w->pret());
        QCOMPARE(test::lireFichier(exe()), avant);
        QTest::mouseClick(w->B_Installer, Qt::LeftButton);
        QCOMPARE(redemarrages, QStringList{exe()});
        QCOMPARE(test::lireFichier(exe()), prog);
        QCOMPARE(boxes.count, 2);
        // The sale as it was validated, its lines taken from the stock.
        QCOMPARE(valide(num), 1);
        QCOMPARE(serverLines(num), QStringList({"A01/ 1 x 21.00 s1", "A02/ 1 x 22.00 s1"}));
    }

    // The server answers every part short of its range: the download ends after its
    // tenth attempt while the cashier scans. No box comes over the sale, the keys stay in
    // its scan box, the failure is in the update window, and the program is unchanged.
    void failedDownloadLeavesTheSaleAlone() {
        redemarrages.clear();
        QVERIFY(test::ecrireFichier(exe(), test::programmeTest("1.1.0.0"), true));
        const QByteArray avant = test::programmeTest("1.1.0.0");
        const QByteArray prog = test::programmeTest("1.3.0.0", true, 500000);
        const QByteArray m =
            test::manifesteTest("1.3.0.0", QDateTime::currentDateTimeUtc().addDays(30), prog);
        test::ecrireRelease(nginx->www() + "/LOGICIEL", prog, m, cle.signer(m));
        test::ecrireFichier(nginx->www() + "/LOGICIEL/Version.txt", "ZOLI_KORVEL 15/12/2026 1.3.0.0 -;");
        shell::TDownloadThread::retryDelayMs() = 100;
        nginx->panne(true);
        const auto retablir = qScopeGuard([this] {
            nginx->panne(false);
            shell::TDownloadThread::retryDelayMs() = 2000;
        });

        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        const int num = f->Num;
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QSignalSpy scans(f, &TF_Client_Comptoire::scansTermines);
        const auto scanner = [&](const char* code) {
            const int before = scans.count();
            QTest::keyClicks(QApplication::focusWidget(), code);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return QTest::qWaitFor([&] { return scans.count() > before && f->pret(); }, 20000);
        };
        QTest::mouseClick(f->Recherche1, Qt::LeftButton);
        QVERIFY(scanner("6130000001"));

        test::BoxWatcher boxes;
        QPointer<shell::TF_Telecharger_Mise_a_Jour> w = fenetreSession("/court");
        QVERIFY(w);
        w->Verifier();
        QTRY_VERIFY_WITH_TIMEOUT(!w->parts().isEmpty() && w->parts().first()->FRetryCount > 0, 20000);
        QTRY_VERIFY(w->isVisible());
        QTRY_VERIFY(QApplication::focusWidget() == f->Recherche1);
        QVERIFY(scanner("6130000002"));
        QTRY_VERIFY_WITH_TIMEOUT(w->etats() > 0, 60000);
        QVERIFY(!w->downloading());
        QVERIFY(!w->pret());
        QCOMPARE(w->lblStatus->text(), QString("Échec après tentatives"));
        QVERIFY2(w->lblStatus->toolTip().startsWith("Téléchargement échoué après 10 tentatives.\r\n"
                                                    "Partie incomplète : 1 octets reçus sur "),
                 qPrintable(w->lblStatus->toolTip()));
        // A box would have been answered in its own loop before the failure was seen.
        QCOMPARE(boxes.count, 0);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(QApplication::focusWidget() == f->Recherche1);
        QVERIFY(scanner("6130000003"));
        QCOMPARE(serverLines(num),
                 QStringList({"A01/ 1 x 21.00 s0", "A02/ 1 x 22.00 s0", "A03/ 1 x 23.00 s0"}));
        QCOMPARE(test::lireFichier(exe()), avant);
        QVERIFY(QDir(poste.filePath("prog/Updates/Telechargement"))
                    .entryList({"*.part*"}, QDir::Files)
                    .isEmpty());
        QVERIFY(redemarrages.isEmpty());
        QCOMPARE(boxes.count, 0);
    }
};

KORVEL_TEST_MAIN(TestComptoirMiseAJour)
#include "tst_comptoir_mise_a_jour.moc"
