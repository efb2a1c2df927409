// The profit statistics against the real server: each validated document's
// contribution per date with the day, month, year and grand totals, the expenses of a
// "Frais" category, the receipts and payments per direction, and the charts.
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Benifice.h"
#include "accounting/U_Stat_Benifice_Requetes.h"
#include "platform/db/Dataset.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QTabWidget>

using namespace korvel;
using namespace korvel::accounting;

namespace {

// "Libelle Benefice Frais Reste" of the rows of a level.
QStringList niveau(db::Dataset* q, int n, const QStringList& champs) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        if (q->FieldByName("Niveau")->AsInteger() != n) continue;
        QStringList l{q->FieldByName("Libelle")->AsString()};
        for (const QString& c : champs)
            l << q->FieldByName(c)->AsMoney().toString(2);
        out << l.join(' ');
    }
    return out;
}

} // namespace

class TestStatBenifice : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() { QVERIFY(m_e.init()); }
    void cleanup() { m_e.cleanup(); }

    void toutLeTemps() {
        auto f = m_e.ouvrir<TF_Stat_Benifice>("TF_Stat_Benifice");
        QVERIFY(f);
        const QStringList b{"Benefice", "Frais", "Reste_Benefice"};
        // 10/03: discounts received 3 - 1, margins 31 + 20 - 2, the payment's discount -1:
        // 50; expenses 15 + 7. 11/03: invoice 3, 60. 2025: invoice 5, 20.
        QCOMPARE(niveau(f->Q, 1, b),
                 (QStringList{"05/01/2025 20.00 0.00 20.00", "10/03/2026 50.00 22.00 28.00",
                              "11/03/2026 60.00 0.00 60.00"}));
        QCOMPARE(niveau(f->Q, 2, b), (QStringList{"01/2025 20.00 0.00 20.00", "03/2026 110.00 22.00 88.00"}));
        QCOMPARE(niveau(f->Q, 3, b), (QStringList{"2025 20.00 0.00 20.00", "2026 110.00 22.00 88.00"}));
        QCOMPARE(niveau(f->Q, 4, b),
                 QStringList{TStat_Benifice_Requetes::TexteTotal() + " 130.00 22.00 108.00"});
        // The payment of transport alone at 13:00 leaves a negative rest.
        QVERIFY(niveau(f->Q, 0, b).contains("10/03/2026 13:00:00 0.00 15.00 -15.00"));
        // Every receipt and payment, whatever its category, per direction.
        QCOMPARE(niveau(f->Frais, 3, {"Montant"}), (QStringList{"Decaissement 65.00", "Encaissement 7.00"}));
        QCOMPARE(niveau(f->Frais, 0, {"Montant"}),
                 (QStringList{"10/03/2026 08:00:00 50.00", "10/03/2026 13:00:00 15.00",
                              "10/03/2026 14:00:00 7.00"}));
        QCOMPARE(f->Graph_Benefice->categories(), (QStringList{"01/2025", "03/2026"}));
        QCOMPARE(f->Graph_Benefice->valeurs().value(2), (QList<double>{20, 88}));
        QCOMPARE(f->Graph_Frais->valeurs().value(0), (QList<double>{65, 7}));
        test::screenshot(f.get(), "Stat_Benifice_FR");
        f->PAGE->setCurrentIndex(1);
        test::screenshot(f.get(), "Stat_Benifice_Graphe_FR");
        ui::ChangeLanguage("AR");
        auto ar = m_e.ouvrir<TF_Stat_Benifice>("TF_Stat_Benifice");
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        test::screenshot(ar.get(), "Stat_Benifice_AR");
        ar->PAGE->setCurrentIndex(1);
        QCOMPARE(f->Graph_Benefice->titres(), (QStringList{"Bénéfice", "Frais", "Reste"}));
        QCOMPARE(ar->Graph_Benefice->titres(), (QStringList{"الربح", "المصاريف", "باقي الربح"}));
        test::screenshot(ar.get(), "Stat_Benifice_Graphe_AR");
    }
};

KORVEL_TEST_MAIN(TestStatBenifice)
#include "tst_stat_benifice.moc"
