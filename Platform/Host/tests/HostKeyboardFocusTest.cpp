#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Host/HostDesktop.h"
#include "HostTestSupport.h"
#include "ScopedEnv.h"
#include "XvfbServer.h"

// After Qt's headers: Xlib's macros would reach them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Window focusOf(Display* x)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus;
}

// The server's time now, as the event of a property change on window tells it.
Time serverTime(Display* x, Window window)
{
    XSelectInput(x, window, PropertyChangeMask);
    const Atom atom = XInternAtom(x, "VELQUOR_TEST_TIME", False);
    XChangeProperty(x, window, atom, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(""), 0);
    XEvent event;
    XWindowEvent(x, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

} // namespace

// Where a bare X server leaves the keyboard: the program's window takes it from nothing (the root,
// where the server puts it when the box that had it goes; none; one of the program's own windows on
// their way out), never from another program's.
TEST(HostKeyboardFocus, TheWindowTakesTheKeyboardFromNothingButNotFromAnotherProgram)
{
    ensureApplication();
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    const QByteArray name = server.displayName().toLocal8Bit();
    const ScopedEnv display("DISPLAY", name.constData());
    Display* x = XOpenDisplay(name.constData());
    ASSERT_NE(x, nullptr);
    const Window root = DefaultRootWindow(x);
    const auto shown = [&] {
        const Window window = XCreateSimpleWindow(x, root, 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(x, window);
        XSync(x, False);
        return window;
    };
    struct Case {
        const char* what;
        // Puts the focus where the case has it; the box is the program's own window, other another's.
        std::function<void(Window mine, Window box, Window other)> place;
        bool boxGoing;
        bool taken;
    };
    const Case cases[] = {
        { "on the root, where the box that went left it",
            [&](Window, Window box, Window) {
                XSetInputFocus(x, box, RevertToParent, serverTime(x, box));
                XSync(x, False);
                ASSERT_EQ(focusOf(x), box);
                XUnmapWindow(x, box);
                XSync(x, False);
                ASSERT_EQ(focusOf(x), root);
            },
            false, true },
        { "on none",
            [&](Window, Window, Window) {
                XSetInputFocus(x, None, RevertToNone, CurrentTime);
                XSync(x, False);
            },
            false, true },
        { "on the program's box on its way out",
            [&](Window, Window box, Window) {
                XSetInputFocus(x, box, RevertToParent, CurrentTime);
                XSync(x, False);
            },
            true, true },
        { "on another program's window",
            [&](Window, Window, Window other) {
                XSetInputFocus(x, other, RevertToParent, CurrentTime);
                XSync(x, False);
            },
            false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Window mine = shown();
        const Window box = shown();
        const Window other = shown();
        c.place(mine, box, other);
        const Window before = focusOf(x);
        const std::vector<unsigned long> going
            = c.boxGoing ? std::vector<unsigned long> { box } : std::vector<unsigned long>();
        EXPECT_EQ(Host::takeLeftKeyboardFocus(mine, going), c.taken);
        EXPECT_EQ(focusOf(x), c.taken ? mine : before);
        for (const Window window : { mine, box, other })
            XDestroyWindow(x, window);
        XSync(x, False);
    }
    XCloseDisplay(x);
}
