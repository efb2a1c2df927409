#pragma once
// The run's log and its counts. Every line is kept in memory and the whole list is
// written again to selftest.log after each line (UTF-8 with a byte-order mark, CR LF),
// so that the file is complete whenever the process ends. The main thread and the
// watchdog both write, so every access takes one lock.
#include <QString>
#include <QStringList>

namespace korvel::selftest {

// Folder of the program's own files, with a trailing separator.
QString ProgramFolder();
// Full path of selftest.log.
QString SelfTestLogPath();

// Starts a new, empty log: the file of an earlier run is removed, and written again
// with the first line.
void ResetSelfTestLog();
void SelfTestLog(const QString& text);
// Counts a check: "OK     " + text, or a failure and "ECHEC  " + text.
void SelfTestResult(const QString& text, bool ok);

int SelfTestCheckCount();
int SelfTestFailureCount();
QStringList SelfTestLogLines();

// The file's bytes for a list of lines (tests read the format through it).
QByteArray SelfTestLogBytes(const QStringList& lines);

// Run-wide state shared by the steps and the capture routines.
bool HiddenControlsFlag();
void SetHiddenControlsFlag(bool on);

} // namespace korvel::selftest
