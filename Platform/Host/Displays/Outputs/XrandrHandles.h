// Owners of what Xlib and XRandR hand out, for the outputs' own files.
#ifndef VELQUOR_HOST_XRANDRHANDLES_H
#define VELQUOR_HOST_XRANDRHANDLES_H

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace Host::xrandr {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ResourcesFree {
    void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct OutputInfoFree {
    void operator()(XRROutputInfo* info) const { XRRFreeOutputInfo(info); }
};
struct CrtcInfoFree {
    void operator()(XRRCrtcInfo* info) const { XRRFreeCrtcInfo(info); }
};
struct GammaFree {
    void operator()(XRRCrtcGamma* gamma) const { XRRFreeGamma(gamma); }
};

} // namespace Host::xrandr

#endif
