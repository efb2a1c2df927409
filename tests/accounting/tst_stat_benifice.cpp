// The profit statistics against the real server: each validated document's
// contribution per date with the day, month, year and grand totals, the expenses of a
// "Frais" category, the receipts and payments per direction, and the charts. A day's
// instants come when the day is opened in the grid, by the mouse or the keys.
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Benifice.h"
#include "accounting/U_Stat_Benifice_Requetes.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace korvel;
using namespace korvel::accounting;

namespace {

// "Libelle Benefice Frais Reste" of the rows of a level, read without moving the
// dataset (the grid follows its current row).
QStringList niveau(db::Dataset* q, int n, const QStringList& champs) {
    const auto at = [q](int r, const char* c) { return q->valueAt(r, q->FieldByName(c)->index()); };
    QStringList out;
    for (int r = 0; r < q->RecordCount(); ++r) {
        if (at(r, "Niveau").toInt() != n) continue;
        QStringList l{at(r, "Libelle").toString()};
        for (const QString& c : champs)
            l << Money::fromVariant(at(r, c.toLatin1().constData())).toString(2);
        out << l.join(' ');
    }
    return out;
}

// The row whose Libelle is `libelle` (and direction `sens`, in any case, when given),
// -1 when none.
int ligne(db::Dataset* q, const QString& libelle, const QString& sens = {}) {
    const int l = q->FieldByName("Libelle")->index();
    const db::Field* s = q->FindField("Encaissement_Decaissement");
    for (int r = 0; r < q->RecordCount(); ++r)
        if (q->valueAt(r, l).toString() == libelle &&
            (sens.isEmpty() || q->valueAt(r, s->index()).toString().compare(sens, Qt::CaseInsensitive) == 0))
            return r;
    return -1;
}

// Clicks (twice: a double click) the grid's row `row` of its dataset.
bool cliquer(ui::Grid* g, int row, bool deuxFois) {
    const int shown = g->shownRowOfDataset(row);
    QTableView* v = g->view();
    int c = 0;
    while (c < v->model()->columnCount() && v->isColumnHidden(c))
        ++c;
    const QModelIndex i = v->model()->index(shown, c);
    if (!i.isValid()) return false;
    v->scrollTo(i);
    const QPoint p = v->visualRect(i).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    if (deuxFois) QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p); // its second press
    return g->currentRow() == shown;
}

bool cliquer(TF_Stat_Benifice* f, const QString& libelle, bool deuxFois) {
    return cliquer(f->PV1, ligne(f->Q, libelle), deuxFois);
}

// The receipts and payments' tab, by its tab.
void ongletFrais(TF_Stat_Benifice* f) {
    QTest::mouseClick(f->PAGE->tabBar(), Qt::LeftButton, {}, f->PAGE->tabBar()->tabRect(2).center());
}

