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
