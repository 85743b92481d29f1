// The measuring searches of the pre-calibration: settling, luminance by brightness, white by gains.
#include "EizoIF/Kplx_EizoIF.h"

#include <EizoSDK/EizoMonitorSDK.h>

#include <cmath>
#include <cstdlib>

namespace {

// Writes only when the log opened: a missing log never changes a result.
template <typename... Args> void logf(FILE* file, const char* format, Args... args)
{
    if (file)
        std::fprintf(file, format, args...);
}

// Takes the pointer by reference and nulls it, so a later logf() or closeLog() on the same
// variable does nothing.
void closeLog(FILE*& file)
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

// These are writable arrays because OpenLogFile() takes a char*, to which a string literal does
// not convert.
char kLuminanceLog[] = "Eizo-SetLuminance.txt";
char kTemperatureLog[] = "Eizo-SetColorTemperature.txt";
char kPreCalibrateLog[] = "Eizo-PreCalibrate.txt";

// A failed reading of the instrument: the searches end at once.
thread_local bool t_readingFailed = false;

} // namespace

// Measures until two successive readings agree within the tolerance. It returns false for two
// different reasons: a failed reading sets t_readingFailed, while a screen that does not settle
// within nine passes sets 0x0001 in m_error. The searches test the flag and not the return value,
// so they go on with the last reading of an unsettled screen.
bool Kplx_EizoIF_base::MeasureAndSettle(dYxy* reading, double tolerance)
{
    // The flag outlives the call, so a failure from an earlier measurement has to be cleared here.
    t_readingFailed = false;
    if (!m_calibrator) {
        t_readingFailed = true;
        return false;
    }
    dYxy a, b;
    auto measure = [&](dYxy& r) {
        if (!m_calibrator->MeasureYxy(&r, 1))
            t_readingFailed = true;
    };
    measure(a);
    double deviation = 1.0;
    int passes = 0;
    while (deviation > tolerance && passes <= 9 && !t_readingFailed) {
        ++passes;
        // With a = 100 and b = 98 the deviation is about 0.0204, settled for a tolerance of 0.03
        // but not for 0.015. The reading of a that follows is what the next pass compares with.
        measure(b);
        // A dark screen reads 0 twice: settled, not a division by zero.
        deviation = b.Y != 0 ? std::fabs(1 - a.Y / b.Y) : (a.Y == 0 ? 0.0 : 1.0);
        measure(a);
    }
    if (reading)
        *reading = b;
    if (t_readingFailed)
        return false;
    if (passes > 9) {
        m_error |= 0x0001;
        return false;
    }
    return true;
}

