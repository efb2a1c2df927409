// The article history against the real server: the stock the documents started
// from, the mismatch list, orders opened by their own kind, and the partner history
// that opens a return as a return.
#include "catalogue/Module.h"
#include "catalogue/U_Article_Operation.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TableLock.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TF_Article_Operation;
using korvel::catalogue::TF_Historiquie_Article_FC;
using korvel::data::Data1;

namespace {

void document(db::Connection& c, const QString& fc, const QString& op, int num, int code, int valide) {
    c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES (:f, :o, :n, :c, :v, "
           "now() - make_interval(mins => :n))",
           {{"f", fc}, {"o", op}, {"n", num}, {"c", code}, {"v", valide}});
}

void ligne(db::Connection& c, const QString& fc, const QString& op, int num, double qte, int stocker) {
    c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
           "Stocker) "
           "VALUES (:f, :o, :n, -1, 'H1', :q, 10, 15, :s)",
           {{"f", fc}, {"o", op}, {"n", num}, {"q", qte}, {"s", stocker}});
}

// Double-clicks the first row of a grid.
void doubleClickFirstRow(ui::Grid* g) {
    QTableView* v = g->view();
    const QRect r = v->visualRect(v->model()->index(0, v->horizontalHeader()->logicalIndex(0)));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Runs `answer` on the first modal window of that class of dialog.
template <class D> void whenDialog(std::function<void(D*)> answer) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, answer] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        t->stop();
        t->deleteLater();
        answer(d);
    });
    t->start();
}

// Every list of the article history has arrived.
bool charge(const TF_Article_Operation& f) {
    for (const db::Dataset* d : QList<db::Dataset*>{f.Article} + f.Listes.values())
        if (!d->Active() || d->isExecuting()) return false;
    return true;
}

} // namespace

