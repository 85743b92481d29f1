// Apart from the Qt parts of the desktop services: Xlib's macros clash with Qt's headers.
#include "Host/HostDesktop.h"

#include <algorithm>

#include <X11/Xlib.h>

namespace Host {

namespace {

// A window that went meanwhile (BadWindow) or is not on the screen (BadMatch) leaves the focus as it is.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

bool takeLeftKeyboardFocus(unsigned long window, const std::vector<unsigned long>& gone)
{
    if (window == 0)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != window
        && (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)
            || std::find(gone.begin(), gone.end(), focus) != gone.end())) {
        XSetInputFocus(display, Window(window), RevertToParent, CurrentTime);
        XSync(display, False);
        XGetInputFocus(display, &focus, &revert);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return focus == window;
}

} // namespace Host
