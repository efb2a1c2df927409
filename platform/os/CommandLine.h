#pragma once
#include <QString>
#include <QStringList>

namespace korvel::os {

// The process's arguments without the program name; tests may replace them.
QStringList arguments();
void setArgumentsForTest(const QStringList& args);

// A switch is a word written with "-" or "/" in front, any case.
bool hasSwitch(const QString& name);
// Valued arguments: whole words starting with the prefix (any case); the value is the rest.
QString lastValue(const QString& prefix);
QString firstValue(const QString& prefix);
QStringList allValues(const QString& prefix);

// The self-test mode and its database (the value of the last "/base=").
bool IsSelfTestRun();
QString SelfTestDatabaseArg();

} // namespace korvel::os
