#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "tests/support/AppTestMain.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

using namespace korvel::ui;

namespace {
// A small screen with an edit box, as screens in tabs are.
QWidget* makeScreen(QWidget* page, const QString& name) {
    auto* w = new QWidget(page);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    auto* e = new QLineEdit(w);
    e->setObjectName(QStringLiteral("Recherche1"));
    l->addWidget(e);
    return w;
}
} // namespace

class TestWorkArea : public QObject {
    Q_OBJECT
private slots:
    void sameCaptionActivatesItsTab() {
        TabArea area;
        area.setObjectName(QStringLiteral("PAGE_PR"));
        int built = 0;
        auto create = [&](QWidget* page) {
            ++built;
            return makeScreen(page, QStringLiteral("F_Article"));
        };
        QWidget* first = area.Afficher(QStringLiteral("Les Articles"), create);
        area.Afficher(QStringLiteral("Les Clients"),
                      [](QWidget* p) { return makeScreen(p, QStringLiteral("F_C")); });
        QCOMPARE(area.currentIndex(), area.indexOfCaption(QStringLiteral("Les Clients")));
        QWidget* again = area.Afficher(QStringLiteral("Les Articles"), create);
        QCOMPARE(built, 1);
        QCOMPARE(area.count(), 2);
        QCOMPARE(again, first);
        QCOMPARE(area.currentIndex(), area.indexOfCaption(QStringLiteral("Les Articles")));
        QCOMPARE(area.formAt(area.currentIndex()), first);
    }

    // A tab whose label shows another language keeps its caption as its key: found,
    // sorted and reopened by it.
    void captionStaysTheKeyOfARenamedTab() {
        TabArea area;
        int built = 0;
        auto create = [&](QWidget* page) {
            ++built;
            return makeScreen(page, QStringLiteral("F_Client_Comptoire"));
        };
        QWidget* f = area.Afficher(QStringLiteral("VENTE COMPTOIRE"), create);
        area.setTabText(0, QStringLiteral("البيع المباشر"));
        area.Afficher(QStringLiteral("Les Articles"),
                      [](QWidget* p) { return makeScreen(p, QStringLiteral("F_Article")); });
        QCOMPARE(area.captions(),
                 QStringList({QStringLiteral("Les Articles"), QStringLiteral("VENTE COMPTOIRE")}));
        const int i = area.indexOfCaption(QStringLiteral("VENTE COMPTOIRE"));
        QCOMPARE(i, 1);
        QCOMPARE(area.tabText(i), QStringLiteral("البيع المباشر"));
        QCOMPARE(area.captionAt(i), QStringLiteral("VENTE COMPTOIRE"));
        QCOMPARE(area.indexOfCaption(QStringLiteral("البيع المباشر")), -1);
        QCOMPARE(area.Afficher(QStringLiteral("VENTE COMPTOIRE"), create), f);
        QCOMPARE(built, 1);
        QCOMPARE(area.currentIndex(), i);
    }

    void tabsSortedByCaption() {
        TabArea area;
        for (const char* c : {"Vente Facture N° 12", "Articles", "Historique", "Achat Facture N° 3"})
            area.Afficher(QString::fromUtf8(c),
                          [](QWidget* p) { return makeScreen(p, QStringLiteral("F")); });
        QCOMPARE(area.captions(),
                 QStringList({QStringLiteral("Achat Facture N° 3"), QStringLiteral("Articles"),
                              QStringLiteral("Historique"), QStringLiteral("Vente Facture N° 12")}));
    }

