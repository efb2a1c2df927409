// The staging review on the real server: the transfer of linked rows into the purchase
// (lots, prices by the margins with "Avec les Prix"), twice giving the same lines, a
// validated document refused, out-of-stock articles kept, "Ajouter Tous", DIFF, and
// the screens in French and Arabic.
#include "documents/U_PERLION.h"
#include "documents/U_SAISIE_AUTO.h"
#include "documents/U_SAISIE_AUTO_Regles.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/documents/PerlionFixture.h"
#include "tests/shell/Screenshot.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/TableLock.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace korvel;
using documents::TSaisie_Auto;

namespace {

QStringList lignesDoc(db::Connection& c, int num) {
    const db::Result r =
        c.exec("SELECT Ref || '/' || N_Lot || '/' || Taxe_tva::numeric(9,2) || '/' || Qte::numeric(9,2) "
               "|| '/' || Prix_Achat::numeric(9,2) || '/' || coalesce(Prix_Vente::text, '-') "
               "FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND Num = :n ORDER BY Ref, N_Lot",
               {{"n", num}});
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, 0).toString();
    return l;
}

} // namespace

class TestSaisieAuto : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }
    void stage(const QString& ref, const QString& lot, double qte, double prix, double tva = 0) {
        c().exec("INSERT INTO Facture_SAISIE_AUTO (utilisateur, Ref_Four, Designation_Four, Qte_Four, "
                 "Prix_Achat_Four, "
                 "N_Lot, Taxe_tva, Date_CR) VALUES ('VENDEUR', :r, :r, :q, :p, :l, :t, "
                 "localtimestamp + make_interval(secs => (SELECT count(*) FROM Facture_SAISIE_AUTO)))",
                 {{"r", ref}, {"q", qte}, {"p", prix}, {"l", lot}, {"t", tva}});
    }
    TSaisie_Auto::TCible cible(int num, bool lots, bool avec = false, int nb = 10) {
        return {"F", "F", num, lots, avec, nb};
    }

