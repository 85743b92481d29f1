// The display selector's list, filled from the engine's display list: at start-up and whenever
// the screens change, so that every page finds the displays listed.
#ifndef VELQUOR_DISPLAYLISTFILL_H
#define VELQUOR_DISPLAYLISTFILL_H

#include <QList>

#include "DisplayEntry.h"

// Appends "(n)" to each name that an earlier display already has, one counter for the whole list
// from 2: A, A, B, B become A, A(2), B, B(3).
void makeDisplayNamesUnique(QList<DisplayEntry>& displays);

// Reads the engine's display list, logs "Display Name: <name> \t <hardware id>" for each display
// to the display log, makes the names unique and hands the list to DisplaySelector::setDisplays.
// The number of displays listed.
int fillDisplaySelector();

#endif
