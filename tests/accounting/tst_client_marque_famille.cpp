// A client's purchases of a brand against the real server: every line of the client's
// validated invoices of the brand, a document of D2 at any hour in, an inverted period
// empty; the two choice messages; the print and the workbook agreeing with the grid.
#include "accounting/U_Client_Marque_Famille.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

using namespace korvel;
using namespace korvel::accounting;

class TestClientMarqueFamille : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

    // The client typed into its box, the brand chosen with the keys.
    static void choisir(TF_Client_Marque_Famille& f, const QString& client, const QString& marque) {
        f.Nom1->setFocus();
        f.Nom1->lineEdit()->selectAll();
        QTest::keyClicks(f.Nom1, client);
        if (!marque.isEmpty()) f.Marque1->setCurrentIndex(f.Marque1->findText(marque));
    }

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() { QVERIFY(m_e.init()); }
    void cleanup() { m_e.cleanup(); }

    void periodes_data() {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<QString>("total");
        // Client Un's BOSCH lines: invoice 1 (2 x 25) on 10/03, invoice 3 (4 x 25) on 11/03
        // at midnight; the draft of 100 never counts.
        QTest::newRow("10/03") << "01/01/2026"
                               << "10/03/2026" << 1 << "50";
        QTest::newRow("11/03") << "01/01/2026"
                               << "11/03/2026" << 2 << "150";
        QTest::newRow("inverse") << "11/03/2026"
                                 << "10/03/2026" << 0 << "0";
    }
    void periodes() {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(int, lignes);
        QFETCH(QString, total);
        auto f = m_e.ouvrir<TF_Client_Marque_Famille>("TF_Client_Marque_Famille");
        QVERIFY(f);
        QCOMPARE(f->D1->date(), QDate(data::Data1->GetDateServer_MSSQL().year(), 1, 1));
        choisir(*f, "1  Client Un", "BOSCH");
        test::StatEcran::taper(f->D1, d1);
        test::StatEcran::taper(f->D2, d2);
        QVERIFY(test::StatEcran::calculer(f.get(), f->OK));
        QCOMPARE(f->Q->RecordCount(), lignes);
        QCOMPARE(f->G_Q->summaryValue("G_QTotal").value<Money>(), Money::parse(total));
        if (lignes == 0) return;
        std::unique_ptr<report::Report> r(f->Construire_Rapport(nullptr));
        QVERIFY(r->prepare());
        QStringList t;
        for (const report::PreparedPage& p : r->prepared().pages)
            for (const report::View& v : p.items)
                t << v.Text.trimmed();
        QVERIFY2(t.contains(total + ".00"), qPrintable(t.join('|')));
        QVERIFY(t.contains("Client : Client Un"));
        QVERIFY(t.contains("Marque : BOSCH"));
        const QString fichier = QDir(os::dataFolder("captures")).filePath("Client Un.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Excel, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        if (lignes == 2) {
            test::screenshot(f.get(), "Client_Marque_FR");
            ui::ChangeLanguage("AR");
            auto ar = m_e.ouvrir<TF_Client_Marque_Famille>("TF_Client_Marque_Famille");
            QVERIFY(ar);
            choisir(*ar, "1  Client Un", "BOSCH");
            test::StatEcran::taper(ar->D1, d1);
            test::StatEcran::taper(ar->D2, d2);
            QVERIFY(test::StatEcran::calculer(ar.get(), ar->OK));
            QCOMPARE(ar->Q->RecordCount(), 2);
            QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
            test::screenshot(ar.get(), "Client_Marque_AR");
        }
    }

    void choixManquant_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("message");
        QTest::newRow("client") << ""
                                << "Choisissez le client.";
        QTest::newRow("inconnu") << "Personne"
                                 << "Choisissez le client.";
        QTest::newRow("marque") << "1  Client Un"
                                << "Choisissez la marque.";
    }
    void choixManquant() {
        QFETCH(QString, client);
        QFETCH(QString, message);
        auto f = m_e.ouvrir<TF_Client_Marque_Famille>("TF_Client_Marque_Famille");
        QVERIFY(f);
        choisir(*f, client, QString());
        test::BoxWatcher boxes;
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, message);
        QWidget* focus = message.contains("client") ? static_cast<QWidget*>(f->Nom1) : f->Marque1;
        QTRY_VERIFY(f->focusWidget() == focus || focus->isAncestorOf(f->focusWidget()));
        QVERIFY(!f->Q->Active());
    }
};

KORVEL_TEST_MAIN(TestClientMarqueFamille)
#include "tst_client_marque_famille.moc"
