/*
 * Finds the QScreen for a display entry by comparing names, or by list index while every screen
 * name is empty.
 */
#include "DisplayScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QScreen* screenOfDisplay(const DisplayEntry& display)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const bool named = std::any_of(screens.cbegin(), screens.cend(), [](QScreen* s) { return !s->name().isEmpty(); });
    if (!named)
        return display.displayId >= 0 && display.displayId < screens.size() ? screens.at(display.displayId) : nullptr;
    // Once one screen has a name the number is ignored, so an unnamed display matches nothing.
    if (display.deviceName.isEmpty())
        return nullptr;
    for (QScreen* screen : screens) {
        if (screen->name() == display.deviceName)
            return screen;
    }
    return nullptr;
}
