#pragma once
// QTEST_MAIN with the program's application object, so that widget tests run
// behind the same error boundary as the program.
#include "platform/ui/Application.h"
#include <QtTest>

#define KORVEL_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char* argv[]) {                                                                       \
        korvel::ui::Application app(argc, argv);                                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