private slots:
    void initTestCase() { test::setUpPerlion(m_dir); }
    void init() {
        m_db = test::connectPerlion();
        QVERIFY(m_db);
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Prix_02, Bloque, "
                 "Bloque_1, Bloque_2, "
                 "Bloque_3, Bloque_4) VALUES ('A', 'Filtre', 0, 8, 300, 250, 0,0,0,0,0), "
                 "('B', 'Joint', 4, 20, 150, NULL, 0,0,0,0,0)");
        test::achatVide(c(), 1);
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    // Linked rows with a quantity go across, out-of-stock articles included; an
    // unlinked row and a zero quantity do not; a row without lot gets "_".
    void transfert_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("attendues");
        QTest::newRow("lot") << true
                             << QStringList{"A/_/0.00/2.00/10.00/300.0000", "A/L2/9.00/3.00/10.00/300.0000",
                                            "B/L1/19.00/5.00/12.50/150.0000"};
        QTest::newRow("hors lot") << false
                                  << QStringList{"A//0.00/2.00/10.00/300.0000",
                                                 "B//0.00/5.00/12.50/150.0000"};
    }
    void transfert() {
        QFETCH(bool, lots);
        QFETCH(QStringList, attendues);
        if (lots) {
            stage("A", "", 2, 10);
            stage("A", "L2", 3, 10, 9);
        } else {
            stage("A", "", 2, 10);
        }
        stage("B", "L1", 5, 12.5, 19);
        stage("INCONNU", "", 4, 1);
        stage("A0", "", 0, 1);
        c().exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A0', 'zero', 0)");
        QCOMPARE(TSaisie_Auto::Transferer(c(), test::PerlionUser, cible(1, lots)), QString());
        QCOMPARE(lignesDoc(c(), 1), attendues);
        // Twice: the lines not yet in stock are replaced, not added to.
        QCOMPARE(TSaisie_Auto::Transferer(c(), test::PerlionUser, cible(1, lots)), QString());
        QCOMPARE(lignesDoc(c(), 1), attendues);
        // The staged rows stay.
        QCOMPARE(c().scalar("SELECT count(*) FROM Facture_SAISIE_AUTO").toInt(), lots ? 5 : 4);
    }

    void valideRefuse() {
        test::achatVide(c(), 2, 1);
        c().exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) "
                 "VALUES ('F', 'F', 2, -1, 'B', 1, 20, 0)");
        stage("A", "", 2, 10);
        QCOMPARE(TSaisie_Auto::Transferer(c(), test::PerlionUser, cible(2, false)),
                 QString("Facture D'achat Num 2 Est Valider"));
        QCOMPARE(lignesDoc(c(), 2), QStringList{"B//0.00/1.00/20.00/-"});
    }

    // "Avec les Prix": the levels in use from the purchase price and the company's
    // margins, whole units with halves to even; the others empty.
    void avecLesPrix_data() {
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("marge");
        QTest::addColumn<QString>("niveau");
        QTest::newRow("12.50 vers 12") << 10.0 << 25.0 << "12.0000";
        QTest::newRow("13.50 vers 14") << 10.0 << 35.0 << "14.0000";
        QTest::newRow("140") << 100.0 << 40.0 << "140.0000";
        QTest::newRow("12.6 vers 13") << 10.0 << 26.0 << "13.0000";
    }
    void avecLesPrix() {
        QFETCH(double, prix);
        QFETCH(double, marge);
        QFETCH(QString, niveau);
        c().exec("UPDATE Societe_Parametres SET Marge_Prix_01 = :m, Marge_Prix_02 = 55, Marge_Prix_03 = 10",
                 {{"m", marge}});
        stage("A", "", 1, prix);
        QCOMPARE(TSaisie_Auto::Transferer(c(), test::PerlionUser, cible(1, false, true, 2)), QString());
        const db::Result r =
            c().exec("SELECT Prix_01::text, Marge_01::numeric(9,2)::text, Prix_02::text, "
                     "coalesce(Prix_03::text, '-'), coalesce(Marge_03::text, '-') FROM Operation_Lig");
        QCOMPARE(r.value(0, 0).toString(), niveau);
        QCOMPARE(r.value(0, 1).toString(), QString::number(marge, 'f', 2));
        QCOMPARE(r.value(0, 3).toString(), QString("-"));
        QCOMPARE(r.value(0, 4).toString(), QString("-"));
    }
    // Without it the article's levels stay, and the margins follow from the price.
    void sansLesPrix() {
        stage("A", "", 1, 200);
        QCOMPARE(TSaisie_Auto::Transferer(c(), test::PerlionUser, cible(1, false)), QString());
        const db::Result r = c().exec("SELECT Prix_01::numeric(9,2)::text, Marge_01::numeric(9,2)::text, "
                                      "Prix_02::numeric(9,2)::text, Marge_02::numeric(9,2)::text, "
                                      "coalesce(Marge_03::text, '-') FROM Operation_Lig");
        QCOMPARE(r.value(0, 0).toString(), QString("300.00"));
        QCOMPARE(r.value(0, 1).toString(), QString("50.00"));
        QCOMPARE(r.value(0, 2).toString(), QString("250.00"));
        QCOMPARE(r.value(0, 3).toString(), QString("25.00"));
        QCOMPARE(r.value(0, 4).toString(), QString("-"));
    }

    void ajouterTous() {
        stage("N1", "L1", 1, 5);
        stage("N1", "L2", 1, 5);
        stage("N2", "", 1, 5);
        stage("A", "", 1, 5);
        c().exec("UPDATE Facture_SAISIE_AUTO SET Designation_Four = '  Bougie  ', Marque_Four = ' NGK ' "
                 "WHERE Ref_Four = 'N2'");
        QCOMPARE(TSaisie_Auto::AjouterTous(c(), test::PerlionUser), 2);
        QCOMPARE(TSaisie_Auto::AjouterTous(c(), test::PerlionUser), 0);
        const db::Result r =
            c().exec("SELECT Designation, Marque, Qte::int, Qte_Vente_Max::int, Prix_05::int "
                     "FROM Article WHERE Ref = 'N2'");
        QCOMPARE(r.value(0, 0).toString(), QString("Bougie"));
        QCOMPARE(r.value(0, 1).toString(), QString("NGK"));
        QCOMPARE(r.value(0, 3).toInt(), 10000);
        QCOMPARE(r.value(0, 4).toInt(), 0);
    }

    void lier_data() {
        QTest::addColumn<QString>("nouvelle");
        QTest::addColumn<QString>("refus");
        QTest::newRow("vide") << "  "
                              << "Ref Four obligatoire";
        QTest::newRow("deja la avec ce lot") << "B"
                                             << "Ce article déjà inséré";
        QTest::newRow("liee") << "A"
                              << "";
    }
    void lier() {
        QFETCH(QString, nouvelle);
        QFETCH(QString, refus);
        stage("X1", "L1", 1, 5);
        stage("B", "L1", 1, 5);
        QCOMPARE(TSaisie_Auto::Lier(c(), test::PerlionUser, "X1", "L1", nouvelle), refus);
        QCOMPARE(c().scalar("SELECT count(*) FROM Facture_SAISIE_AUTO WHERE Ref_Four = 'X1'").toInt(),
                 refus.isEmpty() ? 0 : 1);
    }

    void diff_data() {
        QTest::addColumn<double>("ecart");
        QTest::addColumn<bool>("juste");
        QTest::newRow("0.009") << 0.009 << true;
        QTest::newRow("0.01") << 0.01 << false;
        QTest::newRow("-0.009") << -0.009 << true;
        QTest::newRow("zero") << 0.0 << true;
    }
    void diff() {
        QFETCH(double, ecart);
        QFETCH(bool, juste);
        QCOMPARE(TSaisie_Auto::DiffJuste(TSaisie_Auto::Diff(100 + ecart, 100, 0)), juste);
    }

    // The screen: the search hides articles out of stock, the transfer still takes the
    // whole staged invoice; DIFF follows the typed total.
    void ecran() {
        stage("A", "", 2, 10);
        stage("B", "", 1, 20);
        documents::TF_SAISIE_AUTO f;
        f.Operation->ParamByName("F_C1").setValue("F");
        f.Operation->ParamByName("Op1").setValue("F");
        f.Operation->ParamByName("Num1").setValue(1);
        f.show();
        QTRY_COMPARE(f.Facture_1->RecordCount(), 2);
        QTest::keyClicks(f.Recherche1, "j");
        QTRY_COMPARE(f.Facture_1->RecordCount(), 1); // "Joint", in stock
        f.NET_A_PAYER->setFocus();
        f.NET_A_PAYER->selectAll();
        QTest::keyClicks(f.NET_A_PAYER, "20");
        QCOMPARE(f.DIFF->text(), QString("0.00"));
        QVERIFY(f.DIFF->styleSheet().contains("lime"));
        f.NET_A_PAYER->selectAll();
        QTest::keyClicks(f.NET_A_PAYER, "20.01");
        QCOMPARE(f.DIFF->text(), QString("0.01"));
        QVERIFY(!f.DIFF->styleSheet().contains("lime"));
        test::BoxWatcher fin;
        QTest::mouseClick(f.B_Transfer, Qt::LeftButton);
        QTRY_COMPARE(lignesDoc(c(), 1).size(), 2);
        QTRY_COMPARE(fin.text, QString("T E R M I N E R ."));
        QCOMPARE(f.Recherche1->text(), QString());
    }

    // The documents held by another session: the screen shows at once and takes keys,
    // then the header and the staged rows come once they are released.
    void enTeteSansBloquerLEcran() {
        stage("A", "", 2, 10);
        stage("B", "", 1, 20);
        test::TableLock verrou(m_db->params(), {"Operation"});
        documents::TF_SAISIE_AUTO f;
        f.Operation->ParamByName("F_C1").setValue("F");
        f.Operation->ParamByName("Op1").setValue("F");
        f.Operation->ParamByName("Num1").setValue(1);
        QElapsedTimer montre;
        montre.start();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(montre.elapsed() < test::TableLock::IdleEndMs / 2);
        QVERIFY(f.Operation->isExecuting());
        QVERIFY(!f.Operation->Active());
        QTest::keyClicks(f.Recherche1, "j");
        QCOMPARE(f.Recherche1->text(), QString("j"));
        QVERIFY(montre.elapsed() < test::TableLock::IdleEndMs / 2);
        verrou.release();
        QTRY_VERIFY(f.Operation->Active());
        QCOMPARE(f.Operation->RecordCount(), 1);
        QCOMPARE(f.Operation->FieldByName("Mode_Reglement")->AsString(), QString("Cheque"));
        QTRY_COMPARE(f.Facture_1->RecordCount(), 1); // "Joint", as last typed
    }

    // The article list of the lookup cells: by reference the whole text, by designation
    // each word, in the column's order; nothing without a word, no wildcard typed.
    void listeArticles_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("parDesignation");
        QTest::addColumn<QStringList>("refs");
        QTest::newRow("reference") << "a" << false << QStringList{"A", "AC"};
        QTest::newRow("reference entiere") << "c 1" << false << QStringList{};
        QTest::newRow("designation, deux mots") << "huile filtre" << true << QStringList{"C1"};
        QTest::newRow("designation, son ordre") << "joint" << true << QStringList{"B", "AC"};
        QTest::newRow("vide") << "   " << true << QStringList{};
        QTest::newRow("reference vide") << "" << false << QStringList{};
        QTest::newRow("joker tape") << "%" << false << QStringList{};
    }
    void listeArticles() {
        QFETCH(QString, texte);
        QFETCH(bool, parDesignation);
        QFETCH(QStringList, refs);
        c().exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('C1', 'Filtre a huile', 0), "
                 "('AC', 'Joint spi', 0)");
        const db::QueryPart q = TSaisie_Auto::SqlListeArticles(texte, parDesignation);
        const db::Result r = c().exec(q.sql, q.params);
        QStringList vues;
        for (int i = 0; i < r.rowCount(); ++i)
            vues << r.value(i, 0).toString();
        QCOMPARE(vues, refs);
    }

    // The side lists: the article bought (newest first, with its supplier), sold, and
    // the articles of its OEM reference; none for an empty one.
    void listesLaterales() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 7, 'GROSSISTE'), ('C', 8, "
                 "'DUPONT')");
        c().exec("UPDATE Article SET Ref_OR = 'OR-9'");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Ref_OR, Qte) VALUES ('A2', 'Filtre bis', 'OR-9', 3), "
            "('Z', 'Sans', '', 0)");
        test::achatVide(c(), 2);
        test::achatVide(c(), 3, 0, "C", "F");
        c().exec("UPDATE Operation SET Code = CASE WHEN F_C = 'F' THEN 7 ELSE 8 END, Date_Op = Date_Op + "
                 "make_interval(days => Num)");
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) VALUES "
            "('F', 'F', 1, -1, 'A', 2, 10, 0), ('F', 'F', 2, -1, 'A', 3, 11, 0), "
            "('C', 'F', 3, -1, 'A', 1, 10, 0), ('F', 'F', 2, -1, 'B', 9, 1, 0)");
        const db::Result ff = c().exec(TSaisie_Auto::SqlFF(), {{"Ref", "A"}});
        QCOMPARE(ff.rowCount(), 2);
        QCOMPARE(ff.value(0, 0).toInt(), 2); // newest first
        QCOMPARE(ff.value(0, 2).toString(), QString("GROSSISTE"));
        QCOMPARE(Money::fromVariant(ff.value(0, 5)), Money::fromInt(33));
        const db::Result cf = c().exec(TSaisie_Auto::SqlCF(), {{"Ref", "A"}});
        QCOMPARE(cf.rowCount(), 1);
        QCOMPARE(cf.value(0, 1).toString(), QString("DUPONT"));
        const db::Result oem = c().exec(TSaisie_Auto::SqlArticle_OR(), {{"Ref_OR", "OR-9"}});
        QCOMPARE(oem.rowCount(), 3); // A, A2, B
        QCOMPARE(oem.value(1, 0).toString(), QString("A2"));
        QCOMPARE(c().exec(TSaisie_Auto::SqlArticle_OR(), {{"Ref_OR", ""}}).rowCount(), 0);
    }

    // Typing in a lookup cell drops the article list down once the typing pauses; the
    // designation chosen links the row; a designation out of the list and a reference
    // already staged with the same lot are refused and leave the cell in edit.
    void lookup_data() {
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<bool>("choisir");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("lie");
        QTest::newRow("designation choisie") << "Designation"
                                             << "huile" << true << ""
                                             << "C1";
        QTest::newRow("reference choisie") << "Ref_Four"
                                           << "c1" << true << ""
                                           << "C1";
        QTest::newRow("reference tapee") << "Ref_Four"
                                         << "A" << false << ""
                                         << "A";
        QTest::newRow("designation hors liste") << "Designation"
                                                << "rien du tout" << false << "Article introuvable"
                                                << "X1";
        QTest::newRow("deja inseree") << "Ref_Four"
                                      << "B" << false << "Ce article déjà inséré"
                                      << "X1";
    }
    void lookup() {
        QFETCH(QString, colonne);
        QFETCH(QString, tape);
        QFETCH(bool, choisir);
        QFETCH(QString, refus);
        QFETCH(QString, lie);
        c().exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('C1', 'Filtre a huile', 0)");
        stage("X1", "", 1, 5);
        stage("B", "", 1, 5);
        documents::TF_SAISIE_AUTO f;
        f.Operation->ParamByName("F_C1").setValue("F");
        f.Operation->ParamByName("Op1").setValue("F");
        f.Operation->ParamByName("Num1").setValue(1);
        f.resize(1100, 600);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_COMPARE(f.Facture_1->RecordCount(), 2);
        QTableView* v = f.G_Facture->view();
        const int ligne = f.G_Facture->shownRowOfDataset(0); // X1, staged first
        QCOMPARE(f.G_Facture->cellText(0, "G_FactureRef_Four"), QString("X1"));
        const QModelIndex i = v->model()->index(ligne, f.G_Facture->sourceColumn(colonne));
        v->setFocus();
        v->setCurrentIndex(i);
        QTest::keyClick(v, Qt::Key_F2);
        auto* e =
            v->findChild<QLineEdit*>(colonne == "Designation" ? "Lookup_Designation" : "Lookup_Ref_Four");
        QVERIFY(e);
        const QString nom = e->objectName(); // the editor goes when the edit ends
        e->selectAll();
        QTest::keyClicks(e, tape);
        QAbstractItemView* liste = f.listeArticles()->popup();
        test::BoxWatcher box;
        if (choisir) {
            QTRY_VERIFY(liste->isVisible());
            QCOMPARE(liste->model()->rowCount(), 1);
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
        } else {
            QTest::keyClick(e, Qt::Key_Return);
        }
        if (!refus.isEmpty()) {
            QTRY_COMPARE(box.text, refus);
            // Still in edit with what was typed.
            QTRY_VERIFY(v->findChild<QLineEdit*>(nom) && v->findChild<QLineEdit*>(nom)->text() == tape);
        }
        QTRY_COMPARE(c().scalar("SELECT string_agg(Ref_Four, ',' ORDER BY Date_CR) FROM Facture_SAISIE_AUTO")
                         .toString(),
                     lie + ",B");
        if (refus.isEmpty()) {
            // Read again: the row is linked to its article.
            QTRY_COMPARE(f.G_Facture->cellText(0, "G_FactureRef"), lie);
            QCOMPARE(box.count, 0);
        }
    }

    // The side lists follow the current row; Escape goes back to the search box and Down
    // from it to the grid.
    void suiviEtTouches() {
        c().exec("UPDATE Article SET Ref_OR = 'OR-9' WHERE Ref = 'A'");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Ref_OR, Qte) VALUES ('A2', 'Filtre bis', 'OR-9', 3)");
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) VALUES "
            "('F', 'F', 1, -1, 'A', 2, 10, 0)");
        stage("A", "", 2, 10);
        stage("B", "", 1, 20);
        documents::TF_SAISIE_AUTO f;
        f.Operation->ParamByName("F_C1").setValue("F");
        f.Operation->ParamByName("Op1").setValue("F");
        f.Operation->ParamByName("Num1").setValue(1);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_COMPARE(f.Facture_1->RecordCount(), 2);
        QTableView* v = f.G_Facture->view();
        v->setCurrentIndex(v->model()->index(f.G_Facture->shownRowOfDataset(0), 0));
        QTRY_COMPARE(f.FF->RecordCount(), 1);
        QTRY_COMPARE(f.Article_OR->RecordCount(), 2);
        v->setCurrentIndex(v->model()->index(f.G_Facture->shownRowOfDataset(1), 0));
        QTRY_VERIFY(f.FF->Active() && f.FF->RecordCount() == 0 && f.Article_OR->RecordCount() == 0);
        f.Recherche1->setFocus();
        QTest::keyClick(f.Recherche1, Qt::Key_Down);
        QTRY_VERIFY(v->hasFocus());
        QTest::keyClick(v, Qt::Key_Escape);
        QTRY_VERIFY(f.Recherche1->hasFocus());
        QTest::keyClicks(f.Recherche1, "zz");
        QTest::keyClick(f.Recherche1, Qt::Key_Escape);
        QCOMPARE(f.Recherche1->text(), QString());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        stage("A", "L1", 2, 10, 19);
        stage("INCONNU", "", 4, 1);
        documents::TF_SAISIE_AUTO f;
        f.Operation->ParamByName("F_C1").setValue("F");
        f.Operation->ParamByName("Op1").setValue("F");
        f.Operation->ParamByName("Num1").setValue(1);
        f.Stock_Null->setChecked(true);
        ui::FinishForm(&f);
        f.resize(1100, 500);
        f.show();
        QTRY_COMPARE(f.Facture_1->RecordCount(), 2);
        QCOMPARE(f.layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(&f, "saisie_auto_" + lang);
        documents::TF_PERLION p;
        ui::FinishForm(&p);
        QFile csv(m_dir.filePath("e.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(
            "N;Ref\n1;ESSAI_A;Filtre a huile;M;5;100;;;L1;0\n2;ESSAI_A;Filtre a huile;M;8;100;;;L2;9\n");
        csv.close();
        p.choisirFichier(csv.fileName());
        p.ChargerCsvPourTest(csv.fileName());
        p.show();
        QVERIFY(p.BtnImporter->isEnabled());
        test::screenshot(&p, "perlion_" + lang);
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestSaisieAuto)
#include "tst_saisie_auto.moc"
