// The yearly sales and profit per client and purchases per supplier against the real
// server: invoices less returns per partner and year, payments and drafts left out,
// the order inside a year, the chart of the same rows and the two workbooks.
#include "accounting/U_Graphe.h"
#include "accounting/U_TOP_TAUX_CLIENT.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/Grid.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QFile>
#include <QTabWidget>

using namespace korvel;
using namespace korvel::accounting;

namespace {

// "Annee Client Ventes Benefices" of every row.
QStringList annees(db::Dataset* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << QStringList{q->FieldByName("Annee")->AsString(), q->FieldByName("Client")->AsString(),
                           q->FieldByName("Ventes")->AsMoney().toString(2),
                           q->FieldByName("Benefices")->AsMoney().toString(2)}
                   .join(' ');
    return out;
}

} // namespace

class TestTopTauxClient : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() { QVERIFY(m_e.init()); }
    void cleanup() { m_e.cleanup(); }

    void partenaires() {
        auto f = m_e.ouvrir<TF_TOP_TAUX_CLIENT>("TF_TOP_TAUX_CLIENT");
        QVERIFY(f);
        // 2025: invoice 5, 60 for a cost of 40. 2026: Client Deux's invoice 2 (30, margin
        // 20); Client Un's invoices 1 and 3 (63 + 100, margins 31 + 60) less the return
        // (6, margin 2): 157 and 89. The payment, the order and the draft count nothing.
        QCOMPARE(annees(f->Q_Cli),
                 (QStringList{"2025 Client Deux 60.00 20.00", "2026 Client Deux 30.00 20.00",
                              "2026 Client Un 157.00 89.00"}));
        QCOMPARE(f->G_Cli->summaryValue("G_CliVentes").value<Money>(), Money::parse("247"));
        QCOMPARE(f->G_Cli->summaryValue("G_CliBenefices").value<Money>(), Money::parse("129"));
        // The supplier: invoice 100 - 3 = 97 less the return 20 - 1 = 19.
        QCOMPARE(annees(f->Q_Four), QStringList{"2026 Frs Un 78.00 -78.00"});
        // The chart draws the same rows.
        QCOMPARE(f->Graph_Cli->categories(),
                 (QStringList{"Client Deux 2025", "Client Deux 2026", "Client Un 2026"}));
        QCOMPARE(f->Graph_Cli->valeurs().value(0), (QList<double>{60, 30, 157}));
        QCOMPARE(f->Graph_Four->valeurs().value(0), QList<double>{78});
        test::screenshot(f.get(), "TOP_TAUX_CLIENT_FR");
        for (const auto& [bouton, nom] : {std::pair{f->B_Export_Cli, "TOP_TAUX_CLIENT"},
                                          std::pair{f->B_Export_Four, "TOP_TAUX_FOURNISSEUR"}}) {
            f->PAGE->setCurrentIndex(bouton == f->B_Export_Cli ? 0 : 1);
            const QString fichier = QDir(os::dataFolder("captures")).filePath(QString(nom) + ".xlsx");
            QFile::remove(fichier);
            QTest::mouseClick(bouton, Qt::LeftButton);
            QVERIFY2(QFile::exists(fichier), qPrintable(fichier));
        }
        ui::ChangeLanguage("AR");
        auto ar = m_e.ouvrir<TF_TOP_TAUX_CLIENT>("TF_TOP_TAUX_CLIENT");
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(ar->Q_Cli->RecordCount(), 3);
        test::screenshot(ar.get(), "TOP_TAUX_CLIENT_AR");
        ar->PAGE->setCurrentIndex(1);
        test::screenshot(ar.get(), "TOP_TAUX_FOURNISSEUR_AR");
    }

    // A client whose returns pass its invoices in a year comes first, negative.
    void retoursSuperieurs() {
        // Client Deux brings back in 2026 six of the ten bought in 2025.
        test::documentStat(m_e.db->conn(), "C", "A", 2, 2, "2026-06-01 10:00", {{"A2", 6, 4, 6}}, 0, 0,
                           "CAISSE", true, 5);
        auto f = m_e.ouvrir<TF_TOP_TAUX_CLIENT>("TF_TOP_TAUX_CLIENT");
        QVERIFY(f);
        // Client Deux in 2026: 30 - 36 = -6, margin 20 - (36 - 24) = 8.
        QCOMPARE(annees(f->Q_Cli).value(1), QStringLiteral("2026 Client Deux -6.00 8.00"));
    }

    // The last instant of a year counts in that year, midnight after it in the next.
    void bordsDeLAnnee() {
        test::documentStat(m_e.db->conn(), "C", "F", 6, 1, "2025-12-31 23:59:59.5", {{"A1", 1, 10, 25}});
        test::documentStat(m_e.db->conn(), "C", "F", 7, 1, "2026-01-01 00:00:00", {{"A1", 1, 10, 25}});
        auto f = m_e.ouvrir<TF_TOP_TAUX_CLIENT>("TF_TOP_TAUX_CLIENT");
        QVERIFY(f);
        // Each 25 for a cost of 10: Client Un's 2025 row alone, its 2026 row 157 + 25 and
        // 89 + 15; 2025's rows in the order of their sales.
        QCOMPARE(annees(f->Q_Cli),
                 (QStringList{"2025 Client Un 25.00 15.00", "2025 Client Deux 60.00 20.00",
                              "2026 Client Deux 30.00 20.00", "2026 Client Un 182.00 104.00"}));
        QCOMPARE(f->Q_Cli->FieldByName("F_C")->AsString(), QStringLiteral("C"));
        QCOMPARE(f->Q_Four->FieldByName("F_C")->AsString(), QStringLiteral("F"));
    }
};

KORVEL_TEST_MAIN(TestTopTauxClient)
#include "tst_top_taux_client.moc"
