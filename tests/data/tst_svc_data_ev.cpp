// Change notifications from the real server to the open screens.
#include "data/U_DATA_EV.h"
#include "data/U_Document_Serveur.h"
#include "platform/db/Dataset.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QSignalSpy>
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

// A screen that shows articles, brands and documents. (Writing an article also stamps
// its lots, which it ignores as the real screens decide for themselves.)
class Ecran : public QObject, public IRefreshable {
public:
    explicit Ecran(const QString& nom) { setObjectName(nom); }
    void RefreshFor(const QString& t) override {
        if (!QStringList{"Article", "Marque", "Operation"}.contains(t)) return;
        recus << t;
        if (action) action(t);
    }
    QStringList recus;
    std::function<void(const QString&)> action;
};

// Not a refreshable screen: listed but never called.
class Autre : public QObject {};

} // namespace

class TstSvcDataEv : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Connection> m_c1; // the workstation's own connection
    int m_n = 0;

    db::Connection& autre() { return m_db->conn(); } // another workstation
    void ecrireArticle(db::Connection& c) {
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES (:r, 'x', 0)",
               {{"r", QStringLiteral("EV%1").arg(++m_n)}});
    }
    void ecrireMarque(db::Connection& c) {
        c.exec("INSERT INTO Marque (Marque) VALUES (:m)", {{"m", QStringLiteral("M%1").arg(++m_n)}});
    }

