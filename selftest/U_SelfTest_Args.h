#pragma once
// The self-test's command line: which database, which steps, how long the watchdog waits.
// Each routine reads the process's arguments (korvel::os::arguments); the overloads that
// take a list serve the tests.
#include "platform/os/CommandLine.h"
#include <QString>
#include <QStringList>

namespace korvel::selftest {

using os::IsSelfTestRun;
using os::SelfTestDatabaseArg;

// The "/base=" value has at least 6 characters and ends in "_TEST", case ignored.
bool IsTestDatabaseArg();
bool IsTestDatabaseName(const QString& base);

// Value of the last "/cree=" word.
QString SelfTestCreateArg();

// The last "/delai=" as whole seconds; 420 when absent or not a number.
constexpr int DefaultWatchdogDelay = 420;
int WatchdogDelay();
int WatchdogDelay(const QStringList& args);

// Only the first "/seul=" word counts; a step runs when its name contains one of the
// ";"-separated, trimmed, non-blank words, case ignored. Without "/seul=" every step runs.
bool StepSelected(const QString& stepName);
bool StepSelected(const QString& stepName, const QStringList& args);

} // namespace korvel::selftest
