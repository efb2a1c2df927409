// "Modifier le lot" of the article list: what the dialog shows and reads back, and a
// double-click on a lot that changes its quantity and one of its own prices.
#include "catalogue/U_Article.h"
#include "catalogue/U_DlgLot.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TDlgLot;
using korvel::catalogue::TF_Article;
using korvel::data::Data1;

namespace {

// Runs `answer` on the lot dialog once it shows; counts the dialogs seen.
struct DialogWatch {
    int seen = 0;
    QTimer timer;
    explicit DialogWatch(std::function<void(TDlgLot*)> answer) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto* d = qobject_cast<TDlgLot*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            ++seen;
            answer(d);
            if (d->isVisible()) d->reject(); // a failed check must not leave the dialog open
        });
        timer.start();
    }
};

void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

} // namespace

class TestDlgLot : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Article> openOn(const QString& word) {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Article"));
        auto* f = qobject_cast<TF_Article*>(w.get());
        if (!f) return nullptr;
        w.release();
        std::unique_ptr<TF_Article> out(f);
        ui::FinishForm(f);
        f->resize(1200, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->G_Article->serverModel() && !f->rechercheEnCours(); }, 5000))
            return nullptr;
        const qint64 avant = f->recherchesLancees();
        QTest::keyClicks(f->Recherche1, word);
        if (!QTest::qWaitFor([f, avant] { return f->recherchesLancees() > avant && !f->rechercheEnCours(); },
                             5000))
            return nullptr;
        f->Synchroniser();
        if (!QTest::qWaitFor([f] { return f->Article_Lot->Active() && f->Article_Lot->RecordCount() > 0; },
                             5000))
            return nullptr;
        return out;
    }

    void doubleClickFirstLot(TF_Article& f) {
        QTableView* v = f.G_Lot->view();
        QVERIFY(QTest::qWaitFor([v] { return v->model() && v->model()->rowCount() > 0; }, 5000));
        int col = 0;
        while (col < v->model()->columnCount() && v->isColumnHidden(col))
            ++col;
        const QRect r = v->visualRect(v->model()->index(0, col));
        QVERIFY(r.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }

    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        db::Connection& c = m_db->conn();
        c.exec("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot', PRIX_VENTE_PAR_LOT = 1, "
               "Nombre_Prix = 2");
        c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_01, Prix_02) VALUES ('LOTX', 'ROULEMENT "
               "LOT', 0, 50, 60)");
        c.exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte, Prix_01) "
               "VALUES ('LOTX', 'L1', '2030-01-01', 10, 19, 4, 55)");
        c.exec("UPDATE Article SET Qte = 4 WHERE Ref = 'LOTX'");
        Data1->Societe_Parametres->Refresh();
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void showsAndReadsTheLot_data() {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<QString>("lotShown");
        QTest::addColumn<QString>("lotRead");
        QTest::addColumn<QDate>("expiryRead");
        QTest::newRow("numbered, dated") << "A7" << QDate(2027, 5, 1) << "A7"
                                         << "A7" << QDate(2027, 5, 1);
        QTest::newRow("no number, no expiry") << "_" << QDate(3000, 1, 1) << ""
                                              << "_" << QDate(3000, 1, 1);
        QTest::newRow("beyond 3000 is no expiry") << "_" << QDate(3100, 1, 1) << ""
                                                  << "_" << QDate(3000, 1, 1);
    }
    void showsAndReadsTheLot() {
        QFETCH(QString, lot);
        QFETCH(QDate, expiry);
        std::unique_ptr<TDlgLot> d(TDlgLot::CreerDlg(nullptr, lot, expiry, Money::fromInt(19),
                                                     Money::fromInt(10), Money::fromInt(4), true, nullptr));
        QCOMPARE(d->windowTitle(), QString("Modifier le lot"));
        QTEST(d->E_Lot->text(), "lotShown");
        QTEST(d->Lot(), "lotRead");
        QTEST(d->Peremption(), "expiryRead");
        if (expiry >= QDate(3000, 1, 1)) QCOMPARE(d->E_Peremp->text(), QString("Sans péremption"));
        QCOMPARE(d->E_Qte->text(), QString("4.00"));
        // Both separators read as decimals.
        type(d->E_Qte, "2,5");
        QCOMPARE(d->Qte(), Money::parse("2.5"));
        type(d->E_Qte, "3.25");
        QCOMPARE(d->Qte(), Money::parse("3.25"));
    }

    void hiddenCostIsKept() {
        std::unique_ptr<TDlgLot> d(TDlgLot::CreerDlg(nullptr, "L1", QDate(2030, 1, 1), Money(),
                                                     Money::fromInt(10), Money::fromInt(4), false, nullptr));
        QVERIFY(d->E_Prix->isHidden());
        QCOMPARE(d->Prix(), Money::fromInt(10));
    }

    void doubleClickChangesQuantityAndOnePrice() {
        auto f = openOn("ROULEMENT");
        QVERIFY(f);
        DialogWatch watch([](TDlgLot* d) {
            // The price rows of the two levels in use, holding the lot's effective prices.
            QVERIFY(d->E_Vente[0] && d->E_Vente[1] && !d->E_Vente[2]);
            QCOMPARE(d->E_Vente[0]->text(), QString("55.00"));
            QCOMPARE(d->E_Vente[1]->text(), QString("60.00"));
            type(d->E_Qte, "6");
            type(d->E_Vente[0], "58");
            QTest::mouseClick(d->B_Valider, Qt::LeftButton);
        });
        doubleClickFirstLot(*f);
        QTRY_COMPARE_WITH_TIMEOUT(watch.seen, 1, 5000);
        db::Connection& c = m_db->conn();
        auto lot =
            c.exec("SELECT Qte, Prix_01, Prix_02 FROM Article_Lot WHERE Ref = 'LOTX' AND N_Lot = 'L1'");
        QCOMPARE(lot.value(0, 0).toDouble(), 6.0);
        QCOMPARE(lot.value(0, 1).toDouble(), 58.0);
        QVERIFY(lot.value(0, 2).isNull()); // the untouched level still follows the article
        QCOMPARE(c.exec("SELECT Qte FROM Article WHERE Ref = 'LOTX'").value(0, 0).toDouble(), 6.0);
        QCOMPARE(c.exec("SELECT count(*) FROM Article_Modifier_Qte WHERE Ref = 'LOTX'").value(0, 0).toInt(),
                 1);
        QTRY_COMPARE_WITH_TIMEOUT(f->Article_Lot->FieldByName("Qte")->AsMoney(), Money::fromInt(6), 5000);
    }

    void cancelOrNoRightWritesNothing_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("cancelled") << true;
        QTest::newRow("without Modifier_Qte") << false;
    }
    void cancelOrNoRightWritesNothing() {
        QFETCH(bool, right);
        Data1->Modifier_Qte = right;
        auto f = openOn("ROULEMENT");
        QVERIFY(f);
        DialogWatch watch([](TDlgLot* d) {
            type(d->E_Qte, "9");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        doubleClickFirstLot(*f);
        if (right) {
            QTRY_COMPARE_WITH_TIMEOUT(watch.seen, 1, 5000);
        } else {
            QTest::qWait(300); // no lot dialog may open meanwhile
            QCOMPARE(watch.seen, 0);
        }
        Data1->Modifier_Qte = true;
        QCOMPARE(m_db->conn().exec("SELECT Qte FROM Article_Lot WHERE Ref = 'LOTX'").value(0, 0).toDouble(),
                 4.0);
        QCOMPARE(m_db->conn().exec("SELECT count(*) FROM Article_Modifier_Qte").value(0, 0).toInt(), 0);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        auto f = openOn("ROULEMENT");
        QVERIFY(f);
        QString caption, lotLabel;
        DialogWatch watch([&](TDlgLot* d) {
            caption = d->windowTitle();
            lotLabel = d->findChild<QLabel*>("L_Lot")->text();
            test::screenshot(d, "dlg_lot_" + lang);
            d->reject();
        });
        doubleClickFirstLot(*f);
        QTRY_COMPARE_WITH_TIMEOUT(watch.seen, 1, 5000);
        QCOMPARE(caption, lang == "AR" ? QString("تعديل الحصة") : QString("Modifier le lot"));
        QCOMPARE(lotLabel, lang == "AR" ? QString("رقم الحصة") : QString("N° Lot"));
    }
};

KORVEL_TEST_MAIN(TestDlgLot)
#include "tst_dlg_lot.moc"
