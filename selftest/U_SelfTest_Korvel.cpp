#include "selftest/U_SelfTest_Korvel.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_MotsDePasse.h"
#include "selftest/U_SelfTest_Outils.h"
#include "selftest/U_SelfTest_Passage.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace korvel::selftest {

namespace {

// ---- watchdog window list, refreshed by the main thread
std::mutex windowsLock;
QStringList windowTitles;

QStringList visibleTopLevelTitles() {
    QList<QWidget*> ordered;
    // Qt gives no stacking order: the modal window and the active one are on top.
    if (QWidget* m = QApplication::activeModalWidget()) ordered << m;
    if (QWidget* a = QApplication::activeWindow(); a && !ordered.contains(a)) ordered << a;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!ordered.contains(w)) ordered << w;
    QStringList out;
    for (QWidget* w : ordered)
        if (w->isWindow() && w->isVisible()) out << w->windowTitle().left(254);
    return out;
}

void refreshWindowList() {
    const QStringList titles = visibleTopLevelTitles();
    std::lock_guard<std::mutex> g(windowsLock);
    windowTitles = titles;
}

// ---- message-box closer (main thread only)
int closerGeneration = 0;
QString lastClosed;
bool unexpectedGuard = true;
QTimer* closerTimer = nullptr;

struct Closer {
    int generation = 0;
    int answer = 0;
    int wanted = 0;
    int closed = 0;
    int tries = 0;
};
Closer closer;

bool isCloseableBox(QWidget* w) {
    if (!w || !w->isVisible() || !w->isModal()) return false;
    if (qobject_cast<QMessageBox*>(w)) return true;
    return QByteArray(w->metaObject()->className()).endsWith("TF_Confirmer");
}

QString boxText(QWidget* box) {
    QString text;
    bool found = false;
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->objectName().compare(QLatin1String("Message"), Qt::CaseInsensitive) == 0) {
            text = l->text();
            found = true;
        }
    if (!found)
        if (auto* mb = qobject_cast<QMessageBox*>(box)) text = mb->text();
    return text;
}

QString oneLine(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    t.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    t.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    return t;
}

QMessageBox::StandardButton buttonFor(int answer) {
    switch (answer) {
    case 1:
        return QMessageBox::Ok;
    case 2:
        return QMessageBox::Cancel;
    case 6:
        return QMessageBox::Yes;
    case 7:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

// Gives the box its answer as a user would: its button when it has one.
void answerBox(QWidget* box, int answer) {
    if (auto* mb = qobject_cast<QMessageBox*>(box)) {
        QAbstractButton* b = mb->button(buttonFor(answer));
        if (!b && answer == 2) b = mb->escapeButton();
        if (!b && answer == 2) b = mb->button(QMessageBox::No);
        if (b) {
            b->click();
            return;
        }
        mb->done(answer);
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(box)) d->done(answer);
}

QList<QPointer<QWidget>> answered;

bool alreadyAnswered(QWidget* w) {
    for (const auto& p : answered)
        if (p == w) return true;
    return false;
}

// One attempt: closes the active box when it is one a closer may close.
bool attemptClose(int answer) {
    QWidget* w = QApplication::activeModalWidget();
    if (!isCloseableBox(w) || alreadyAnswered(w)) return false;
    const QString text = boxText(w);
    lastClosed = text;
    SelfTestLog(QStringLiteral("  message ferme : ") + oneLine(text));
    answered << QPointer<QWidget>(w);
    answerBox(w, answer);
    return true;
}

// A box that no closer expects would hold the run until the watchdog: after about a
// second it is counted as a failure and cancelled.
QPointer<QWidget> unexpectedSeen;
int unexpectedTicks = 0;

void guardTick() {
    refreshWindowList();
    if (!unexpectedGuard || (closerTimer && closerTimer->isActive())) {
        unexpectedTicks = 0;
        return;
    }
    QWidget* w = QApplication::activeModalWidget();
    if (!isCloseableBox(w) || alreadyAnswered(w)) {
        unexpectedSeen = nullptr;
        unexpectedTicks = 0;
        return;
    }
    if (unexpectedSeen != w) {
        unexpectedSeen = w;
        unexpectedTicks = 0;
        return;
    }
    if (++unexpectedTicks < 4) return;
    const QString text = oneLine(boxText(w));
    SelfTestResult(QStringLiteral("Message inattendu, annule : ") + text, false);
    answered << QPointer<QWidget>(w);
    answerBox(w, 2);
    unexpectedSeen = nullptr;
    unexpectedTicks = 0;
}

void startMainThreadTimers() {
    auto* t = new QTimer(qApp);
    t->setInterval(250);
    QObject::connect(t, &QTimer::timeout, qApp, &guardTick);
    t->start();
    refreshWindowList();
}

void typeInto(QWidget* w, const QString& text) {
    if (!w) return;
    w->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

QLineEdit* editOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return w ? w->findChild<QLineEdit*>() : nullptr;
}

void setUser(QWidget* ch, const QString& user) {
    if (auto* c = qobject_cast<QComboBox*>(ch)) {
        const int i = c->findText(user, Qt::MatchFixedString);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setCurrentText(user);
        return;
    }
    if (QLineEdit* e = editOf(ch)) e->setText(user);
}

void clickLogin(QDialog* login) {
    if (!QMetaObject::invokeMethod(login, "LoginClick"))
        if (auto* b = login->findChild<QAbstractButton*>(QStringLiteral("Login"))) b->click();
}

} // namespace

// ---------------------------------------------------------------------------------------

void SelfTestExit(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

void WaitPumping(int milliseconds) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    } while (t.elapsed() < milliseconds);
}

