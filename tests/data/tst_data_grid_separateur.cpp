// The splitter bar beside a lots grid: created once, beside the grid, sized and shown
// with it, and dragged by the mouse no narrower than its minimum.
#include "data/U_Data1_Grilles.h"
#include "tests/support/AppTestMain.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QtTest>

using namespace korvel;
using namespace korvel::data;

namespace {

struct Ecran {
    QWidget form;
    QHBoxLayout* lay;
    ui::Grid* doc;
    ui::Grid* lot;
    // `imbrique`: the two grids sit in a row under a title, in a layout of the form's layout.
    explicit Ecran(int largeur, bool imbrique = false) {
        form.resize(largeur, 400);
        lay = new QHBoxLayout;
        if (imbrique) {
            auto* colonne = new QVBoxLayout(&form);
            colonne->addWidget(new QLabel("Lignes", &form));
            colonne->addLayout(lay);
        } else {
            form.setLayout(lay);
        }
        doc = new ui::Grid(&form, "G_Doc");
        lot = new ui::Grid(&form, "G_Lot");
        lay->addWidget(doc, 1);
        lay->addWidget(lot);
        lot->setFixedWidth(300);
    }
};

} // namespace

class TstDataGridSeparateur : public QObject {
    Q_OBJECT
private slots:
    void createdOnceBesideTheGrid_data() {
        QTest::addColumn<int>("parent");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<bool>("imbrique");
        QTest::newRow("wide parent") << 1000 << true << 350 << false;
        QTest::newRow("601 pixels: 35 % rounded") << 601 << true << 210 << false;
        QTest::newRow("600 pixels: width kept") << 600 << true << 300 << false;
        QTest::newRow("hidden grid: no splitter") << 1000 << false << 300 << false;
        QTest::newRow("row inside the form's layout") << 1000 << true << 350 << true;
    }
    void createdOnceBesideTheGrid() {
        QFETCH(int, parent);
        QFETCH(bool, visible);
        QFETCH(int, largeur);
        QFETCH(bool, imbrique);
        Ecran e(parent, imbrique);
        e.lot->setVisible(visible);
        QPointer<ui::SplitterBar> panel;
        Separateur_Lot(e.lot, panel);
        QCOMPARE(bool(panel), visible);
        QCOMPARE(e.lot->width(), largeur);
        if (!visible) return;
        const QPointer<ui::SplitterBar> premier = panel;
        Separateur_Lot(e.lot, panel);
        QCOMPARE(panel, premier);
        QCOMPARE(e.form.findChildren<ui::SplitterBar*>().size(), 1);
        QCOMPARE(panel->parentWidget(), &e.form);
        QCOMPARE(panel->control(), e.lot);
        QCOMPARE(e.lay->indexOf(panel), e.lay->indexOf(e.lot) - 1);
        QCOMPARE(panel->minSize(), 150);
    }

    void followsTheGridsVisibility() {
        Ecran e(1000);
        e.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.form));
        QPointer<ui::SplitterBar> panel;
        Separateur_Lot(e.lot, panel);
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->geometry().right() < e.lot->geometry().left());
        e.lot->hide();
        QVERIFY(panel->isHidden());
        e.lot->show();
        QVERIFY(panel->isVisible());
        e.lot->hide();
        Separateur_Lot(e.lot, panel); // hidden grid: the existing bar stays hidden
        QVERIFY(panel->isHidden());
        QCOMPARE(e.form.findChildren<ui::SplitterBar*>().size(), 1);
    }

    void dragResizesTheGrid_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("largeur");
        QTest::newRow("left: wider") << -60 << 410;
        QTest::newRow("right: narrower") << 100 << 250;
        QTest::newRow("far right: the minimum") << 500 << 150;
    }
    void dragResizesTheGrid() {
        QFETCH(int, dx);
        QFETCH(int, largeur);
        Ecran e(1000);
        e.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.form));
        QPointer<ui::SplitterBar> panel;
        Separateur_Lot(e.lot, panel);
        QCOMPARE(e.lot->width(), 350);
        const QPoint depart(panel->width() / 2, 20);
        QTest::mousePress(panel, Qt::LeftButton, {}, depart);
        QTest::mouseMove(panel, depart + QPoint(dx, 0));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, depart + QPoint(dx, 0));
        QCOMPARE(e.lot->width(), largeur);
    }
};

KORVEL_TEST_MAIN(TstDataGridSeparateur)
#include "tst_data_grid_separateur.moc"
