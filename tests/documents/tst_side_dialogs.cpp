// The side dialogs of documents on real widgets: the calculator, the label count,
// the observation of a take-back, the lines a validation left, and the missing
// yearly invoice numbers.
#include "documents/U_Calcul_TTC.h"
#include "documents/U_Facture_non_Cree.h"
#include "documents/U_Notification_Non_Valide_CF.h"
#include "documents/U_Operation_Observation.h"
#include "documents/U_Qte_Code_a_Barre.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::test::DocFixture;
using korvel::test::Line;

class TestSideDialogs : public QObject {
    Q_OBJECT
private slots:
    void calculator_data() {
        QTest::addColumn<bool>("ttc");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("rest");
        QTest::newRow("with tax") << true << "119.00"
                                  << "Montant TTC"
                                  << "70.00";
        QTest::newRow("without tax") << false << "119.00"
                                     << "Montant HT"
                                     << "89.00";
    }
    // The amount without tax less the document's sale total.
    void calculator() {
        QFETCH(bool, ttc);
        QFETCH(QString, amount);
        QFETCH(QString, label);
        QFETCH(QString, rest);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        const int n = c.scalar("SELECT Insert_Operation('C', 'F', 'test')").toInt();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A1', 'A1', 10)");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) "
               "VALUES ('C', 'F', :n, -1, 'A1', 3, 5, 10, 0)",
               {{"n", n}});
        db::Dataset header(nullptr, &c);
        header.setSQL("SELECT * FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n");
        header.ParamByName("n").setValue(n);
        header.Open();
        TF_Calcul_TTC w;
        w.setTaux(Money::fromInt(19));
        w.setD(&header);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Add1->text(), QString("10"));
        QCOMPARE(w.Rest_HT->text(), QString("-30.00"));
        QCOMPARE(w.pos(), QPoint(980, 0));
        if (ttc) QTest::mouseClick(w.C_TTC, Qt::LeftButton);
        w.Montant->setFocus();
        w.Montant->selectAll();
        QTest::keyClicks(w.Montant, amount);
        QCOMPARE(w.L_Montant->text(), label);
        QCOMPARE(w.Rest_HT->text(), rest);
        QVERIFY(w.Rest_HT->isReadOnly());
        QVERIFY(w.L_Num_Fact->text().startsWith("Facture N° : "));
    }

    // Three price levels in use: "Prix_01" to "Prix_03"; the box shows the list; Escape cancels.
    void labelCount() {
        TF_Qte_Code_a_Barre w;
        w.setNiveaux(3, {"Détail", "Gros", "Prix_03"});
        QTimer::singleShot(0, &w, [&w] {
            QCOMPARE(w.Qte->text(), QString("1"));
            QVERIFY(!w.Categorie1->isVisible());
            QTest::mouseClick(w.Affiche_Prix, Qt::LeftButton);
            QVERIFY(w.Categorie1->isVisible());
            QCOMPARE(w.Categorie1->currentText(), QString("Détail"));
            QTest::keyClick(w.Categorie1, Qt::Key_Down);
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QStringList cats;
        for (int r = 0; r < w.Categorie->RecordCount(); ++r)
            cats << w.Categorie->valueAt(r, 0).toString();
        QCOMPARE(cats, QStringList({"Prix_01", "Prix_02", "Prix_03"}));
        QCOMPARE(w.categorie(), QString("Prix_02"));
        QVERIFY(w.Affiche_Prix->isChecked());
    }

    // The focus starts on "Valider"; coming to the memo starts the reason afresh.
    void observation() {
        TF_Operation_Observation w;
        w.M->setPlainText("ancien");
        QString focusAuDebut;
        // Once the dialog shows with a focus, however late.
        QTimer montre;
        montre.setInterval(20);
        connect(&montre, &QTimer::timeout, &w, [&] {
            if (!w.isVisible() || !QApplication::focusWidget()) return;
            montre.stop();
            focusAuDebut = QApplication::focusWidget()->objectName();
            QTest::mouseClick(w.M->viewport(), Qt::LeftButton);
            QTest::keyClicks(w.M, " prix faux");
            QTest::mouseClick(w.Valider, Qt::LeftButton);
        });
        montre.start();
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(focusAuDebut, QString("Valider"));
        QCOMPARE(w.observation(), QString(". prix faux"));
        QCOMPARE(w.windowTitle(), QString(" Observation"));
    }

    // The lines a sale could not post, with the stock and the quantity already returned.
    void linesNotPosted() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        DocFixture f(c);
        f.article("A1", "10", "5");
        f.article("A2", "0", "5");
        const int cf = f.document("C", "F", {{"A1", "2", "5", "9"}, {"A2", "3", "5", "11"}});
        f.validate("C", "F", cf);
        TF_Notification_Non_Valide_CF w(c);
        w.Ouvrir("C", "F", cf);
        QCOMPARE(w.Panel1->text(), QString("PRODUIT NON VALIDER"));
        QCOMPARE(w.Client_F_Lig->RecordCount(), 1);
        QCOMPARE(w.Client_F_Lig->FieldByName("Ref")->AsString(), QString("A2"));
        QCOMPARE(w.Client_F_Lig->FieldByName("Qte_Stock")->AsMoney().toString(0), QString("0"));
        QCOMPARE(w.Client_F_Lig->FieldByName("Total_Vente")->AsMoney().toString(2), QString("33.00"));
        QCOMPARE(w.Client_F_Lig->FieldByName("Qte_Retour")->AsMoney().toString(0), QString("0"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Every yearly number missing between the year's smallest and largest.
    void missingInvoiceNumbers() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        // The numbering trigger gives new invoices their yearly number: these are set afterwards.
        for (int k : {3, 4, 7, 9}) {
            c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) VALUES ('C', 'F', :k, 0, "
                   "'2026-03-01', 0)",
                   {{"k", k}});
            c.exec("UPDATE Operation SET Num_Annee = :k WHERE F_C = 'C' AND Op = 'F' AND Num = :k",
                   {{"k", k}});
        }
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) VALUES ('C', 'F', 20, 0, "
               "'2025-03-01', 0)");
        c.exec("UPDATE Operation SET Num_Annee = 5 WHERE F_C = 'C' AND Op = 'F' AND Num = 20");
        TF_Facture_non_Cree w(c);
        w.show();
        w.Ouvrir(2026);
        QStringList got;
        for (int r = 0; r < w.Q->RecordCount(); ++r)
            got << w.Q->valueAt(r, w.Q->FieldByName("Num_Fact")->index()).toString();
        QCOMPARE(got, QStringList({"2026/00005", "2026/00006", "2026/00008"}));
        QCOMPARE(w.QNum_Facture_Manquant(), 5);
        QVERIFY(w.Ok->isVisible());
        w.Ouvrir(2024);
        QCOMPARE(w.Q->RecordCount(), 0);
        QVERIFY(!w.Ok->isVisible());
    }
};

KORVEL_TEST_MAIN(TestSideDialogs)
#include "tst_side_dialogs.moc"
