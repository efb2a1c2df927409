// The article movements against the real server: the accepted sale lines of the
// period less the accepted return lines, per article, OEM reference, brand, family and
// class; an article only returned negative; footers and workbooks; French and Arabic.
#include "accounting/U_Satat_Mouvement_Article.h"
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
        auto f = m_e.ouvrir<TF_Satat_Mouvement_Article>("TF_Satat_Mouvement_Article");
        QVERIFY(f);
        QCOMPARE(f->PAGE->currentIndex(), 1); // "Ref OR"
        test::StatEcran::taper(f->D1, "10/03/2026");
        test::StatEcran::taper(f->D2, "10/03/2026");
        QVERIFY(test::StatEcran::calculer(f.get(), f->Valider));
        // A1: 2 x (25 - 10) + 1 x (30 - 10); A2: 3 x (6 - 4) less the return 1 x (6 - 4);
        // A3 only returned: 1 x (9 - 5) negated.
        QCOMPARE(mouvements(f->Q_Ref, "Ref"),
                 (QStringList{"A1 3.00 30.00 80.00 50.00", "A2 2.00 8.00 12.00 4.00",
                              "A3 -1.00 -5.00 -9.00 -4.00"}));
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
};

KORVEL_TEST_MAIN(TestSatatMouvementArticle)
#include "tst_satat_mouvement_article.moc"
