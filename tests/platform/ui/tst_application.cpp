#include "platform/core/Abort.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>
#include <stdexcept>

using namespace korvel;
using korvel::test::BoxWatcher;

namespace {

std::function<void()> thrower(const QString& kind) {
    if (kind == "DbError")
        return [] { throw db::DbError("Quantité insuffisante pour la référence B1", "ZK033", "50033"); };
    if (kind == "std") return [] { throw std::runtime_error("Fichier introuvable"); };
    if (kind == "other") return [] { throw 42; };
    return [] { Abort(); };
}

class Worker : public QObject {
    Q_OBJECT
public slots:
    void fail() { throw db::DbError("Connexion perdue", "08006"); }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void escapedErrorsAreShownAbortIsSilent_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown"); // empty: no box at all
        QTest::newRow("server refusal") << "DbError"
                                        << "Quantité insuffisante pour la référence B1";
        QTest::newRow("other exception") << "std"
                                         << "Fichier introuvable";
        QTest::newRow("not an exception class") << "other"
                                                << "Erreur inconnue";
        QTest::newRow("abort") << "abort"
                               << "";
    }
    void escapedErrorsAreShownAbortIsSilent() {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QVERIFY(qobject_cast<ui::Application*>(qApp));
        QWidget window;
        auto* failing = new QPushButton("B_Valider", &window);
        auto* next = new QPushButton("B_Suivant", &window);
        next->move(0, 40);
        int afterwards = 0;
        QObject::connect(failing, &QPushButton::clicked, &window, thrower(kind));
        QObject::connect(next, &QPushButton::clicked, &window, [&] { ++afterwards; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        {
            BoxWatcher seen;
            QTest::mouseClick(failing, Qt::LeftButton); // the box is up and answered within the click
            if (shown.isEmpty()) {
                QCOMPARE(seen.count, 0);
            } else {
                QCOMPARE(seen.count, 1);
                QCOMPARE(seen.caption, ui::ErrorCaption);
                QCOMPARE(seen.text, shown);
            }
        }
        // The program goes on: the next click is handled, and the failing one again.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(afterwards, 1);
        BoxWatcher again;
        // Later than a double click's interval after the first one.
        QTest::mouseClick(failing, Qt::LeftButton, {}, QPoint(), QApplication::doubleClickInterval() + 50);
        QCOMPARE(again.count, shown.isEmpty() ? 0 : 1);
    }

    void aQueuedSlotThatThrowsIsCaught() {
        BoxWatcher seen;
        bool ranAfter = false;
        QMetaObject::invokeMethod(
            qApp, [] { throw db::DbError("Refus du serveur"); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            qApp, [&] { ranAfter = true; }, Qt::QueuedConnection);
        QTRY_COMPARE(seen.count, 1);
        QCOMPARE(seen.text, QString("Refus du serveur"));
        QTRY_VERIFY(ranAfter);
    }

    void anErrorInAWorkerThreadIsShownOnTheMainThread() {
        QThread thread;
        auto* worker = new Worker;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        BoxWatcher seen;
        QMetaObject::invokeMethod(worker, &Worker::fail, Qt::QueuedConnection);
        QTRY_COMPARE(seen.count, 1);
        QCOMPARE(seen.text, QString("Connexion perdue"));
        QVERIFY(thread.isRunning()); // the worker's loop goes on too
        thread.quit();
        // Polled on the monotonic clock: a timed QThread::wait() ends at once under a shifted clock.
        QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 10000);
        thread.wait();
    }
};

KORVEL_TEST_MAIN(TestApplication)
#include "tst_application.moc"
