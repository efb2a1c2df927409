#include "platform/os/CommandLine.h"
#include <QCoreApplication>
#include <optional>

namespace korvel::os {

namespace {
std::optional<QStringList>& overridden() {
    static std::optional<QStringList> args;
    return args;
}
} // namespace

QStringList arguments() {
    if (overridden()) return *overridden();
    QStringList a = QCoreApplication::arguments();
    if (!a.isEmpty()) a.removeFirst();
    return a;
}

void setArgumentsForTest(const QStringList& args) {
    overridden() = args;
}

bool hasSwitch(const QString& name) {
    for (const QString& a : arguments())
        if ((a.startsWith(QLatin1Char('-')) || a.startsWith(QLatin1Char('/'))) &&
            a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList allValues(const QString& prefix) {
    QStringList out;
    for (const QString& a : arguments())
        if (a.startsWith(prefix, Qt::CaseInsensitive)) out << a.mid(prefix.size());
    return out;
}

QString lastValue(const QString& prefix) {
    const QStringList v = allValues(prefix);
    return v.isEmpty() ? QString() : v.last();
}

QString firstValue(const QString& prefix) {
    const QStringList v = allValues(prefix);
    return v.isEmpty() ? QString() : v.first();
}

bool IsSelfTestRun() {
    return hasSwitch(QStringLiteral("selftest"));
}

QString SelfTestDatabaseArg() {
    return lastValue(QStringLiteral("/base="));
}

} // namespace korvel::os