    void failingScreenLeavesNoTab() {
        TabArea area;
        bool thrown = false;
        try {
            area.Afficher(QStringLiteral("Cassé"),
                          [](QWidget*) -> QWidget* { throw std::runtime_error("x"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(area.count(), 0);
        QVERIFY(!area.pageBusy());
        QVERIFY(area.Afficher(QStringLiteral("Cassé"),
                              [](QWidget* p) { return makeScreen(p, QStringLiteral("F")); }));
        QCOMPARE(area.count(), 1);
    }

    void noSecondTabWhileOneIsBuilt() {
        TabArea area;
        QWidget* nested = reinterpret_cast<QWidget*>(1);
        area.Afficher(QStringLiteral("A"), [&](QWidget* p) {
            nested = area.Afficher(QStringLiteral("B"),
                                   [](QWidget* q) { return makeScreen(q, QStringLiteral("F")); });
            return makeScreen(p, QStringLiteral("F"));
        });
        QVERIFY(nested == nullptr);
        QCOMPARE(area.captions(), QStringList{QStringLiteral("A")});
    }

    void escapeClosesTheScreen() {
        QMainWindow main;
        auto* area = new TabArea(&main);
        main.setCentralWidget(area);
        main.show();
        QSignalSpy home(area, &TabArea::homeRefreshRequested);
        QWidget* form = area->Afficher(QStringLiteral("Les Articles"),
                                       [](QWidget* p) { return makeScreen(p, QStringLiteral("F_Article")); });
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Recherche1"));
        edit->setFocus();
        home.clear();
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(area->count(), 0);
        QVERIFY(home.wait());
    }

    void refusedCloseKeepsTab() {
        QMainWindow main;
        auto* area = new TabArea(&main);
        main.setCentralWidget(area);
        main.show();
        int asked = -1;
        area->setCanClose([&](int i) {
            asked = i;
            return false;
        });
        QWidget* form = area->Afficher(QStringLiteral("Vente Facture N° 12"), [](QWidget* p) {
            return makeScreen(p, QStringLiteral("F_Operation"));
        });
        QTest::keyClick(form->findChild<QLineEdit*>(), Qt::Key_Escape);
        QCOMPARE(asked, 0);
        QCOMPARE(area->count(), 1);
        area->closeTabDirect(0);
        QCOMPARE(area->count(), 0);
    }

    void middleClickCloses() {
        QMainWindow main;
        auto* area = new TabArea(&main);
        main.setCentralWidget(area);
        main.resize(800, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        area->Afficher(QStringLiteral("Un"), [](QWidget* p) { return makeScreen(p, QStringLiteral("F")); });
        area->Afficher(QStringLiteral("Deux"), [](QWidget* p) { return makeScreen(p, QStringLiteral("F")); });
        QTabBar* bar = area->findChild<QTabBar*>();
        const int i = area->indexOfCaption(QStringLiteral("Un"));
        QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(i).center());
        QCOMPARE(area->captions(), QStringList{QStringLiteral("Deux")});
    }

    void rightsEnableExactlyTheirButtons() {
        Ribbon r;
        QWidget* tab = r.addTab(QStringLiteral("Tab_Ventes"), QStringLiteral("Ventes"));
        RibbonGroup* g = r.addGroup(tab, QStringLiteral("G_Ventes"), QStringLiteral("Ventes"));
        for (const char* n : {"B_N_Client_F", "B_Articles", "B_Societe", "B_Etat_stock"})
            g->addLargeButton(QString::fromLatin1(n), QString::fromLatin1(n));
        r.button(QStringLiteral("B_Societe"))->setEnabled(false);
        r.rememberInitialStates();

        QVERIFY(r.applyRight(QStringLiteral("B_N_Client_F"), 1));
        QVERIFY(r.applyRight(QStringLiteral("B_Etat_stock"), 0));
        QVERIFY(!r.applyRight(QStringLiteral("Affiche_Benefice"), 1));
        QVERIFY(r.button(QStringLiteral("B_N_Client_F"))->isEnabled());
        QVERIFY(!r.button(QStringLiteral("B_Etat_stock"))->isEnabled());
        QVERIFY(r.button(QStringLiteral("B_Articles"))->isEnabled()); // no row: as built
        QVERIFY(!r.button(QStringLiteral("B_Societe"))->isEnabled());

        r.restoreInitialStates();
        QVERIFY(r.button(QStringLiteral("B_Etat_stock"))->isEnabled());
        QVERIFY(!r.button(QStringLiteral("B_Societe"))->isEnabled());
        QCOMPARE(r.largeButtons().size(), 4);
    }

    void menuNotFixedOpensOnClick() {
        QMainWindow main;
        auto* r = new Ribbon(&main);
        main.setMenuWidget(r);
        QWidget* tab = r->addTab(QStringLiteral("Tab_Ventes"), QStringLiteral("Ventes"));
        QToolButton* b = r->addGroup(tab, QStringLiteral("G"), QStringLiteral("G"))
                             ->addLargeButton(QStringLiteral("B_Articles"), QStringLiteral("Articles"));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        r->setFixedMenu(false);
        QVERIFY(!r->groupsShown());
        QTabBar* bar = r->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QVERIFY(r->groupsShown());
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(!r->groupsShown());
        r->setFixedMenu(true);
        QVERIFY(r->groupsShown());
    }
};

KORVEL_TEST_MAIN(TestWorkArea)
#include "tst_workarea.moc"
