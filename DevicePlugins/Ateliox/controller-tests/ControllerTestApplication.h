// The one application object the controllers' Qt side needs, shared by every test of the program.
#ifndef DEVICEPLUGINS_CONTROLLERTESTAPPLICATION_H
#define DEVICEPLUGINS_CONTROLLERTESTAPPLICATION_H

#include <QApplication>

inline void ensureControllerTestApplication()
{
    static int argc = 1;
    static char name[] = "PluginControllers_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

#endif
