#include "selftest/U_SelfTest_Args.h"

namespace korvel::selftest {

namespace {
const QString kSeul = QStringLiteral("/seul=");
const QString kDelai = QStringLiteral("/delai=");

QStringList valuesIn(const QStringList& args, const QString& prefix) {
    QStringList out;
    for (const QString& a : args)
        if (a.startsWith(prefix, Qt::CaseInsensitive)) out << a.mid(prefix.size());
    return out;
}
} // namespace

bool IsTestDatabaseName(const QString& base) {
    return base.size() >= 6 && base.endsWith(QStringLiteral("_TEST"), Qt::CaseInsensitive);
}

bool IsTestDatabaseArg() {
    return IsTestDatabaseName(SelfTestDatabaseArg());
}

QString SelfTestCreateArg() {
    return os::lastValue(QStringLiteral("/cree="));
}

int WatchdogDelay(const QStringList& args) {
    const QStringList v = valuesIn(args, kDelai);
    if (v.isEmpty()) return DefaultWatchdogDelay;
    bool ok = false;
    const int s = v.last().trimmed().toInt(&ok);
    // A delay that is not a positive number would end every run at once.
    return ok && s > 0 ? s : DefaultWatchdogDelay;
}

int WatchdogDelay() {
    return WatchdogDelay(os::arguments());
}

bool StepSelected(const QString& stepName, const QStringList& args) {
    const QStringList v = valuesIn(args, kSeul);
    if (v.isEmpty()) return true;
    const QString name = stepName.toUpper();
    for (const QString& part : v.first().split(QLatin1Char(';'))) {
        const QString word = part.trimmed();
        if (!word.isEmpty() && name.contains(word.toUpper())) return true;
    }
    return false;
}

bool StepSelected(const QString& stepName) {
    return StepSelected(stepName, os::arguments());
}

} // namespace korvel::selftest
