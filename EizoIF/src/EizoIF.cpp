/*
 * Keeps a table of the connected monitors and reads and writes their settings through the SDK.
 * EizoIF_Init() has to run first, because display indexes are turned into SDK handles through the
 * table that GetDisplayArray() fills. Gains travel through members: GetRGBGains() loads the
 * current and largest values, the caller fills m_requestedGains, and SetRGBGains() limits and
 * writes them. Display IDs, desktop bounds and pauses come from the virtual methods of the derived
 * class.
 */
#include "EizoIF/Kplx_EizoIF.h"

#include <EizoSDK/EizoMonitorSDK.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Y passes through, and X and Z follow from the ratios x/y and (1-x-y)/y, so y must not be 0. For
// example, Y = 100, x = 0.25, y = 0.5 gives X = 50 and Z = 50.
void Yxy2XYZ(const double Yxy[3], double XYZ[3])
{
    const double Y = Yxy[0], x = Yxy[1], y = Yxy[2];
    XYZ[0] = x * Y / y;
    XYZ[1] = Y;
    XYZ[2] = (1 - x - y) * Y / y;
}

// Expects XYZ scaled so that white has Y = 1, as larger results are clipped to 1. The encoding is
// a plain power of 0.45: a linear 0.25 becomes about 0.536. Negative values are set to 0 first,
// since pow() of a negative base with a fractional exponent is not a number.
void XYZ2RGB(const double XYZ[3], double RGB[3])
{
    static const double m[3][3] = { { 3.241, -1.5374, -0.4986 }, { -0.9692, 1.876, 0.0416 }, { 0.0556, -0.204, 1.057 } };
    for (int r = 0; r < 3; ++r) {
        double v = m[r][0] * XYZ[0] + m[r][1] * XYZ[1] + m[r][2] * XYZ[2];
        v = v <= 0 ? 0 : std::pow(v, 0.45);
        RGB[r] = v > 1 ? 1 : v;
    }
}

Kplx_EizoIF_base::Kplx_EizoIF_base() = default;

Kplx_EizoIF_base::~Kplx_EizoIF_base()
{
    m_deviceCreated = false;
}

// Gives 0 for an index outside the table. Enumeration never stores a 0 handle, so callers can take
// 0 to mean no monitor.
int32_t Kplx_EizoIF_base::handleOf(short display) const
{
    return display >= 0 && display < m_monitorCount ? m_monitors[display].handle : 0;
}

// The pointer leads into the table itself, whose entries the next GetDisplayArray() overwrites, so
// it should not be kept across a new scan.
const ZV_EIZO_MONITOR* Kplx_EizoIF_base::monitor(short display) const
{
    return display >= 0 && display < m_monitorCount ? &m_monitors[display] : nullptr;
}

// Success depends on the count alone: a scan that stops midway still counts if it has already
// entered a monitor.
bool Kplx_EizoIF_base::EizoIF_Init()
{
    m_error = 0;
    if (EM_CreateEizoDevice())
        m_deviceCreated = true;
    GetDisplayArray();
    return m_monitorCount > 0;
}

bool Kplx_EizoIF_base::EizoIF_CleanUp()
{
    if (m_deviceCreated)
        EM_ReleaseEizoDevice();
    m_deviceCreated = false;
    return true;
}

// Each entry is filled in place and counted only once complete, so an entry that fails stays
// outside the valid indexes. The scan ends at the first 0 handle or when the table is full.
bool Kplx_EizoIF_base::GetDisplayArray()
{
    m_monitorCount = 0;
    for (int n = 0; m_monitorCount < kMaxMonitors; ++n) {
        const int32_t handle = EM_EnumMonitors(n);
        if (handle == 0)
            break;
        ZV_EIZO_MONITOR& entry = m_monitors[m_monitorCount];
        entry = ZV_EIZO_MONITOR();
        entry.handle = handle;
        if (GetEizoDisplayID(&entry) != 0) {
            m_error = 0x0010;
            return false;
        }
        if (EM_SupportsProduct(handle)) {
            const int size = EM_GetProductSize(handle);
            // At least one byte is allocated, so the SDK gets a usable buffer even when it reports
            // a size of 0.
            std::vector<char> record(size_t(std::max(size, 1)), 0);
            if (EM_GetProduct(handle, record.data(), int(record.size())) != 0) {
                m_error = 0x0020;
                return false;
            }
            const size_t n31 = std::min<size_t>(31, record.size());
            std::memcpy(entry.productName, record.data(), n31);
            entry.productName[n31] = 0;
        }
        ++m_monitorCount;
    }
    GetDisplayCoordinates();
    return true;
}

// Bounds include both edges, so a point on an edge shared by two monitors goes to the lower index.
// The result, -1 when no monitor matches, also becomes the current display.
short Kplx_EizoIF_base::GetDisplayIndex(short* index, int x, int y)
{
    short found = -1;
    for (short i = 0; i < m_monitorCount && found < 0; ++i) {
        const ZV_EIZO_MONITOR& m = m_monitors[i];
        if (m.left <= x && x <= m.right && m.top <= y && y <= m.bottom)
            found = i;
    }
    if (index)
        *index = found;
    m_currentDisplay = found;
    return found;
}

