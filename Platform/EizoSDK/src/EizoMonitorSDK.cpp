/*
 * Answers the EM_ calls from a list of simulated monitors in memory, guarded by one mutex. A
 * handle is kHandleBase plus a place in that list, and each call looks it up anew. The list is
 * read from the scene file when EM_EnumMonitors is asked for number 0, unless a test has taken it
 * over through EizoSim. Brightness and gain changes are also written to the scene by show(), so
 * that simulated light follows them; colour mode and tables stay in the list. Most calls that
 * return int give 0 for success and 1 for failure, but EM_Save gives 1 for success.
 */
#include "EizoSDK/EizoMonitorSDK.h"

#include <Instruments/VirtualScene.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Not zero, so that the first monitor's handle differs from the 0 with which EM_EnumMonitors says
// there is none. Number 2 has handle 0x4502.
constexpr int32_t kHandleBase = 0x4500;

// The faults stand beside the state and not in it, so setState leaves them as they are.
struct Monitor {
    std::string product;
    int sceneDisplay = -1;
    uint32_t hostDisplay = 0;
    EizoSim::MonitorState state;
    EizoSim::Faults faults;
};

// Guards the three variables below. The public functions take it and the helpers in this namespace
// expect it to be held: it is not recursive, so a helper that locked it, or a public function that
// called another, would deadlock.
std::mutex g_mutex;
bool g_device = false;
int g_forced = -1; // 1: the test's monitors; -1: the environment's
std::vector<Monitor> g_monitors;

// Tables exist in the four calibration modes, 7 and 28 to 30. A monitor starts in mode 1, so a
// caller has to change the mode before the table calls answer.
bool hasLut(const Monitor& m)
{
    const int mode = m.state.colorMode;
    return !m.faults.noLut && (mode == EM_CM_CAL || (mode >= EM_CM_CGCAL1 && mode <= EM_CM_CGCAL3));
}

// A straight ramp from 0 to lutUpper, rounded down: with 4095, entry 128 is 128 * 4095 / 255 =
// 2055 and entry 255 is 4095.
void freshLuts(EizoSim::MonitorState& s)
{
    for (auto& lut : s.luts)
        for (int i = 0; i < 256; ++i)
            lut[i] = uint16_t(i * s.lutUpper / 255);
}

// Rebuilds the list from the scene. With simulation off, no path or an unreadable file, nothing is
// found and the list becomes empty.
void sceneMonitors()
{
    // Collected apart from g_monitors, because the old entries are still searched for state to
    // carry over.
    std::vector<Monitor> found;
    Instruments::Scene scene;
    std::string error;
    const std::string path = Instruments::sceneFilePath();
    if (Instruments::simulationEnabled() && !path.empty() && Instruments::readSceneFile(path, scene, error))
        for (const Instruments::SceneDisplay& d : scene.displays) {
            bool eizo = false;
            for (const auto& c : d.controls)
                eizo = eizo || (c.first == "eizo" && c.second == "1");
            if (!eizo)
                continue;
            Monitor m;
            m.product = d.identity ? d.identity->name : "Simulated Eizo";
            m.sceneDisplay = d.number;
            m.hostDisplay = uint32_t(d.number);
            // A monitor already listed keeps its state.
            for (const Monitor& old : g_monitors)
                if (old.sceneDisplay == d.number)
                    m = old;
            // The tables of a newly made entry are all zero and get their ramp here.
            if (m.state.luts[0][255] == 0)
                freshLuts(m.state);
            found.push_back(m);
        }
    g_monitors = found;
}

// Null for a handle below the base, which includes 0, or past the end of the list. The pointer is
// good while the lock is held and the list is unchanged. After a rebuild a handle means whichever
// monitor now has that place.
Monitor* monitor(int32_t handle)
{
    const int32_t i = handle - kHandleBase;
    return i >= 0 && size_t(i) < g_monitors.size() ? &g_monitors[size_t(i)] : nullptr;
}

