// The screen kit: the builders every screen uses, driven as a user drives them, and the
// second connection opened away from the screen against the real server.
#include "platform/db/Connection.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/SearchBinding.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;

class TestScreenKit : public QObject {
    Q_OBJECT
private slots:
    // Enter in a dialog's edit box is the screen's: the kit's button does not take it,
    // where a plain button of a dialog would.
    void buttonLeavesEnterToTheScreen() {
        QDialog d;
        auto* lay = new QHBoxLayout(&d);
        QLineEdit* e = ui::edit(&d, QStringLiteral("E_Nom"));
        QPushButton* b = ui::button(&d, QStringLiteral("B_Valider"), QStringLiteral("Valider"));
        lay->addWidget(e);
        lay->addWidget(b);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        e->setFocus();
        QSignalSpy clicks(b, &QPushButton::clicked);
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(b->objectName(), QStringLiteral("B_Valider"));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("E_Nom")), e);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void editAndComboKeepTheirLimits_data() {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("limited") << 4 << QStringLiteral("ABCDEF") << QStringLiteral("ABCD");
        QTest::newRow("no limit") << 0 << QStringLiteral("ABCDEF") << QStringLiteral("ABCDEF");
    }
    void editAndComboKeepTheirLimits() {
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QWidget w;
        QLineEdit* e = ui::edit(&w, QStringLiteral("Ref1"), maxLength);
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), kept);
        if (maxLength == 0) return;
        // The combo: what is typed and confirmed is not added to its list.
        QComboBox* c = ui::typedCombo(&w, QStringLiteral("Unite11"), maxLength);
        c->addItems({QStringLiteral("KG"), QStringLiteral("U")});
        c->setCurrentIndex(-1);
        QTest::keyClicks(c->lineEdit(), typed);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        QCOMPARE(c->currentText(), kept);
        QCOMPARE(c->count(), 2);
    }

    void readOnlyColumnTakesNoTyping() {
        ui::Grid g;
        ui::GridColumn* prix =
            ui::readOnlyColumn(&g, QStringLiteral("G_ArticlePrix_01"), QStringLiteral("Prix_01"),
                               QStringLiteral("Prix 1"), 80, true);
        ui::GridColumn* ref = ui::readOnlyColumn(&g, QStringLiteral("G_ArticleRef"), QStringLiteral("Ref"),
                                                 QStringLiteral("Ref"));
        QCOMPARE(g.column(QStringLiteral("G_ArticlePrix_01")), prix);
        QVERIFY(prix->isReadOnly());
        QVERIFY(ref->isReadOnly());
        QCOMPARE(prix->width(), 80);
        QCOMPARE(ref->width(), 90);
        QCOMPARE(prix->caption(), QStringLiteral("Prix 1"));
    }

    // A dialog's answers stand on the right in the order given, at the dialogs' size, and
    // leave Enter to the screen as every kit button does.
    void answersStandOnTheRight() {
        QDialog d;
        auto* lay = new QVBoxLayout(&d);
        QPushButton* oui = ui::dialogButton(&d, QStringLiteral("Valider"), QStringLiteral("Oui"));
        QPushButton* non = ui::dialogButton(&d, QStringLiteral("Fermer"), QStringLiteral("Non"));
        lay->addLayout(ui::buttonRow({oui, non}));
        d.resize(500, 100);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(!oui->autoDefault());
        QVERIFY(oui->width() >= 110 && oui->height() >= 34);
        QVERIFY(oui->geometry().right() < non->geometry().left());
        QVERIFY(non->geometry().right() > d.width() - 30);
        QVERIFY(oui->geometry().left() > d.width() / 2);
    }

    void amountEditAlignsRightAndMayBeReadOnly_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("kept");
        QTest::newRow("typed") << false << QStringLiteral("12.5");
        QTest::newRow("shown") << true << QString();
    }
    void amountEditAlignsRightAndMayBeReadOnly() {
        QFETCH(bool, readOnly);
        QFETCH(QString, kept);
        QWidget w;
        QLineEdit* e = ui::amountEdit(&w, QStringLiteral("Versement1"), readOnly);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(e->objectName(), QStringLiteral("Versement1"));
        QVERIFY(e->alignment() & Qt::AlignRight);
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("12.5"));
        QCOMPARE(e->text(), kept);
    }

    // A command of a screen's menu: in the menu, and its key works anywhere in the screen.
    void menuActionKeyWorksInTheScreen() {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        QPushButton* e = ui::button(&w, QStringLiteral("B_Ref"), QStringLiteral("Ref"));
        lay->addWidget(e);
        QMenu menu(&w);
        QAction* commander = ui::menuAction(&w, &menu, QStringLiteral("Commander"),
                                            QStringLiteral("Commander"), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QAction* photo = ui::menuAction(&w, &menu, QStringLiteral("Photo"), QStringLiteral("Photo"));
        QCOMPARE(menu.actions(), QList<QAction*>({commander, photo}));
        QCOMPARE(w.findChild<QAction*>(QStringLiteral("Commander")), commander);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        e->setFocus();
        QSignalSpy fired(commander, &QAction::triggered);
        QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
        QVERIFY(photo->shortcut().isEmpty());
    }

    // A command of a grid: its right-click menu shows it; its key works while the grid has
    // the focus and not from elsewhere in the screen.
    void gridActionKeyWorksInTheGrid() {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        QLineEdit* e = ui::edit(&w, QStringLiteral("E_Ref"));
        auto* g = new ui::Grid(&w);
        lay->addWidget(e);
        lay->addWidget(g);
        QAction* photo = ui::gridAction(g, QStringLiteral("Photo"), QStringLiteral("Photo"),
                                        QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(g->view()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(g->view()->actions().contains(photo));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy fired(photo, &QAction::triggered);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(fired.count(), 0);
        g->view()->setFocus();
        QTest::keyClick(g->view(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
    }

    void svgIconAndBoldFont() {
        const char* const carre = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                  "<rect x='0' y='0' width='10' height='10' fill='#FF0000'/></svg>";
        const QIcon icon = ui::svgIcon(carre, {24, 16});
        const QPixmap pm = icon.pixmap(QSize(24, 16));
        QCOMPARE(pm.size(), QSize(24, 16));
        QCOMPARE(pm.toImage().pixelColor(12, 8), QColor(Qt::red));
        QLabel l;
        ui::setBoldFont(&l, 21);
        QVERIFY(l.font().bold());
        QCOMPARE(l.font().pixelSize(), 21);
        QLabel m;
        const QFont avant = m.font();
        ui::setBoldFont(&m);
        QVERIFY(m.font().bold());
        QCOMPARE(m.font().pointSizeF(), avant.pointSizeF());
    }

    // The title stands out of the band's font; the buttons sit beside it.
    void titleBandHoldsTheTitleAndItsButtons() {
        QWidget w;
        const ui::TitleBand t =
            ui::titleBand(&w, QStringLiteral("L_Titre"), QStringLiteral("Ajouter / Modifier Article"));
        t.layout->addWidget(ui::button(t.band, QStringLiteral("Ajoutter"), QStringLiteral("Ajouter")));
        QCOMPARE(t.band->objectName(), QStringLiteral("P_Titre"));
        QCOMPARE(t.title->objectName(), QStringLiteral("L_Titre"));
        QVERIFY(t.title->font().bold());
        QVERIFY(QFontInfo(t.title->font()).pixelSize() > QFontInfo(t.band->font()).pixelSize());
        QCOMPARE(t.band->findChild<QPushButton*>(QStringLiteral("Ajoutter"))->parentWidget(), t.band);
        QCOMPARE(t.layout->count(), 2);
    }

    void bannerIsHiddenUntilShownAndReloads() {
        QWidget w;
        auto* lay = new QHBoxLayout(&w);
        const ui::ChangedElsewhereBanner b =
            ui::changedElsewhereBanner(&w, QStringLiteral("Cet article a été modifié sur un autre poste."));
        lay->addWidget(b.frame);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!b.frame->isVisible());
        QCOMPARE(w.findChild<QFrame*>(QStringLiteral("P_Change_Ailleurs")), b.frame);
        QCOMPARE(b.text->text(), QStringLiteral("Cet article a été modifié sur un autre poste."));
        b.frame->show();
        QSignalSpy reloads(b.reload, &QPushButton::clicked);
        QTest::mouseClick(b.reload, Qt::LeftButton);
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(b.reload->text(), QStringLiteral("Recharger"));
    }

    // The dialog is finished before it shows, and its result comes back.
    void execFinishedFinishesThenRuns() {
        int steps = 0;
        ui::addFinishStep(QStringLiteral("tst_screen_kit"), [&steps](QWidget* f) {
            if (f->objectName() == QLatin1String("F_Kit")) ++steps;
        });
        QDialog d;
        d.setObjectName(QStringLiteral("F_Kit"));
        bool finishedWhenShown = false;
        QTimer::singleShot(0, &d, [&] {
            finishedWhenShown = ui::isFinishedForm(&d) && d.isVisible();
            d.accept();
        });
        QCOMPARE(ui::execFinished(d), int(QDialog::Accepted));
        QVERIFY(finishedWhenShown);
        QCOMPARE(steps, 1);
        // A second run does not finish it again.
        QTimer::singleShot(0, &d, [&] { d.reject(); });
        QCOMPARE(ui::execFinished(d), int(QDialog::Rejected));
        QCOMPARE(steps, 1);
        ui::addFinishStep(QStringLiteral("tst_screen_kit"), [](QWidget*) {});
    }

    // Typing searches once, after the pause, whatever the number of keys.
    void searchRunsOnceTheTypingPauses() {
        QWidget w;
        QLineEdit* box = ui::edit(&w, QStringLiteral("Recherche"));
        int searches = 0, started = 0;
        QString searched;
        ui::SearchBinding b(
            box, 300,
            [&] {
                ++searches;
                searched = box->text();
            },
            &w);
        b.typingStarted = [&started] { ++started; };
        QTest::keyClicks(box, QStringLiteral("FILTRE"));
        QCOMPARE(started, 6);
        QVERIFY(b.waiting());
        QCOMPARE(searches, 0);
        QTRY_COMPARE(searches, 1);
        QCOMPARE(searched, QStringLiteral("FILTRE"));
        QVERIFY(!b.waiting());
        // Enter-driven search: at once, and the wait it replaces does not search again.
        QTest::keyClick(box, Qt::Key_S);
        QVERIFY(b.waiting());
        b.runNow();
        QCOMPARE(searches, 2);
        QVERIFY(!b.waiting());
        QTest::keyClick(box, Qt::Key_X);
        b.cancel();
        QVERIFY(!b.waiting());
        QCOMPARE(searches, 2);
    }

    // A code being scanned is no search text: typing waits for nothing.
    void typingThatDoesNotSearch() {
        QWidget w;
        QLineEdit* box = ui::edit(&w, QStringLiteral("Recherche1"));
        int searches = 0;
        bool scanning = true;
        ui::SearchBinding b(
            box, 1, [&] { ++searches; }, &w);
        b.typingSearches = [&scanning] { return !scanning; };
        QTest::keyClicks(box, QStringLiteral("3760"));
        QVERIFY(!b.waiting());
        scanning = false;
        QTest::keyClick(box, Qt::Key_1);
        QVERIFY(b.waiting());
        QTRY_COMPARE(searches, 1);
    }

    void secondPassOncePerSearch_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("due");
        QTest::newRow("nothing found") << 0 << true << true;
        QTest::newRow("rows found") << 3 << true << false;
        QTest::newRow("no second pass here") << 0 << false << false;
    }
    void secondPassOncePerSearch() {
        QFETCH(int, rows);
        QFETCH(bool, wanted);
        QFETCH(bool, due);
        ui::SearchBinding b(nullptr, 10, {}, nullptr);
        b.searchStarted();
        QCOMPARE(b.secondPassDue(7, rows, wanted), due);
        if (!due) return;
        b.secondPassStarted(8);
        QVERIFY(b.isSecondPass(8));
        QVERIFY(!b.isSecondPass(7));
        // The pass found nothing either: no third one.
        QVERIFY(!b.secondPassDue(8, 0, true));
        // A new search may have its own.
        b.searchStarted();
        QVERIFY(!b.isSecondPass(8));
        QVERIFY(b.secondPassDue(9, 0, true));
    }

    // Opened away from the screen: the screen's thread hears of it, the connection answers.
    void connectionOpensAwayFromTheScreen() {
        test::TestDb db;
        db::Connection c;
        QObject owner;
        bool done = false;
        QString error = QStringLiteral("not called");
        QThread* caller = nullptr;
        QPointer<QFutureWatcher<QString>> w =
            ui::openConnectionAway(&owner, c, db.params(), [&](const QString& e) {
                done = true;
                error = e;
                caller = QThread::currentThread();
            });
        QVERIFY(w);
        QCOMPARE(w->parent(), &owner);
        QTRY_VERIFY(done);
        QCOMPARE(error, QString());
        QCOMPARE(caller, QThread::currentThread());
        QVERIFY(c.isOpen());
        QCOMPARE(c.scalar(QStringLiteral("SELECT 40 + 2")).toInt(), 42);
        QTRY_VERIFY(!w); // it went once done had run
    }

    // The session settings run on the worker before `done`; a refused one reaches
    // `done` as the opening's error.
    void prepareRunsBeforeDone_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("ok");
        QTest::newRow("set") << QStringLiteral("SET work_mem = '32MB'") << true;
        QTest::newRow("refused") << QStringLiteral("SET work_mem = 'beaucoup'") << false;
    }
    void prepareRunsBeforeDone() {
        QFETCH(QString, sql);
        QFETCH(bool, ok);
        test::TestDb db;
        db::Connection c;
        QObject owner;
        bool done = false;
        QString error = QStringLiteral("not called");
        QThread* preparer = nullptr;
        ui::openConnectionAway(
            &owner, c, db.params(),
            [&](const QString& e) {
                done = true;
                error = e;
            },
            [&](db::Connection& cc) {
                preparer = QThread::currentThread();
                cc.execSimple(sql);
            });
        QTRY_VERIFY(done);
        QVERIFY(preparer && preparer != QThread::currentThread());
        QCOMPARE(error.isEmpty(), ok);
        if (ok) QCOMPARE(c.scalar(QStringLiteral("SHOW work_mem")).toString(), QStringLiteral("32MB"));
    }

    // A server that refuses: its words reach `done`, the connection stays closed.
    void refusedConnectionSaysWhy() {
        test::TestDb db;
        db::ConnectionParams p = db.params();
        p.database = QStringLiteral("aucune_base_de_ce_nom");
        db::Connection c;
        QObject owner;
        bool done = false;
        QString error;
        ui::openConnectionAway(&owner, c, p, [&](const QString& e) {
            done = true;
            error = e;
        });
        QTRY_VERIFY(done);
        QVERIFY(!error.isEmpty());
        QVERIFY(!c.isOpen());
    }
};

KORVEL_TEST_MAIN(TestScreenKit)
#include "tst_screen_kit.moc"