// Measures the luminance at both ends of the brightness range, makes a first guess from them, then
// corrects it from measurements until within 3% of the target. The result is left set on the
// monitor.
bool Kplx_EizoIF_base::SetLuminance(short display, double target)
{
    const int32_t handle = monitor(display) ? monitor(display)->handle : 0;
    FILE* log = OpenLogFile(kLuminanceLog);
    int minimum = 0, maximum = 0, entry = 0;
    EM_GetBrightnessRange(handle, &minimum, &maximum);
    // The entry setting has to be read before the brightness is moved to its limits, as the slope
    // is derived from it.
    EM_GetBrightness(handle, &entry);
    dYxy reading;
    EM_SetBrightness(handle, maximum);
    MilliSecSleep(100);
    MeasureAndSettle(&reading, 0.03);
    const double yMax = reading.Y;
    if (t_readingFailed) {
        closeLog(log);
        return false;
    }
    EM_SetBrightness(handle, minimum);
    MilliSecSleep(100);
    MeasureAndSettle(&reading, 0.03);
    const double yMin = reading.Y;
    if (t_readingFailed) {
        closeLog(log);
        return false;
    }
    logf(log, "Inside Set Luminance Function: Monitor Index[%d]\n", int(display));
    // A backlight that changes nothing has no slope to search along.
    if (yMax == yMin) {
        m_error |= 0x0008;
        logf(log, "Returning Error\n");
        closeLog(log);
        return false;
    }
    // Brightness steps per unit of luminance. An entry setting of 0 is replaced by 1, because a
    // slope of 0 would make each correction 0 and the search would stand still.
    const double slope = double(entry != 0 ? entry : 1) / (yMax - yMin);
    logf(log,
        "Inside Set Luminance Function: Max Luminance[%lf],Min Luminance[%lf],Entry Setting [%d],Desired "
        "Luminance[%lf], Slope[%lf]\n",
        yMax, yMin, entry, target, slope);
    // Targets beyond either end cannot be reached, so the screen is left at the nearer limit:
    // 0x0002 means too bright a target, 0x0004 too dark.
    if (target > yMax) {
        m_error = 0x0002;
        EM_SetBrightness(handle, maximum);
        logf(log, "Returning Error\n");
        closeLog(log);
        return false;
    }
    if (yMin > target) {
        m_error = 0x0004;
        EM_SetBrightness(handle, minimum);
        logf(log, "Returning Error\n");
        closeLog(log);
        return false;
    }
    // With an entry setting of 50, yMax = 250 and yMin = 50, the slope is 0.25, and a target of
    // 150 starts at 25. If that measures 100, the first correction adds 13 and gives 38.
    int16_t setting = int16_t(int((target - yMin) * slope + 0.5));
    EM_SetBrightness(handle, setting);
    MeasureAndSettle(&reading, 0.015);
    if (t_readingFailed) {
        closeLog(log);
        return false;
    }
    double deviation = std::fabs(1 - reading.Y / target);
    int iteration = 0;
    // Settling uses 0.015, half of the 0.03 accepted here, so that remaining drift is small beside
    // the deviation being judged.
    while (deviation > 0.03 && iteration <= 19) {
        const int step = int((target - reading.Y) * slope + 0.5);
        setting = int16_t(setting + step);
        // Both limits are checked before writing, so the monitor keeps its previous setting when
        // the search runs out of range.
        if (setting < 0) {
            m_error |= 0x0004;
            closeLog(log);
            return false;
        }
        if (setting > maximum) {
            m_error |= 0x0002;
            closeLog(log);
            return false;
        }
        EM_SetBrightness(handle, setting);
        MilliSecSleep(100);
        MeasureAndSettle(&reading, 0.015);
        if (t_readingFailed) {
            closeLog(log);
            return false;
        }
        deviation = std::fabs(1 - reading.Y / target);
        logf(log, "Luminance Iteration[%d] LimitTest[%lf] Desired Luminance[%lf] Test Luminance[%lf]\n", iteration,
            deviation, target, reading.Y);
        ++iteration;
    }
    if (iteration > 19) {
        m_error |= 0x0008;
        logf(log, "Returning Error\n");
        closeLog(log);
        return false;
    }
    logf(log, "Returning No Error\n");
    closeLog(log);
    return true;
}

namespace {

// Gamma-encoded sRGB of a reading normalised to Y = 1.
void normalisedRgb(const dYxy& reading, double rgb[3])
{
    double yxy[3] = { reading.Y, reading.x, reading.y };
    double xyz[3];
    Yxy2XYZ(yxy, xyz);
    // Dividing by Y takes the brightness out, which makes the reading comparable with a target
    // built at Y = 1. A reading of 0 is left undivided.
    if (xyz[1] != 0)
        for (double& v : xyz)
            v /= yxy[0];
    XYZ2RGB(xyz, rgb);
}

} // namespace

