// Reorders against the real server: the line goes on the supplier's latest unvalidated
// order or on a new one, with the last purchase's price and the article's ten prices;
// an incomplete entry adds nothing; two workstations at once end with one open order.
// And the client demand of an article.
#include "catalogue/Module.h"
#include "catalogue/U_Commande_Qte_Min.h"
#include "catalogue/U_Commande_Qte_Min_Commande.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TableLock.h"

#include "tests/support/BoxWatcher.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::catalogue::TCommande_Qte_Min;
using korvel::catalogue::TF_Commande_Qte_Min;
using korvel::data::Data1;

namespace {

void document(db::Connection& c, const QString& fc, const QString& op, int num, int code, int valide) {
    c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES (:f, :o, :n, :c, :v, now())",
           {{"f", fc}, {"o", op}, {"n", num}, {"c", code}, {"v", valide}});
}

void ligne(db::Connection& c, const QString& fc, const QString& op, int num, const QString& ref, double qte,
           double prixAchat, int stocker) {
    c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
           "Stocker) "
           "VALUES (:f, :o, :n, -1, :r, :q, :p, 0, :s)",
           {{"f", fc}, {"o", op}, {"n", num}, {"r", ref}, {"q", qte}, {"p", prixAchat}, {"s", stocker}});
}

// The supplier orders of the article: "num:code:qte:price" each.
QStringList commandes(db::Connection& c, const QString& ref) {
    QStringList l;
    const db::Result r =
        c.exec("SELECT L.Num, O.Code, L.Qte::float8, L.Prix_Achat::float8, L.Prix_07::float8, "
               "L.Prix_10::float8 FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND "
               "O.Op = L.Op AND O.Num = L.Num WHERE L.F_C = 'F' AND L.Op = 'C' AND L.Ref = :r "
               "ORDER BY L.Num",
               {{"r", ref}});
    for (int i = 0; i < r.rowCount(); ++i)
        l << QString("%1:%2:%3:%4:%5:%6")
                 .arg(r.value(i, 0).toInt())
                 .arg(r.value(i, 1).toInt())
                 .arg(r.value(i, 2).toDouble())
                 .arg(r.value(i, 3).toDouble())
                 .arg(r.value(i, 4).toDouble())
                 .arg(r.value(i, 5).toDouble());
    return l;
}

} // namespace

