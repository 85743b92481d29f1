// The program's default data files, compiled into this library: the copies a fresh home folder
// starts with, under ":/defaults/".
#ifndef VELQUOR_VELQUORDATA_H
#define VELQUOR_VELQUORDATA_H

#include <QStringList>

// Registers the default data files with Qt's resource system; safe to call any number of times.
void ensureVelquorData();
// The names of the default data files, each ":/defaults/<name>".
QStringList velquorDefaultDataFiles();

#endif