// The light follows the settings: brightness and gains in the controls the light model reads.
void show(const Monitor& m)
{
    // A test's monitor may stand for no scene display, and then there is nothing to write.
    if (m.sceneDisplay < 0)
        return;
    // The reduced value goes to the scene alone: at brightness 75 the light gets 75 / 10 = 7,
    // while EM_GetBrightness still answers 75.
    const int brightness = m.faults.unreachable ? m.state.brightness / 10 : m.state.brightness;
    const int number = m.sceneDisplay;
    // Channels 0, 1 and 2 end up under the keys vcp:16, vcp:18 and vcp:1A.
    const int gains[3] = { m.state.gains[0], m.state.gains[1], m.state.gains[2] };
    Instruments::SceneWriter().update([&](Instruments::Scene& scene) {
        Instruments::SceneDisplay& d = scene.displayForUpdate(number);
        // Overwrites the control of that name or appends one, so repeated calls do not pile up
        // duplicates.
        auto set = [&](const std::string& key, int value) {
            for (auto& c : d.controls)
                if (c.first == key) {
                    c.second = std::to_string(value);
                    return;
                }
            d.controls.emplace_back(key, std::to_string(value));
        };
        set("vcp:10", brightness);
        set("vcp:16", gains[0]);
        set("vcp:18", gains[1]);
        set("vcp:1A", gains[2]);
    });
}

} // namespace

namespace EizoSim {

void addMonitor(const std::string& product, int sceneDisplay, uint32_t hostDisplay)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The first monitor a test adds displaces those of the scene, so that its number is 0. Further
    // ones are appended.
    if (g_forced != 1)
        g_monitors.clear();
    g_forced = 1;
    Monitor m;
    m.product = product;
    m.sceneDisplay = sceneDisplay;
    m.hostDisplay = hostDisplay;
    freshLuts(m.state);
    g_monitors.push_back(m);
}

// Leaves the list in the test's hands, so enumeration finds no monitor instead of reading the
// scene again.
void removeMonitors()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_monitors.clear();
    g_forced = 1;
}

// The list stays empty until the next EM_EnumMonitors(0) fills it from the scene.
void followEnvironment()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_monitors.clear();
    g_forced = -1;
}

// Does not touch the scene: unreachable takes effect with the next change of brightness, gain or
// state.
void setFaults(int number, const Faults& faults)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Monitor* m = monitor(kHandleBase + number))
        m->faults = faults;
}

// A number without a monitor gives a default state, with brightness 75 and tables of zeros.
MonitorState state(int number)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const Monitor* m = monitor(kHandleBase + number);
    return m ? m->state : MonitorState();
}

// Stores the values as given, without the clamping that the EM_ setters do, and passes brightness
// and gains on to the scene.
void setState(int number, const MonitorState& state)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (Monitor* m = monitor(kHandleBase + number)) {
        m->state = state;
        show(*m);
    }
}

} // namespace EizoSim

bool EM_CreateEizoDevice()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_device = true;
    return true;
}

// The monitors and their state stay; what stops is enumeration, which needs the device.
void EM_ReleaseEizoDevice()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_device = false;
}

// Number 0 begins a new enumeration and reads the scene again; higher numbers look into the list
// that made. A caller therefore starts at 0 and counts up until it gets 0 back.
int32_t EM_EnumMonitors(int number)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_device)
        return 0;
    if (number == 0 && g_forced != 1)
        sceneMonitors();
    return number >= 0 && size_t(number) < g_monitors.size() ? kHandleBase + number : 0;
}

int EM_GetDisplayIDForMac(int32_t handle, uint32_t* displayID)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !displayID || m->faults.displayIdFails)
        return 1;
    *displayID = m->hostDisplay;
    return 0;
}

bool EM_SupportsProduct(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return monitor(handle) != nullptr;
}

// For the 14 letters of "Simulated Eizo" this is 14 + 1 + 16 = 31. An unknown handle gives 0.
int EM_GetProductSize(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const Monitor* m = monitor(handle);
    // The record: the name, a zero, then the maker's further fields.
    return m ? int(m->product.size() + 1 + 16) : 0;
}

