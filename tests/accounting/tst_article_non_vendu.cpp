// The unsold articles against the real server: the articles in stock whose last sale
// is on or before the date (a sale at that midnight is on it, a later one is not),
// never sold or out of stock ones left out, the threshold, the block flag, a filter,
// the grid's footer, and the print with its notice state and workbook; the tab
// driven by keys and mouse in French and Arabic.
#include "accounting/U_Article_Non_Vendu.h"
#include "accounting/U_Article_Non_Vendu_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Grid.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_RadioGroup.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>

using namespace korvel;
using namespace korvel::accounting;

namespace {

QStringList refsNonVendues(db::Dataset* q) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->FieldByName("Ref")->AsString();
    return out;
}

// A click on the box's tick.
void cocherNonVendu(QCheckBox* c) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    const QRect r = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, r.center());
}

} // namespace

class TestArticleNonVendu : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

    std::unique_ptr<TF_Article_Non_Vendu> ouvrir() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Article_Non_Vendu"));
        auto* f = qobject_cast<TF_Article_Non_Vendu*>(w.get());
        if (!f) return nullptr;
        (void)w.release();
        std::unique_ptr<TF_Article_Non_Vendu> out(f);
        ui::FinishForm(f);
        f->resize(1200, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->calcule() && f->Marque1->count() > 0; }, 20000)) return nullptr;
        return out;
    }

    static bool valider(TF_Article_Non_Vendu& f) {
        QTest::mouseClick(f.Valider, Qt::LeftButton);
        return QTest::qWaitFor([&f] { return f.calcule(); }, 20000);
    }

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() {
        QVERIFY(m_e.init());
        db::Connection& c = m_e.db->conn();
        c.exec("INSERT INTO article (ref, designation, marque, famille, qte, prix_achat, bloque) VALUES "
               "('A3', 'JAMAIS VENDU', 'NGK', 'X', 1000, 1, 0), ('A4', 'VIEUX', 'NGK', 'X', 1000, 7, 0), "
               "('A5', 'EPUISE', 'NGK', 'X', 1000, 1, 0), ('A6', 'BLOQUE', 'NGK', 'X', 1000, 5, 0)");
        test::documentStat(c, "C", "F", 20, 2, "2024-06-01 10:00",
                           {{"A4", 1, 7, 9}, {"A5", 1, 1, 2}, {"A6", 1, 5, 6}});
        // Stocks and costs as the test reads them, whatever the validations made of them.
        c.exec("UPDATE article SET qte = v.q, prix_achat = v.p, bloque = v.b FROM (VALUES "
               "('A1', 20, 10, 0), ('A2', 8, 4, 0), ('A3', 5, 1, 0), ('A4', 3, 7, 0), ('A5', 0, 1, 0), "
               "('A6', 2, 5, 1)) v(r, q, p, b) WHERE ref = v.r");
    }
    void cleanup() { m_e.cleanup(); }

    void requete_data() {
        QTest::addColumn<QDate>("d1");
        QTest::addColumn<int>("seuil");
        QTest::addColumn<bool>("bloque");
        QTest::addColumn<QString>("famille");
        QTest::addColumn<QStringList>("refs");
        // A1 last sold 11/03 at midnight, A2 on 10/03 at 10:00; A3 never sold, A5 out of stock.
        QTest::newRow("10/03") << QDate(2026, 3, 10) << 0 << false << "" << QStringList{"A4"};
        QTest::newRow("11/03") << QDate(2026, 3, 11) << 0 << false << "" << QStringList{"A1", "A2", "A4"};
        QTest::newRow("seuil 5") << QDate(2026, 3, 11) << 5 << false << "" << QStringList{"A1", "A2"};
        QTest::newRow("bloques") << QDate(2026, 3, 10) << 0 << true << "" << QStringList{"A4", "A6"};
        QTest::newRow("famille") << QDate(2026, 3, 11) << 0 << false << "FILTRE" << QStringList{"A1"};
    }
    void requete() {
        QFETCH(QDate, d1);
        QFETCH(int, seuil);
        QFETCH(bool, bloque);
        QFETCH(QString, famille);
        QFETCH(QStringList, refs);
        TOptions_Arivage o;
        o.D1 = d1;
        o.Qte_AF = seuil;
        o.CK_Bloque = bloque;
        o.C_Famille = !famille.isEmpty();
        o.Famille = famille;
        o.Order = "Ref";
        const db::QueryPart q = TArticle_Non_Vendu_Requetes::Requete(o);
        const db::Result r = m_e.db->conn().exec(q.sql, q.params);
        QStringList vus;
        for (int i = 0; i < r.rowCount(); ++i)
            vus << r.value(i, "Ref").toString();
        QCOMPARE(vus, refs);
    }

    // The last sale follows every write to the invoices. By hand, from the fixture: A1
    // last sold on 11/03 at midnight (F3), before that on 10/03 at 23:59:59.5 (F2) and
    // 10:00 (F1, with A2); A2 before that on 05/01/2025 (F5); A4 on 01/06/2024 (F20).
    // The list of the articles unsold on 10/03, and the last sale of one article.
    void derniereVente_data() {
        QTest::addColumn<QString>("ecriture");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QDateTime>("derniere");
        QTest::addColumn<QStringList>("refs");
        const auto le = [](int a, int m, int j, int h, int mi = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(a, m, j), QTime(h, mi, s, ms));
        };
        QTest::newRow("telles quelles") << ""
                                        << "A1" << le(2026, 3, 11, 0) << QStringList{"A4"};
        QTest::newRow("derniere facture reprise")
            << "SELECT Validation('C', 'F', 3)"
            << "A1" << le(2026, 3, 10, 23, 59, 59, 500) << QStringList{"A4"};
        // (its return taken back first: a line with a return standing stays accepted)
        QTest::newRow("facture de A2 reprise")
            << "SELECT Validation('C', 'A', 1); SELECT Validation('C', 'F', 1)"
            << "A2" << le(2025, 1, 5, 10) << QStringList{"A2", "A4"};
        QTest::newRow("facture de A2 avancee")
            << "UPDATE operation SET date_op = '2026-03-09 10:00' WHERE f_c = 'C' AND op = 'F' AND num = 1"
            << "A2" << le(2026, 3, 9, 10) << QStringList{"A2", "A4"};
        QTest::newRow("facture de A2 retardee")
            << "UPDATE operation SET date_op = '2026-03-12 08:00' WHERE f_c = 'C' AND op = 'F' AND num = 1"
            << "A1" << le(2026, 3, 12, 8) << QStringList{"A4"};
        QTest::newRow("ligne de A2 supprimee")
            << "DELETE FROM operation_lig WHERE f_c = 'C' AND op = 'F' AND num = 1 AND ref = 'A2'"
            << "A2" << le(2025, 1, 5, 10) << QStringList{"A2", "A4"};
        QTest::newRow("ligne de A1 passee a A4")
            << "UPDATE operation_lig SET ref = 'a4' WHERE f_c = 'C' AND op = 'F' AND num = 3"
            << "A4" << le(2026, 3, 11, 0) << QStringList{};
        QTest::newRow("ligne non stockee ajoutee")
            << "INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
               "stocker) VALUES ('C', 'F', 4, 9, 'A4', 1, 7, 9, 0)"
            << "A4" << le(2024, 6, 1, 10) << QStringList{"A4"};
        QTest::newRow("facture en attente datee puis validee")
            << "UPDATE operation_lig SET qte = 1 WHERE f_c = 'C' AND op = 'F' AND num = 4; UPDATE operation "
               "SET date_op = '2026-03-20 09:00' WHERE f_c = 'C' AND op = 'F' AND num = 4; "
               "SELECT Validation('C', 'F', 4)"
            << "A1" << le(2026, 3, 20, 9) << QStringList{"A4"};
        QTest::newRow("une commande n'est pas une vente")
            << "UPDATE operation SET date_op = '2026-03-25 09:00' WHERE f_c = 'C' AND op = 'C' AND num = 1"
            << "A1" << le(2026, 3, 11, 0) << QStringList{"A4"};
    }
    void derniereVente() {
        QFETCH(QString, ecriture);
        QFETCH(QString, ref);
        QFETCH(QDateTime, derniere);
        QFETCH(QStringList, refs);
        db::Connection& c = m_e.db->conn();
        if (!ecriture.isEmpty()) c.execSimple(ecriture);
        TOptions_Arivage o;
        o.Order = "Ref";
        const auto lire = [&](bool resume) {
            const db::QueryPart q = TArticle_Non_Vendu_Requetes::Requete(o, resume);
            const db::Result r = c.exec(q.sql, q.params);
            QStringList out;
            for (int i = 0; i < r.rowCount(); ++i)
                out << r.value(i, "Ref").toString() + " " +
                           r.value(i, "Max_Date").toDateTime().toString(Qt::ISODateWithMs);
            return out;
        };
        // The article's last sale, listed on a date after it and not on the day before.
        o.D1 = derniere.date().addDays(1);
        const QStringList apres = lire(true);
        QVERIFY2(apres.contains(ref + " " + derniere.toString(Qt::ISODateWithMs)),
                 qPrintable(apres.join(", ")));
        QCOMPARE(apres, lire(false));
        o.D1 = derniere.date().addDays(-1);
        QVERIFY(!lire(true).join(',').contains(ref + " "));
        o.D1 = QDate(2026, 3, 10);
        const QStringList le10 = lire(true);
        QCOMPARE(le10, lire(false));
        QStringList vus;
        for (const QString& l : le10)
            vus << l.section(' ', 0, 0);
        QCOMPARE(vus, refs);
    }

    void ecran() {
        if (!printing::Data_Imprission) new printing::TData_Imprission(qApp);
        auto f = ouvrir();
        QVERIFY(f);
        QVERIFY(f->D1->isBlank());
        QTRY_COMPARE(f->focusWidget(), static_cast<QWidget*>(f->D1));
        QCOMPARE(f->LOK_Order->currentText(), QStringLiteral("Designation"));
        QTest::keyClicks(f->D1, "11/03/2026");
        QVERIFY(valider(*f));
        QCOMPARE(refsNonVendues(f->Arivage), (QStringList{"A2", "A1", "A4"})); // by designation
        // Stocks 20 + 8 + 3, values 200 + 32 + 21.
        QCOMPARE(f->G->summaryValue("GRef").toInt(), 3);
        QCOMPARE(f->G->summaryValue("GQte_Stock").value<Money>(), Money::parse("31"));
        QCOMPARE(f->G->summaryValue("GTotal_achat").value<Money>(), Money::parse("253"));
        QVERIFY(f->Arivage->Locate("Ref", {"A1"}));
        QCOMPARE(f->Arivage->FieldByName("Max_Date")->AsDateTime(),
                 QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
        // The threshold typed, then the brand filter ticked: its chooser shows and takes the focus.
        f->Qte_AF->setFocus();
        f->Qte_AF->selectAll();
        QTest::keyClicks(f->Qte_AF, "5");
        cocherNonVendu(f->C_Marque);
        QVERIFY(f->Marque1->isVisible());
        QTRY_COMPARE(f->focusWidget(), static_cast<QWidget*>(f->Marque1));
        f->Marque1->setCurrentIndex(f->Marque1->findText("BOSCH"));
        test::screenshot(f.get(), "Article_Non_Vendu_FR");

        printing::TData_Imprission* dm = printing::Data_Imprission;
        int lignes = -1;
        QString etat;
        test::whenModal([&](QWidget* m) {
            if (auto* p = qobject_cast<report::ReportPreview*>(m)) {
                lignes = f->Arivage->RecordCount();
                etat = dm->Mail_Affectaion;
                p->reject();
            } else {
                m->close();
            }
        });
        QTest::mouseClick(f->Imprimer, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(lignes >= 0, 20000);
        QCOMPARE(lignes, 1); // A1: BOSCH with more than 5 in stock
        QCOMPARE(etat, QStringLiteral("F_Listing_Arivage"));
        QCOMPARE(dm->Name_File_Arivage, QStringLiteral("Nouveaux_Arrivages_BOSCH"));
        QTRY_VERIFY(dm->Mail_Affectaion.isEmpty());
        const printing::TDonneesXLSX* x = printing::Arrivage_XLSX();
        QVERIFY(x);
        QCOMPARE(x->NbLignes(), 1);
        QVERIFY(x->Colonnes().last().Titre != QStringLiteral("QTE D"));
        // The grid shows the printed selection.
        QCOMPARE(refsNonVendues(f->Arivage), QStringList{"A1"});

        ui::ChangeLanguage("AR");
        auto ar = ouvrir();
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        QTest::keyClicks(ar->D1, "11/03/2026");
        QVERIFY(valider(*ar));
        QCOMPARE(ar->Arivage->RecordCount(), 3);
        test::screenshot(ar.get(), "Article_Non_Vendu_AR");
    }

    // A blank date takes the focus and computes nothing.
    void dateVide() {
        auto f = ouvrir();
        QVERIFY(f);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_COMPARE(f->focusWidget(), static_cast<QWidget*>(f->D1));
        QVERIFY(!f->Arivage->Active());
    }
};

KORVEL_TEST_MAIN(TestArticleNonVendu)
#include "tst_article_non_vendu.moc"
