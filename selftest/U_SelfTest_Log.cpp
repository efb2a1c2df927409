#include "selftest/U_SelfTest_Log.h"
#include "platform/os/Paths.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <mutex>

namespace korvel::selftest {

namespace {
struct RunLog {
    std::mutex lock;
    QStringList lines;
    int checks = 0;
    int failures = 0;
};

RunLog& runLog() {
    static RunLog log;
    return log;
}

std::atomic<bool> hiddenControls{false};

// One logged text is one line of the file: its inner breaks are written " | ".
QString surUneLigne(const QString& text) {
    static const QRegularExpression sauts(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}\\x{0085}\\v\\f]"));
    if (!text.contains(sauts)) return text;
    return QString(text).replace(sauts, QStringLiteral(" | "));
}

void saveLocked(const QStringList& lines) {
    QFile f(SelfTestLogPath());
    // Rewritten in place: a rename could leave no file at all if the process ends between.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(SelfTestLogBytes(lines));
    f.flush();
}
} // namespace

QString ProgramFolder() {
    QString root = os::dataRoot();
    QDir().mkpath(root);
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    return root;
}

QString SelfTestLogPath() {
    return ProgramFolder() + QStringLiteral("selftest.log");
}

QByteArray SelfTestLogBytes(const QStringList& lines) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

void ResetSelfTestLog() {
    RunLog& r = runLog();
    std::lock_guard<std::mutex> g(r.lock);
    r.lines.clear();
    r.checks = 0;
    r.failures = 0;
    // A log left by an earlier run must never pass for this run's.
    QFile::remove(SelfTestLogPath());
}

void SelfTestLog(const QString& text) {
    RunLog& r = runLog();
    std::lock_guard<std::mutex> g(r.lock);
    r.lines << surUneLigne(text);
    saveLocked(r.lines);
}

void SelfTestResult(const QString& text, bool ok) {
    RunLog& r = runLog();
    std::lock_guard<std::mutex> g(r.lock);
    ++r.checks;
    if (!ok) ++r.failures;
    r.lines << (ok ? QStringLiteral("OK     ") : QStringLiteral("ECHEC  ")) + surUneLigne(text);
    saveLocked(r.lines);
}

int SelfTestCheckCount() {
    RunLog& r = runLog();
    std::lock_guard<std::mutex> g(r.lock);
    return r.checks;
}

int SelfTestFailureCount() {
    RunLog& r = runLog();
    std::lock_guard<std::mutex> g(r.lock);
    return r.failures;
}

QStringList SelfTestLogLines() {
    RunLog& r = runLog();
    std::lock_guard<std::mutex> g(r.lock);
    return r.lines;
}

bool HiddenControlsFlag() {
    return hiddenControls.load();
}

void SetHiddenControlsFlag(bool on) {
    hiddenControls.store(on);
}

} // namespace korvel::selftest
