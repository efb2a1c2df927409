#include "platform/ui/Splash.h"
#include "platform/ui/SplashWindow.h"
#include "tests/support/AppTestMain.h"
#include "tests/platform/ui/Screenshot.h"

#include <QApplication>
#include <QThread>
#include <QtTest>
#include <stdexcept>

using namespace korvel::ui;

namespace {
int splashWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("LoadingSplash")) ++n;
    return n;
}
// Runs f on the main thread from the work's thread and waits for it.
template <class F> void onMain(F f) {
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}
} // namespace

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void init() {
        setSplashForegroundProbe([] { return Foreground::Ours; });
    }
    void cleanup() {
        HideSplash();
        setSplashForegroundProbe({});
    }

    void longTextKeepsFirst159() {
        const QString text = QString(120, QLatin1Char('a')) + QString(80, QLatin1Char('b'));
        ShowSplash(text);
        QCOMPARE(SplashText().size(), 159);
        QCOMPARE(SplashText(), text.left(159));
        SetSplashText(QString(200, QLatin1Char('z')));
        QCOMPARE(SplashText(), QString(159, QLatin1Char('z')));
    }

    void setTextWithoutWindowDoesNothing() {
        QVERIFY(!SplashShown());
        SetSplashText(QStringLiteral("rien"));
        QVERIFY(!SplashShown());
        QCOMPARE(splashWindows(), 0);
    }

    void blankTextDrawsChargement_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("empty") << QString() << QStringLiteral("Chargement ...");
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("Chargement ...");
        QTest::newRow("untrimmed") << QStringLiteral(" Installation ") << QStringLiteral(" Installation ");
    }
    void blankTextDrawsChargement() {
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        ShowSplash(text);
        QCOMPARE(SplashDrawnText(), drawn);
    }

    void oneWindowAtATime() {
        ShowSplash(QStringLiteral("un"));
        ShowSplash(QStringLiteral("deux"));
        QCOMPARE(splashWindows(), 1);
        QCOMPARE(SplashText(), QStringLiteral("deux"));
        HideSplash();
        QCOMPARE(splashWindows(), 0);
        QVERIFY(!SplashShown());
    }

    void emptyWorkShowsNothing() {
        bool finished = false;
        RunWithSplash({}, QStringLiteral("x"), [&] { finished = true; });
        QVERIFY(!finished);
        QVERIFY(!SplashShown());
    }

    void workRunsOnWorkerUnderWindow() {
        QThread* main = QThread::currentThread();
        QThread* ran = nullptr;
        bool shownDuringWork = false;
        bool finishOnMain = false;
        RunWithSplash(
            [&] {
                ran = QThread::currentThread();
                shownDuringWork = SplashShown();
                SetSplashText(QStringLiteral("Étape 2"));
                onMain([&] { QCOMPARE(SplashText(), QStringLiteral("Étape 2")); });
            },
            QStringLiteral("Étape 1"), [&] { finishOnMain = QThread::currentThread() == main; });
        QVERIFY(ran && ran != main);
        QVERIFY(shownDuringWork);
        QVERIFY(finishOnMain);
        QVERIFY(!SplashShown());
    }

    void workErrorStillFinishesAndCloses() {
        bool finished = false;
        bool caught = false;
        try {
            RunWithSplash([] { throw std::runtime_error("échec"); }, QStringLiteral("x"),
                          [&] { finished = true; });
        } catch (const std::runtime_error& e) {
            caught = QString::fromUtf8(e.what()) == QStringLiteral("échec");
        }
        QVERIFY(caught);
        QVERIFY(finished);
        QVERIFY(!SplashShown());
        QCOMPARE(splashWindows(), 0);
    }

    void finishErrorReachesCaller() {
        bool caught = false;
        try {
            RunWithSplash([] {}, QStringLiteral("x"), [] { throw std::logic_error("fin"); });
        } catch (const std::logic_error&) {
            caught = true;
        }
        QVERIFY(caught);
        QVERIFY(!SplashShown());
    }

    void hidesWhileAnotherProgramIsInFront() {
        Foreground fg = Foreground::Ours;
        setSplashForegroundProbe([&] { return fg; });
        ShowSplash(QStringLiteral("x"));
        QVERIFY(SplashVisible());
        fg = Foreground::Other;
        SplashTick();
        QVERIFY(!SplashVisible());
        fg = Foreground::Ours;
        SplashTick();
        QVERIFY(SplashVisible());
        fg = Foreground::None;
        SplashTick();
        QVERIFY(SplashVisible());
    }

    void alwaysVisibleStaysShown() {
        setSplashForegroundProbe([] { return Foreground::Other; });
        bool visibleAfterTick = false;
        RunWithSplash(
            [&] {
                onMain([&] {
                    SplashTick();
                    visibleAfterTick = SplashVisible();
                });
            },
            QStringLiteral("x"), {}, true);
        QVERIFY(visibleAfterTick);
    }

    void barSegment_data() {
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("start, nothing yet") << 0 << 14 << 14;
        QTest::newRow("entering") << 4 << 14 << 42;
        QTest::newRow("full width") << 20 << 84 << 154;
        QTest::newRow("leaving") << 47 << 273 << 286;
        QTest::newRow("wrapped") << 49 << 14 << 15; // 343 mod 342 = 1
    }
    void barSegment() {
        QFETCH(int, tick);
        QFETCH(int, left);
        QFETCH(int, right);
        const auto seg = splashSegment(tick);
        QCOMPARE(seg.first, left);
        QCOMPARE(seg.second, right);
    }

    void screenshots() {
        ShowSplash(QStringLiteral("Installation de la base de données ..."));
        for (int i = 0; i < 20; ++i)
            SplashTick();
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("LoadingSplash")) w = t;
        QVERIFY(w);
        QCOMPARE(w->size(), QSize(300, 120));
        QVERIFY(!korvel::test::saveScreenshot(w, QStringLiteral("splash_FR")).isEmpty());
        SetSplashText(QStringLiteral("جاري تحميل البيانات ..."));
        korvel::test::saveScreenshot(w, QStringLiteral("splash_AR"));
    }
};

KORVEL_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
