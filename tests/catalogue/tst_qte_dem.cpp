// "Reg Qte Dem" against the real server: the articles whose client demand exceeds their
// stock and the others, the demand lines corrected in place, the document's lines, the
// refresh on change notices that waits for a line being edited, the Excel export, the
// ribbon's tab.
#include "catalogue/U_Qte_Dem_Supp_Qte_Stock.h"
#include "catalogue/U_Qte_Dem_Supp_Qte_Stock_Regles.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/shell/Screenshot.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using catalogue::TF_Qte_Dem_Supp_Qte_Stock;

class TestQteDem : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }

    void document(const QString& op, int num, int code, const QString& ref, double qte, double prix,
                  int stocker) {
        c().exec(
            "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES ('C', :o, :n, :c, 0, now()) "
            "ON CONFLICT DO NOTHING",
            {{"o", op}, {"n", num}, {"c", code}});
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) VALUES ('C', :o, :n, (SELECT coalesce(MAX(Num_Achat_Vente), 0) + 1 FROM Operation_Lig "
            "WHERE F_C = 'C' AND Op = :o AND Num = :n), :r, :q, 1, :p, :s)",
            {{"o", op}, {"n", num}, {"r", ref}, {"q", qte}, {"p", prix}, {"s", stocker}});
    }

    std::unique_ptr<TF_Qte_Dem_Supp_Qte_Stock> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Qte_Dem_Supp_Qte_Stock"));
        auto* f = qobject_cast<TF_Qte_Dem_Supp_Qte_Stock*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->resize(1200, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Qte_Dem_Supp_Qte_Stock>(f);
    }

    static QStringList refs(db::Dataset* d) {
        QStringList l;
        if (!d->Active()) return l;
        for (int r = 0; r < d->RecordCount(); ++r)
            l << d->valueAt(r, d->FieldByName("Ref")->index()).toString();
        return l;
    }

