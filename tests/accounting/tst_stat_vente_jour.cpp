// The day's sales against the real server: each validated client invoice, payment
// and return of the day as a document row with its lines, returns negated, the last
// instant of the day in and the next midnight out, the account of each payment, and
// the day's cash payments; the screen driven by keys and mouse, in French and Arabic.
#include "accounting/U_Stat_Vente_Jour.h"
#include "accounting/U_Stat_Vente_Jour_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "shell/U_PRINCIPAL_Commandes.h"
#include "shell/U_PRINCIPAL_Ruban.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QLabel>
#include <QTableView>

using namespace korvel;
using namespace korvel::accounting;

namespace {

Money somme(ui::Grid* g, const char* colonne) {
    return g->summaryValue(g->view()->objectName() + QLatin1String(colonne)).value<Money>();
}

// "Op Num Produit Qte Net Versement Credit Caisse" of every row, in the grid's order.
QStringList lignes(db::Dataset* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList l;
        l << q->FieldByName("Op")->AsString() << q->FieldByName("Num")->AsString();
        const QString p = q->FieldByName("Produit")->AsString();
        l << (p == TStat_Vente_Jour_Requetes::ProduitDocument() ? QStringLiteral("DOC") : p);
        for (const char* c : {"Qte", "Total", "Net_a_payer", "Versement", "Credit"})
            l << q->FieldByName(c)->AsMoney().toString(2);
        l << q->FieldByName("Caisse")->AsString();
        out << l.join(' ');
    }
    return out;
}

} // namespace

class TestStatVenteJour : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() { QVERIFY(m_e.init()); }
    void cleanup() { m_e.cleanup(); }

    void journee() {
        auto f = m_e.ouvrir<TF_Stat_Vente_Jour>("TF_Stat_Vente_Jour");
        QVERIFY(f);
        QCOMPARE(f->D1->date(), QDate::currentDate());
        test::StatEcran::taper(f->D1, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        // Invoice 1: 50 + 18 - 5 = 63, 40 paid into BANQUE; invoice 2 at 23:59:59.5:
        // 30 unpaid; the return: 6 paid back, negated; the payment: 20 in cash with a
        // discount of 1 (net -1, credit -21). Invoice 3 at the next midnight is out.
        QCOMPARE(lignes(f->Q), (QStringList{
                                   "A 1 ARTICLE DEUX -1.00 -6.00 0.00 0.00 0.00 ",
                                   "A 1 DOC 0.00 0.00 -6.00 -6.00 0.00 CAISSE",
                                   "F 1 ARTICLE DEUX 3.00 18.00 0.00 0.00 0.00 ",
                                   "F 1 ARTICLE UN 2.00 50.00 0.00 0.00 0.00 ",
                                   "F 1 DOC 0.00 0.00 63.00 40.00 23.00 BANQUE",
                                   "F 2 ARTICLE UN 1.00 30.00 0.00 0.00 0.00 ",
                                   "F 2 DOC 0.00 0.00 30.00 0.00 30.00 ",
                                   "V 1 DOC 0.00 0.00 -1.00 20.00 -21.00 CAISSE",
                               }));
        // Footers: quantities 2 + 3 + 1 - 1, nets 63 + 30 - 6 - 1, payments 40 - 6 + 20,
        // credit 23 + 30 - 21.
        QCOMPARE(somme(f->G_Q, "Qte"), Money::parse("5"));
        QCOMPARE(somme(f->G_Q, "Net_a_payer"), Money::parse("86"));
        QCOMPARE(somme(f->G_Q, "Versement"), Money::parse("54"));
        QCOMPARE(somme(f->G_Q, "Credit"), Money::parse("32"));
        // Cash paid out that day, validated: transport 15 and rent 50.
        QCOMPARE(f->G_Frais->summaryValue("G_FraisMotif").toInt(), 2);
        QCOMPARE(somme(f->G_Frais, "Montant"), Money::parse("65"));
        test::screenshot(f.get(), "Stat_Vente_Jour_FR");
        ui::ChangeLanguage("AR");
        auto ar = m_e.ouvrir<TF_Stat_Vente_Jour>("TF_Stat_Vente_Jour");
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(ar->Valider->text(), QString::fromUtf8("موافق"));
        test::StatEcran::taper(ar->D1, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
        QCOMPARE(ar->Q->RecordCount(), 8);
        test::screenshot(ar.get(), "Stat_Vente_Jour_AR");
    }

    // The statistics buttons of the ribbon open these screens now, each as its button says.
    void boutonsDuRuban_data() {
        QTest::addColumn<QString>("bouton");
        for (const char* b :
             {"B_Articles_Vendu", "B_Article_Non_Vendu", "B_Client_Marque_Famille", "B_Benefice",
              "B_Stat_Benefice", "B_Satat_Mouvement_Article", "B_TOP_TAUX_CLIENT", "B_Stat_Vente_Utulisateur",
              "B_Stat_Vente_Jour", "B_Frequance_Vente"})
            QTest::newRow(b) << b;
    }
    void boutonsDuRuban() {
        QFETCH(QString, bouton);
        const shell::BoutonRuban* d = nullptr;
        for (const shell::BoutonRuban& b : shell::BoutonsRuban())
            if (bouton == QLatin1String(b.name)) d = &b;
        QVERIFY(d && d->classe);
        QVERIFY(ui::isFormClassRegistered(d->classe));
        std::unique_ptr<QWidget> w(ui::createForm(d->classe));
        QVERIFY(w);
        // A tab is a widget of the page control; the others are windows of their own.
        QCOMPARE(qobject_cast<QDialog*>(w.get()) != nullptr, d->mode == shell::Ouverture::Modal);
    }

    // Both statement buttons open the purchase statement in their mode.
    void etatAchatsDuRuban() {
        QVERIFY(shell::ouvreurMode("TF_Etat_Achats"));
        std::unique_ptr<QWidget> w(shell::ouvreurMode("TF_Etat_Achats")(1, nullptr));
        QCOMPARE(w->metaObject()->className(), "korvel::accounting::TF_Etat_Achats");
    }

    // Enter on the date computes; a blank date computes nothing and keeps the focus.
    void dateVide() {
        auto f = m_e.ouvrir<TF_Stat_Vente_Jour>("TF_Stat_Vente_Jour");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, "");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_VERIFY(f->D1->hasFocus());
        QVERIFY(f->calcule());
        QCOMPARE(f->Q->RecordCount(), 0);
        test::StatEcran::taper(f->D1, "11/03/2026");
        QTest::keyClick(f->D1, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(f->calcule() && f->Q->RecordCount() == 2);
        QVERIFY(f->Q->Locate("Num", {3}));
    }
};

KORVEL_TEST_MAIN(TestStatVenteJour)
#include "tst_stat_vente_jour.moc"
