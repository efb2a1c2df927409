#pragma once
// QTEST_MAIN with the program's application object, so that widget tests run
// behind the same error boundary as the program.
#include "platform/ui/Application.h"
#include <QtTest>

#define KORVEL_TEST_MAIN(TestObject)                                                                         \
    QTEST_MAIN_WRAPPER(TestObject, korvel::ui::Application app(argc, argv);                                  \
                       app.setAttribute(Qt::AA_Use96Dpi, true);)
