#include "ProbeFocus.h"

#include <X11/Xlib.h>

unsigned long serversFocusWindow()
{
    // One connection for every question: the probes ask again and again until the server agrees.
    static Display* const display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}
