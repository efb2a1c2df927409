// The sales frequency against the real server: the accepted sales of a month of every
// year divided by the month's distinct document dates, the stock, the client orders and
// what to reorder; the row limit, the search words (bound, a NULL column matching
// nothing), all time, the families' chart and the margin per article of a period.
#include "accounting/U_Frequance_Vente.h"
#include "accounting/U_Frequance_Vente_Requetes.h"
#include "accounting/U_Graphe.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/XlsxReadBack.h"

#include <QComboBox>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QTabWidget>

using namespace korvel;
using namespace korvel::accounting;
using RF = TFrequance_Vente_Requetes;

namespace {

QStringList frequences(db::Dataset* q, bool aDemander) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList l{q->FieldByName("Ref")->AsString()};
        for (const char* c : {"Qte_Vendu", "Frequance", "Qte_Stock", "Qte_Demander"})
            l << q->FieldByName(c)->AsMoney().toString(4);
        if (aDemander) l << q->FieldByName("Qte_A_Demander")->AsMoney().toString(0);
        out << l.join(' ');
    }
    return out;
}

// The rows of a grid that reads them a page at a time, in its order, each as its
// `champs` (a field and its decimals, -1 for a text), a page scrolled to when it is
// not there yet.
QStringList lignesGrille(ui::Grid* g, const QList<QPair<const char*, int>>& champs) {
    QStringList out;
    ui::GridServerModel* m = g->serverModel();
    if (!m) return {"pas de lecture par pages"};
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!m->isRowLoaded(r)) {
            g->view()->scrollTo(g->view()->model()->index(r, 0));
            if (!QTest::qWaitFor([&] { return m->isRowLoaded(r); }, 20000)) return out << "page non lue";
        }
        QStringList l;
        for (const auto& [champ, decimales] : champs)
            l << (decimales < 0 ? m->value(r, champ).toString()
                                : Money::fromVariant(m->value(r, champ)).toString(decimales));
        out << l.join(' ');
    }
    return out;
}

QStringList tous(TF_Frequance_Vente& f) {
    return lignesGrille(
        f.G2, {{"Ref", -1}, {"Qte_Vendu", 4}, {"Frequance", 4}, {"Qte_Stock", 4}, {"Qte_Demander", 4}});
}

QStringList benefices(TF_Frequance_Vente& f) {
    return lignesGrille(f.G_Benefice_Ref, {{"Ref", -1}, {"Qte", 0}, {"Benefice", 0}});
}

// The margin grid's footer: count, quantity and margin.
QString piedBenefice(TF_Frequance_Vente& f) {
    ui::Grid* g = f.G_Benefice_Ref;
    return QString::number(g->summaryValue("G_Benefice_RefRef").toInt()) + ' ' +
           g->summaryValue("G_Benefice_RefQte").value<Money>().toString(0) + ' ' +
           g->summaryValue("G_Benefice_RefBenefice").value<Money>().toString(0);
}

} // namespace

