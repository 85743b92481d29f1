// Making a profile a display's current one: its video LUT in the display's gamma ramp, its bytes
// in the X server's _ICC_PROFILE properties, its import into the colour daemon, and a per-user
// record of the current profiles for when no daemon runs. Displays are numbered by the registry
// (hostDisplays). Qt-free interface; every call opens what it needs and closes it again.
#ifndef VELQUOR_HOST_DISPLAYACTIVATION_H
#define VELQUOR_HOST_DISPLAYACTIVATION_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Host {

// Red, green and blue, 256 entries each, 0..65535.
constexpr size_t kGammaRampEntries = 256;
constexpr size_t kGammaRampValues = 3 * kGammaRampEntries;

// Loads the ramp into the display: the CRTC of its X output (interpolated to the CRTC's size) and,
// for a display of the virtual scene, the scene's ramp. False, with the reason, when neither took
// it (no such display, no X server and no simulation, a refused request). With simulation on, the
// scene's display of that number takes it even when only the instruments know it. On Wayland there is no
// gamma interface for clients: false.
bool setDisplayGammaRamp(int display, const uint16_t* values, size_t count, std::string* why);
// The CRTC's ramp sampled at 256 even inputs; false without an X output.
bool readDisplayGammaRamp(int display, std::vector<uint16_t>& values);

// _ICC_PROFILE (CARDINAL, format 8) on the display's output and on the root window
// ("_ICC_PROFILE" for display 0, "_ICC_PROFILE_<n>" after); false without an X output.
bool setDisplayIccProfileProperty(int display, const std::vector<uint8_t>& bytes, std::string* why);

enum class ColordResult {
    Installed, // imported and made the default of the display's device
    NotRunning, // no daemon on the system bus, or no device for the display: not a failure
    Refused // the daemon answered with an error
};
// Imports the profile through a file descriptor (the daemon needs no access to the user's files)
// and makes it the default of the device whose "XRANDR_name" is the display's output.
ColordResult installProfileWithColord(int display, const std::string& path, std::string* why);
// Whether the colour daemon owns its name on the system bus (2 s at most).
bool colordRunning();

// The per-user record of current profiles, "$XDG_STATE_HOME/Velquor/display-profiles": one line
// per display, "<key>\t<profile path>", the key the EDID's MD5 or, without one, "output:<name>".
std::string displayProfileRecordPath();
std::map<std::string, std::string> parseDisplayProfileRecord(const std::string& text);
bool recordDisplayProfile(int display, const std::string& path, std::string* why);
// Empty when the record names none for the display.
std::string recordedDisplayProfile(int display);
// Takes the display's line out of the record; true when none is left (also when there was none).
bool forgetDisplayProfile(int display, std::string* why);

// The output's and the root window's _ICC_PROFILE; false without an X output. A property that is
// not set gives present false and no bytes.
struct IccProfileProperty {
    bool present = false;
    std::vector<uint8_t> bytes;
};
bool readDisplayIccProfileProperties(int display, IccProfileProperty& output, IccProfileProperty& root);
// Deletes both properties; false without an X output.
bool removeDisplayIccProfileProperty(int display, std::string* why);

// What makes a display's current profile outside the colour daemon, taken before a run changes it
// so that the end of the run can put it back exactly, also when no profile was installed.
struct DisplayProfileState {
    bool taken = false;
    std::string recorded; // empty: the record names none
    bool onX = false; // the X parts below were read
    IccProfileProperty outputProperty;
    IccProfileProperty rootProperty;
    bool hasRamp = false;
    std::vector<uint16_t> ramp;
    // The ramp read back could not be a display's (all zeros, or not rising; an X server may
    // leave its CRTC's ramp uninitialised): ramp holds the linear one instead, and why says so.
    bool rampReplaced = false;
    std::string rampWhy;
};
// Whether 768 values can be a display's ramp: each channel never falls and ends above its start.
bool isDisplayRamp(const std::vector<uint16_t>& values);
DisplayProfileState displayProfileState(int display);
// The record, the properties and the ramp as the state holds them; false, with every failure in
// why, when one could not be put back. A state never taken changes nothing (false).
bool restoreDisplayProfileState(int display, const DisplayProfileState& state, std::string* why);

} // namespace Host

#endif
