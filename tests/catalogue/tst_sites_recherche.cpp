// Search sites: the stored name and template, http and https only, the reference
// percent-encoded, the screen that adds and deletes them.
#include "catalogue/U_Sites_Recherche.h"
#include "catalogue/U_Sites_Recherche_Liste.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace korvel;
using korvel::catalogue::TF_Sites_Recherche;
using korvel::catalogue::TSites_Recherche;

class TestSitesRecherche : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    void nameAndTemplate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("modele");
        QTest::newRow("path and query") << "https://www.pieces.example/recherche/?q=21930-25400&x=1"
                                        << "https://www.pieces.example/"
                                        << "https://www.pieces.example/recherche/?q=REF_RECHERCHER&x=1";
        QTest::newRow("twice, any case") << "http://a.example/p/21930-25400?r=21930-25400"
                                         << "http://a.example/"
                                         << "http://a.example/p/REF_RECHERCHER?r=REF_RECHERCHER";
        QTest::newRow("fewer than three slashes") << "http://b.example"
                                                  << "http://b.example"
                                                  << "http://b.example";
    }
    void nameAndTemplate() {
        QFETCH(QString, typed);
        QFETCH(QString, modele);
        QCOMPARE(TSites_Recherche::Modele(typed), modele);
        QTEST(TSites_Recherche::Nom(modele), "name");
    }

    void onlyWebAddressesAreStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("https") << "https://c.example/s?q=21930-25400" << true;
        QTest::newRow("http") << "http://c.example/s?q=21930-25400" << true;
        QTest::newRow("file") << "file:///etc/passwd?21930-25400" << false;
        QTest::newRow("javascript") << "javascript:alert(21930-25400)" << false;
        QTest::newRow("program") << "/usr/bin/xterm 21930-25400" << false;
        QTest::newRow("no host") << "http:///s?q=21930-25400" << false;
    }
    void onlyWebAddressesAreStored() {
        QFETCH(QString, typed);
        QTEST(TSites_Recherche::Ajouter(m_db->conn(), typed), "stored");
        QFETCH(bool, stored);
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Site'").toInt(),
                 stored ? 1 : 0);
        if (stored) {
            // Adding it again changes nothing.
            QVERIFY(!TSites_Recherche::Ajouter(m_db->conn(), typed));
            QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Site'").toInt(),
                     1);
        }
    }

    void referenceIsPercentEncoded_data() {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "https://d.example/s?q=REF_RECHERCHER"
                               << " 21930-25400 "
                               << "https://d.example/s?q=21930-25400";
        QTest::newRow("query characters") << "https://d.example/s?q=ref_rechercher&l=fr"
                                          << "A&B=C #1/2"
                                          << "https://d.example/s?q=A%26B%3DC%20%231%2F2&l=fr";
        QTest::newRow("arabic") << "https://d.example/REF_RECHERCHER"
                                << "فلتر"
                                << "https://d.example/%D9%81%D9%84%D8%AA%D8%B1";
        QTest::newRow("not a web address") << "file:///tmp/REF_RECHERCHER"
                                           << "X"
                                           << "";
    }
    void referenceIsPercentEncoded() {
        QFETCH(QString, modele);
        QFETCH(QString, ref);
        QTEST(QString::fromLatin1(TSites_Recherche::Adresse(modele, ref).toEncoded()), "url");
        QList<QUrl> opened;
        auto before = TSites_Recherche::Navigateur();
        TSites_Recherche::Navigateur() = [&opened](const QUrl& u) {
            opened << u;
            return true;
        };
        const bool ok = TSites_Recherche::Ouvrir(modele, ref);
        TSites_Recherche::Navigateur() = before;
        QFETCH(QString, url);
        QCOMPARE(ok, !url.isEmpty());
        QCOMPARE(opened.size(), url.isEmpty() ? 0 : 1);
    }

    void screenAddsAndDeletes() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Sites_Recherche"));
        auto* f = qobject_cast<TF_Sites_Recherche*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->Site->Active() && !f->Site->isExecuting());
        QCOMPARE(f->Ref_Rechercher->text(), QString("21930-25400"));
        QVERIFY(f->Ref_Rechercher->isReadOnly());
        QVERIFY(!f->G_SiteConfiguration->isVisible());
        QTest::keyClicks(f->URL_Resultat, "https://e.example/find?p=21930-25400");
        QTest::mouseClick(f->Ajouter, Qt::LeftButton);
        QCOMPARE(f->Site->RecordCount(), 1);
        QCOMPARE(f->Site->FieldByName("Name_Grid")->AsString(), QString("https://e.example/"));
        QCOMPARE(f->Site->FieldByName("Configuration")->AsString(),
                 QString("https://e.example/find?p=REF_RECHERCHER"));
        // A refused address says why and stores nothing.
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            if (auto* b = qobject_cast<QMessageBox*>(m)) {
                seen = ui::messageText(b);
                b->accept();
            }
        });
        QTest::keyClicks(f->URL_Resultat, "ftp://e.example/21930-25400");
        QTest::mouseClick(f->Ajouter, Qt::LeftButton);
        QCOMPARE(seen, QString("Seules les adresses http et https sont acceptées."));
        QCOMPARE(f->Site->RecordCount(), 1);
        f->Supprimer->trigger();
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Site'").toInt(), 0);
    }
};

KORVEL_TEST_MAIN(TestSitesRecherche)
#include "tst_sites_recherche.moc"
