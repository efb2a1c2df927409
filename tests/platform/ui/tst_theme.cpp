#include "platform/ui/FinishForm.h"
#include "platform/ui/Splitters.h"
#include "platform/ui/TabTheme.h"
#include "tests/support/AppTestMain.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

using namespace korvel::ui;

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void themedOnce() {
        QTabWidget pc;
        pc.addTab(new QWidget, QStringLiteral("Général"));
        ApplyFormTabTheme(&pc);
        const TPalette* p = themeOf(&pc);
        QVERIFY(p);
        QCOMPARE(p->ActiveTab, QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(pc.font().family(), QStringLiteral("Arial"));
        QVERIFY(pc.font().bold());
        QStyle* first = pc.tabBar()->style();
        ApplyMainTabTheme(&pc); // a second theme changes nothing
        QCOMPARE(pc.tabBar()->style(), first);
        QCOMPARE(themeOf(&pc)->ActiveTab, QColor(0xFF, 0xFF, 0xFF));
    }

    void mainTabsHaveTheirSize() {
        QTabWidget pc;
        pc.addTab(new QWidget, QStringLiteral("Les Articles"));
        ApplyMainTabTheme(&pc);
        QCOMPARE(pc.tabBar()->sizeHint().height(), 32);
        QCOMPARE(pc.tabBar()->sizeHint().width(), 162);
        QCOMPARE(themeOf(&pc)->InactiveTab, QColor(0x07, 0x14, 0x69));
    }

    void sideTabsTakeTheirPosition() {
        QTabWidget pc;
        pc.addTab(new QWidget, QStringLiteral("Versement"));
        ApplySideTabTheme(&pc, QTabWidget::East);
        QCOMPARE(pc.tabPosition(), QTabWidget::East);
        QCOMPARE(themeOf(&pc)->CornerRadius, 0);
    }

    void thickness_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("px");
        QTest::newRow("96") << 96.0 << 4;
        QTest::newRow("120") << 120.0 << 5;
        QTest::newRow("144") << 144.0 << 6;
    }
    void thickness() {
        QFETCH(double, dpi);
        QFETCH(int, px);
        QCOMPARE(splitterThickness(dpi), px);
    }

    void twoGridsGetOneSplitterOnce() {
        QWidget form;
        auto* h = new QHBoxLayout(&form);
        auto* left = new QTableView;
        auto* right = new QTableView;
        h->addWidget(left);
        h->addWidget(right, 1);
        QCOMPARE(SplitterCount(&form), 1);
        SplitterApplyOnce(&form);
        auto* sp = form.findChild<QSplitter*>();
        QVERIFY(sp);
        QCOMPARE(sp->count(), 2);
        QCOMPARE(sp->orientation(), Qt::Horizontal);
        QCOMPARE(sp->widget(0), left);
        QVERIFY(form.findChild<QObject*>(SplittersDoneName));
        SplitterApplyOnce(&form);
        QCOMPARE(form.findChildren<QSplitter*>().size(), 1);
        QCOMPARE(SplitterCount(&form), 0);
    }

    void singleGridGetsNone() {
        QWidget form;
        auto* v = new QVBoxLayout(&form);
        v->addWidget(new QTableView);
        v->addWidget(new QWidget);
        QCOMPARE(SplitterCount(&form), 0);
        SplitterApplyOnce(&form);
        QVERIFY(!form.findChild<QSplitter*>());
    }

    void gridsAlreadySplitGetNone() {
        QWidget form;
        auto* v = new QVBoxLayout(&form);
        auto* sp = new QSplitter;
        sp->addWidget(new QTableView);
        sp->addWidget(new QTableView);
        v->addWidget(sp);
        QCOMPARE(SplitterCount(&form), 0);
        SplitterApplyOnce(&form);
        QCOMPARE(form.findChildren<QSplitter*>().size(), 1);
    }

    void activeWindowGetsItsSplitters() {
        InstallSplitterListener();
        QWidget form;
        auto* h = new QHBoxLayout(&form);
        auto* left = new QTableView;
        h->addWidget(left);
        h->addWidget(new QTableView);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        left->setFocus();
        QTRY_VERIFY(form.findChild<QSplitter*>());
        QCOMPARE(SplitterCount(&form), 0);
    }

    // A finished window shown without ever taking the focus, as a dialog opened by
    // its class name: its splitters once it has shown.
    void finishedWindowGetsItsSplittersWhenShown() {
        QDialog form;
        auto* v = new QVBoxLayout(&form);
        v->addWidget(new QTableView);
        v->addWidget(new QTableView);
        auto* last = new QTableView;
        v->addWidget(last);
        FinishForm(&form);
        QCOMPARE(SplitterCount(&form), 2);
        QVERIFY(!form.findChild<QSplitter*>());
        last->setFocus();
        form.show();
        QTRY_VERIFY(form.findChild<QSplitter*>());
        QCOMPARE(SplitterCount(&form), 0);
        // Moved into the splitter, the grids show and the focused one keeps the focus.
        QVERIFY(last->isVisible());
        QCOMPARE(form.focusWidget(), last);
    }

    void nestedPanelsHoldingGrids() {
        QWidget form;
        auto* v = new QVBoxLayout(&form);
        auto* top = new QWidget;
        (new QVBoxLayout(top))->addWidget(new QTableView);
        auto* bottom = new QWidget;
        (new QVBoxLayout(bottom))->addWidget(new QTableView);
        v->addWidget(top);
        v->addWidget(bottom);
        SplitterApplyOnce(&form);
        auto* sp = form.findChild<QSplitter*>();
        QVERIFY(sp);
        QCOMPARE(sp->orientation(), Qt::Vertical);
        QCOMPARE(sp->widget(1), bottom);
    }
};

KORVEL_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