private slots:
    void initTestCase() {
        test::setUpCatalogueScreens(m_dir);
        // The export window the "Excel" button opens by its class name.
        printing::registerModule();
    }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 7, 'GARAGE NORD')");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Famille, Marque, Qte) VALUES "
            "('MANQUE', 'FILTRE MANQUANT', 'FILTRES', 'BOSCH', 1), ('ASSEZ', 'BOUGIE EN STOCK', 'ALLUMAGE', "
            "'NGK', 9), ('RIEN', 'COURROIE', 'MOTEUR', 'GATES', 0)");
        document("F", 1, 7, "MANQUE", 2, 100, 0); // unposted invoice: demand
        document("F", 1, 7, "ASSEZ", 3, 40, 0);
        document("C", 2, 7, "MANQUE", 4, 100, 1); // accepted order: demand
        document("C", 3, 7, "RIEN", 5, 10, 0);    // order not accepted: no demand
    }
    void cleanup() {
        ui::ChangeLanguage("FR");
        data::Data1->C1.close();
        m_db.reset();
    }

    // Stock below the demand with the box ticked, covering it unticked.
    void articlesByTheBox() {
        auto f = open();
        QVERIFY(f);
        QVERIFY(f->CK_Ref->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q), QStringList({"MANQUE"}), 10000);
        QCOMPARE(f->Q->FieldByName("Qte_Non_Valide")->AsFloat(), 6.0);
        QCOMPARE(f->Q->FieldByName("Qte_Stock")->AsFloat(), 1.0);
        QTest::mouseClick(f->CK_Ref, Qt::LeftButton, {}, QPoint(8, f->CK_Ref->height() / 2));
        QVERIFY(!f->CK_Ref->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q), QStringList({"ASSEZ"}), 10000);
    }

    // The demand lines of the focused article, the lines of the focused line's document.
    void demandAndDocumentLines() {
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q), QStringList({"MANQUE"}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q1->Active() && f->Q1->RecordCount() == 2, 10000);
        QCOMPARE(f->Q1->FieldByName("Client")->AsString(), QString("GARAGE NORD"));
        QCOMPARE(f->Q1->FieldByName("Op")->AsString() + f->Q1->FieldByName("Num")->AsString(), QString("C2"));
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q2), QStringList({"MANQUE"}), 10000);
        f->G_Q1->view()->setFocus();
        QTest::keyClick(f->G_Q1->view(), Qt::Key_Down);
        QTRY_COMPARE(f->Q1->FieldByName("Op")->AsString(), QString("F"));
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q2), QStringList({"MANQUE", "ASSEZ"}), 10000);
    }

    // The quantity typed in the demand grid goes to the document line; the totals follow.
    void quantityCorrectedInPlace() {
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q1->Active() && f->Q1->RecordCount() == 2, 10000);
        QTableView* v = f->G_Q1->view();
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        QHeaderView* h = v->horizontalHeader();
        const int target = h->visualIndex(f->G_Q1->sourceColumn("Qte"));
        for (int vi = 0; vi < target; ++vi)
            if (!h->isSectionHidden(h->logicalIndex(vi))) QTest::keyClick(v, Qt::Key_Right);
        // The first key opens the cell's editor with it.
        QTest::keyClick(v, '1');
        QLineEdit* e = nullptr;
        for (QLineEdit* x : v->viewport()->findChildren<QLineEdit*>())
            if (x->isVisible()) e = x;
        QVERIFY(e);
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_COMPARE(
            c().scalar("SELECT Qte::numeric(10,0)::text FROM Operation_Lig WHERE Op = 'C' AND Num = 2")
                .toString(),
            QString("1"));
    }

    // A notice refreshes the lists, but not while a line is being edited.
    void noticesWaitForTheEdit() {
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q), QStringList({"MANQUE"}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q1->Active() && f->Q1->RecordCount() == 2, 10000);
        c().exec("UPDATE Article SET Qte = 50 WHERE Ref = 'MANQUE'");
        document("F", 4, 7, "RIEN", 1, 10, 0);
        f->Q1->Edit();
        f->RefreshFor("operation_lig");
        QTest::qWait(3 * TF_Qte_Dem_Supp_Qte_Stock::DelaiRafraichirMs); // no reload may run during the edit
        QCOMPARE(refs(f->Q), QStringList({"MANQUE"}));
        QVERIFY(f->FRefreshTimer->isActive());
        f->Q1->Cancel();
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q), QStringList({"RIEN"}), 10000);
        f->RefreshFor("Societe_Parametres");
        QVERIFY(!f->FRefreshTimer->isActive());
    }

    // Ctrl+Delete removes a demand line once confirmed.
    void deleteAfterConfirmation() {
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q1->Active() && f->Q1->RecordCount() == 2, 10000);
        test::BoxWatcher boxes(QMessageBox::Yes);
        f->G_Q1->view()->setFocus();
        QTest::keyClick(f->G_Q1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QTRY_COMPARE(c().scalar("SELECT count(*) FROM Operation_Lig WHERE Ref = 'MANQUE'").toInt(), 1);
        QVERIFY(boxes.text.contains("Confirmez la Suppression ?"));
    }

    // "Excel" writes the article grid under its own name; openpyxl reads it back.
    void excelExportsTheArticleGrid() {
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE_WITH_TIMEOUT(refs(f->Q), QStringList({"MANQUE"}), 10000);
        const QString fichier = QDir(os::dataFolder("captures")).filePath("QTE_DEM_SUPP_QTE_STOCK.xlsx");
        QFile::remove(fichier);
        QTest::mouseClick(f->B_Excel, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier));
        QProcess p;
        p.start("/usr/bin/python3",
                {"-c",
                 "import sys, openpyxl\n"
                 "for row in openpyxl.load_workbook(sys.argv[1]).worksheets[0].iter_rows(values_only=True):\n"
                 "    print('|'.join('' if v is None else str(v) for v in row))\n",
                 fichier});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lignes =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The captions, then the one article short of its demand.
        QCOMPARE(lignes.size(), 2);
        QVERIFY2(lignes[1].split('|').contains("MANQUE"), qPrintable(lignes.join(" / ")));
        QVERIFY2(lignes[1].contains("FILTRE MANQUANT"), qPrintable(lignes[1]));
        QVERIFY2(!lignes.join('\n').contains("ASSEZ"), qPrintable(lignes.join(" / ")));
    }

    void statements() {
        QVERIFY(catalogue::TQte_Dem_Supp_Qte_Stock::SqlArticles(true).contains("< D.Qte_Non_Valide"));
        QVERIFY(catalogue::TQte_Dem_Supp_Qte_Stock::SqlArticles(false).contains(">= D.Qte_Non_Valide"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        auto f = open();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q2->Active() && f->Q2->RecordCount() == 1, 10000);
        test::screenshot(f.get(), "reg_qte_dem_" + lang);
    }
};

KORVEL_TEST_MAIN(TestQteDem)
#include "tst_qte_dem.moc"