class TestCommandeQteMin : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    // The dialog as TData1.Commander_Qte prepares it, shown.
    std::unique_ptr<TF_Commande_Qte_Min> open(const QString& ref, const QString& codeFour) {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Commande_Qte_Min"));
        auto* f = qobject_cast<TF_Commande_Qte_Min*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->Q()->Close();
        f->L_Ref()->setText(ref);
        f->Article()->ParamByName("Ref1").setValue(ref);
        f->Article()->Open();
        f->Q()->ParamByName("Ref1").setValue(ref);
        f->Q()->ParamByName("Ref2").setValue(ref);
        f->Preparer(codeFour, std::nullopt);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->Charge(); }, 10000)) return nullptr;
        return std::unique_ptr<TF_Commande_Qte_Min>(f);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        for (int code : {5, 6})
            c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', :c, :n)",
                   {{"c", code}, {"n", QString("Fournisseur %1").arg(code)}});
        c.exec("INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Prix_07, Prix_10, "
               "Rayon) "
               "VALUES ('R1', 'PIECE UN', 'BOSCH', 2, 40, 50, 707, 1010, 'A1'), "
               "('R2', 'PIECE DEUX', NULL, 0, 30, 35, 0, 0, NULL)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void lineGoesOnTheLatestOpenOrder_data() {
        QTest::addColumn<QList<int>>("ouvertes");  // unvalidated orders of supplier 5
        QTest::addColumn<QList<int>>("validated"); // validated ones
        QTest::addColumn<int>("expected");
        QTest::newRow("#3 and #7 open") << QList<int>{3, 7} << QList<int>{9} << 7;
        QTest::newRow("none: a new order") << QList<int>{} << QList<int>{4} << 9;
        QTest::newRow("only another supplier's") << QList<int>{} << QList<int>{} << 9;
    }
    void lineGoesOnTheLatestOpenOrder() {
        QFETCH(QList<int>, ouvertes);
        QFETCH(QList<int>, validated);
        QFETCH(int, expected);
        db::Connection& c = m_db->conn();
        for (int n : ouvertes)
            document(c, "F", "C", n, 5, 0);
        for (int n : validated)
            document(c, "F", "C", n, 5, 1);
        document(c, "F", "C", 8, 6, 0); // another supplier's open order
        // The last purchase: 4 units at 12.5 from supplier 6.
        document(c, "F", "F", 1, 6, 1);
        ligne(c, "F", "F", 1, "R1", 4, 12.5, 1);
        auto f = open("R1", "5");
        QVERIFY(f);
        QCOMPARE(f->Qte->text().toDouble(), 4.0);
        QCOMPARE(f->Fournisseur_ClientCode->currentData().toInt(), 5);
        QCOMPARE(f->L_Designation->text(), QString("PIECE UN"));
        f->Qte->setText("3");
        f->OKClick();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(f->Num_Commande, expected);
        QCOMPARE(commandes(c, "R1"), QStringList{QString("%1:5:3:12.5:707:1010").arg(expected)});
        QCOMPARE(c.scalar("SELECT count(*) FROM Operation WHERE F_C = 'F' AND Op = 'C' AND Code = 5 AND "
                          "coalesce(Valide, 0) = 0")
                     .toInt(),
                 std::max<int>(ouvertes.size(), 1));
        // The order's totals are the database's.
        QCOMPARE(
            c.scalar("SELECT Total_Achat::float8 FROM Operation WHERE F_C = 'F' AND Op = 'C' AND Num = :n",
                     {{"n", expected}})
                .toDouble(),
            37.5);
    }

    // The suppliers held by another session: the dialog shows at once with "OK"
    // waiting; a quantity typed meanwhile stays once the boxes are filled.
    void showsBeforeItsLists() {
        test::TableLock verrou(m_db->params(), {"Fournisseur_Client"});
        std::unique_ptr<QWidget> w(ui::createForm("TF_Commande_Qte_Min"));
        auto* f = qobject_cast<TF_Commande_Qte_Min*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->L_Ref()->setText("R1");
        f->Preparer("5", std::nullopt);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(f->Fournisseur_Client->isExecuting());
        QVERIFY(!f->OK->isEnabled());
        QVERIFY(!f->Charge());
        QTest::keyClicks(f->Qte, "7");
        verrou.release();
        QTRY_VERIFY(f->Charge());
        QVERIFY(f->OK->isEnabled());
        QCOMPARE(f->Fournisseur_ClientCode->currentData().toInt(), 5);
        QCOMPARE(f->L_Designation->text(), QString("PIECE UN"));
        QCOMPARE(f->Qte->text(), QString("7"));
    }

    void neverBoughtTakesTheArticlesPrice() {
        auto f = open("R2", "");
        QVERIFY(f);
        QCOMPARE(f->Qte->text(), QString("0"));
        QVERIFY(f->Fournisseur_ClientCode->currentData().isNull()); // no supplier proposed
        f->Fournisseur_ClientCode->setCurrentIndex(f->Fournisseur_ClientCode->findData(6));
        f->Qte->setText("2");
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QCOMPARE(commandes(m_db->conn(), "R2").size(), 1);
        QVERIFY(commandes(m_db->conn(), "R2").first().contains(":6:2:30:"));
    }

    // The quantity as typed: both separators, nothing but a number; a quantity the server
    // refuses is said in French, naming the box, and the dialog keeps it.
    void quantityAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("comma") << "12,5"
                               << "12,5"
                               << "12.5";
        QTest::newRow("point") << "2.25"
                               << "2.25"
                               << "2.25";
        QTest::newRow("letters dropped") << "7 pieces"
                                         << "7"
                                         << "7";
        QTest::newRow("too large") << "999999999999999"
                                   << "999999999999999"
                                   << "";
        QTest::newRow("too large for the order's total") << "99999999999999"
                                                         << "99999999999999"
                                                         << "";
    }
    void quantityAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        auto f = open("R1", "5");
        QVERIFY(f);
        f->Qte->setFocus();
        f->Qte->selectAll();
        QTest::keyClicks(f->Qte, typed);
        QCOMPARE(f->Qte->text(), shown);
        test::BoxWatcher boxes;
        QTest::mouseClick(f->OK, Qt::LeftButton);
        const QStringList lines = commandes(m_db->conn(), "R1");
        if (stored.isEmpty()) {
            QTRY_COMPARE(boxes.count, 1);
            QCOMPARE(boxes.text, QString("Le nombre saisi dans « Qte » est trop grand : %1").arg(typed));
            QCOMPARE(lines, QStringList());
            QVERIFY(f->isVisible());
            QCOMPARE(f->Qte->text(), shown);
        } else {
            QCOMPARE(boxes.count, 0);
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().section(':', 2, 2), stored);
        }
    }

    void incompleteEntryAddsNothing_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("qte");
        QTest::newRow("quantity 0") << "5"
                                    << "0";
        QTest::newRow("no quantity") << "5"
                                     << "";
        QTest::newRow("no supplier") << ""
                                     << "4";
    }
    void incompleteEntryAddsNothing() {
        QFETCH(QString, supplier);
        QFETCH(QString, qte);
        auto f = open("R1", supplier);
        QVERIFY(f);
        f->Qte->setText(qte);
        f->OKClick();
        QVERIFY(!f->isVisible());
        QCOMPARE(commandes(m_db->conn(), "R1"), QStringList{});
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Operation").toInt(), 0);
    }

    void escapeClosesWithoutAdding() {
        auto f = open("R1", "5");
        QVERIFY(f);
        f->Qte->setText("4");
        QTest::keyClick(f->Qte, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(commandes(m_db->conn(), "R1"), QStringList{});
    }

    // Two workstations reordering for one supplier at once: the second waits for the
    // first and uses the order it created.
    void twoWorkstationsEndWithOneOpenOrder() {
        db::Connection a;
        a.open(m_db->params());
        a.begin();
        const int first = TCommande_Qte_Min::Commander(a, "A", 5, "R1", Money::fromInt(1), Money());
        int second = -1;
        QString failure;
        std::thread other([&] {
            try {
                db::Connection b;
                b.open(m_db->params());
                second = TCommande_Qte_Min::Commander(b, "B", 5, "R2", Money::fromInt(2), Money());
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        QTest::qWait(400);    // the second workstation may not finish meanwhile
        QCOMPARE(second, -1); // it waits for the first workstation
        a.commit();
        other.join();
        QCOMPARE(failure, QString());
        QCOMPARE(second, first);
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Operation WHERE F_C = 'F' AND Op = 'C'").toInt(),
                 1);
        QCOMPARE(
            m_db->conn().scalar("SELECT count(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'C'").toInt(),
            2);
    }

    // An order that fails half-way leaves neither the order nor the line.
    void orderAndLineAreOneTransaction() {
        db::Connection& c = m_db->conn();
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 TCommande_Qte_Min::Commander(c, "A", 5, "R1", Money::fromInt(-1), Money()));
        QCOMPARE(c.scalar("SELECT count(*) FROM Operation").toInt(), 0);
    }

    void clientDemandLists_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("stocker");
        QTest::addColumn<bool>("listed");
        QTest::newRow("unvalidated invoice") << "F" << 0 << true;
        QTest::newRow("validated invoice") << "F" << 1 << false;
        QTest::newRow("accepted order") << "C" << 1 << true;
        QTest::newRow("order not accepted") << "C" << 0 << false;
    }
    void clientDemandLists() {
        QFETCH(QString, op);
        QFETCH(int, stocker);
        QFETCH(bool, listed);
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 3, 'Client trois')");
        document(c, "C", op, 12, 3, 0);
        ligne(c, "C", op, 12, "R1", 5, 0, stocker);
        catalogue::TF_Commande_Demander d;
        d.Q->Close();
        d.Q->ParamByName("REF1").setValue("R1");
        d.Q->Open();
        QCOMPARE(d.Q->RecordCount(), listed ? 1 : 0);
        if (!listed) return;
        QCOMPARE(d.G_Q->cellText(0, "G_QNom"), QString("Client trois"));
        d.show();
        QTest::mouseClick(d.Consulter, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Q->FieldByName("Op")->AsString() + d.Q->FieldByName("Num")->AsString(), op + "12");
    }
};

KORVEL_TEST_MAIN(TestCommandeQteMin)
#include "tst_commande_qte_min.moc"
