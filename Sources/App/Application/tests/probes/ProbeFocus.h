// The window that holds the X server's keyboard focus, as the server itself says (0 without a
// server). Apart from the probes' Qt code, since the X headers' macros clash with Qt's. The server
// takes a focus that Qt hands over in its own time, so a probe asks until it has the window it
// waits for, up to a deadline of its own.
#ifndef VELQUOR_PROBEFOCUS_H
#define VELQUOR_PROBEFOCUS_H

unsigned long serversFocusWindow();

#endif
