// The sales per user against the real server: the validated client invoices of the
// period per user who entered them, those marked verified per verifier whatever their
// validation, the commission at the rate as it is typed, and a rate that is not a
// number emptying both tables without a message.
#include "accounting/U_Stat_Vente_Utulisateur.h"
#include "accounting/U_Stat_Vente_Utulisateur_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace korvel;
using namespace korvel::accounting;

namespace {

QStringList parUtilisateur(db::Dataset* q, const char* qui) {
    QStringList out;
    if (!q->Active()) return out;
    for (q->First(); !q->Eof(); q->Next())
        out << QStringList{q->FieldByName(qui)->AsString(), q->FieldByName("Ventes")->AsMoney().toString(2),
                           q->FieldByName("Taux_Paiement")->AsMoney().toString(4)}
                   .join(' ');
    return out;
}

} // namespace

class TestStatVenteUtulisateur : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() {
        QVERIFY(m_e.init());
        db::Connection& c = m_e.db->conn();
        // Invoice 1 entered by Admin, verified by Karim; invoice 2 by Sara, verified by Karim;
        // the draft verified by Nadia.
        c.exec("UPDATE operation SET utilisateur = 'Sara' WHERE f_c = 'C' AND op = 'F' AND num = 2");
        c.exec("UPDATE operation SET verifier = 1, verifier_par = 'Karim' WHERE f_c = 'C' AND op = 'F' "
               "AND num IN (1, 2)");
        c.exec("UPDATE operation SET verifier = 1, verifier_par = 'Nadia' WHERE f_c = 'C' AND op = 'F' "
               "AND num = 4");
    }
    void cleanup() { m_e.cleanup(); }

    void taux() {
        auto f = m_e.ouvrir<TF_Stat_Vente_Utulisateur>("TF_Stat_Vente_Utulisateur");
        QVERIFY(f);
        QCOMPARE(f->Taux->text(), QStringLiteral("0.05"));
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Filter));
        // Admin 63, Sara 30 (at 23:59:59.5); 0.05 % of them: 0.0315 and 0.015.
        QCOMPARE(parUtilisateur(f->Q_Vente, "utilisateur"),
                 (QStringList{"Admin 63.00 0.0315", "Sara 30.00 0.0150"}));
        // Karim verified 63 + 30; Nadia the draft of 100 x 25.
        QCOMPARE(parUtilisateur(f->Q_Verifier, "Verifier_Par"),
                 (QStringList{"Karim 93.00 0.0465", "Nadia 2500.00 1.2500"}));
        test::screenshot(f.get(), "Stat_Vente_Utulisateur_FR");
        // A rate of 2 recomputes at once: 2 % of the sales.
        test::BoxWatcher boxes;
        f->Taux->setFocus();
        f->Taux->selectAll();
        QTest::keyClicks(f->Taux, "2");
        QTRY_VERIFY(f->calcule() &&
                    parUtilisateur(f->Q_Vente, "utilisateur").value(0) == "Admin 63.00 1.2600");
        QCOMPARE(f->G_Vente->summaryValue("G_VenteTaux_Paiement").value<Money>(), Money::parse("1.86"));
        // A letter empties both tables, silently; a number again brings them back.
        QTest::keyClicks(f->Taux, "x");
        QVERIFY(!f->Q_Vente->Active());
        QVERIFY(!f->Q_Verifier->Active());
        QTest::keyClick(f->Taux, Qt::Key_Backspace);
        QTRY_VERIFY(f->calcule() && f->Q_Verifier->Active());
        QCOMPARE(boxes.count, 0);
        ui::ChangeLanguage("AR");
        auto ar = m_e.ouvrir<TF_Stat_Vente_Utulisateur>("TF_Stat_Vente_Utulisateur");
        QVERIFY(ar);
        test::StatEcran::taper(ar->D1, "10/03/2026");
        test::StatEcran::taper(ar->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Filter));
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        test::screenshot(ar.get(), "Stat_Vente_Utulisateur_AR");
    }
};

KORVEL_TEST_MAIN(TestStatVenteUtulisateur)
#include "tst_stat_vente_utulisateur.moc"