bool WaitUntil(const std::function<bool()>& condition, int maxMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition()) return true;
        if (t.elapsed() >= maxMs) return false;
        QThread::msleep(10);
    }
}

bool ListsRead(const QObject* o) {
    if (!o) return true;
    for (const db::Dataset* d : o->findChildren<db::Dataset*>())
        if (d->isExecuting()) return false;
    return true;
}

bool WaitPumpingUntil(const std::function<bool()>& condition, int maxMilliseconds) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < maxMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return condition();
}

void VerifierArguments() {
    if (IsSelfTestRun() && !IsTestDatabaseArg()) SelfTestExit(ExitBadBase);
}

void InitSelfTest() {
    // Fixed formats, whatever the machine's locale: "." decimals and no grouping (the
    // program's own money and date formats write the blank thousands and dd/MM/yyyy).
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
    ResetSelfTestLog();
    Surveillance();
    if (QCoreApplication::instance()) QTimer::singleShot(0, qApp, [] { startMainThreadTimers(); });
}

QStringList WatchdogWindowList() {
    std::lock_guard<std::mutex> g(windowsLock);
    return windowTitles;
}

void Surveillance() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int delay = WatchdogDelay();
        std::thread([delay] {
            std::this_thread::sleep_for(std::chrono::seconds(delay));
            QString list;
            for (const QString& t : WatchdogWindowList())
                list += QStringLiteral(" [") + t + QStringLiteral("]");
            SelfTestLog(QStringLiteral("BLOQUE apres %1 s. Fenetres :").arg(delay) + list);
            SelfTestLog(QStringLiteral("RESULTAT : ECHEC (blocage)"));
            SelfTestExit(ExitWatchdog);
        }).detach();
    });
}

void FermerMessage(int answer, int count) {
    ++closerGeneration;
    lastClosed.clear();
    closer = Closer{closerGeneration, answer, count, 0, 0};
    if (!closerTimer) {
        closerTimer = new QTimer(qApp);
        closerTimer->setObjectName(QStringLiteral("FermerMessage"));
        closerTimer->setInterval(200);
        QObject::connect(closerTimer, &QTimer::timeout, qApp, [] {
            const bool last = closer.wanted == 0;
            if (attemptClose(closer.answer)) ++closer.closed;
            if (last || closer.closed >= closer.wanted || ++closer.tries >= 600) closerTimer->stop();
        });
    }
    closerTimer->start();
}

QString LastClosedMessage() {
    return lastClosed;
}

void SetUnexpectedBoxGuard(bool on) {
    unexpectedGuard = on;
}