class TestFrequanceVente : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

    std::unique_ptr<TF_Frequance_Vente> ouvrir() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Frequance_Vente"));
        auto* f = qobject_cast<TF_Frequance_Vente*>(w.get());
        if (!f) return nullptr;
        (void)w.release();
        std::unique_ptr<TF_Frequance_Vente> out(f);
        ui::FinishForm(f);
        f->resize(1200, 600);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->calcule(); }, 20000)) return nullptr;
        return out;
    }

    static bool attendre(TF_Frequance_Vente& f) {
        return QTest::qWaitFor([&f] { return f.calcule(); }, 20000);
    }

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() {
        QVERIFY(m_e.init());
        m_e.db->conn().exec("UPDATE article SET qte = CASE ref WHEN 'A1' THEN 20 ELSE 8 END, ref_or = '', "
                            "ref_ox = '', ref_ob = '', code_barre = ref");
        m_e.db->conn().exec("UPDATE societe_parametres SET top_ligne = 50");
        data::Data1->Societe_Parametres->Refresh();
    }
    void cleanup() { m_e.cleanup(); }

    void parMois() {
        auto f = ouvrir();
        QVERIFY(f);
        QCOMPARE(f->Top_Ligne1->text(), QStringLiteral("50"));
        QCOMPARE(f->PAGE->currentIndex(), 0);
        // March of every year: A1 2 + 1 + 4, A2 3; nine distinct document dates in March
        // (every kind and state). A1 reorders round(7 / 9 x 31 - 20) = 4, A2 round(3 / 9 x 31 - 8) = 2;
        // A1 has 5 on client order.
        f->RECH->setFocus();
        f->RECH->setCurrentIndex(2);
        emit f->RECH->activated(2);
        QVERIFY(attendre(*f));
        QCOMPARE(frequences(f->Q, true),
                 (QStringList{"A1 7.0000 0.7778 20.0000 5.0000 4", "A2 3.0000 0.3333 8.0000 0.0000 2"}));
        // The limit as it is typed; 0 shows nothing.
        f->Top_Ligne1->setFocus();
        f->Top_Ligne1->selectAll();
        QTest::keyClicks(f->Top_Ligne1, "1");
        QVERIFY(attendre(*f));
        QCOMPARE(f->Q->RecordCount(), 1);
        f->Top_Ligne1->selectAll();
        QTest::keyClicks(f->Top_Ligne1, "0");
        QVERIFY(attendre(*f));
        QCOMPARE(f->Q->RecordCount(), 0);
        test::screenshot(f.get(), "Frequance_Vente_FR");
    }

    // Sales of A2 (one each) at the edges of months: the month's last instant counts
    // in it, the next midnight in the next month, for the sales and for the distinct
    // dates alike; a month counts in every year, February with 29 days. Chosen with the
    // keyboard, then exported: the workbook holds the grid's rows and figures.
    void bordsDesMois_data() {
        QTest::addColumn<QStringList>("ventes");
        QTest::addColumn<int>("mois");
        QTest::addColumn<QStringList>("attendu");
        // March has nine distinct dates before: A1 sold 7 (5 on order, stock 20), A2 3
        // (stock 8 less what these sales take).
        QTest::newRow("dernier instant du mois")
            << QStringList{"2026-03-31 23:59:59.5"}
            << 3
            // ten dates: A1 7 / 10, round(0.7 x 31 - 20) = 2; A2 4 / 10, round(12.4 - 7) = 5
            << QStringList{"A1 7.0000 0.7000 20.0000 5.0000 2", "A2 4.0000 0.4000 7.0000 0.0000 5"};
        QTest::newRow("minuit suivant, hors du mois")
            << QStringList{"2026-04-01 00:00"}
            << 3
            // nine dates: A2 3 / 9, round(10.33 - 7) = 3
            << QStringList{"A1 7.0000 0.7778 20.0000 5.0000 4", "A2 3.0000 0.3333 7.0000 0.0000 3"};
        QTest::newRow("minuit suivant, dans le sien") << QStringList{"2026-04-01 00:00"}
                                                      << 4
                                                      // one date: round(1 x 30 - 7) = 23
                                                      << QStringList{"A2 1.0000 1.0000 7.0000 0.0000 23"};
        QTest::newRow("juin de chaque annee")
            << QStringList{"2025-06-30 23:59:59.5", "2026-06-01 00:00", "2026-07-01 00:00"}
            << 6
            // two dates in the Junes: 2 / 2, round(30 - 5) = 25
            << QStringList{"A2 2.0000 1.0000 5.0000 0.0000 25"};
        QTest::newRow("29 fevrier") << QStringList{"2024-02-29 23:59:59.5", "2025-03-01 00:00"}
                                    << 2
                                    // one date: round(1 x 29 - 6) = 23
                                    << QStringList{"A2 1.0000 1.0000 6.0000 0.0000 23"};
    }
    void bordsDesMois() {
        QFETCH(QStringList, ventes);
        QFETCH(int, mois);
        QFETCH(QStringList, attendu);
        int num = 10;
        for (const QString& quand : ventes)
            test::documentStat(m_e.db->conn(), "C", "F", ++num, 1, quand, {{"A2", 1, 4, 6}});
        auto f = ouvrir();
        QVERIFY(f);
        f->RECH->setFocus();
        for (int i = 1; i < mois; ++i)
            QTest::keyClick(f->RECH, Qt::Key_Down);
        QVERIFY(attendre(*f));
        QCOMPARE(f->RECH->currentText(), RF::Mois().at(mois - 1));
        QCOMPARE(frequences(f->Q, true), attendu);
        const QString fichier = QDir(os::dataFolder("captures")).filePath("FR_Vendu.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Export_XLS, Qt::LeftButton);
        QVERIFY2(QFile::exists(fichier), qPrintable(fichier));
        const QJsonObject cellules = test::readBackXlsx(fichier)["cells"].toObject();
        QStringList exporte;
        for (int r = 0; r < attendu.size(); ++r) {
            QStringList l;
            for (const char* col : {"A", "G", "H", "I", "J", "K"}) {
                const QString v = cellules[QString("%1%2").arg(col).arg(r + 2)].toObject()["v"].toString();
                l << (l.isEmpty() ? v : Money::parse(v).toString(*col == 'K' ? 0 : 4));
            }
            exporte << l.join(' ');
        }
        QCOMPARE(exporte, attendu);
        QVERIFY(!cellules.contains(QString("A%1").arg(attendu.size() + 2)));
    }

    // The margin per article of a calendar month and year (read from their sums) and
    // of days across a month's end (from the lines), with A2 sold once more at March's
    // last instant and once at April's first; the footer sums the rows shown.
    void beneficeDesPeriodes_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QStringList>("attendu");
        QTest::addColumn<QString>("sommes");
        // March: A1 2 x 15 + 1 x 20 + 4 x 15; A2 3 x 2 + 1 x 2.
        QTest::newRow("mois entier") << "01/03/2026"
                                     << "31/03/2026" << QStringList{"A1 7 110", "A2 4 8"} << "11 118";
        QTest::newRow("annee entiere") << "01/01/2026"
                                       << "31/12/2026" << QStringList{"A1 7 110", "A2 5 10"} << "12 120";
        QTest::newRow("fin et debut de mois") << "31/03/2026"
                                              << "01/04/2026" << QStringList{"A2 2 4"} << "2 4";
        QTest::newRow("dernier jour du mois") << "31/03/2026"
                                              << "31/03/2026" << QStringList{"A2 1 2"} << "1 2";
    }
    void beneficeDesPeriodes() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QStringList, attendu);
        QFETCH(QString, sommes);
        test::documentStat(m_e.db->conn(), "C", "F", 11, 1, "2026-03-31 23:59:59.5", {{"A2", 1, 4, 6}});
        test::documentStat(m_e.db->conn(), "C", "F", 12, 1, "2026-04-01 00:00", {{"A2", 1, 4, 6}});
        auto f = ouvrir();
        QVERIFY(f);
        f->PAGE->setCurrentIndex(3);
        test::StatEcran::taper(f->D1, du);
        test::StatEcran::taper(f->D2, au);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(attendre(*f));
        QCOMPARE(benefices(*f), attendu);
        QCOMPARE(piedBenefice(*f), QString::number(attendu.size()) + ' ' + sommes);
    }

    // More articles than a page: 300 more, Pnnn sold n at a margin of 2 each on
    // 05/05/2026 (eleven dates in all). The grids read their rows a page at a time in
    // their order; their footers count and sum every row, not the page shown.
    void plusieursPages_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::newRow("le jour, des lignes") << "05/05/2026"
                                             << "05/05/2026";
        QTest::newRow("le mois, des sommes") << "01/05/2026"
                                             << "31/05/2026";
    }
    void plusieursPages() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        db::Connection& c = m_e.db->conn();
        c.exec("INSERT INTO article (ref, designation, marque, famille, qte, prix_achat, bloque, ref_or, "
               "ref_ox, "
               "ref_ob, code_barre) SELECT 'P' || lpad(i::text, 3, '0'), 'PIECE', 'M', 'F', 1000, 1, 0, '', "
               "'', '', "
               "'' FROM generate_series(1, :n) i",
               {{"n", 300}});
        QByteArrayList refs;
        for (int i = 1; i <= 300; ++i)
            refs << QString("P%1").arg(i, 3, 10, QChar('0')).toLatin1();
        QList<test::LigneStat> lignes;
        for (int i = 1; i <= 300; ++i)
            lignes.append({refs[i - 1].constData(), i, 1, 3});
        test::documentStat(c, "C", "F", 20, 1, "2026-05-05 10:00", lignes);
        auto f = ouvrir();
        QVERIFY(f);
        // Frequency descending, then the reference: A2's 13 before P013, A1's 7 before P007.
        QList<QPair<int, QString>> ventes{{13, "A2"}, {7, "A1"}};
        for (int i = 1; i <= 300; ++i)
            ventes.append({i, QString("P%1").arg(i, 3, 10, QChar('0'))});
        std::sort(ventes.begin(), ventes.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        QStringList attendu;
        for (const auto& [qte, ref] : ventes)
            attendu << ref + ' ' + Money::parse(QString::number(qte)).toString(4) + ' ' +
                           (Money::parse(QString::number(qte)) / Money::parse("11")).toString(4);
        f->PAGE->setCurrentIndex(1);
        QVERIFY(f->G2->serverModel());
        QCOMPARE(f->G2->summaryValue("G2Ref").toInt(), 302);
        QCOMPARE(lignesGrille(f->G2, {{"Ref", -1}, {"Qte_Vendu", 4}, {"Frequance", 4}}), attendu);
        f->PAGE->setCurrentIndex(3);
        test::StatEcran::taper(f->D1, du);
        test::StatEcran::taper(f->D2, au);
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(attendre(*f));
        // 1 + ... + 300 = 45150 sold, twice that in margin.
        QCOMPARE(piedBenefice(*f), QStringLiteral("300 45150 90300"));
        const QStringList b = benefices(*f);
        QCOMPARE(b.size(), 300);
        QCOMPARE(b.first(), QStringLiteral("P300 300 600"));
        QCOMPARE(b.at(150), QStringLiteral("P150 150 300"));
        QCOMPARE(b.last(), QStringLiteral("P001 1 2"));
    }

    void recherche_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("refs");
        QTest::newRow("debut") << "article" << QStringList{"A1", "A2"};
        QTest::newRow("pas au debut") << "DEUX" << QStringList{};
        QTest::newRow("contient") << " DEUX" << QStringList{"A2"};
        QTest::newRow("etoile") << "*DEUX" << QStringList{"A2"};
        QTest::newRow("deux mots") << "ARTICLE UN" << QStringList{"A1"};
        QTest::newRow("quote") << "O'B" << QStringList{};
    }
    void recherche() {
        QFETCH(QString, texte);
        QFETCH(QStringList, refs);
        auto f = ouvrir();
        QVERIFY(f);
        f->PAGE->setCurrentIndex(1);
        f->Recherche2->setFocus();
        QTest::keyClicks(f->Recherche2, texte);
        QTest::mouseClick(f->B_Recherche2, Qt::LeftButton);
        QVERIFY(attendre(*f));
        QStringList vus = lignesGrille(f->G2, {{"Ref", -1}});
        vus.sort();
        QCOMPARE(vus, refs);
        // The footer counts the rows the search keeps.
        QCOMPARE(f->G2->summaryValue("G2Ref").toInt(), refs.size());
    }

    // All time: A2's 10 of 2025 too, over ten dates; the families; the margin of 10/03.
    // A reference typed in another case is the same article, for the sales, the orders
    // and the margin of a day; the day's last instant counts, the next midnight does not.
    void casDesReferences() {
        db::Connection& c = m_e.db->conn();
        test::documentStat(c, "C", "C", 2, 1, "2026-03-12 10:00", {{"a1", 3, 10, 25}});
        test::documentStat(c, "C", "F", 6, 1, "2026-03-12 11:00", {{"a2", 2, 4, 6}});
        test::documentStat(c, "C", "F", 7, 1, "2026-03-12 23:59:59.5", {{"A2", 1, 4, 6}});
        test::documentStat(c, "C", "F", 8, 1, "2026-03-13 00:00:00", {{"A2", 1, 4, 6}});
        auto f = ouvrir();
        QVERIFY(f);
        // Fourteen distinct document dates: A2 (13 + 2 + 1 + 1) / 14, its stock 8 - 4; A1
        // 7 / 14 with 5 + 3 on order.
        QCOMPARE(tous(*f),
                 (QStringList{"A2 17.0000 1.2143 4.0000 0.0000", "A1 7.0000 0.5000 20.0000 8.0000"}));
        f->PAGE->setCurrentIndex(3);
        test::StatEcran::taper(f->D1, "12/03/2026");
        test::StatEcran::taper(f->D2, "12/03/2026");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(attendre(*f));
        // One row for A2: 2 + 1 at a margin of 6 - 4.
        QCOMPARE(benefices(*f), QStringList{"A2 3 6"});
        QCOMPARE(piedBenefice(*f), QStringLiteral("1 3 6"));
    }

    void tousEtBenefice() {
        auto f = ouvrir();
        QVERIFY(f);
        QCOMPARE(tous(*f),
                 (QStringList{"A2 13.0000 1.3000 8.0000 0.0000", "A1 7.0000 0.7000 20.0000 5.0000"}));
        QCOMPARE(f->G2->summaryValue("G2Ref").toInt(), 2);
        QCOMPARE(f->Graph->categories(), (QStringList{"ALLUMAGE", "FILTRE"}));
        QCOMPARE(f->Graph->valeurs().value(0), (QList<double>{13, 7}));
        // An empty column makes the searched text empty: A1 is not found any more.
        m_e.db->conn().exec("UPDATE article SET ref_ob = NULL WHERE ref = 'A1'");
        QTest::keyClicks(f->Recherche2, "ARTICLE");
        QTest::mouseClick(f->B_Recherche2, Qt::LeftButton);
        QVERIFY(attendre(*f));
        QCOMPARE(tous(*f), QStringList{"A2 13.0000 1.3000 8.0000 0.0000"});
        QCOMPARE(f->G2->summaryValue("G2Ref").toInt(), 1);
        f->PAGE->setCurrentIndex(3);
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(attendre(*f));
        // A1: 2 x (25 - 10) + 1 x (30 - 10); A2: 3 x (6 - 4).
        QCOMPARE(benefices(*f), (QStringList{"A1 3 50", "A2 3 6"}));
        QCOMPARE(piedBenefice(*f), QStringLiteral("2 6 56"));
        f->PAGE->setCurrentIndex(2);
        test::screenshot(f.get(), "Frequance_Vente_Graphe_FR");
        ui::ChangeLanguage("AR");
        auto ar = ouvrir();
        QVERIFY(ar);
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        ar->PAGE->setCurrentIndex(1);
        test::screenshot(ar.get(), "Frequance_Vente_AR");
    }
};

KORVEL_TEST_MAIN(TestFrequanceVente)
#include "tst_frequance_vente.moc"
