#include "EizoIF/Kplx_EizoIF.h"

#include <EizoSDK/EizoMonitorSDK.h>
#include <Host/XrandrOutputs.h>
#include <Instruments/VirtualScene.h>

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

Kplx_EizoIF_mac* Kplx_EizoIF_mac::m_instance = nullptr;

namespace {

// VELQUOR_PACING scales the fixed pauses (1 when unset).
double pacing()
{
    const char* text = std::getenv("VELQUOR_PACING");
    if (!text)
        return 1.0;
    // In the C locale, as a decimal comma's locale would stop strtod at the '.'.
    double value = 1.0;
    const char* end = text + std::strlen(text);
    const auto read = std::from_chars(text, end, value);
    return read.ec == std::errc() && read.ptr == end && value >= 0 ? value : 1.0;
}

bool privateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

} // namespace

void Kplx_EizoIF_mac::GetDisplayCoordinates()
{
    // The display registry's layout: under simulation the scene's displays side by side, as the
    // DDC/CI library places them; otherwise the X server's outputs.
    const bool simulated = Instruments::simulationEnabled();
    const std::vector<Host::XrandrOutput> outputs = simulated ? std::vector<Host::XrandrOutput>() : Host::xrandrOutputsRaw();
    for (short i = 0; i < m_monitorCount; ++i) {
        ZV_EIZO_MONITOR& m = m_monitors[i];
        double x = 0, y = 0, width = 0, height = 0;
        if (simulated) {
            x = 1920.0 * m.displayID;
            width = 1920;
            height = 1080;
        } else if (m.displayID < outputs.size()) {
            const Host::XrandrOutput& o = outputs[m.displayID];
            x = o.x;
            y = o.y;
            width = o.width;
            height = o.height;
        }
        std::printf("Rect: <%lf> <%lf> <%lf> <%lf>\n", width, height, x, y);
        m.left = int32_t(x);
        m.right = int32_t(x + width);
        m.top = int32_t(y);
        m.bottom = int32_t(y + height);
    }
}

int Kplx_EizoIF_mac::GetEizoDisplayID(ZV_EIZO_MONITOR* monitor)
{
    return EM_GetDisplayIDForMac(monitor->handle, &monitor->displayID);
}

void Kplx_EizoIF_mac::MilliSecSleep(int milliseconds)
{
    // Whole seconds only: the 100 ms after a setting is no wait; settling measures instead.
    const int seconds = milliseconds / 1000;
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds * pacing()));
}

FILE* Kplx_EizoIF_mac::OpenLogFile(char* name)
{
    // The program's log folder, private to the user; no file at all rather than one elsewhere.
    if (!name || !*name)
        return nullptr;
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return nullptr;
        base = std::string(home) + "/.local";
        if (!privateFolder(base))
            return nullptr;
        base += "/state";
    }
    std::string folder = base;
    for (const char* part : { "/Zevrin/", "DDC-Logger/" }) {
        if (!privateFolder(folder))
            return nullptr;
        folder += part;
    }
    if (!privateFolder(folder) || std::string(name).find('/') != std::string::npos)
        return nullptr;
    const std::string path = folder + name;
    if (path.size() > 4096)
        return nullptr;
    return std::fopen(path.c_str(), "wt");
}