void TestLogin(QDialog* loginWindow) {
    if (os::hasSwitch(QStringLiteral("proposition")) || !SelfTestCreateArg().isEmpty()) return;
    QPointer<QDialog> login(loginWindow);
    if (!login) return;
    QElapsedTimer t;
    t.start();
    auto loginEnabled = [&] {
        QWidget* b = login ? login->findChild<QWidget*>(QStringLiteral("Login")) : nullptr;
        return b && b->isEnabled();
    };
    while (login && !loginEnabled() && t.elapsed() < 30000)
        WaitPumping(200);

    data::TData1* d = data::Data1;
    const QString connected = d && d->C1.isOpen() ? d->C1.databaseName() : QString();
    if (connected.isEmpty() || connected.compare(SelfTestDatabaseArg(), Qt::CaseInsensitive) != 0) {
        // The stop names what the window holds, connected or only selected.
        QString found = connected;
        if (found.isEmpty()) {
            auto* list = login ? login->findChild<QComboBox*>(QStringLiteral("DBList")) : nullptr;
            const QString selected = list && list->currentIndex() >= 0 ? list->currentText() : QString();
            found = selected.isEmpty() ? QStringLiteral("aucune base")
                                       : selected + QStringLiteral(" (non connectee)");
        }
        SelfTestLog(QStringLiteral("ARRET : la fenetre de connexion n'est pas sur ") + SelfTestDatabaseArg() +
                    QStringLiteral(" mais sur ") + found);
        SelfTestExit(ExitWrongBase);
    }
    const TestPasswords pw = SelfTestPasswords();
    if (pw.test.isEmpty()) {
        SelfTestLog(QStringLiteral("ARRET : le mot de passe de test n'est pas dans les reglages (Autotest)"));
        SelfTestExit(ExitLoginRefused);
    }

    setUser(login->findChild<QWidget*>(QStringLiteral("CH")), QStringLiteral("Admin"));
    WaitPumping(200);
    QLineEdit* pass = editOf(login->findChild<QWidget*>(QStringLiteral("PASS")));
    if (pass) pass->clear();
    typeInto(pass, pw.wrongLogin);
    clickLogin(login);
    WaitPumping(200); // the refused login may not close the window meanwhile
    SelfTestResult(QStringLiteral("Connexion : mauvais mot de passe refuse"),
                   login && login->result() != QDialog::Accepted);
    if (login) CaptureControlToFile(login, QStringLiteral("00_connexion"));

    if (!login) SelfTestExit(ExitLoginRefused);
    pass = editOf(login->findChild<QWidget*>(QStringLiteral("PASS")));
    if (pass) pass->clear();
    typeInto(pass, pw.test);
    clickLogin(login);
    WaitUntil([&] { return !login || login->result() == QDialog::Accepted; });
    const bool ok = login && login->result() == QDialog::Accepted;
    SelfTestResult(QStringLiteral("Connexion : bon mot de passe accepte"), ok);
    if (!ok) SelfTestExit(ExitLoginRefused);
}

void Preparer_Autotest(QDialog* loginWindow) {
    // The creation and first-launch runs drive the login window themselves; otherwise
    // the transfer runs come before the login.
    if (PreparerCreation(loginWindow) || PreparerProposition()) return;
    EssaisPassage();
    QPointer<QDialog> login(loginWindow);
    QTimer::singleShot(1500, qApp, [login] {
        if (login) TestLogin(login);
    });
}

void Apres_Connexion() {
    QTimer::singleShot(500, qApp, [] { Lancer_Autotest(); });
}

void ConnectionSpeedTest() {
    if (!data::Data1) throw std::runtime_error("Data1 n'existe pas");
    db::Connection& c1 = data::Data1->C1;
    const db::ConnectionParams params = c1.params();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 10; ++i) {
        c1.close();
        c1.open(params);
    }
    SelfTestLog(QStringLiteral("VITESSE %1 ms par connexion").arg(t.elapsed() / 10));
}

void Lancer_Autotest() {
    // The windows of the start-up have read their lists.
    WaitUntil([] {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (!ListsRead(w)) return false;
        return true;
    });
    try {
        const QStringList copies = os::allValues(QStringLiteral("/transfert="));
        if (!copies.isEmpty()) {
            DatabaseCopyTest(copies.first());
            SelfTestExit(SelfTestFailureCount() > 0 ? ExitFailed : ExitOk);
        }
        if (os::hasSwitch(QStringLiteral("vitesse"))) {
            ConnectionSpeedTest();
            SelfTestExit(ExitOk);
        }
        Executer();
    } catch (const std::exception& e) {
        SelfTestLog(QStringLiteral("EXCEPTION : ") + ExceptionClassName(e) + QStringLiteral(" : ") +
                    QString::fromUtf8(e.what()));
    }
    SelfTestExit(SelfTestFailureCount() > 0 ? ExitFailed : ExitOk);
}

} // namespace korvel::selftest
