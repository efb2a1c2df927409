#pragma once
// The built-in self-test: started with the switch "selftest", it logs in by itself on a
// database whose name ends in "_TEST", runs its steps against the real screens and ends
// the process with an exit code (0 passed, 1 failed, 2 bad "/base=", 3 watchdog,
// 4 wrong database at login, 5 test password refused).
//
// The start-up calls, in this order:
//   VerifierArguments()            right after the command-line maintenance (exits 2)
//   InitSelfTest()                 instead of the normal set-up of the formats
//   Preparer_Autotest(F_Connecter) once the data module, the main window and the login
//                                  window exist, before the login window runs modally
//   Apres_Connexion()              after the login window closed with success and was freed
// or, with a start-up that queues the login and the run itself, BrancherAutotest below.
#include "platform/ui/ScreenTypes.h"
#include "selftest/U_SelfTest_Args.h"
#include "selftest/U_SelfTest_Creation.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Passage.h"
#include <QString>
#include <functional>

namespace korvel::selftest {

enum ExitCode {
    ExitOk = 0,
    ExitFailed = 1,
    ExitBadBase = 2,
    ExitWatchdog = 3,
    ExitWrongBase = 4,
    ExitLoginRefused = 5
};

// Start-up entry points.
void VerifierArguments();
void InitSelfTest();
void Preparer_Autotest(QDialog* loginWindow);
void Apres_Connexion();

// Ends the process at once, without closing its windows.
[[noreturn]] void SelfTestExit(int code);

// Waits while the main thread's events are processed, in pauses of 10 ms.
void WaitPumping(int milliseconds);
// Processes the main thread's events until the condition holds, at most maxMs; says
// whether it held. A slow machine only makes the wait longer: the ceiling is generous,
// since a run beside other work (a machine's tests) can take many times the usual.
bool WaitUntil(const std::function<bool()>& condition, int maxMs = 60000);
// No dataset of the object (its children included) is being read.
bool ListsRead(const QObject* o);
// The same until `condition` holds, for `maxMilliseconds` at most; returns the condition.
bool WaitPumpingUntil(const std::function<bool()>& condition, int maxMilliseconds);

// The watchdog: a thread that sleeps WatchdogDelay() seconds, then logs the windows
// that are open and ends the process with 3. Started once by InitSelfTest.
void Surveillance();
// The titles the watchdog will list, as the main thread last saw them (top first).
QStringList WatchdogWindowList();

// Logs in on the login window (runs while it is shown modally).
void TestLogin(QDialog* loginWindow);
// Runs the scenario (or the copy or speed run) and ends the process.
void Lancer_Autotest();
// The speed run: closes and opens the main connection ten times and logs the mean time.
void ConnectionSpeedTest();

// Message-box closer: answers `count` boxes with `answer` (1 OK, 2 cancel, 6 yes, 7 no).
// Count 0 stops the running closer after one last attempt 200 ms later.
void FermerMessage(int answer, int count);
QString LastClosedMessage();
// Boxes shown while no closer expects them are logged as failures and cancelled.
void SetUnexpectedBoxGuard(bool on);

// Fills a start-up's self-test hooks (selfTestFormats, selfTestSetUp, selfTestAutoLogin,
// selfTestRun); the start-up checks "/base=" itself and queues the login 1500 ms and the
// run 500 ms later. `loginWindow` gives the login window while it is shown.
template <class Hooks> void BrancherAutotest(Hooks& k, std::function<QDialog*()> loginWindow) {
    k.selfTestFormats = [] { InitSelfTest(); };
    k.selfTestSetUp = [loginWindow] {
        if (!PreparerCreation(loginWindow()) && !PreparerProposition()) EssaisPassage();
    };
    k.selfTestAutoLogin = [loginWindow] {
        if (QDialog* w = loginWindow()) TestLogin(w);
    };
    k.selfTestRun = [] { Lancer_Autotest(); };
}

} // namespace korvel::selftest