const QStringList kChamps{"Benefice", "Frais", "Reste_Benefice"};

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
        // No instant is read before its day is opened.
        QVERIFY(niveau(f->Q, 0, b).isEmpty());
        QCOMPARE(f->Q->RecordCount(), 8);
        // Every receipt and payment, whatever its category, per direction; a month opens
        // on its dates, by a double click or "+".
        QCOMPARE(niveau(f->Frais, 3, {"Montant"}), (QStringList{"Decaissement 65.00", "Encaissement 7.00"}));
        QCOMPARE(niveau(f->Frais, 1, {"Montant"}), (QStringList{"03/2026 65.00", "03/2026 7.00"}));
        QVERIFY(niveau(f->Frais, 0, {"Montant"}).isEmpty());
        ongletFrais(f.get());
        QTRY_VERIFY(f->PV2->isVisible());
        QVERIFY(cliquer(f->PV2, ligne(f->Frais, "03/2026", "Decaissement"), true));
        QTRY_COMPARE(niveau(f->Frais, 0, {"Montant"}),
                     (QStringList{"10/03/2026 08:00:00 50.00", "10/03/2026 13:00:00 15.00"}));
        QVERIFY(cliquer(f->PV2, ligne(f->Frais, "03/2026", "Encaissement"), false));
        QTest::keyClick(f->PV2->view(), Qt::Key_Plus);
        QTRY_COMPARE(niveau(f->Frais, 0, {"Montant"}),
                     (QStringList{"10/03/2026 08:00:00 50.00", "10/03/2026 13:00:00 15.00",
                                  "10/03/2026 14:00:00 7.00"}));
        QCOMPARE(ligne(f->Frais, "10/03/2026 14:00:00") + 1, ligne(f->Frais, "03/2026", "Encaissement"));
        test::screenshot(f.get(), "Stat_Benifice_Frais_FR");
        f->PAGE->setCurrentIndex(0);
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

    // A day opens on its documents' instants, before its row as its days go before a
    // month's, and closes again; the other rows, the totals and the chart stay.
    void ouvrirUnJour_data() {
        QTest::addColumn<QString>("jour");
        QTest::addColumn<bool>("clavier");
        QTest::addColumn<QStringList>("instants");
        QTest::addColumn<QString>("total");
        // 10/03: the supplier invoice's discount 3, invoice 1 63 - 32, the supplier return's
        // discount -1, the transport 15 and the "FRAIS divers" 7 received, the client
        // return -(6 - 4), the payment's discount -1, invoice 2 at 23:59:59.5 30 - 10; the
        // rent (not a "Frais") and the draft neither.
        QTest::newRow("double clic, documents et frais")
            << "10/03/2026" << false
            << QStringList{"10/03/2026 09:00:00 3.00 0.00 3.00",   "10/03/2026 10:00:00 31.00 0.00 31.00",
                           "10/03/2026 11:00:00 -1.00 0.00 -1.00", "10/03/2026 13:00:00 0.00 15.00 -15.00",
                           "10/03/2026 14:00:00 0.00 7.00 -7.00",  "10/03/2026 15:00:00 -2.00 0.00 -2.00",
                           "10/03/2026 16:00:00 -1.00 0.00 -1.00", "10/03/2026 23:59:59 20.00 0.00 20.00"}
            << "10/03/2026 50.00 22.00 28.00";
        // Invoice 3 at midnight: 100 - 40, the 11th's.
        QTest::newRow("clavier, minuit")
            << "11/03/2026" << true << QStringList{"11/03/2026 00:00:00 60.00 0.00 60.00"}
            << "11/03/2026 60.00 0.00 60.00";
        // Expenses alone: 9 paid, 4 received at 23:59:59.5; the rent of 40 does not count,
        // the 2 at midnight after is the 13th's.
        QTest::newRow("frais sans vente")
            << "12/03/2026" << false
            << QStringList{"12/03/2026 10:00:00 0.00 9.00 -9.00", "12/03/2026 23:59:59 0.00 4.00 -4.00"}
            << "12/03/2026 0.00 13.00 -13.00";
    }

    void ouvrirUnJour() {
        QFETCH(QString, jour);
        QFETCH(bool, clavier);
        QFETCH(QStringList, instants);
        QFETCH(QString, total);
        m_e.db->conn().exec(
            "INSERT INTO encaissement_decaissement (num, valide, categorie, motif, compte1, montant, "
            "encaissement_decaissement, date_op) VALUES "
            "(5, 1, 'Frais de port', 'Port', 'CAISSE', 9, 'Decaissement', '2026-03-12 10:00'), "
            "(6, 1, 'Loyer', 'Loyer', 'CAISSE', 40, 'Decaissement', '2026-03-12 11:00'), "
            "(7, 1, 'Frais de port', 'Rendu', 'CAISSE', 4, 'Encaissement', '2026-03-12 23:59:59.5'), "
            "(8, 1, 'Frais de port', 'Port', 'CAISSE', 2, 'Decaissement', '2026-03-13 00:00')");
        auto f = m_e.ouvrir<TF_Stat_Benifice>("TF_Stat_Benifice");
        QVERIFY(f);
        const QStringList jours = niveau(f->Q, 1, kChamps);
        QVERIFY(jours.contains(total));
        QVERIFY(jours.contains("13/03/2026 0.00 2.00 -2.00"));
        const QStringList totaux = niveau(f->Q, 4, kChamps);
        QCOMPARE(totaux, QStringList{TStat_Benifice_Requetes::TexteTotal() + " 130.00 37.00 93.00"});
        const QList<double> mois = f->Graph_Benefice->valeurs().value(2);
        QCOMPARE(mois, (QList<double>{20, 73}));
        const int lignes = f->Q->RecordCount();
        QVERIFY(cliquer(f.get(), jour, !clavier));
        if (clavier) QTest::keyClick(f->PV1->view(), Qt::Key_Plus);
        QTRY_COMPARE(niveau(f->Q, 0, kChamps), instants);
        QVERIFY(f->jourOuvert(QDate::fromString(jour, "dd/MM/yyyy")));
        QCOMPARE(f->Q->RecordCount(), lignes + instants.size());
        // Just before the day's row, which stays where it was among the others.
        const int j = ligne(f->Q, jour);
        QCOMPARE(ligne(f->Q, instants.first().section(' ', 0, 1)), j - int(instants.size()));
        // The grid stays on the day opened.
        QCOMPARE(f->PV1->currentRow(), f->PV1->shownRowOfDataset(j));
        QVERIFY(f->PV1->view()->selectionModel()->isRowSelected(f->PV1->currentRow(), {}));
        QCOMPARE(niveau(f->Q, 1, kChamps), jours);
        QCOMPARE(niveau(f->Q, 4, kChamps), totaux);
        QCOMPARE(f->Graph_Benefice->valeurs().value(2), mois);
        if (!clavier && instants.size() > 2) test::screenshot(f.get(), "Stat_Benifice_Jour_FR");
        // Opening it again reads nothing more; "-" on one of its instants closes it.
        QVERIFY(cliquer(f.get(), instants.last().section(' ', 0, 1), false));
        QTest::keyClick(f->PV1->view(), Qt::Key_Plus);
        QCOMPARE(f->Q->RecordCount(), lignes + instants.size());
        QTest::keyClick(f->PV1->view(), Qt::Key_Minus);
        QCOMPARE(f->Q->RecordCount(), lignes);
        QVERIFY(niveau(f->Q, 0, kChamps).isEmpty());
        QVERIFY(!f->jourOuvert(QDate::fromString(jour, "dd/MM/yyyy")));
        QCOMPARE(niveau(f->Q, 1, kChamps), jours);
        // A double click on the day opens it anew.
        QVERIFY(cliquer(f.get(), jour, true));
        QTRY_COMPARE(niveau(f->Q, 0, kChamps), instants);
    }

    // A direction typed in another case is the same direction: its dates come with the
    // others, before their month's, year's and direction's totals; the directions come in
    // their case-insensitive order.
    void fraisParSens() {
        m_e.db->conn().exec(
            "INSERT INTO encaissement_decaissement (num, valide, categorie, motif, compte1, montant, "
            "encaissement_decaissement, date_op) VALUES "
            "(5, 1, 'Vente', 'Comptoir', 'CAISSE', 5, 'encaissement', '2026-03-12 10:00'), "
            "(6, 1, 'Achat', 'Comptoir', 'CAISSE', 3, 'aVOIR', '2026-04-01 00:00')");
        auto f = m_e.ouvrir<TF_Stat_Benifice>("TF_Stat_Benifice");
        QVERIFY(f);
        QCOMPARE(niveau(f->Frais, 3, {"Montant"}).join('|').toLower(),
                 QString("avoir 3.00|decaissement 65.00|encaissement 12.00"));
        // March of the receipts opened: both of its dates, the one typed in lower case too.
        ongletFrais(f.get());
        const int mars = ligne(f->Frais, "03/2026", "encaissement");
        QVERIFY(cliquer(f->PV2, mars, false));
        QTest::keyClick(f->PV2->view(), Qt::Key_Plus);
        QTRY_COMPARE(niveau(f->Frais, 0, {"Montant"}),
                     (QStringList{"10/03/2026 14:00:00 7.00", "12/03/2026 10:00:00 5.00"}));
        QCOMPARE(ligne(f->Frais, "12/03/2026 10:00:00"), mars + 1);
        QCOMPARE(ligne(f->Frais, "03/2026", "encaissement"), mars + 2);
        // "-" on one of them closes the month.
        QVERIFY(cliquer(f->PV2, mars, false));
        QTest::keyClick(f->PV2->view(), Qt::Key_Minus);
        QVERIFY(niveau(f->Frais, 0, {"Montant"}).isEmpty());
        QCOMPARE(ligne(f->Frais, "03/2026", "encaissement"), mars);
    }
};

KORVEL_TEST_MAIN(TestStatBenifice)
#include "tst_stat_benifice.moc"
