// The shelf settings: the search lists the matching articles, only the shelf is typed
// in the grid, and leaving the row writes it to the server.
#include "catalogue/U_Reglage_Rayon.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

using namespace korvel;
using korvel::catalogue::TF_Reglage_Rayon;

class TestReglageRayon : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<TF_Reglage_Rayon> f;

    db::Connection& c() { return data::Data1->C1; }
    QStringList refs() const {
        QStringList l;
        const int col = f->Article->FieldByName("Ref")->index();
        for (int i = 0; i < f->Article->RecordCount(); ++i)
            l << f->Article->valueAt(i, col).toString();
        l.sort();
        return l;
    }
    QModelIndex cell(int row, const QString& field) const {
        const int col = f->G_Rayon->model()->columnOf(field);
        return f->G_Rayon->view()->model()->index(row, col);
    }
    void openScreen() {
        f = std::make_unique<TF_Reglage_Rayon>();
        ui::FinishForm(f.get());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTRY_VERIFY(f->Article->Active() && !f->Article->isExecuting());
    }
    void search(const QString& text) {
        f->Recherche->setFocus();
        f->Recherche->clear();
        QTest::keyClicks(f->Recherche, text);
    }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        c().exec("UPDATE Societe_Parametres SET TOP_Ligne = 100");
        data::Data1->Societe_Parametres->Refresh();
        c().exec("INSERT INTO Article (Ref, Designation, Rayon, Qte) VALUES ('F1', 'FILTRE HUILE', 'A1', 4), "
                 "('F2', 'FILTRE AIR', 'A2', 0), ('C1', 'COURROIE', 'B1', 3)");
    }
    void cleanup() {
        f.reset();
        data::Data1->C1.close();
        m_db.reset();
    }

    void searchListsTheMatchingArticles() {
        openScreen();
        search("filtre");
        // Articles without stock only while the box is ticked.
        const bool sansStock = f->Stock_Null->isChecked();
        const QStringList avec{"F1", "F2"}, sans{"F1"};
        QTRY_COMPARE(refs(), sansStock ? avec : sans);
        QTest::mouseClick(f->Stock_Null, Qt::LeftButton);
        QCOMPARE(f->Stock_Null->isChecked(), !sansStock);
        QTRY_COMPARE(refs(), sansStock ? sans : avec);
        if (!f->Stock_Null->isChecked()) QTest::mouseClick(f->Stock_Null, Qt::LeftButton);
        // Escape empties the search.
        QTest::keyClick(f->Recherche, Qt::Key_Escape);
        QVERIFY(f->Recherche->text().isEmpty());
        QTRY_COMPARE(refs(), (QStringList{"C1", "F1", "F2"}));
    }

    void typedShelfIsWrittenOnLeavingTheRow() {
        openScreen();
        search("courroie");
        QTRY_COMPARE(refs(), QStringList{"C1"});
        QTest::keyClick(f->Recherche, Qt::Key_Down);
        QTableView* v = f->G_Rayon->view();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v));
        v->setCurrentIndex(cell(0, "Rayon"));
        QTest::keyClick(v, Qt::Key_F2);
        auto* editor = v->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Z9");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(c().scalar("SELECT Rayon FROM Article WHERE Ref = 'C1'").toString(), QString("Z9"));
        // Escape from the grid goes back to the search.
        QTest::keyClick(v, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Recherche));
    }

    void onlyTheShelfIsEditable() {
        openScreen();
        search("courroie");
        QTRY_COMPARE(refs(), QStringList{"C1"});
        QTableView* v = f->G_Rayon->view();
        v->setFocus();
        v->setCurrentIndex(cell(0, "Designation"));
        QTest::keyClick(v, Qt::Key_F2);
        QVERIFY(!v->findChild<QLineEdit*>() || !v->findChild<QLineEdit*>()->isVisible());
        QCOMPARE(c().scalar("SELECT Designation FROM Article WHERE Ref = 'C1'").toString(),
                 QString("COURROIE"));
    }
};

KORVEL_TEST_MAIN(TestReglageRayon)
#include "tst_reglage_rayon.moc"
