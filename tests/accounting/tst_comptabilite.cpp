// The accounting dashboard against the real server: the tabs in their order and as the
// user's rights offer them, a statement computed once per period, the embedded forms
// without their own dates and buttons, the two grids on a splitter, and the PDF and
// Excel buttons of every tab.
#include "accounting/Module.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Comptabilite.h"
#include "accounting/U_Etat_Base.h"
#include "accounting/U_Etats_Periode.h"
#include "accounting/U_JOURNAL.h"
#include "accounting/U_Jounales.h"
#include "data/Module.h"
#include "data/U_Compta_Lien.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::accounting;
using korvel::data::Data1;

namespace {

QStringList onglets(const TF_Comptabilite& f) {
    QStringList l;
    for (int i = 0; i < f.secPC->count(); ++i)
        if (f.secPC->isTabVisible(i)) l << f.secPC->tabText(i);
    return l;
}

} // namespace

class TestComptabilite : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<printing::TData_Imprission> m_print;

    std::unique_ptr<TF_Comptabilite> ouvrir(TComptaTab t) {
        TF_Comptabilite::setPendingTab(t);
        auto f = std::make_unique<TF_Comptabilite>();
        ui::FinishForm(f.get());
        f->resize(1400, 900);
        f->show();
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f.get())) return nullptr;
        return f;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        printing::registerModule();
        accounting::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO fournisseur_client (f_c, code, nom, nom_registre) VALUES ('C', 1, 'Amine', "
               "'AMINE')");
        c.exec("INSERT INTO article (ref, designation, qte) VALUES ('X', 'Article X', 3)");
        c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, mode_reglement, utilisateur)"
               " VALUES ('C', 'F', 1, 1, 0, now(), 'Espece', 'Admin')");
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente, stocker)"
               " VALUES ('C', 'F', 1, 0, 'X', 1, 500, 1)");
        c.exec("UPDATE operation SET valide = 1 WHERE f_c = 'C' AND op = 'F' AND num = 1");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}, true));
        m_print = std::make_unique<printing::TData_Imprission>();
        TF_Comptabilite::boutonActif() = [](const QString&) { return true; };
    }

    void cleanup() {
        m_print.reset();
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void tabsInOrderAndRights() {
        auto f = ouvrir(TComptaTab::ctJournalFV);
        QVERIFY(f);
        QCOMPARE(onglets(*f), (QStringList{"Factures Ventes", "Factures Achats", "Avoirs Ventes",
                                           "Avoirs Achats", "État Ventes", "État Stocks", "Balance Stocks",
                                           "État 104", "Comptabilité générale"}));
        QCOMPARE(f->D1->date(), QDate(QDate::currentDate().year(), 1, 1));
        QCOMPARE(f->D2->date(), QDate::currentDate());
        QCOMPARE(f->L_Titre->text(), QString("Factures Ventes"));
        f.reset();
        // Without the 104 and the stock rights, the first offered statement in the
        // enumeration's order is the sales statement.
        TF_Comptabilite::boutonActif() = [](const QString& b) {
            return b != "B_Etat_104" && b != "B_Etat_stock";
        };
        f = ouvrir(TComptaTab::ct104);
        QVERIFY(f);
        QVERIFY(!onglets(*f).contains("État 104"));
        QCOMPARE(f->secPC->currentWidget(), f->Sheet(TComptaTab::ctVentes));
        QVERIFY(QTest::qWaitFor([&f] { return qobject_cast<TF_Etat_vente*>(f->FormeActive()) != nullptr; },
                                2000));
        f.reset();
        TF_Comptabilite::boutonActif() = [](const QString&) { return false; };
        f = ouvrir(TComptaTab::ctStocks);
        QVERIFY(f);
        QVERIFY(onglets(*f).isEmpty());
        QVERIFY(!f->FormeActive());
    }

    void computedOncePerPeriod() {
        auto f = ouvrir(TComptaTab::ctStocks);
        QVERIFY(f);
        auto* s = qobject_cast<TF_COMPTABILITE_Articles*>(f->FormeActive());
        QVERIFY(s);
        QVERIFY(QTest::qWaitFor([s] { return s->calcule(); }, 10000));
        int ouvertures = 0;
        connect(s->Haut, &db::Dataset::opened, this, [&ouvertures] { ++ouvertures; });
        // The embedded form takes the dashboard's dates and hides its own.
        QCOMPARE(s->D1->text(), f->D1->text());
        QVERIFY(!s->D1->isVisible() && !s->Valider->isVisible() && !s->Fermer->isVisible());
        QVERIFY(!s->L_D1->isVisible());
        QVERIFY(s->B_Imprime->isVisible());
        // The two grids on a splitter; the header style of the dashboard.
        auto* split = s->findChild<QSplitter*>("Split_G2");
        QVERIFY(split);
        QVERIFY(split->isAncestorOf(s->G1) && split->isAncestorOf(s->G2));
        QCOMPARE(s->G1->view()->property("HeaderStyle").toString(), QString("Head_Blue"));
        QVERIFY(s->B_Imprime->isFlat());
        // Back on an already computed tab for the same period: no new query.
        f->secPC->setCurrentWidget(f->Sheet(TComptaTab::ctVentes));
        f->secPC->setCurrentWidget(f->Sheet(TComptaTab::ctStocks));
        QTest::qWait(200); // no query may start meanwhile
        QCOMPARE(ouvertures, 0);
        // A new period recomputes on the tab change; "OK" always does.
        f->D1->setText("01/01/2000");
        f->secPC->setCurrentWidget(f->Sheet(TComptaTab::ctVentes));
        f->secPC->setCurrentWidget(f->Sheet(TComptaTab::ctStocks));
        QVERIFY(QTest::qWaitFor([&ouvertures] { return ouvertures == 1; }, 10000));
        QCOMPARE(s->D1->text(), QString("01/01/2000"));
        QVERIFY(QTest::qWaitFor([s] { return s->calcule(); }, 10000));
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&ouvertures] { return ouvertures == 2; }, 10000));
        // A blank date stops "OK" with the focus on it.
        f->D2->clear();
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->D2));
    }

    void ribbonButtonsShowTheirStatement() {
        auto f = ouvrir(TComptaTab::ctJournalFV);
        QVERIFY(f);
        QVERIFY(data::ouvrirCompta());
        QVERIFY(data::ouvrirCompta()("B_BALANCE_DES_STOCKS"));
        QCOMPARE(f->secPC->currentWidget(), f->Sheet(TComptaTab::ctBalance));
        QVERIFY(data::ouvrirCompta()("B_Etat_104"));
        QCOMPARE(f->secPC->currentWidget(), f->Sheet(TComptaTab::ct104));
        QVERIFY(data::ouvrirCompta()("B_Comptabilite"));
        QCOMPARE(f->secPC->currentWidget(), f->Sheet(TComptaTab::ctJournalFV));
        QVERIFY(!data::ouvrirCompta()("B_Articles"));
    }

    // A double click on a journal's row opens its document; on a stock row, the
    // article's history is asked for.
    void rowOpener() {
        QStringList ouverts;
        data::navigation().ouvrirOperation = [&ouverts](const QString& fc, const QString& op, int num) {
            ouverts << fc + op + QString::number(num);
        };
        struct Oublier {
            ~Oublier() { data::navigation().ouvrirOperation = nullptr; }
        } oublier;
        auto f = ouvrir(TComptaTab::ctJournalFV);
        QVERIFY(f);
        auto* j = qobject_cast<TF_JOURNAL*>(f->FormeActive());
        QVERIFY(j);
        QVERIFY(QTest::qWaitFor([j] { return j->calcule(); }, 10000));
        QCOMPARE(j->Haut->RecordCount(), 1);
        QTableView* v = j->G1->view();
        const QRect r = v->visualRect(v->model()->index(0, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(ouverts, QStringList{"CF1"});
    }

    // A document validated on another workstation shows once the change notice comes.
    void otherWorkstationsDocument() {
        auto f = ouvrir(TComptaTab::ctJournalFV);
        QVERIFY(f);
        auto* j = qobject_cast<TF_JOURNAL*>(f->FormeActive());
        QVERIFY(j);
        QVERIFY(QTest::qWaitFor([j] { return j->calcule(); }, 10000));
        QCOMPARE(j->Haut->RecordCount(), 1);
        db::Connection autre;
        autre.open(test::clusterParams().withDatabase(m_db->name()));
        autre.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, mode_reglement, utilisateur)"
                   " VALUES ('C', 'F', 2, 1, 0, now(), 'Cheque', 'Admin')");
        autre.exec("UPDATE operation SET valide = 1 WHERE f_c = 'C' AND op = 'F' AND num = 2");
        j->RefreshFor("OPERATION");
        QVERIFY(QTest::qWaitFor([j] { return j->Haut->RecordCount() == 2; }, 10000));
        j->RefreshFor("Article"); // another table changes nothing
        QCOMPARE(j->Haut->RecordCount(), 2);
    }

    void journalsChooser() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO fournisseur_client (f_c, code, nom) VALUES ('F', 4, 'Frs')");
        for (const char* op : {"F", "A", "V", "C"})
            c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, net_a_payer, versement, "
                   "utilisateur)"
                   " VALUES ('F', :op, 50, 4, 0, now(), 100, 40, 'Admin')",
                   {{"op", op}});
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente)"
               " SELECT 'F', op, 50, 0, 'X', 1, 100, 100 FROM operation WHERE f_c = 'F' AND num = 50");
        c.exec("UPDATE operation SET valide = 1 WHERE f_c = 'F' AND num = 50");
        TF_Jounales j;
        ui::FinishForm(&j);
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QCOMPARE(j.Cote(), QString("F")); // the suppliers before any click
        QTest::mouseClick(j.Valider, Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&j] { return j.Operation->Active() && !j.Operation->isExecuting(); }, 10000));
        QCOMPARE(j.Operation->RecordCount(), 3); // an order is no journal entry
        QVERIFY(j.Operation->Locate("Op", {"A"}));
        const double net =
            m_db->conn()
                .scalar("SELECT net_a_payer FROM operation WHERE f_c = 'F' AND op = 'A' AND num = 50")
                .toDouble();
        QVERIFY(net != 0);
        QCOMPARE(j.Operation->FieldByName("Net_a_payer1")->AsFloat(), -net);
        QCOMPARE(j.Operation->FieldByName("Versement1")->AsFloat(), -40.0);
        QCOMPARE(j.Operation->FieldByName("Nom")->AsString(), QString("Frs"));
        QCOMPARE(
            j.G1->summaryValue("G_OperationNet_a_payer1").toDouble(),
            m_db->conn()
                    .scalar("SELECT net_a_payer FROM operation WHERE f_c = 'F' AND op = 'F' AND num = 50")
                    .toDouble() +
                m_db->conn()
                    .scalar("SELECT net_a_payer FROM operation WHERE f_c = 'F' AND op = 'V' AND num = 50")
                    .toDouble() -
                net);
        // The other side, exclusive boxes.
        QTest::mouseClick(j.Historique_Client, Qt::LeftButton);
        QVERIFY(j.Historique_Client->isChecked() && !j.Historique_Fournisseur->isChecked());
        QVERIFY(QTest::qWaitFor([&j] { return j.Cote() == "C" && !j.Operation->isExecuting(); }, 10000));
        QCOMPARE(j.Operation->RecordCount(), 1);
        // "Consulter" on an empty list ends with mrAbort.
        j.D1->setText("01/01/2001");
        j.D2->setText("01/01/2001");
        QTest::mouseClick(j.Valider, Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&j] { return !j.Operation->isExecuting() && j.Operation->IsEmpty(); }, 10000));
        QTest::mouseClick(j.Consulter, Qt::LeftButton);
        QCOMPARE(j.result(), 3);
    }

    void arabicTexts() {
        ui::ChangeLanguage("AR");
        struct Retour {
            ~Retour() { ui::ChangeLanguage("FR"); }
        } retour;
        auto f = ouvrir(TComptaTab::ctGenerale);
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(f->secPC->tabText(f->secPC->indexOf(f->Sheet(TComptaTab::ctJournalFV))),
                 QString("فواتير المبيعات"));
        auto* g = qobject_cast<TF_Compta_Generale*>(f->FormeActive());
        QVERIFY(g);
        QCOMPARE(g->C_Etat->itemText(2), QString("الميزان العام"));
        QVERIFY(QTest::qWaitFor([g] { return g->calcule(); }, 10000));
        test::screenshot(f.get(), "compta_generale_ar");
        f->Montrer(TComptaTab::ctJournalFV);
        auto* j = qobject_cast<TF_JOURNAL*>(f->FormeActive());
        QVERIFY(j);
        QCOMPARE(j->B_Imprime->text(), QString("طباعة"));
        QVERIFY(QTest::qWaitFor([j] { return j->calcule(); }, 10000));
        test::screenshot(f.get(), "compta_journal_ar");
    }

    void pdfAndExcelOfEveryTab_data() {
        QTest::addColumn<int>("tab");
        for (int t = 0; t < NbComptaTabs; ++t)
            QTest::newRow(qPrintable(NomComptaTab(TComptaTab(t)))) << t;
    }
    void pdfAndExcelOfEveryTab() {
        QFETCH(int, tab);
        auto f = ouvrir(TComptaTab(tab));
        QVERIFY(f);
        QVERIFY(QTest::qWaitFor([&f] { return f->FormeActive() != nullptr; }, 5000));
        QWidget* form = f->FormeActive();
        QVERIFY(QTest::qWaitFor(
            [form] {
                if (auto* e = qobject_cast<TF_Etat_Base*>(form)) return e->calcule();
                auto* g = qobject_cast<TF_Compta_Generale*>(form);
                return g && g->calcule();
            },
            10000));
        const QDir captures(os::dataFolder("captures"));
        const QString pdf = captures.filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        test::BoxWatcher boxes;
        QTest::mouseClick(f->B_PDF, Qt::LeftButton);
        QVERIFY2(boxes.count == 0, qPrintable(boxes.text));
        QVERIFY(QFile::exists(pdf));
        QVERIFY(!Data1->Sortie_PDF);
        // Other tests of the folder write workbooks into the same captures folder meanwhile:
        // look for the one this click wrote (new, or rewritten under the same name), named
        // after this test's base or the general ledger's own prefix, and leave the others be.
        const auto notreClasseur = [this](const QFileInfo& x) {
            return x.fileName().contains(m_db->name()) || x.fileName().startsWith("COMPTA_");
        };
        QHash<QString, QDateTime> avant;
        for (const QFileInfo& x : captures.entryInfoList({"*.xlsx"}))
            avant.insert(x.fileName(), x.lastModified());
        QTest::mouseClick(f->B_Excel, Qt::LeftButton);
        QStringList ecrits;
        for (const QFileInfo& x : captures.entryInfoList({"*.xlsx"}))
            if (notreClasseur(x) &&
                (!avant.contains(x.fileName()) || avant.value(x.fileName()) != x.lastModified()))
                ecrits << x.fileName();
        QVERIFY(!ecrits.isEmpty());
        for (const QString& x : ecrits)
            QFile::remove(captures.filePath(x));
        test::screenshot(f.get(), "compta_" + NomComptaTab(TComptaTab(tab)));
    }
};

KORVEL_TEST_MAIN(TestComptabilite)
#include "tst_comptabilite.moc"
