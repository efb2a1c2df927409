// The profit of a period against the real server: the margin of the invoices less
// that of the returns, the discounts granted (invoices and payments, less returns)
// and received, the expenses by category whatever their direction, the totals and
// their colours; periods of a day, of several days and without any document.
#include "accounting/U_Benefice.h"
#include "accounting/U_Benefice_Requetes.h"
#include "platform/db/Dataset.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QLineEdit>

using namespace korvel;
using namespace korvel::accounting;

class TestBenefice : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() { QVERIFY(m_e.init()); }
    void cleanup() { m_e.cleanup(); }

    void periodes_data() {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<QStringList>("figures");
        // 10/03: margins (68 - 32) + (30 - 10) - (6 - 4) = 54; discounts granted 5 + 1 = 6;
        // received 3 - 1 = 2; expenses 15 + 7 = 22 (rent is no expense, the draft not
        // validated); total 54 - 6 + 2 = 50; rest 50 - 22 = 28.
        QTest::newRow("jour") << "10/03/2026"
                              << "10/03/2026"
                              << QStringList{"54.00", "6.00", "2.00", "22.00", "50.00", "28.00"};
        // With 11/03: invoice 3 adds its margin 100 - 40 = 60.
        QTest::newRow("deux jours") << "10/03/2026"
                                    << "11/03/2026"
                                    << QStringList{"114.00", "6.00", "2.00", "22.00", "110.00", "88.00"};
        // 11/03 alone: the invoice at midnight belongs to it, nothing else.
        QTest::newRow("lendemain") << "11/03/2026"
                                   << "11/03/2026"
                                   << QStringList{"60.00", "0.00", "0.00", "0.00", "60.00", "60.00"};
        QTest::newRow("vide") << "01/02/2026"
                              << "28/02/2026" << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
    }
    void periodes() {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QStringList, figures);
        auto f = m_e.ouvrir<TF_Benefice>("TF_Benefice");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, d1);
        test::StatEcran::taper(f->D2, d2);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QStringList vus;
        for (const QString& n : TBenefice_Requetes::Figures())
            vus << f->findChild<QLineEdit*>(n)->text();
        QCOMPARE(vus, figures);
        for (QLineEdit* e : {f->Total_Benefice, f->BB}) {
            const bool positif = !e->text().startsWith('-') && e->text() != "0.00";
            QCOMPARE(e->styleSheet().contains("lime"), positif);
            QCOMPARE(e->styleSheet().contains("red"), !positif);
        }
        QVERIFY(!f->Panel_Figures->isEnabled());
        if (QByteArray(QTest::currentDataTag()) == "jour") {
            test::screenshot(f.get(), "Benefice_FR");
            ui::ChangeLanguage("AR");
            auto ar = m_e.ouvrir<TF_Benefice>("TF_Benefice");
            QVERIFY(ar);
            test::StatEcran::taper(ar->D1, d1);
            test::StatEcran::taper(ar->D2, d2);
            QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
            QCOMPARE(ar->BB->text(), QStringLiteral("28.00"));
            QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
            test::screenshot(ar.get(), "Benefice_AR");
        }
    }

    // A month's documents to 23:59:59.5 of its last day, not the next one's at midnight;
    // a supplier payment's discount counts as received.
    void bordsDuMois_data() {
        QTest::addColumn<QString>("d1");
        QTest::addColumn<QString>("d2");
        QTest::addColumn<QStringList>("figures");
        // March: the two days' 114, 6 and 2, with the payment's discount 4 received:
        // total 114 - 6 + 6 = 114, rest 114 - 22 = 92.
        QTest::newRow("mars") << "01/03/2026"
                              << "31/03/2026"
                              << QStringList{"114.00", "6.00", "6.00", "22.00", "114.00", "92.00"};
        // April: the invoice at midnight, 25 - 10.
        QTest::newRow("avril") << "01/04/2026"
                               << "30/04/2026"
                               << QStringList{"15.00", "0.00", "0.00", "0.00", "15.00", "15.00"};
        // Both years: with 2025's invoice 5, 60 - 40.
        QTest::newRow("tout") << "01/01/2025"
                              << "31/12/2026"
                              << QStringList{"149.00", "6.00", "6.00", "22.00", "149.00", "127.00"};
    }
    void bordsDuMois() {
        QFETCH(QString, d1);
        QFETCH(QString, d2);
        QFETCH(QStringList, figures);
        test::documentStat(m_e.db->conn(), "F", "V", 1, 1, "2026-03-31 23:59:59.5", {}, 4, 30);
        test::documentStat(m_e.db->conn(), "C", "F", 6, 2, "2026-04-01 00:00:00", {{"A1", 1, 10, 25}});
        auto f = m_e.ouvrir<TF_Benefice>("TF_Benefice");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, d1);
        test::StatEcran::taper(f->D2, d2);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QStringList vus;
        for (const QString& n : TBenefice_Requetes::Figures())
            vus << f->findChild<QLineEdit*>(n)->text();
        QCOMPARE(vus, figures);
    }

    // A blank date leaves the figures as they are, the focus on it; Escape closes.
    void dateVide() {
        auto f = m_e.ouvrir<TF_Benefice>("TF_Benefice");
        QVERIFY(f);
        QCOMPARE(f->D1->date(), data::Data1->GetDateServer_MSSQL());
        test::StatEcran::taper(f->D2, "");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_VERIFY(f->D2->hasFocus());
        QVERIFY(f->calcule());
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QTRY_VERIFY(!f->isVisible());
    }
};

KORVEL_TEST_MAIN(TestBenefice)
#include "tst_benefice.moc"
