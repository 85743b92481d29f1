// The application object the host tests need for their event loop.
#ifndef VELQUOR_HOSTTESTSUPPORT_H
#define VELQUOR_HOSTTESTSUPPORT_H

#include <QCoreApplication>

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "Host_tests";
    static char* argv[] = { name, nullptr };
    new QCoreApplication(argc, argv); // kept for the rest of the run
}

#endif
