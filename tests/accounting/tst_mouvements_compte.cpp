// The movements of a cash account on the real server: the running balance that
// counts what came before the period, the totals and the current balance, the
// printed list, the double click of the account lists, and the partner credits
// of a client linked to a supplier.
#include "accounting/Module.h"
#include "accounting/U_Comptes.h"
#include "accounting/U_Comptes_Liste.h"
#include "accounting/U_Mouvements_Compte.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/Report.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::accounting;
using korvel::data::Data1;

class TestMouvementsCompte : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

    void doc(const QString& fc, const QString& op, int num, int code, const QString& date, int net, int vers,
             const QString& compte = {}) {
        c().exec(
            "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Net_a_payer, Versement, Compte1) "
            "VALUES (:f, :o, :n, :c, 1, :d::timestamp, :net, :v, coalesce(:k, 'CAISSE'))",
            {{"f", fc},
             {"o", op},
             {"n", num},
             {"c", code},
             {"d", date},
             {"net", net},
             {"v", vers},
             {"k", compte.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : compte}});
        // The net of a document without lines is written after its insert.
        c().exec("UPDATE Operation SET Total_Vente = :net, Total_Achat = :net2, Net_a_payer = :net3 WHERE "
                 "F_C = :f AND "
                 "Op = :o AND Num = :n",
                 {{"net", net}, {"net2", net}, {"net3", net}, {"f", fc}, {"o", op}, {"n", num}});
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        accounting::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) VALUES "
                 "('BANQUE', 'Banque', '2000-01-01', 50)");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation) VALUES "
                 "('C', 1, 'Client test', 0, -1), ('F', 1, 'Fournisseur test', 0, -1)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        TBranchement::ouvrir() = OpenAccountMovements;
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Before the period: +1000 (sale) and -300 (purchase); inside: +200 and -50.
    void periode() {
        doc("C", "F", 1, 1, "2026-01-10", 1000, 1000, "BANQUE");
        doc("F", "F", 1, 1, "2026-01-20", 300, 300, "BANQUE");
        doc("C", "V", 1, 1, "2026-02-01 00:00", 0, 200, "BANQUE");
        doc("F", "V", 1, 1, "2026-02-28 23:59", 0, 50, "BANQUE");
        doc("C", "V", 2, 1, "2026-03-01 00:00", 0, 7, "BANQUE"); // after the period
        doc("C", "V", 3, 1, "2026-02-15", 0, 999);               // another account
        TFicheMouvements f("BANQUE");
        ui::FinishForm(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Mouvements du compte BANQUE"));
        f.D1->setDate(QDate(2026, 2, 1));
        f.D2->setDate(QDate(2026, 2, 28));
        QTest::mouseClick(f.B_Afficher, Qt::LeftButton);
        QTRY_VERIFY(!f.LTotaux->text().isEmpty());
        QCOMPARE(f.Q->RecordCount(), 2);
        f.Q->First();
        QCOMPARE(f.Q->FieldByName("Entree")->AsMoney().toString(2), QStringLiteral("200.00"));
        // 50 opening + 1000 - 300 before the period + 200.
        QCOMPARE(f.Q->FieldByName("Solde")->AsMoney().toString(2), QStringLiteral("950.00"));
        QCOMPARE(f.Q->FieldByName("De")->AsString(), QStringLiteral("Client test"));
        f.Q->Next();
        QCOMPARE(f.Q->FieldByName("Sortie")->AsMoney().toString(2), QStringLiteral("50.00"));
        QCOMPARE(f.Q->FieldByName("Vers")->AsString(), QStringLiteral("Fournisseur test"));
        QCOMPARE(f.Q->FieldByName("Solde")->AsMoney().toString(2), QStringLiteral("900.00"));
        // The current balance ignores the period: 900 + 7.
        QCOMPARE(f.LTotaux->text(), TMouvements_Compte::TexteTotaux("BANQUE", Money::fromInt(200),
                                                                    Money::fromInt(50), Money::fromInt(907)));
        QVERIFY(f.LTotaux->text().contains(QString::fromUtf8("Solde actuel du compte : 907.00")));
        QCOMPARE(f.Grille->view()->objectName(), QStringLiteral("Vue"));
        test::screenshot(&f, "FicheMouvements_FR");
        ui::ChangeLanguage("AR");
        {
            TFicheMouvements ar("BANQUE");
            ui::FinishForm(&ar);
            ar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ar));
            ar.D1->setDate(QDate(2026, 2, 1));
            ar.D2->setDate(QDate(2026, 2, 28));
            QTest::mouseClick(ar.B_Afficher, Qt::LeftButton);
            QTRY_COMPARE(ar.LTotaux->text(), f.LTotaux->text());
            QCOMPARE(ar.layoutDirection(), Qt::RightToLeft);
            test::screenshot(&ar, "FicheMouvements_AR");
        }
        ui::ChangeLanguage("FR");
        // The printed list holds the same period, with its sums.
        QTRY_VERIFY(!Data1->C1.isBusy());
        std::unique_ptr<report::Report> r(
            Construire_Rapport_Mouvements("BANQUE", nullptr, QDate(2026, 2, 1), QDate(2026, 2, 28)));
        QCOMPARE(r->objectName(), QStringLiteral("Mouvements du compte BANQUE"));
        QVERIFY(r->prepare());
        QVERIFY(r->preparedPageCount() >= 1);
        auto* m = r->findChild<db::Dataset*>("M");
        QVERIFY(m && m->Active());
        QCOMPARE(m->RecordCount(), 2);
        QStringList textes;
        for (const report::PreparedPage& pg : r->prepared().pages)
            for (const report::View& v : pg.items)
                textes << v.Text.simplified();
        QVERIFY2(textes.contains("MOUVEMENTS DU COMPTE : BANQUE"), qPrintable(textes.join('|')));
        // The rows' balances and the sums of the summary band.
        for (const char* t : {"950.00", "900.00", "200.00", "50.00"})
            QVERIFY2(textes.contains(QString::fromLatin1(t)), t);
        // Excel: the visible rows and columns in a workbook.
        f.fichierExcel = m_dir.filePath("mouvements.xlsx");
        QTest::mouseClick(f.B_Excel, Qt::LeftButton);
        QVERIFY(QFileInfo(f.fichierExcel).size() > 0);
    }

    void sansFenetre_data() {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<bool>("ouvre");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("STOCKS") << "STOCKS" << false;
        QTest::newRow("stocks, other case") << "stocks" << false;
        QTest::newRow("BANQUE") << "BANQUE" << true;
    }
    void sansFenetre() {
        QFETCH(QString, compte);
        QFETCH(bool, ouvre);
        QCOMPARE(TMouvements_Compte::AMouvements(compte), ouvre);
        int vus = 0;
        // Closes the window that opened, if any; the timer ends with the case.
        QTimer t;
        t.setInterval(20);
        connect(&t, &QTimer::timeout, this, [&vus] {
            if (auto* w = qobject_cast<TFicheMouvements*>(QApplication::activeModalWidget());
                w && w->isVisible()) {
                ++vus;
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        t.start();
        OpenAccountMovements(compte);
        QCOMPARE(vus, ouvre ? 1 : 0);
    }

    // A double click on an account of the account list opens that account's movements.
    void doubleClic() {
        QString ouvert;
        TBranchement::ouvrir() = [&ouvert](const QString& c) { ouvert = c; };
        std::unique_ptr<QWidget> w(ui::createForm("TF_Comptes"));
        auto* f = qobject_cast<TF_Comptes*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY(f->Liste->Active() && !f->Liste->isExecuting() && f->G_Comptes->shownRowCount() > 0);
        int row = -1;
        for (int i = 0; i < f->G_Comptes->shownRowCount(); ++i)
            if (f->G_Comptes->cellText(f->G_Comptes->datasetRowOfShown(i), "G_ComptesCOMPTE") == "BANQUE")
                row = i;
        QVERIFY(row >= 0);
        QTableView* v = f->G_Comptes->view();
        const QPoint at = v->visualRect(v->model()->index(row, 0)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(ouvert, QStringLiteral("BANQUE"));
        QCOMPARE(v->toolTip(), QStringLiteral("Double-clic sur un compte : tous ses mouvements"));
    }

    // A client: opening 100, an invoice 500 paid 200, a payment of 100 and a return
    // of 50 owe 250; linked to a supplier owed 300, the client counts 0 and the
    // supplier 50.
    void creditLie() {
        c().exec("UPDATE Fournisseur_Client SET Solde_Initial = 100 WHERE F_C = 'C' AND Code = 1");
        doc("C", "F", 1, 1, "2026-01-10", 500, 200);
        doc("C", "V", 1, 1, "2026-01-11", 0, 100);
        doc("C", "A", 1, 1, "2026-01-12", 50, 0);
        QCOMPARE(c().scalar("SELECT credit_partenaire('C', 1)::numeric(19,2)::text").toString(),
                 QStringLiteral("250.00"));
        TComptes_Liste::Credits k = TComptes_Liste::LireCredits(c());
        QCOMPARE(k.client.toString(2), QStringLiteral("250.00"));
        c().exec("UPDATE Fournisseur_Client SET Solde_Initial = 300 WHERE F_C = 'F' AND Code = 1");
        c().exec("UPDATE Fournisseur_Client SET Code_Relation = 1 WHERE Code = 1");
        k = TComptes_Liste::LireCredits(c());
        QCOMPARE(k.client.toString(2), QStringLiteral("0.00"));
        QCOMPARE(k.fournisseur.toString(2), QStringLiteral("50.00"));
    }
};

KORVEL_TEST_MAIN(TestMouvementsCompte)
#include "tst_mouvements_compte.moc"