int EM_GetProduct(int32_t handle, char* buffer, int size)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const Monitor* m = monitor(handle);
    if (!m || !buffer || size <= 0 || m->faults.productFails)
        return 1;
    // Clearing the whole buffer first supplies the zero after the name and blank further fields.
    // That zero needs a buffer longer than the name, as one of EM_GetProductSize bytes is; a
    // shorter one receives the name cut off.
    std::memset(buffer, 0, size_t(size));
    std::memcpy(buffer, m->product.data(), std::min(size_t(size), m->product.size()));
    return 0;
}

int EM_GetColorMode(int32_t handle, int* mode)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !mode)
        return 1;
    *mode = m->state.colorMode;
    return 0;
}

// Takes any number. The tables are kept, but the new mode decides whether they can be read or
// written.
int EM_SetColorMode(int32_t handle, int mode)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m)
        return 1;
    m->state.colorMode = mode;
    return 0;
}

int EM_GetInputSource(int32_t handle, int* source)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !source)
        return 1;
    *source = m->state.inputSource;
    return 0;
}

bool EM_SupportsBrightness(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return monitor(handle) != nullptr;
}

int EM_GetBrightness(int32_t handle, int* value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !value)
        return 1;
    *value = m->state.brightness;
    return 0;
}

int EM_SetBrightness(int32_t handle, int value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m)
        return 1;
    // A value out of range is pulled in and the call still succeeds: 120 is stored as 100.
    m->state.brightness = std::clamp(value, 0, 100);
    show(*m);
    return 0;
}

int EM_GetBrightnessRange(int32_t handle, int* minimum, int* maximum)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!monitor(handle) || !minimum || !maximum)
        return 1;
    *minimum = 0;
    *maximum = 100;
    return 0;
}

bool EM_SupportsGainForCurrentColorMode(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return monitor(handle) != nullptr;
}

int EM_GetGain(int32_t handle, int channel, int* value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !value || channel < 0 || channel > 2)
        return 1;
    *value = m->state.gains[channel];
    return 0;
}

int EM_SetGain(int32_t handle, int channel, int value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || channel < 0 || channel > 2)
        return 1;
    m->state.gains[channel] = std::clamp(value, 0, 255);
    show(*m);
    return 0;
}

int EM_GetGainRange(int32_t handle, int* lower, int* upper)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!monitor(handle) || !lower || !upper)
        return 1;
    *lower = 0;
    *upper = 255;
    return 0;
}

bool EM_SupportsRGBLUTForCurrentColorMode(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const Monitor* m = monitor(handle);
    return m && hasLut(*m);
}

// The caller's table must have room for 256 entries. Outside the calibration modes the call fails
// and leaves it untouched.
int EM_GetRGBLUT(int32_t handle, int channel, uint16_t* table)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !table || channel < 0 || channel > 2 || !hasLut(*m))
        return 1;
    std::memcpy(table, m->state.luts[channel], sizeof m->state.luts[channel]);
    return 0;
}

int EM_SetRGBLUT(int32_t handle, int channel, const uint16_t* table)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || !table || channel < 0 || channel > 2 || !hasLut(*m))
        return 1;
    // Entries above the upper limit are cut to it, so 5000 is stored as 4095. The scene is not
    // written, so the light does not follow the tables.
    for (int i = 0; i < 256; ++i)
        m->state.luts[channel][i] = std::min(table[i], m->state.lutUpper);
    return 0;
}

// Answers in every colour mode, also in those without tables.
int EM_GetRGBLUTDataRange(int32_t handle, uint16_t* lower, uint16_t* upper)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const Monitor* m = monitor(handle);
    if (!m || !lower || !upper)
        return 1;
    *lower = 0;
    *upper = m->state.lutUpper;
    return 0;
}

// Success is 1 here and failure 0, the reverse of the setters. Saving just counts, so a test can
// read the number from state().
int EM_Save(int32_t handle, int)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Monitor* m = monitor(handle);
    if (!m || m->faults.saveFails)
        return 0;
    ++m->state.saves;
    return 1;
}
