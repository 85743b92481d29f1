/*
 * Writes and reads the gamma ramp of the CRTC that shows a named output, converting between float
 * tables in 0..1 and the server's 16-bit entries. Each public call opens its own X connection,
 * checks for RandR 1.2, installs an error handler, finds the CRTC by output name and resamples
 * linearly between the caller's table size and the ramp's. X errors arrive through the handler and
 * not as return values, so the handler leaves them in xFailed, which both calls test before they
 * report success.
 */
#include "Host/XrandrOutputs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "XrandrHandles.h"

namespace Host {

namespace {

using namespace xrandr;

// Set while a request of ours failed; Xlib's default handler would end the program instead.
bool xFailed = false;
// Xlib ignores the returned value; the flag is the whole result.
int noteXError(Display*, XErrorEvent*)
{
    xFailed = true;
    return 0;
}

// Xlib keeps one error handler for the whole process, so errors of other connections come here too
// while this lives. Declared after the display in both functions, it is destroyed first: the
// previous handler is back before the connection closes.
class ScopedXErrorHandler {
public:
    ScopedXErrorHandler()
        : m_previous(XSetErrorHandler(noteXError))
    {
        // Clears what an earlier call may have left, so that the flag speaks for this scope alone.
        xFailed = false;
    }
    ~ScopedXErrorHandler() { XSetErrorHandler(m_previous); }
    ScopedXErrorHandler(const ScopedXErrorHandler&) = delete;
    ScopedXErrorHandler& operator=(const ScopedXErrorHandler&) = delete;

private:
    int (*m_previous)(Display*, XErrorEvent*);
};

void setWhy(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
}

// The CRTC that shows the named output; 0 when there is none.
RRCrtc crtcOf(Display* x, const std::string& outputName)
{
    // The "Current" call returns what the server already knows, without making it probe the
    // outputs again.
    std::unique_ptr<XRRScreenResources, ResourcesFree> resources(XRRGetScreenResourcesCurrent(x, DefaultRootWindow(x)));
    if (!resources)
        return 0;
    for (int i = 0; i < resources->noutput; ++i) {
        std::unique_ptr<XRROutputInfo, OutputInfoFree> info(
            XRRGetOutputInfo(x, resources.get(), resources->outputs[i]));
        if (info && info->crtc != 0 && outputName == std::string(info->name, static_cast<size_t>(info->nameLen)))
            return info->crtc;
    }
    return 0;
}

bool hasRandr(Display* x)
{
    // Outputs and CRTCs came with RandR 1.2: 1.1 fails here, 1.2 and 2.0 pass.
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(x, &eventBase, &errorBase) && XRRQueryVersion(x, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 2));
}

// The table's value at a position between its entries.
double sampleAt(const float* channel, int count, double at)
{
    // Expects at >= 0. A position of 2.25 gives 0.75 of entry 2 and 0.25 of entry 3. On the last
    // entry both indices are clamped to it, so nothing past the end is read.
    const int below = std::min(static_cast<int>(at), count - 1);
    const int above = std::min(below + 1, count - 1);
    const double t = at - below;
    return channel[below] * (1 - t) + channel[above] * t;
}

} // namespace

bool xrandrSetOutputTransfer(const std::string& outputName, const float* red, const float* green, const float* blue,
    int count, std::string* why, const char* displayName)
{
    if (count < 2) {
        setWhy(why, "a transfer table needs two entries at least");
        return false;
    }
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(displayName));
    if (!display || !hasRandr(display.get())) {
        setWhy(why, "no X server with XRandR 1.2");
        return false;
    }
    Display* x = display.get();
    ScopedXErrorHandler handler;
    const RRCrtc crtc = crtcOf(x, outputName);
    const int size = crtc ? XRRGetCrtcGammaSize(x, crtc) : 0;
    // Covers a missing output as well, whose size was set to 0, and keeps the divisor size - 1
    // below from being zero.
    if (size < 2) {
        setWhy(why, "no gamma ramp on the CRTC of output " + outputName);
        return false;
    }
    std::unique_ptr<XRRCrtcGamma, GammaFree> gamma(XRRAllocGamma(size));
    if (!gamma) {
        setWhy(why, "no memory for a gamma ramp");
        return false;
    }
    const float* channels[3] = { red, green, blue };
    unsigned short* out[3] = { gamma->red, gamma->green, gamma->blue };
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < size; ++i) {
            // Spreads the table over the ramp so that the ends meet: with 256 entries and a ramp
            // of 1024, i = 1023 gives 1023 * 255 / 1023 = 255, the last entry.
            const double v = sampleAt(channels[c], count, double(i) * (count - 1) / (size - 1)) * 65535.0;
            // Negative values and NaN both fail v >= 0 and become 0; values above 1 are held at
            // 65535. 0.5 gives 32767.5 and rounds to 32768.
            out[c][i] = static_cast<unsigned short>(v >= 0 ? std::lround(std::min(v, 65535.0)) : 0);
        }
    XRRSetCrtcGamma(x, crtc, gamma.get());
    // Setting a ramp brings no reply, so a refusal would come later. XSync waits until the server
    // has dealt with the request, which makes xFailed final before it is tested.
    XSync(x, False);
    if (xFailed) {
        setWhy(why, "the X server refused the gamma ramp of " + outputName);
        return false;
    }
    return true;
}

// The arrays are written only after every check has passed, so a result of -1 leaves them
// untouched.
int xrandrOutputTransfer(
    const std::string& outputName, float* red, float* green, float* blue, int capacity, const char* displayName)
{
    if (capacity < 2)
        return -1;
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(displayName));
    if (!display || !hasRandr(display.get()))
        return -1;
    Display* x = display.get();
    ScopedXErrorHandler handler;
    const RRCrtc crtc = crtcOf(x, outputName);
    if (!crtc)
        return -1;
    std::unique_ptr<XRRCrtcGamma, GammaFree> gamma(XRRGetCrtcGamma(x, crtc));
    if (!gamma || gamma->size < 2 || xFailed)
        return -1;
    const int size = gamma->size;
    const unsigned short* in[3] = { gamma->red, gamma->green, gamma->blue };
    float* channels[3] = { red, green, blue };
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < capacity; ++i) {
            // The reverse of the mapping above: for 256 samples of a ramp of 1024, i = 1 falls at
            // 1023 / 255, about 4.01, just past entry 4. The checks that capacity and size are at
            // least 2 keep the divisor from being zero and the ends apart.
            const double at = double(i) * (size - 1) / (capacity - 1);
            const int below = std::min(static_cast<int>(at), size - 1);
            const int above = std::min(below + 1, size - 1);
            const double t = at - below;
            channels[c][i] = static_cast<float>((in[c][below] * (1 - t) + in[c][above] * t) / 65535.0);
        }
    return capacity;
}

} // namespace Host
