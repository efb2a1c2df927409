// The article movements against the real server: the accepted sale lines of the
// period less the accepted return lines, per article, OEM reference, brand, family and
// class; an article only returned negative; footers and workbooks; French and Arabic.
#include "accounting/U_Satat_Mouvement_Article.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "printing/U_LecteurXLSX.h"
#include "tests/accounting/StatEcran.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SurModal.h"

#include <QDialog>
#include <QFile>
#include <QTabWidget>
#include <QTableView>

using namespace korvel;
using namespace korvel::accounting;

namespace {

QStringList mouvements(db::Dataset* q, const char* cle) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList l{q->FieldByName(cle)->AsString()};
        for (const char* c : {"Qte_Vendu", "Total_Achat", "Total_Vente"})
            l << q->FieldByName(c)->AsMoney().toString(2);
        if (q->FindField("Benefice")) l << q->FieldByName("Benefice")->AsMoney().toString(2);
        out << l.join(' ');
    }
    return out;
}

// The "Ref" grid's rows as the grid reads them, a page at a time, in its order.
QStringList lignesRef(ui::Grid* g) {
    QStringList out;
    ui::GridServerModel* m = g->serverModel();
    if (!m) return out;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!m->isRowLoaded(r)) {
            g->view()->scrollTo(g->view()->model()->index(r, 0));
            if (!QTest::qWaitFor([&] { return m->isRowLoaded(r); }, 20000)) return out << "page non lue";
        }
        QStringList l{m->value(r, "Ref").toString()};
        for (const char* c : {"Qte_Vendu", "Total_Achat", "Total_Vente", "Benefice"})
            l << Money::fromVariant(m->value(r, c)).toString(2);
        out << l.join(' ');
    }
    return out;
}

// The exported workbook's rows from the one whose first cell is `premier`: the first
// cell and the numbers of each, as the grid shows them.
QStringList lignesClasseur(const QString& fichier, const QString& premier) {
    const printing::TFeuilleXLSX x = printing::Lire_XLSX(fichier);
    QStringList out;
    for (const QStringList& l : x.Lignes)
        if (!l.isEmpty() && (!out.isEmpty() || l.first() == premier)) out << l.join('|');
    return out;
}

} // namespace

class TestSatatMouvementArticle : public QObject {
    Q_OBJECT
    test::StatEcran m_e;

private slots:
    void initTestCase() { m_e.initTestCase(); }
    void init() {
        QVERIFY(m_e.init());
        db::Connection& c = m_e.db->conn();
        c.exec(
            "INSERT INTO article (ref, designation, marque, famille, classe, qte, prix_achat, bloque) VALUES "
            "('A3', 'RETOUR SEUL', 'NGK', 'ALLUMAGE', 'Y', 1000, 5, 0)");
        // Sold in 2025, brought back in the period.
        test::documentStat(c, "C", "F", 21, 2, "2025-02-01 10:00", {{"A3", 2, 5, 9}});
        test::documentStat(c, "C", "A", 2, 2, "2026-03-10 17:00", {{"A3", 1, 5, 9}}, 0, 0, "CAISSE", true,
                           21);
        c.exec("UPDATE article SET ref_or = 'A1', qte = CASE ref WHEN 'A1' THEN 20 ELSE 8 END "
               "WHERE ref IN ('A1', 'A2')");
    }
    void cleanup() { m_e.cleanup(); }

