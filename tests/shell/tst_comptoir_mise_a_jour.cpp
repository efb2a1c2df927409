// An update that comes while a counter sale is being typed: it downloads and says it is
// ready while the cashier goes on scanning; nothing is installed while the sale's tab is
// open, whatever the clicks, and the sale's lines stay; once the sale is validated and
// its tab closed, the user's click installs it.
#include "shell/U_Telechargement.h"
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

        // The session's window, as the start-up makes it; its first look, at the
        // program's own folders, finds nothing; the next one finds the release.
        shell::Creer_Fenetre_Mise_a_Jour();
        QPointer<shell::TF_Telecharger_Mise_a_Jour> w = shell::F_Telecharger_Mise_a_Jour;
        QSignalSpy vu(w.data(), &shell::TF_Telecharger_Mise_a_Jour::planAffiche);
        QVERIFY(vu.wait(10000));
        w->Lieux.Executable = exe();
        w->Lieux.DossierUpdates = poste.filePath("prog/Updates");
        w->Lieux.DossierServeur.clear();
        w->Lieux.Site = nginx->url();
        w->Lieux.CleePublique = cle.publique();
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
};

KORVEL_TEST_MAIN(TestComptoirMiseAJour)
#include "tst_comptoir_mise_a_jour.moc"
