// A display as the display list gives it, for tests: its name, serial number and index.
#ifndef VELQUOR_TESTDISPLAYENTRY_H
#define VELQUOR_TESTDISPLAYENTRY_H

#include "DisplayEntry.h"

inline DisplayEntry testDisplay(const char* name, const char* serial, int id)
{
    DisplayEntry entry;
    entry.name = QString::fromLatin1(name);
    entry.serialNumber = QString::fromLatin1(serial);
    entry.displayId = id;
    return entry;
}

#endif
