#include "data/U_Data1.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/TabArea.h"
#include "tests/support/AppTestMain.h"
#include <QLabel>
#include <QtTest>

using namespace korvel;
using korvel::data::TAffichMode;
using korvel::data::TData1;

class TestEcrans : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::registerFormClass("TF_Essai", [](QWidget* parent) {
            auto* l = new QLabel("essai", parent);
            l->setObjectName("F_Essai");
            return l;
        });
        ui::registerFormClass("TF_Casse",
                              [](QWidget*) -> QWidget* { throw std::runtime_error("construction ratée"); });
    }

    void oneTabPerCaption() {
        TData1 d;
        ui::TabArea area;
        area.show();
        QWidget* a = d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QVERIFY(a);
        QWidget* b = d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QCOMPARE(b, a);
        QCOMPARE(area.count(), 1);
        d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Rupture D'Article");
        QCOMPARE(area.count(), 2);
        d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QCOMPARE(area.tabText(area.currentIndex()), QString("Les Articles"));
        QVERIFY(!d.Afficher("TF_Inconnu", TAffichMode::amPage, &area, "Rien"));
        QCOMPARE(area.count(), 2);
    }

    // A screen closed by its user is no longer one of the open forms.
    void formCreatedUntilClosed() {
        TData1 d;
        ui::TabArea area;
        area.show();
        QWidget* f = d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QVERIFY(TData1::IsFormCreated(f));
        QTest::keyClick(f, Qt::Key_Escape); // unused by the screen: closes its tab
        QTRY_COMPARE(area.count(), 0);
        QTRY_VERIFY(!TData1::IsFormCreated(f));
        QVERIFY(!TData1::IsFormCreated(nullptr));
    }

    void failedScreenLeavesNoTab() {
        TData1 d;
        ui::TabArea area;
        area.show();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 d.Afficher("TF_Casse", TAffichMode::amPage, &area, "Cassé"));
        QCOMPARE(area.count(), 0);
        QVERIFY(!d.PageBusy());
        QVERIFY(!area.pageBusy());
        QVERIFY(d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Cassé"));
        QCOMPARE(area.count(), 1);
    }

    void busyRefusesAnotherTab() {
        TData1 d;
        ui::TabArea area;
        d.FPageBusy = true;
        QVERIFY(!d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles"));
        QCOMPARE(area.count(), 0);
        QVERIFY(d.PageBusy());
    }
};

KORVEL_TEST_MAIN(TestEcrans)
#include "tst_data1_ecrans.moc"
