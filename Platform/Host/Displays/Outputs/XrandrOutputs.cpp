/*
 * Lists the outputs that are connected and lit, with name, desktop bounds, EDID and primary flag.
 * One call opens a connection, checks the RandR version, then asks for the details of each output
 * in turn. An output that disappears midway is left out or loses some details, while the rest of
 * the list still comes back.
 */
#include "Host/XrandrOutputs.h"

#include <algorithm>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "XrandrHandles.h"

namespace Host {

namespace {

using namespace xrandr;

// The EDID property holds base block and extensions: 256 blocks of 128 bytes at most.
constexpr long kMaxEdidBytes = 256 * 128;

// An output can vanish between listing and asking (hot plug); Xlib's default handler would end
// the program for that.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Puts the caller's handler back on every way out. It is declared after the display, so that
// happens before the connection closes.
class ScopedXErrorHandler {
public:
    ScopedXErrorHandler()
        : m_previous(XSetErrorHandler(ignoreXError))
    {
    }
    ~ScopedXErrorHandler() { XSetErrorHandler(m_previous); }
    ScopedXErrorHandler(const ScopedXErrorHandler&) = delete;
    ScopedXErrorHandler& operator=(const ScopedXErrorHandler&) = delete;

private:
    int (*m_previous)(Display*, XErrorEvent*);
};

std::vector<uint8_t> outputEdid(Display* display, RROutput output, Atom edidAtom)
{
    // No such atom on the server means that no output can carry the property.
    if (edidAtom == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units.
    const int r = XRRGetOutputProperty(display, output, edidAtom, 0, kMaxEdidBytes / 4, False, False, AnyPropertyType,
        &type, &format, &items, &remaining, &data);
    // Owns the buffer from here on, so each return below frees it; a null pointer is not passed to
    // XFree.
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    // Format 8 makes items a count of bytes. If bytes remain, the property is longer than the
    // 32768 asked for, and it is dropped whole instead of being returned cut short.
    if (r != Success || !data || format != 8 || items == 0 || remaining != 0)
        return {};
    return std::vector<uint8_t>(data, data + items);
}

} // namespace

std::vector<XrandrOutput> xrandrOutputsRaw(const char* displayName)
{
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(displayName));
    if (!display)
        return {};
    Display* x = display.get();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(x, &eventBase, &errorBase) || !XRRQueryVersion(x, &major, &minor) || major < 1
        || (major == 1 && minor < 2))
        return {};

    ScopedXErrorHandler errors;
    const Window root = DefaultRootWindow(x);
    std::unique_ptr<XRRScreenResources, ResourcesFree> resources(XRRGetScreenResourcesCurrent(x, root));
    if (!resources)
        return {};
    // The primary output came with RandR 1.3. On 1.2 this stays None, which equals no listed
    // output, so none is marked.
    const RROutput primary = (major == 1 && minor < 3) ? None : XRRGetOutputPrimary(x, root);
    // True asks only for an atom that already exists; otherwise the result is None and outputEdid
    // returns nothing.
    const Atom edidAtom = XInternAtom(x, RR_PROPERTY_RANDR_EDID, True);

    std::vector<XrandrOutput> outputs;
    for (int i = 0; i < resources->noutput; ++i) {
        const RROutput output = resources->outputs[i];
        std::unique_ptr<XRROutputInfo, OutputInfoFree> info(XRRGetOutputInfo(x, resources.get(), output));
        if (!info || info->connection != RR_Connected || info->crtc == None)
            continue;
        XrandrOutput entry;
        entry.name.assign(info->name, static_cast<size_t>(info->nameLen));
        entry.edid = outputEdid(x, output, edidAtom);
        entry.primary = output == primary;
        std::unique_ptr<XRRCrtcInfo, CrtcInfoFree> crtc(XRRGetCrtcInfo(x, resources.get(), info->crtc));
        // Without CRTC details the output is still listed, with its bounds left at 0.
        if (crtc) {
            entry.x = crtc->x;
            entry.y = crtc->y;
            entry.width = static_cast<int>(crtc->width);
            entry.height = static_cast<int>(crtc->height);
        }
        outputs.push_back(std::move(entry));
    }
    // The errors of the requests above arrive here at the latest, while they are still ignored.
    XSync(x, False);
    // Stable, so the others keep the server's order: A, B (primary), C becomes B, A, C. Callers
    // that number displays by position depend on that.
    std::stable_partition(outputs.begin(), outputs.end(), [](const XrandrOutput& o) { return o.primary; });
    return outputs;
}

} // namespace Host
