// Installing and activating display profiles for a display, and putting a profile's video lookup
// table into the display's graphics hardware. Installation goes through the install library and
// its tool (the user's ICC folder, the gamma ramps, _ICC_PROFILE, the colour daemon when it runs).
#ifndef VELQUOR_DISPLAYPROFILEUTIL_H
#define VELQUOR_DISPLAYPROFILEUTIL_H

#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

namespace Host {
struct DisplayProfileState;
}

namespace DisplayProfileUtil {

// Three channels of 256 entries, the engine's layout.
using LutVector = QVector<std::uint16_t>;
constexpr int kLutValues = 768;

// An empty path is nothing to install: true. Otherwise false with the reason in error.
bool installProfile(const QString& path, int displayIndex, QString& error);
// The program's linear profile ("Zevrin_LinearProfile.icc"); a failure is logged.
bool installLinearProfile(int displayIndex);

// The profile's video LUT; false (out untouched) unless it has exactly 768 values.
bool extractLutData(const QString& profilePath, LutVector& out);
// The profile's display LUT (the private tag); false (out untouched) unless it has 768 values.
bool extractDisplayLuts(const QString& profilePath, LutVector& out);
// False for fewer than 768 values, without asking the engine.
bool setDisplayLuts(int displayIndex, const LutVector& lut);
// A profile this program made has its video LUT loaded into the display; another's is left alone
// (true).
bool loadCreatedProfileLuts(const QString& profilePath, int displayIndex);
// The tone curve of the profile's greys as the display shows them: the exponent fitted to 15 steps
// between its black and its white. False without a profile that answers.
bool greyGamma(const QString& profilePath, double& gamma);
// The white the display profile was measured with ('lumi', XYZ in cd/m2); false without one.
bool measuredWhite(const QString& profilePath, double xyz[3]);

} // namespace DisplayProfileUtil

// Restores the monitor's settings saved before (beforeCalibration) or after the calibration, then
// installs and activates the profile. errorText is emptied first and holds every failure; the result
// is whether it stayed empty. profileInstalled tells a caller whether the install itself worked, so
// that a failed monitor restore alone does not make it overwrite the profile with linear LUTs.
bool restoreDisplayLuts(const QString& profilePath, int displayIndex, bool beforeCalibration, QString& errorText,
    bool* profileInstalled = nullptr);

// The display's current profile as the record, the X server's _ICC_PROFILE and its ramp hold it,
// taken before a run installs the linear profile, so that the end of the run can put back exactly
// what was there, also when no profile was installed.
class DisplayStateBeforeRun {
public:
    DisplayStateBeforeRun();
    ~DisplayStateBeforeRun();
    DisplayStateBeforeRun(const DisplayStateBeforeRun&) = delete;
    DisplayStateBeforeRun& operator=(const DisplayStateBeforeRun&) = delete;

    void take(int displayIndex);
    bool taken() const;
    int displayIndex() const { return m_display; }
    // Restores the monitor's settings saved before the calibration, then the state; false with
    // every failure in errorText (emptied first).
    bool restore(QString& errorText) const;
    // The record, the _ICC_PROFILE properties and the ramp alone, as they were taken; false with
    // the failure in errorText (emptied first).
    bool restoreState(QString& errorText) const;
    // The ramp taken could be no display's (an X server's uninitialised one): the linear ramp goes
    // back for it, and restoreState leaves the ramp of the profile just installed.
    bool rampReplaced() const;

private:
    std::unique_ptr<Host::DisplayProfileState> m_state;
    int m_display = -1;
};

// The monitor restore that restoreDisplayLuts calls (the Eizo monitor's saved settings); a null
// function puts back that one. Tests plug in a restore that fails.
using MonitorSettingsRestore = bool (*)(int displayIndex, bool beforeCalibration);
void setMonitorSettingsRestore(MonitorSettingsRestore restore);

#endif
