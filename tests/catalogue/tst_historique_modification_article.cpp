// The quantity-change history: its period ends at the end of the day of D2, it
// opens on today, a blank date stops it, and a change elsewhere refreshes it.
#include "catalogue/U_Historique_Modification_Article.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QDateTimeEdit>
#include <QPushButton>

using namespace korvel;
using korvel::catalogue::TF_Historique_Modification_Article;

class TestHistoriqueModificationArticle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Historique_Modification_Article> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Historique_Modification_Article"));
        auto* f = qobject_cast<TF_Historique_Modification_Article*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->Q->Active() && !f->Q->isExecuting(); }, 10000)) return nullptr;
        return std::unique_ptr<TF_Historique_Modification_Article>(f);
    }

    QStringList refs(TF_Historique_Modification_Article& f) {
        QStringList l;
        for (f.Q->First(); !f.Q->Eof(); f.Q->Next())
            l << f.Q->FieldByName("Ref")->AsString();
        return l;
    }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A', 'PIECE A', 0), ('B', 'PIECE B', 0), "
               "('C', 'PIECE C', 0), ('D', 'PIECE D', 0), ('T', 'AUJOURD', 0)");
        // Fixed days far from any day the tests run on; the row T is always today.
        c.exec("INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur) "
               "VALUES "
               "('A', '2020-11-10 00:00:00', 1, 2, 'U'), ('B', '2020-11-12 23:59:59.5', 1, 2, 'U'), "
               "('C', '2020-11-13 00:00:00', 1, 2, 'U'), ('D', '2020-11-13 10:00:00', 1, 2, 'U'), "
               "('T', date_trunc('day', localtimestamp), 3, 4, 'U')");
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    void opensOnToday() {
        auto f = open();
        QVERIFY(f);
        QCOMPARE(f->D1->time(), QTime(0, 0));
        QCOMPARE(f->D2->time(), QTime(23, 59, 59));
        QCOMPARE(refs(*f), QStringList{"T"});
        QCOMPARE(f->Q->FieldByName("Designation")->AsString(), QString("AUJOURD"));
    }

    void periodEndsAtTheEndOfD2_data() {
        QTest::addColumn<QDateTime>("d1");
        QTest::addColumn<QDateTime>("d2");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("one day") << QDateTime(QDate(2020, 11, 12), QTime(0, 0))
                                 << QDateTime(QDate(2020, 11, 12), QTime(23, 59, 59)) << QStringList{"B"};
        QTest::newRow("from the first moment")
            << QDateTime(QDate(2020, 11, 10), QTime(0, 0)) << QDateTime(QDate(2020, 11, 12), QTime(8, 0))
            << QStringList{"A", "B"};
        QTest::newRow("next day") << QDateTime(QDate(2020, 11, 13), QTime(0, 0))
                                  << QDateTime(QDate(2020, 11, 13), QTime(23, 59, 59))
                                  << QStringList{"C", "D"};
    }
    void periodEndsAtTheEndOfD2() {
        QFETCH(QDateTime, d1);
        QFETCH(QDateTime, d2);
        auto f = open();
        QVERIFY(f);
        f->D1->setDateTime(d1);
        f->D2->setDateTime(d2);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_VERIFY(f->Q->Active() && !f->Q->isExecuting());
        QTEST(refs(*f), "shown");
    }

    void blankDateStops() {
        auto f = open();
        QVERIFY(f);
        f->Q->Close();
        f->D2->setDateTime(f->D2->minimumDateTime());
        QVERIFY(TF_Historique_Modification_Article::Vide(f->D2));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QVERIFY(!f->Q->Active());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->D2));
    }

    void changeElsewhereRefreshes() {
        auto f = open();
        QVERIFY(f);
        data::TScreenList screens;
        screens.add(f.get());
        data::TDATA_EV ev(data::Data1->C1, screens);
        m_db->conn().exec("INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, "
                          "utilisateur) VALUES ('A', localtimestamp, 2, 5, 'U')");
        QTRY_COMPARE_WITH_TIMEOUT(refs(*f), QStringList({"T", "A"}), 5000);
    }
};

KORVEL_TEST_MAIN(TestHistoriqueModificationArticle)
#include "tst_historique_modification_article.moc"
