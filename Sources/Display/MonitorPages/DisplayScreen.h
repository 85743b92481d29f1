// Which of the application's screens shows a display of the engine's list.
#ifndef VELQUOR_DISPLAYSCREEN_H
#define VELQUOR_DISPLAYSCREEN_H

#include "DisplayEntry.h"

class QScreen;

// The screen whose name is the display's output name; while no screen carries a name (platforms
// that name none), the screen at the display's number. Null when none matches.
QScreen* screenOfDisplay(const DisplayEntry& display);

#endif