class TestArticleOperation : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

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
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 2, 'Fournisseur deux'), "
               "('C', 3, 'Client trois')");
        // Written straight, so that the stock stays as the test says.
        c.exec(
            "INSERT INTO Article (Ref, Designation, Qte) VALUES ('H1', 'HISTOIRE', 8), ('H2', 'JAMAIS', 4)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Clients = Data1->B_Fournisseurs = true;
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Bought 10, sold 3, a client return of 1, stock 8: the documents started from 0.
    void startingStockFromTheDocuments() {
        db::Connection& c = m_db->conn();
        document(c, "F", "F", 1, 2, 1);
        ligne(c, "F", "F", 1, 10, 1);
        document(c, "C", "F", 5, 3, 1);
        ligne(c, "C", "F", 5, 3, 1);
        document(c, "C", "A", 5, 3, 1);
        ligne(c, "C", "A", 5, 1, 1);
        c.exec("UPDATE Article SET Qte = 8 WHERE Ref = 'H1'");
        TF_Article_Operation f;
        f.Preparer("H1", 0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(charge(f));
        QCOMPARE(f.ArticleQte_Ini->text().toDouble(), 0.0);
        QCOMPARE(f.ArticleQte->text().toDouble(), 8.0);
        QCOMPARE(f.Liste("FF")->RecordCount(), 1);
        QCOMPARE(f.Liste("CF")->RecordCount(), 1);
        QCOMPARE(f.Liste("CA")->RecordCount(), 1);
        QCOMPARE(f.Liste("FA")->RecordCount(), 0);
        QCOMPARE(f.Liste("FF")->FieldByName("Fournisseur")->AsString(), QString("Fournisseur deux"));
        QCOMPARE(f.secPC()->currentIndex(), 0);
    }

    void neverUsedArticle() {
        TF_Article_Operation f;
        f.Preparer("H2", 0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(charge(f));
        for (const char* l : {"FF", "FA", "CF", "CA", "CC", "FC", "Dephasage"})
            QCOMPARE(f.Liste(l)->RecordCount(), 0);
        QCOMPARE(f.ArticleQte_Ini->text().toDouble(), 4.0);
    }

    // The documents held by another session: the window shows before its lists, which
    // arrive once the table is free, the header with them.
    void listsArriveWithoutWaiting() {
        db::Connection& c = m_db->conn();
        document(c, "F", "F", 1, 2, 1);
        ligne(c, "F", "F", 1, 10, 1);
        test::TableLock verrou(m_db->params(), {"Operation_Lig"});
        TF_Article_Operation f;
        f.Preparer("H1", 0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.Article->isExecuting());
        for (const db::Dataset* d : QList<db::Dataset*>{f.Article} + f.Listes.values())
            QVERIFY2(!d->Active(), qPrintable(d->objectName()));
        QVERIFY(f.ArticleRef->text().isEmpty());
        verrou.release();
        QTRY_VERIFY(charge(f));
        QCOMPARE(f.ArticleRef->text(), QString("H1"));
        QCOMPARE(f.Liste("FF")->RecordCount(), 1);
    }

    // A validated invoice whose line validation did not accept.
    void mismatchList() {
        db::Connection& c = m_db->conn();
        document(c, "C", "F", 6, 3, 1);
        ligne(c, "C", "F", 6, 2, 0);
        document(c, "C", "F", 7, 3, 1);
        ligne(c, "C", "F", 7, 2, 1);
        TF_Article_Operation f;
        f.Preparer("H1", 0);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(charge(f));
        QCOMPARE(f.Liste("Dephasage")->RecordCount(), 1);
        QCOMPARE(f.Liste("Dephasage")->FieldByName("Num")->AsInteger(), 6);
    }

    // On "Commandes", a client order opens as an order and an unvalidated invoice as an invoice.
    void ordersOpenAsTheirOwnKind_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("stocker");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("opened");
        QTest::newRow("client order") << "C" << 1 << true << "CC";
        QTest::newRow("unvalidated client invoice") << "F" << 0 << true << "CF";
        QTest::newRow("without the right") << "C" << 1 << false << "";
    }
    void ordersOpenAsTheirOwnKind() {
        QFETCH(QString, op);
        QFETCH(int, stocker);
        QFETCH(bool, right);
        QFETCH(QString, opened);
        db::Connection& c = m_db->conn();
        document(c, "C", op, 11, 3, 0);
        ligne(c, "C", op, 11, 2, stocker);
        Data1->B_Clients = right;
        QString seen;
        data::navigation().ouvrirOperation = [&seen](const QString& fc, const QString& o, int num) {
            seen = QString("%1%2 %3").arg(fc, o).arg(num);
        };
        int page = -1, rows = -1;
        bool closed = false;
        whenDialog<TF_Article_Operation>([&](TF_Article_Operation* d) {
            page = d->secPC()->currentIndex();
            QTRY_VERIFY(charge(*d));
            rows = d->Liste("CC")->RecordCount();
            doubleClickFirstRow(d->Grilles.value("CC"));
            closed = !d->isVisible();
            if (!closed) d->reject();
        });
        Data1->Article_Operation("H1", true);
        data::navigation().ouvrirOperation = nullptr;
        QCOMPARE(page, 1);
        QCOMPARE(rows, 1);
        QVERIFY(closed);
        QCOMPARE(seen, opened.isEmpty() ? QString() : opened + " 11");
    }

    // The partner history: a return chosen opens the return, not the invoice of that number.
    void partnerHistoryOpensTheReturn_data() {
        QTest::addColumn<QString>("op");
        QTest::newRow("return") << "A";
        QTest::newRow("invoice") << "F";
    }
    void partnerHistoryOpensTheReturn() {
        QFETCH(QString, op);
        db::Connection& c = m_db->conn();
        document(c, "C", "F", 5, 3, 1);
        ligne(c, "C", "F", 5, 3, 1);
        document(c, "C", "A", 5, 3, 1);
        ligne(c, "C", "A", 5, 1, 1);
        QString seen;
        data::navigation().ouvrirOperation = [&seen](const QString& fc, const QString& o, int num) {
            seen = QString("%1%2 %3").arg(fc, o).arg(num);
        };
        QString header;
        bool purchaseShown = true;
        whenDialog<TF_Historiquie_Article_FC>([&, op](TF_Historiquie_Article_FC* d) {
            QTRY_VERIFY(d->Q()->Active() && !d->Q()->isExecuting() && !d->Nom->text().isEmpty());
            header = d->Nom->text() + "/" + d->Ref->text();
            purchaseShown = d->G_Q->columnOfField("Prix_Achat")->isVisible();
            if (d->Q()->Locate("Op", {op})) QTest::mouseClick(d->Consulter, Qt::LeftButton);
            if (d->isVisible()) d->reject();
        });
        Data1->Appel_Historiquie_Article_FC("C", "H1", 3, false);
        data::navigation().ouvrirOperation = nullptr;
        QCOMPARE(header, QString("Client trois/H1"));
        QVERIFY(!purchaseShown);
        QCOMPARE(seen, "C" + op + " 5");
    }
};

KORVEL_TEST_MAIN(TestArticleOperation)
#include "tst_article_operation.moc"