// The valid flags are cleared first and set one by one after each successful read. A save that
// fails partway therefore leaves flags that make RestoreSettings() write back only what was read.
bool Kplx_EizoIF_base::SaveSettings(short display, ZV_EIZO_SETTINGS* settings)
{
    const int32_t handle = handleOf(display);
    if (display == -1 || !settings || !handle)
        return false;
    settings->gainsValid = settings->brightnessValid = settings->lutsValid = false;
    EM_GetColorMode(handle, &settings->colorMode);
    int brightness = 0;
    if (!EM_SupportsBrightness(handle) || EM_GetBrightness(handle, &brightness) != 0)
        return false;
    settings->brightness = brightness;
    settings->brightnessValid = true;
    if (EM_SupportsGainForCurrentColorMode(handle)) {
        for (int c = 0; c < 3; ++c) {
            int gain = 0;
            if (EM_GetGain(handle, c, &gain) != 0)
                return false;
            settings->gains[c] = gain;
        }
        settings->gainsValid = true;
    }
    if (!EM_SupportsRGBLUTForCurrentColorMode(handle))
        return true;
    if (!GetInternalLUTs(display, settings->redLut, settings->greenLut, settings->blueLut))
        return false;
    settings->lutsValid = true;
    return true;
}

// The colour mode goes first, because gain and LUT support depend on the mode in force.
bool Kplx_EizoIF_base::RestoreSettings(short display, ZV_EIZO_SETTINGS* settings)
{
    const int32_t handle = handleOf(display);
    if (display == -1 || !settings || !handle)
        return false;
    if (EM_SetColorMode(handle, settings->colorMode) != 0)
        return false;
    if (settings->brightnessValid && EM_SetBrightness(handle, settings->brightness) != 0)
        return false;
    if (settings->gainsValid)
        for (int c = 0; c < 3; ++c)
            if (EM_SetGain(handle, c, settings->gains[c]) != 0)
                return false;
    if (settings->lutsValid)
        return SetInternalLUTs(display, settings->redLut, settings->greenLut, settings->blueLut);
    return true;
}

bool Kplx_EizoIF_base::GetInternalLUTs(short display, unsigned short* red, unsigned short* green, unsigned short* blue)
{
    const int32_t handle = handleOf(display);
    if (!handle || !red || !green || !blue || !EM_SupportsRGBLUTForCurrentColorMode(handle))
        return false;
    EM_GetRGBLUT(handle, 0, red);
    EM_GetRGBLUT(handle, 1, green);
    EM_GetRGBLUT(handle, 2, blue);
    return true;
}

// One factor for all three tables keeps the balance between channels, and it is capped at 1 so
// that tables within range are not stretched. With an upper limit of 16383 and a largest last
// entry of 65535, an entry of 32768 becomes 8191. The last entries are taken as the largest. The
// caller's tables stay unchanged.
bool Kplx_EizoIF_base::SetInternalLUTs(short display, unsigned short* red, unsigned short* green, unsigned short* blue)
{
    const int32_t handle = handleOf(display);
    if (!handle || !red || !green || !blue || !EM_SupportsRGBLUTForCurrentColorMode(handle))
        return false;
    uint16_t lower = 0, upper = 0;
    EM_GetRGBLUTDataRange(handle, &lower, &upper);
    const double largest = std::max({ red[255], green[255], blue[255] });
    // Tables that all end in 0 have nothing to scale down.
    double factor = largest > 0 ? double(upper) / largest : 1.0;
    if (factor > 1.0)
        factor = 1.0;
    unsigned short* tables[3] = { red, green, blue };
    for (int c = 0; c < 3; ++c) {
        uint16_t scaled[256];
        for (int i = 0; i < 256; ++i)
            scaled[i] = uint16_t(tables[c][i] * factor);
        EM_SetRGBLUT(handle, c, scaled);
    }
    return true;
}

bool Kplx_EizoIF_base::SetInternalLUTsLinear(short display)
{
    const int32_t handle = handleOf(display);
    uint16_t lower = 0, upper = 0;
    EM_GetRGBLUTDataRange(handle, &lower, &upper);
    uint16_t ramp[256];
    // The step is the high byte of the upper limit: 16383 gives 63, so the ramp runs from 0 to
    // 16065.
    for (int i = 0; i < 256; ++i)
        ramp[i] = uint16_t(i * ((upper >> 8) & 0xFF));
    for (int c = 0; c < 3; ++c)
        EM_SetRGBLUT(handle, c, ramp);
    return true;
}

bool Kplx_EizoIF_base::GetRGBGains(short display)
{
    const int32_t handle = handleOf(display);
    for (int c = 0; c < 3; ++c)
        if (EM_GetGain(handle, c, &m_currentGains[c]) != 0)
            return false;
    int lower = 0, upper = 0;
    if (EM_GetGainRange(handle, &lower, &upper) != 0)
        return false;
    for (int& g : m_maxGains)
        g = upper;
    return true;
}

// If a gain is above its maximum, all three shrink by the same factor to keep their ratios: with a
// maximum of 100, a request of 200, 100, 50 becomes 100, 50, 25. m_requestedGains is changed in
// place and afterwards holds what was sent.
bool Kplx_EizoIF_base::SetRGBGains(short display)
{
    const int32_t handle = handleOf(display);
    bool over = false;
    for (int c = 0; c < 3; ++c)
        over = over || m_requestedGains[c] > m_maxGains[c];
    if (over) {
        const double largest = std::max({ m_requestedGains[0], m_requestedGains[1], m_requestedGains[2] });
        double f = m_maxGains[0] / largest;
        for (int c = 1; c < 3; ++c)
            f = std::min(f, m_maxGains[c] / largest);
        for (int& g : m_requestedGains)
            g = int16_t(int(g * f));
    }
    for (int c = 0; c < 3; ++c)
        if (EM_SetGain(handle, c, m_requestedGains[c]) != 0)
            return false;
    MilliSecSleep(100);
    return true;
}

bool Kplx_EizoIF_base::CommitSettings(short display)
{
    // EM_Save reports success as 1, unlike the get and set calls here, which report it as 0.
    return EM_Save(handleOf(display), 0) == 1;
}

bool Kplx_EizoIF_base::SetSaturationContrast(short)
{
    return true;
}