// Multiplies each gain by the ratio of the target's encoded RGB to the measured one, and repeats
// until x and y are both within 0.0025. On failure the gains stay as last written; PreCalibrate()
// does the restoring.
bool Kplx_EizoIF_base::SetColorTemperature(short display, double x, double y)
{
    FILE* log = OpenLogFile(kTemperatureLog);
    auto fail = [&] {
        closeLog(log);
        return false;
    };
    // Has to come first: it loads the current gains that the ratios multiply and the maximum gains
    // that SetRGBGains() checks against.
    if (!GetRGBGains(display)) {
        logf(log, "Failed to read the RGB settings from the display. May not be supported.");
        return fail();
    }
    dYxy m;
    MeasureAndSettle(&m, 0.03);
    if (t_readingFailed)
        return fail();
    const double target[3] = { 1, x, y };
    double targetXyz[3], t[3], r[3];
    Yxy2XYZ(target, targetXyz);
    XYZ2RGB(targetXyz, t);
    normalisedRgb(m, r);
    // A channel the screen does not show gives no ratio to scale by.
    auto ratios = [&](double ratio[3]) {
        for (int c = 0; c < 3; ++c) {
            if (r[c] <= 0)
                return false;
            ratio[c] = t[c] / r[c];
        }
        return true;
    };
    double ratio[3];
    if (!ratios(ratio)) {
        m_error |= 0x1000;
        return fail();
    }
    // The product is cut to a whole number: a gain of 200 with a ratio of 0.996 is requested as
    // 199.
    for (int c = 0; c < 3; ++c)
        m_requestedGains[c] = int32_t(m_currentGains[c] * ratio[c]);
    logf(log, " Starting with Measured x[%8.4f] y[%8.4f]\n", m.x, m.y);
    logf(log, "rSet[%3d] gSet[%3d] bSet[%3d]", m_requestedGains[0], m_requestedGains[1], m_requestedGains[2]);
    if (!SetRGBGains(display)) {
        logf(log, "Failed to setting the RGB guns for the display. May not be supported.");
        return fail();
    }
    MeasureAndSettle(&m, 0.03);
    if (t_readingFailed)
        return fail();
    double dx = std::fabs(x - m.x), dy = std::fabs(y - m.y);
    logf(log, " Measured x[%8.4f] y[%8.4f]\n", m.x, m.y);
    logf(log, " delta x[%8.4f] delta y[%8.4f]\n", dx, dy);
    int corrections = 0;
    while (dx > 0.0025 || dy > 0.0025) {
        normalisedRgb(m, r);
        if (!ratios(ratio)) {
            m_error |= 0x1000;
            return fail();
        }
        // The gains are read again because SetRGBGains() may have scaled the last request down,
        // and the new ratios apply to what the monitor was showing when measured.
        if (!GetRGBGains(display)) {
            logf(log, "Failed to read the RGB settings from the display. May not be supported.");
            return fail();
        }
        bool changing = false;
        for (int c = 0; c < 3; ++c) {
            m_requestedGains[c] = int32_t(m_currentGains[c] * ratio[c]);
            // Differences of one step or less in all channels count as no change. The search then
            // ends with 0x1000, since further rounds would hardly move the colour.
            changing = changing || std::abs(m_requestedGains[c] - m_currentGains[c]) > 1;
        }
        logf(log, "rSet[%3d] gSet[%3d] bSet[%3d]", m_requestedGains[0], m_requestedGains[1], m_requestedGains[2]);
        if (!changing) {
            logf(log, "Settings not changing rSet[%3d] gSet[%3d] bSet[%3d]\n", m_requestedGains[0], m_requestedGains[1],
                m_requestedGains[2]);
            m_error |= 0x1000;
            return fail();
        }
        if (!SetRGBGains(display)) {
            logf(log, "Failed to set the RGB guns for the display. May not be supported.");
            return fail();
        }
        MeasureAndSettle(&m, 0.03);
        if (t_readingFailed)
            return fail();
        dx = std::fabs(x - m.x);
        dy = std::fabs(y - m.y);
        logf(log, " Measured x[%8.4f] y[%8.4f]\n", m.x, m.y);
        logf(log, " delta x[%8.4f] delta y[%8.4f]\n", dx, dy);
        if (++corrections > 50) {
            m_error |= 0x0200;
            logf(log, "Failed to achieve color temp.\n");
            return fail();
        }
    }
    closeLog(log);
    return true;
}

// Leaves the new settings active on success without storing them in the monitor, which is the job
// of CommitSettings(). A null calibrator makes the first reading fail, so the call restores the
// settings and returns false.
bool Kplx_EizoIF_base::PreCalibrate(CGenericCalibrator* calibrator, short display, double luminance, double x, double y)
{
    m_error = 0;
    // Set before the searches, which measure through this member. The object is not owned and has
    // to outlive any further measuring.
    m_calibrator = calibrator;
    FILE* log = OpenLogFile(kPreCalibrateLog);
    // Must precede the change of colour mode below, or the original mode would be lost for the
    // restore.
    SaveSettings(display, &m_savedSettings);
    const int32_t handle = monitor(display) ? monitor(display)->handle : 0;
    int source = 0;
    EM_GetInputSource(handle, &source);
    int mode = EM_CM_CAL;
    const char* text = "Setting color mode to EM_CM_CAL";
    if (source == 20) {
        mode = EM_CM_CGCAL1;
        text = "Setting color mode to EM_CM_CGCAL1";
    } else if (source == 21) {
        mode = EM_CM_CGCAL2;
        text = "Setting color mode to EM_CM_CGCAL2";
    } else if (source == 30) {
        mode = EM_CM_CGCAL3;
        text = "Setting color mode to EM_CM_CGCAL3";
    }
    logf(log, "%s", text);
    EM_SetColorMode(handle, mode);
    // Comes after the mode change, since the LUTs written are those of the colour mode in force.
    SetInternalLUTsLinear(display);
    // Luminance is set again after the white point because changed gains also change the
    // luminance. An x or y of 0 or less skips the white point, and the first step that fails stops
    // the chain.
    bool ok = SetSaturationContrast(display) && SetLuminance(display, luminance);
    if (ok && x > 0 && y > 0)
        ok = SetColorTemperature(display, x, y) && SetLuminance(display, luminance);
    if (!ok) {
        logf(log, "Failed to set luminance or color temperature. Restoring originals.");
        RestoreSettings(display, &m_savedSettings);
    }
    closeLog(log);
    return ok;
}