private slots:
    void init() {
        m_db = std::make_unique<TestDb>(test::schemaTemplate());
        m_c1 = std::make_unique<db::Connection>();
        m_c1->open(m_db->params());
    }
    void cleanup() {
        m_c1.reset();
        m_db.reset();
    }

    void burstGivesOneRefreshPerScreen() {
        TScreenList ecrans;
        Ecran a("a"), b("b");
        Autre x;
        ecrans.add(&a);
        ecrans.add(&x);
        ecrans.add(&b);
        TDATA_EV ev(*m_c1, ecrans);
        for (int i = 0; i < 3; ++i)
            ecrireArticle(autre());
        QTRY_COMPARE_WITH_TIMEOUT(a.recus.size(), 1, 10000);
        QTest::qWait(3 * TDATA_EV::DelaiMs); // no second refresh may come meanwhile
        QCOMPARE(a.recus, QStringList{"Article"});
        QCOMPARE(b.recus, QStringList{"Article"});
    }

    void tablesInSortedOrder() {
        TScreenList ecrans;
        Ecran a("a");
        ecrans.add(&a);
        TDATA_EV ev(*m_c1, ecrans);
        ecrireMarque(autre());
        autre().exec("SELECT Insert_Operation('C', 'F', 'test')");
        ecrireArticle(autre());
        QTRY_VERIFY_WITH_TIMEOUT(a.recus.contains("Operation"), 10000);
        QTest::qWait(2 * TDATA_EV::DelaiMs); // no second refresh of Article may come meanwhile
        QVERIFY(a.recus.indexOf("Article") >= 0);
        QVERIFY(a.recus.indexOf("Article") < a.recus.indexOf("Marque"));
        QVERIFY(a.recus.indexOf("Marque") < a.recus.indexOf("Operation"));
        QCOMPARE(a.recus.count("Article"), 1);
    }

    void screensClosedOrOpenedDuringDispatch() {
        TScreenList ecrans;
        Ecran a("a");
        auto* b = new Ecran("b");
        Ecran c("c");
        ecrans.add(&a);
        ecrans.add(b);
        a.action = [&](const QString& t) {
            if (t == "Article") {
                delete b; // closed while the dispatch runs
                ecrans.add(&c);
            }
        };
        TDATA_EV ev(*m_c1, ecrans);
        autre().begin();
        ecrireArticle(autre());
        ecrireMarque(autre());
        autre().commit();
        QTRY_COMPARE_WITH_TIMEOUT(a.recus.size(), 2, 10000);
        QCOMPARE(a.recus, (QStringList{"Article", "Marque"}));
        QCOMPARE(c.recus, QStringList{"Marque"}); // opened during it: the names still to come
    }

    void failingScreenDoesNotStopOthers() {
        TScreenList ecrans;
        Ecran a("a"), b("b");
        ecrans.add(&a);
        ecrans.add(&b);
        a.action = [](const QString&) { throw db::DbError(QStringLiteral("écran en panne")); };
        TDATA_EV ev(*m_c1, ecrans);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("RefreshFor \"Article\" : \"écran en panne\""));
        ecrireArticle(autre());
        QTRY_COMPARE_WITH_TIMEOUT(b.recus, QStringList{"Article"}, 10000);
        QCOMPARE(a.recus, QStringList{"Article"});
    }

    void ownWriteAfterLoadStamps() {
        TScreenList ecrans;
        Ecran a("a");
        ecrans.add(&a);
        TDATA_EV ev(*m_c1, ecrans);
        ecrireArticle(*m_c1); // this workstation's own line
        ev.LoadStamps();
        ecrireMarque(autre()); // then someone else's change
        QTRY_COMPARE_WITH_TIMEOUT(a.recus, QStringList{"Marque"}, 10000);
        QTest::qWait(2 * TDATA_EV::DelaiMs); // the own write may not be refreshed meanwhile
        QCOMPARE(a.recus, QStringList{"Marque"});
    }

    void newTableStampCounts() {
        TScreenList ecrans;
        Ecran a("a");
        ecrans.add(&a);
        TDATA_EV ev(*m_c1, ecrans);
        ev.FStamps.remove("Marque"); // as a table created after the stamps were loaded
        ecrireArticle(autre());
        QTRY_COMPARE_WITH_TIMEOUT(a.recus, (QStringList{"Article", "Marque"}), 10000);
    }

    // A notice taken in just before this workstation opens a transaction (a long
    // operation that lets the event loop run) waits for the end of that transaction.
    void noticeDuringOwnTransactionWaits() {
        TScreenList ecrans;
        Ecran a("a");
        ecrans.add(&a);
        TDATA_EV ev(*m_c1, ecrans);
        QSignalSpy echecs(&ev, &TDATA_EV::alertFailed);
        auto* alerter = ev.findChild<db::Notifier*>("EV_Alerter");
        QVERIFY(alerter);
        bool ouverte = false;
        connect(alerter, &db::Notifier::notified, this, [&]() {
            if (ouverte) return;
            ouverte = true;
            m_c1->begin();
            try {
                m_c1->exec("SELECT 1 / 0"); // the transaction is now aborted
            } catch (const db::DbError&) {
            }
        });
        ecrireMarque(autre());
        QTRY_VERIFY_WITH_TIMEOUT(ouverte, 10000);
        QTest::qWait(4 * TDATA_EV::DelaiMs); // nothing may be refreshed inside the transaction
        QVERIFY(a.recus.isEmpty());
        m_c1->rollback();
        QTRY_COMPARE_WITH_TIMEOUT(a.recus, QStringList{"Marque"}, 10000);
        QCOMPARE(echecs.count(), 0);
    }

    void validationOnAnotherWorkstation() {
        // A validation sends its stamps after its commit: the screens refresh for the
        // tables it wrote once it is committed, and never for one rolled back.
        autre().exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('V1', 'x', 10)");
        TScreenList ecrans;
        Ecran a("a");
        ecrans.add(&a);
        TDATA_EV ev(*m_c1, ecrans);
        auto valider = [&](bool commit) {
            autre().begin();
            const int n = autre().scalar("SELECT Insert_Operation_Provisoire('C', 'F', 'test')").toInt();
            autre().exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                         "Prix_Vente, Stocker) VALUES ('C', 'F', :n, 0, 'V1', 1, 0, 25, 0)",
                         {{"n", n}});
            data::ValiderDocument(autre(), "C", "F", n);
            if (commit)
                autre().commit();
            else
                autre().rollback();
        };
        valider(false);
        ecrireMarque(autre()); // told after anything the rolled-back one could have sent
        QTRY_COMPARE_WITH_TIMEOUT(a.recus, QStringList{"Marque"}, 10000);
        valider(true);
        QTRY_COMPARE_WITH_TIMEOUT(a.recus, (QStringList{"Marque", "Article", "Operation"}), 10000);
    }

    void refreshDataSetLeavesEditsAlone() {
        db::Dataset q(nullptr, m_c1.get());
        q.setSQL("SELECT Ref, Designation FROM Article ORDER BY Ref");
        q.Open();
        int rafraichi = 0;
        q.AfterRefresh = [&](db::Dataset&) { ++rafraichi; };
        ecrireArticle(autre());
        TDATA_EV::RefreshDataSet(&q);
        QCOMPARE(rafraichi, 1);
        QCOMPARE(q.RecordCount(), 1);
        QVERIFY(!q.ControlsDisabled());

        q.Append(); // insert state: left alone
        QVERIFY(TDATA_EV::IsBeingEdited(&q));
        TDATA_EV::RefreshDataSet(&q);
        QCOMPARE(rafraichi, 1);
        q.Cancel();

        db::Dataset detail(nullptr, m_c1.get());
        detail.setSQL("SELECT Ref, Designation FROM Article WHERE Ref = :Ref");
        detail.setMaster(&q, "Ref");
        detail.Open();
        db::Dataset petitDetail(nullptr, m_c1.get());
        petitDetail.setSQL("SELECT Ref, Qte FROM Article WHERE Ref = :Ref");
        petitDetail.setMaster(&detail, "Ref");
        petitDetail.Open();
        petitDetail.Edit(); // a detail of a detail is being edited
        QVERIFY(TDATA_EV::IsBeingEdited(&q));
        TDATA_EV::RefreshDataSet(&q);
        QCOMPARE(rafraichi, 1);
        petitDetail.Cancel();
        QVERIFY(!TDATA_EV::IsBeingEdited(&q));
        TDATA_EV::RefreshDataSet(&q);
        QCOMPARE(rafraichi, 2);

        TDATA_EV::RefreshDataSet(nullptr);
        q.Close();
        TDATA_EV::RefreshDataSet(&q); // closed: nothing
        QCOMPARE(rafraichi, 2);
    }
};

QTEST_GUILESS_MAIN(TstSvcDataEv)
#include "tst_svc_data_ev.moc"