    void periode() {
        // The last entries of an article, as a window that only shows which one it was given.
        ui::registerFormClass(QStringLiteral("TF_Derniere_Entree"),
                              [](QWidget* p) { return new QDialog(p); });
        data::Data1->Dernire_Entree = true;
        auto f = m_e.ouvrir<TF_Satat_Mouvement_Article>("TF_Satat_Mouvement_Article");
        QVERIFY(f);
        QCOMPARE(f->PAGE->currentIndex(), 1); // "Ref OR"
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        // A1: 2 x (25 - 10) + 1 x (30 - 10); A2: 3 x (6 - 4) less the return 1 x (6 - 4);
        // A3 only returned: 1 x (9 - 5) negated.
        QCOMPARE(lignesRef(f->Grilles[0]),
                 (QStringList{"A1 3.00 30.00 80.00 50.00", "A2 2.00 8.00 12.00 4.00",
                              "A3 -1.00 -5.00 -9.00 -4.00"}));
        QCOMPARE(f->Grilles[0]->summaryValue("GG1Ref").toInt(), 3);
        // The article menu acts on the row the grid stands on: A2, the second.
        f->PAGE->setCurrentIndex(0);
        QTableView* v = f->Grilles[0]->view();
        QTRY_VERIFY(v->isVisible());
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
        QString montree;
        {
            test::SurModal fermer([&montree](QWidget* w) {
                montree = w->property("Ref1").toString();
                w->close();
                return true;
            });
            QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier);
            QTRY_COMPARE(montree, QStringLiteral("A2"));
        }
        f->PAGE->setCurrentIndex(1);
        QCOMPARE(f->Grilles[0]->summaryValue("GG1Qte_Vendu").value<Money>(), Money::parse("4"));
        QCOMPARE(f->Grilles[0]->summaryValue("GG1Benefice").value<Money>(), Money::parse("50"));
        QCOMPARE(f->Grilles[0]->summaryValue("GG1Total_Vente").value<Money>(), Money::parse("83"));
        // A1 and A2 share the OEM reference A1, described by A1, stocks 20 + 8.
        QCOMPARE(mouvements(f->Q_Ref_OR, "Ref_OR"),
                 (QStringList{"A1 5.00 38.00 92.00", " -1.00 -5.00 -9.00"}));
        QVERIFY(f->Q_Ref_OR->Locate("Ref_OR", {"A1"}));
        QCOMPARE(f->Q_Ref_OR->FieldByName("Designation")->AsString(), QStringLiteral("ARTICLE UN"));
        QCOMPARE(f->Q_Ref_OR->FieldByName("Qte_Stock")->AsMoney(), Money::parse("28"));
        QCOMPARE(mouvements(f->Q_Marque, "Marque"),
                 (QStringList{"BOSCH 3.00 30.00 80.00 50.00", "NGK 1.00 3.00 3.00 0.00"}));
        QCOMPARE(mouvements(f->Q_Famille, "Famille"),
                 (QStringList{"FILTRE 3.00 30.00 80.00 50.00", "ALLUMAGE 1.00 3.00 3.00 0.00"}));
        QCOMPARE(f->Q_Classe->RecordCount(), 2);
        test::screenshot(f.get(), "Satat_Mouvement_Article_FR");
        for (const auto& [bouton, nom] : {std::pair{f->cxButton1, "Satat_Mouvement_Articles_Ref"},
                                          std::pair{f->cxButton2, "Satat_Mouvement_Articles_Ref_OR"}}) {
            f->PAGE->setCurrentIndex(bouton == f->cxButton1 ? 0 : 1);
            const QString fichier = QDir(os::dataFolder("captures")).filePath(QString(nom) + ".xlsx");
            QFile::remove(fichier);
            QTest::mouseClick(bouton, Qt::LeftButton);
            QVERIFY2(QFile::exists(fichier), qPrintable(fichier));
            // The workbook holds the rows the grid shows, in its order.
            if (bouton == f->cxButton1)
                QCOMPARE(
                    lignesClasseur(fichier, "A1"),
                    (QStringList{"A1|ARTICLE UN|A1|BOSCH|FILTRE|X|20.0000|3.0000|50.0000|30.0000|80.0000",
                                 "A2|ARTICLE DEUX|A1|NGK|ALLUMAGE|Y|8.0000|2.0000|4.0000|8.0000|12.0000",
                                 "A3|RETOUR SEUL||NGK|ALLUMAGE|Y|999.0000|-1.0000|-4.0000|-5.0000|-9.0000"}));
        }
        ui::ChangeLanguage("AR");
        auto ar = m_e.ouvrir<TF_Satat_Mouvement_Article>("TF_Satat_Mouvement_Article");
        QVERIFY(ar);
        test::StatEcran::taper(ar->D1, "10/03/2026");
        test::StatEcran::taper(ar->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(ar.get(), ar->Valider));
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        ar->PAGE->setCurrentIndex(0);
        test::screenshot(ar.get(), "Satat_Mouvement_Article_AR");
    }

    // An OEM reference typed in another case is the same reference: one group, described
    // by the article of that reference, whether the period is read from the lines (a
    // day) or from the sums (its month).
    void refOrEnMinuscules_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("groupe");
        // The 10th: A1 2 x 25 + 1 x 30 (cost 10), A2 3 x 6 less 1 x 6 brought back (cost 4).
        QTest::newRow("un jour") << "10/03/2026"
                                 << "10/03/2026"
                                 << "A1 5.00 38.00 92.00";
        // With A1's 4 x 25 of the 11th.
        QTest::newRow("son mois") << "01/03/2026"
                                  << "31/03/2026"
                                  << "A1 9.00 78.00 192.00";
    }
    void refOrEnMinuscules() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QString, groupe);
        db::Connection& c = m_e.db->conn();
        c.exec("UPDATE article SET ref_or = 'a1' WHERE ref = 'A2'");
        auto f = m_e.ouvrir<TF_Satat_Mouvement_Article>("TF_Satat_Mouvement_Article");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, du);
        test::StatEcran::taper(f->D2, au);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        const QStringList l = mouvements(f->Q_Ref_OR, "Ref_OR");
        QCOMPARE(l.size(), 2);
        QCOMPARE(l.first().toUpper(), groupe);
        QVERIFY(f->Q_Ref_OR->Locate("Ref_OR", {l.first().section(' ', 0, 0)}));
        QCOMPARE(f->Q_Ref_OR->FieldByName("Designation")->AsString(), QStringLiteral("ARTICLE UN"));
        QCOMPARE(f->Q_Ref_OR->FieldByName("Qte_Stock")->AsMoney(), Money::parse("28"));
    }

    // Periods of whole months and years (read from their sums) and of days (from the
    // lines), each edge by hand: the last instant of D2 counts, midnight after it not.
    // Rows: reference, quantity, purchase, sale, margin; the footer: count, quantity,
    // margin, purchase, sale; "Ref OR" (A1 and A2 share A1, A3 has none).
    void bordsDesPeriodes_data() {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<QString>("pied");
        QTest::addColumn<QStringList>("refOr");
        QTest::newRow("un mois entier")
            << "01/03/2026"
            << "31/03/2026"
            << QStringList{"A1 7.00 70.00 180.00 110.00", "A2 4.00 16.00 26.00 10.00",
                           "A3 -1.00 -5.00 -9.00 -4.00"}
            << "3 10.00 116.00 81.00 197.00" << QStringList{"A1 11.00 86.00 206.00", " -1.00 -5.00 -9.00"};
        QTest::newRow("son dernier instant seul")
            << "01/02/2026"
            << "28/02/2026" << QStringList{"A2 5.00 20.00 30.00 10.00"} << "1 5.00 10.00 20.00 30.00"
            << QStringList{"A1 5.00 20.00 30.00"};
        QTest::newRow("deux mois entiers")
            << "01/02/2026"
            << "31/03/2026"
            << QStringList{"A2 9.00 36.00 56.00 20.00", "A1 7.00 70.00 180.00 110.00",
                           "A3 -1.00 -5.00 -9.00 -4.00"}
            << "3 15.00 126.00 101.00 227.00" << QStringList{"A1 16.00 106.00 236.00", " -1.00 -5.00 -9.00"};
        QTest::newRow("une annee entiere")
            << "01/01/2026"
            << "31/12/2026"
            << QStringList{"A1 16.00 160.00 405.00 245.00", "A2 9.00 36.00 56.00 20.00",
                           "A3 -1.00 -5.00 -9.00 -4.00"}
            << "3 24.00 261.00 191.00 452.00" << QStringList{"A1 25.00 196.00 461.00", " -1.00 -5.00 -9.00"};
        QTest::newRow("deux annees entieres")
            << "01/01/2025"
            << "31/12/2026"
            << QStringList{"A2 19.00 76.00 116.00 40.00", "A1 17.00 170.00 425.00 255.00",
                           "A3 1.00 5.00 9.00 4.00"}
            << "3 37.00 299.00 251.00 550.00" << QStringList{"A1 36.00 246.00 541.00", " 1.00 5.00 9.00"};
        QTest::newRow("deux jours a cheval sur deux mois")
            << "31/03/2026"
            << "01/04/2026" << QStringList{"A1 9.00 90.00 225.00 135.00", "A2 2.00 8.00 14.00 6.00"}
            << "2 11.00 141.00 98.00 239.00" << QStringList{"A1 11.00 98.00 239.00"};
        QTest::newRow("le dernier jour d'un mois")
            << "31/03/2026"
            << "31/03/2026" << QStringList{"A2 2.00 8.00 14.00 6.00"} << "1 2.00 6.00 8.00 14.00"
            << QStringList{"A1 2.00 8.00 14.00"};
    }
    void bordsDesPeriodes() {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QStringList, refs);
        QFETCH(QString, pied);
        QFETCH(QStringList, refOr);
        db::Connection& c = m_e.db->conn();
        // Each at an edge of a month or a year; the one at midnight of 2027 in no period.
        test::documentStat(c, "C", "F", 30, 1, "2026-02-28 23:59:59.5", {{"A2", 5, 4, 6}});
        test::documentStat(c, "C", "F", 31, 1, "2026-03-31 23:59:59.5", {{"A2", 2, 4, 7}});
        test::documentStat(c, "C", "F", 32, 1, "2026-04-01 00:00", {{"A1", 9, 10, 25}});
        test::documentStat(c, "C", "F", 33, 1, "2025-12-31 23:59:59.5", {{"A1", 1, 10, 20}});
        test::documentStat(c, "C", "F", 34, 1, "2027-01-01 00:00", {{"A2", 1, 4, 6}});
        auto f = m_e.ouvrir<TF_Satat_Mouvement_Article>("TF_Satat_Mouvement_Article");
        QVERIFY(f);
        test::StatEcran::taper(f->D1, du);
        test::StatEcran::taper(f->D2, au);
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        QCOMPARE(lignesRef(f->Grilles[0]), refs);
        ui::Grid* g = f->Grilles[0];
        QStringList p{QString::number(g->summaryValue("GG1Ref").toInt())};
        for (const char* s : {"GG1Qte_Vendu", "GG1Benefice", "GG1Total_Achat", "GG1Total_Vente"})
            p << g->summaryValue(s).value<Money>().toString(2);
        QCOMPARE(p.join(' '), pied);
        QCOMPARE(mouvements(f->Q_Ref_OR, "Ref_OR"), refOr);
    }
};

KORVEL_TEST_MAIN(TestSatatMouvementArticle)
#include "tst_satat_mouvement_article.moc"
