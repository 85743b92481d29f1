// One widget application for the native view tests.
#pragma once

#include <QApplication>

namespace NativeViewsTest {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "NativeViews_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

} // namespace NativeViewsTest
