// The main() of a folder's test program: `<program> <test file base name> [QtTest options]`.
#include "tests/support/TestMain.h"

#include <QMetaMethod>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvel::test {
namespace {
std::map<std::string, TestEntry>& entries() {
    static std::map<std::string, TestEntry> m;
    return m;
}

std::string baseName(const char* file) {
    std::string s(file);
    const auto slash = s.find_last_of("/\\");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const auto dot = s.find_last_of('.');
    if (dot != std::string::npos) s.erase(dot);
    return s;
}
} // namespace

// An exception that leaves a test function ends the program: say which one first,
// since the stack trace alone does not tell.
[[noreturn]] void sayUncaughtException() {
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            std::fprintf(stderr, "uncaught exception: %s\n", x.what());
        } catch (...) {
            std::fprintf(stderr, "uncaught exception of an unknown type\n");
        }
    }
    std::fflush(stderr);
    std::abort();
}

// The test functions as QtTest finds them: private slots without arguments, neither
// a fixture slot nor a data table.
QStringList testFunctions(const QMetaObject* mo) {
    static const QStringList fixtures{"initTestCase", "cleanupTestCase", "init", "cleanup",
                                      "initTestCase_data"};
    QStringList names;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private ||
            m.parameterCount() != 0 || fixtures.contains(name) || name.endsWith("_data"))
            continue;
        names << name;
    }
    return names;
}

int execTest(QObject* test, int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString part = qEnvironmentVariable("KORVEL_TEST_PART");
    // Options come first; a word that is not one (nor an option's value) names a function.
    bool named = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].startsWith('-')) {
            static const QStringList withValue{
                "-o",          "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay",   "-repeat",
                "-seed",       "-platform",    "-iterations", "-median",   "-minimumvalue", "-minimumtotal",
                "-perfcounter"};
            if (withValue.contains(args[i])) ++i;
        } else {
            named = true;
        }
    }
    const int slash = part.indexOf('/');
    if (part.isEmpty() || named || slash < 0) return QTest::qExec(test, args);
    const int k = part.left(slash).toInt(), n = part.mid(slash + 1).toInt();
    if (n < 1 || k < 1 || k > n) {
        std::fprintf(stderr, "KORVEL_TEST_PART: %s is not k/n\n", qPrintable(part));
        return 2;
    }
    // Every n-th function from the k-th: the parts of a run together cover them all once.
    const QStringList all = testFunctions(test->metaObject());
    if (k > all.size()) {
        std::fprintf(stderr, "KORVEL_TEST_PART: %d parts for %d functions\n", n, int(all.size()));
        return 2;
    }
    for (int i = k - 1; i < all.size(); i += n)
        args << all[i];
    return QTest::qExec(test, args);
}

bool registerTestEntry(const char* file, TestEntry entry) {
    entries()[baseName(file)] = entry;
    return true;
}
} // namespace korvel::test

int main(int argc, char* argv[]) {
    using korvel::test::entries;
    std::set_terminate(korvel::test::sayUncaughtException);
    const auto it = argc > 1 ? entries().find(argv[1]) : entries().end();
    if (it == entries().end()) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:", argc > 0 ? argv[0] : "tests");
        for (const auto& [name, entry] : entries())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Settings and files keyed by the application name stay apart per test,
    // as they were when each test was a program of its own.
    if (const char* name = std::getenv("KORVEL_TEST_NAME"); name && *name) {
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(name));
        // So are the files the program writes beside itself (captures, PDFs, backups):
        // the tests of one folder run side by side and share one program folder.
        if (!std::getenv("KORVEL_DATA_ROOT")) {
            std::error_code ec;
            const auto root = std::filesystem::absolute(argv[0], ec).parent_path() / "data" / name;
            std::filesystem::create_directories(root, ec);
            if (!ec) setenv("KORVEL_DATA_ROOT", root.c_str(), 1);
        }
    }
    std::vector<char*> args(argv, argv + argc);
    args.erase(args.begin() + 1);
    args.push_back(nullptr);
    return it->second(argc - 1, args.data());
}
