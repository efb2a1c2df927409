#pragma once
// Forced into every test source (it is the test targets' precompiled header).
// QtTest's QTEST_MAIN family ends in QTEST_MAIN_WRAPPER, which defines main();
// here it registers the test object instead, so that the test files of one
// folder link into one program and ctest runs each of them by its file name.
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#ifdef QT_WIDGETS_LIB
#include <QtWidgets/QApplication>
#endif

namespace korvel::test {
using TestEntry = int (*)(int argc, char* argv[]);
// Keyed by the base name of the file that holds the QTEST_MAIN line.
bool registerTestEntry(const char* file, TestEntry entry);
// QTest::qExec, on this entry's share of the functions when ctest runs the class as
// several entries (KORVEL_TEST_PART "k/n" and no function named on the command line).
int execTest(QObject* test, int argc, char* argv[]);
} // namespace korvel::test

// The names carry a counter, so that the test files of a unity batch do not clash.
#define KORVEL_TEST_CAT2(a, b) a##b
#define KORVEL_TEST_CAT(a, b) KORVEL_TEST_CAT2(a, b)
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) KORVEL_TEST_WRAPPER(TestObject, __COUNTER__, __VA_ARGS__)
#define KORVEL_TEST_WRAPPER(TestObject, n, ...)                                                              \
    static int KORVEL_TEST_CAT(korvelTestEntry, n)(int argc, char* argv[]) {                                 \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        __VA_ARGS__                                                                                          \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return ::korvel::test::execTest(&tc, argc, argv);                                                    \
    }                                                                                                        \
    [[maybe_unused]] static const bool KORVEL_TEST_CAT(korvelTestRegistered, n) =                            \
        ::korvel::test::registerTestEntry(__FILE__, &KORVEL_TEST_CAT(korvelTestEntry, n));
