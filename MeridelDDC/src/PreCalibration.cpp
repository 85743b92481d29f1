/*
 * Steers a monitor's own controls towards a target luminance and white point in a closed loop:
 * write a control, wait, measure the patch on the screen, correct. DoCalibration runs the steps in
 * order, and the status of most steps decides whether the run goes on. The steps share the
 * object's fields, above all the record, which tells what the monitor offers, and targetLuminance,
 * which the preset step rescales for the luminance passes after it. Controls are read and written
 * through two small helpers that tolerate a missing monitor.
 */
#include "PreCalibration.h"

#include "Backends.h"
#include "ColorMath.h"
#include "Folders.h"
#include "Monitor.h"
#include "TraceFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace meridel {

namespace {

File openTrace(const char* name, const char* mode)
{
    return openTraceFile(pocketaFilePath(name), mode);
}

// A white the instrument really saw: positive and finite, with a finite chromaticity.
bool usableWhite(const dYxy& white)
{
    return std::isfinite(white.Y) && white.Y > 0 && std::isfinite(white.x) && std::isfinite(white.y) && white.y > 0;
}

} // namespace

void CDDC_CalMethods::WaitMillisec(unsigned long milliseconds)
{
    sleepUs(static_cast<uint64_t>(milliseconds) * 1000);
}

// Both results are zeroed first, so without a monitor the caller gets a current value and maximum
// of 0 instead of whatever its variables held.
void CDDC_CalMethods::read(int control, int* current, int* maximum)
{
    *current = 0;
    *maximum = 0;
    if (monitor)
        monitor->GetControlVal(control, current, maximum);
}

void CDDC_CalMethods::write(int control, int value)
{
    if (monitor)
        monitor->SetControlVal(control, static_cast<int16_t>(value));
}

// Measures the patch that is still on the screen, without painting. The callers rely on white
// having been painted last: SetAbsoluteLuminance does so before its loop, and measurePrimaries
// ends with white.
dYxy CDDC_CalMethods::measureAgain()
{
    dYxy reading;
    if (instrument)
        instrument->MeasureYxy(&reading, 1);
    return reading;
}

// The luminance is set twice: first so that the primaries are measured near the wanted brightness,
// then again because a new preset or new gains change the light output. The screen check is
// repeated along the way, since readings from a puck that has come off would steer the controls
// wrongly.
unsigned CDDC_CalMethods::DoCalibration()
{
    if (!record)
        return 0;
    const DisplayDDCDescriptor& r = *record;
    // Both coordinates must be positive. With either at 0 the run leaves the preset and the gains
    // alone and works on saturation and luminance only.
    const bool whitePoint = targetX > 0 && targetY > 0;
    if (whitePoint) {
        if (!r.flag(DisplayDDCDescriptor::USERPreset1Present))
            return kDDCStatusNoUser1;
        // The user preset is selected before the colour defaults are restored, so the restore
        // command is sent while that preset is the active one.
        SetPresetUser1();
        if (r.flag(DisplayDDCDescriptor::RestoreColorDefaultsPresent))
            write(0x08, 1);
    }
    if (!PuckOnScreen())
        return kDDCStatusNoScreen;
    if (r.flag(DisplayDDCDescriptor::SaturationCapable))
        SetSaturationValue();
    unsigned result = SetAbsoluteLuminance();
    if (result != kDDCStatusDone)
        return result;
    if (whitePoint && r.flag(DisplayDDCDescriptor::ExplicitWhitePointCapable)) {
        switch (r.s32(DisplayDDCDescriptor::WhitePointMethod)) {
        case 0:
            result = SetWhitePointRGBGains();
            // A white that could not be measured or gains without a positive one stop the run.
            if (result == kDDCStatusNoScreen || result == kDDCStatusNoUser1)
                return result;
            break;
        case 1:
            SetWhitePointNearestPreset();
            return kDDCStatusNoUser1;
        case 2:
        case 3:
            return kDDCStatusNoUser1;
        default:
            break;
        }
    }
    if (!PuckOnScreen())
        return kDDCStatusNoScreen;
    result = SetAbsoluteLuminance();
    if (result != kDDCStatusDone)
        return result;
    return PuckOnScreen() ? kDDCStatusDone : kDDCStatusNoScreen;
}

// Compares full white with a dark grey of 31: on the screen, white must read more than twice the
// grey. A white of 100 passes with a grey of 10 and fails with a grey of 60, as stray room light
// would give.
bool CDDC_CalMethods::PuckOnScreen()
{
    const dYxy white = measure(255, 255, 255);
    const dYxy grey = measure(31, 31, 31);
    // A white of 0 or not a number is no screen, whatever the grey reads.
    return usableWhite(white) && 0.5 * white.Y > grey.Y;
}

unsigned CDDC_CalMethods::SetPresetUser1()
{
    write(0x14, 11);
    return kDDCStatusDone;
}

unsigned CDDC_CalMethods::SetSaturationValue()
{
    const int control = record->s16(DisplayDDCDescriptor::SaturationControl);
    if (control != -1 && record->s32(DisplayDDCDescriptor::SaturationMethod) == 0)
        write(control, record->s16(DisplayDDCDescriptor::SaturationControlValue));
    return kDDCStatusDone;
}

// Sets the control to its maximum, then searches downwards in halving steps, measuring white after
// each write. The white patch is painted once here, and the loop only measures it again.
unsigned CDDC_CalMethods::SetAbsoluteLuminance()
{
    if (record->s32(DisplayDDCDescriptor::ContrastControl) == -1)
        return kDDCStatusNoLuminanceControl;
    const int control = record->s16(DisplayDDCDescriptor::LuminanceControl);
    int current = 0, maximum = 0;
    read(control, &current, &maximum);
    WaitMillisec(200);
    write(control, maximum);
    WaitMillisec(200);
    dYxy white = measure(255, 255, 255);
    const File file = openTrace("SetAbsLum.txt", "w");
    if (!usableWhite(white))
        return kDDCStatusNoScreen;
    // The control is at its maximum here, so a target above this reading is out of reach and no
    // search is started.
    if (targetLuminance > white.Y) {
        trace(file, "CantReachDesiredLuminanceTooDim: Measure White Y: [%8.4f]   Expected [%8.4f] ", white.Y,
            targetLuminance);
        return kDDCStatusTooDim;
    }
    int16_t setting = static_cast<int16_t>(maximum);
    // The step is halved before its first use. A maximum of 100 gives steps of 50, 25, 12, 6, 3,
    // 1, 1, 1: the counter falls only on steps of 1, so the search ends after three of them even
    // if the target band is not met.
    int16_t step = static_cast<int16_t>(maximum);
    for (int counter = 3; counter > 0;) {
        step = static_cast<int16_t>(step / 2);
        if (step < 1)
            step = 1;
        const float measured = static_cast<float>(white.Y);
        if (white.Y > targetLuminance) {
            // Within 1.5 percent on either side counts as reached. For a target of 120 the loop
            // stops between 118.2 and 121.8.
            if (targetLuminance * 1.015 > measured)
                break;
            setting = static_cast<int16_t>(setting - step);
        } else {
            if (measured > targetLuminance * 0.985)
                break;
            setting = static_cast<int16_t>(setting + step);
        }
        write(control, setting);
        // Steps of 10 or less wait five seconds instead of 200 ms, so the fine readings that
        // decide the final setting come from a screen that has had time to settle.
        WaitMillisec(step > 10 ? 200 : 5000);
        white = measureAgain();
        if (!usableWhite(white))
            return kDDCStatusNoScreen;
        trace(file, "%d\t%f\n", setting, white.Y);
        if (step == 1)
            --counter;
    }
    // The closing check is looser than the band in the loop: a target of 120 is accepted up to
    // 126, so a control with coarse steps can still succeed.
    if (white.Y > 1.05 * targetLuminance) {
        trace(file, "CantReachDesiredLuminanceTooBright: TestY: %f --- Expected :%f\n", white.Y, 1.05 * targetLuminance);
        return kDDCStatusTooBright;
    }
    return kDDCStatusDone;
}

bool CDDC_CalMethods::measurePrimaries(double M[9], double inverse[9], dYxy& white)
{
    double rgb[3][3];
    const dYxy red = measure(255, 0, 0);
    const dYxy green = measure(0, 255, 0);
    const dYxy blue = measure(0, 0, 255);
    white = measure(255, 255, 255);
    toXYZ(red, rgb[0]);
    toXYZ(green, rgb[1]);
    toXYZ(blue, rgb[2]);
    // Each column of M holds the XYZ of one primary at full drive, so M times a vector of channel
    // shares gives the XYZ of the mixture.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            M[3 * row + column] = rgb[column][row];
    // The inversion overwrites its argument, so it runs on a copy and the caller gets both
    // directions of the conversion.
    for (int i = 0; i < 9; ++i)
        inverse[i] = M[i];
    bool finite = true;
    for (int i = 0; i < 9; ++i)
        finite = finite && std::isfinite(M[i]);
    return finite && usableWhite(white) && Invert(inverse, 3);
}

// Picks the preset whose colour temperature lies closest to the target white, measures the
// primaries under it, and rescales targetLuminance for the balance the target white needs before
// setting the luminance again.
unsigned CDDC_CalMethods::SetWhitePointNearestPreset()
{
    const DisplayDDCDescriptor& r = *record;
    const double kelvin = Pxy2Kelvin(targetX, targetY);
    File file = openTrace("WhitePoint Convergence using bypass.txt", "wt");
    const int count = r.presetCount();
    trace(file, "Color Temp settings found = %3d\n", count);
    for (int i = 0; i < count; ++i)
        trace(file, " index [%3d], ColorTemp [%ld], enumeration [%d]\n", i, static_cast<long>(r.presetKelvin(i)),
            r.presetValue(i));
    // Without a preset there is nothing to choose: no white point through presets.
    if (count == 0)
        return kDDCStatusNoUser1;
    int best = 0;
    double bestDifference = 1e12;
    for (int i = 0; i < count; ++i) {
        const double difference = std::fabs(r.presetKelvin(i) - kelvin);
        // On equal distance the later preset wins: for 6000 K, presets of 5500 and 6500 are both
        // 500 away and the second is taken.
        if (difference <= bestDifference) {
            bestDifference = difference;
            best = i;
        }
    }
    trace(file, "commanded color temp[%lf], matching ColorTemp [%lf]\n", kelvin, r.presetKelvin(best));
    write(0x14, r.presetValue(best));

    double M[9], inverse[9];
    dYxy white;
    const bool usable = measurePrimaries(M, inverse, white);
    trace(file, "Native Measured White Point=, %8.4f, %8.4f, %8.4f\n", white.Y, white.x, white.y);
    if (!usable)
        return kDDCStatusNoScreen;
    trace(file, "XYZ2RGB matrix\n");
    for (int column = 0; column < 3; ++column)
        trace(file, "%8.4f %8.4f %8.4f\n", inverse[column], inverse[3 + column], inverse[6 + column]);
    double target[3];
    toXYZ({ targetLuminance, targetX, targetY, 0 }, target);
    trace(file, "desired Y[%8.4f], x[%8.4f], y[%8.4f]\n", targetLuminance, targetX, targetY);
    double gains[3];
    // The inverse matrix turns the target XYZ into the linear share each primary must contribute.
    MatMult(inverse, 3, 3, target, 3, 1, gains);
    trace(file, "RGB gains =, %8.4f, %8.4f, %8.4f\n", gains[0], gains[1], gains[2]);
    double largest = gains[0] < 0 ? 0 : gains[0];
    largest = std::max(largest, std::max(gains[1], gains[2]));
    // Written as a negation so that a NaN fails too. It also keeps the division below from
    // dividing by zero.
    if (!(largest > 0))
        return kDDCStatusNoScreen;
    for (double& g : gains)
        g /= largest;
    double predicted[3];
    MatMult(M, 3, 3, gains, 3, 1, predicted);
    // The ratio of measured white to the luminance predicted at the reduced shares. With primaries
    // of 20, 70 and 10, a white of 100 and shares of 1, 0.9 and 0.8, the prediction is 20 + 63 + 8
    // = 91 and the ratio 1.099, so a target of 120 becomes about 131.9.
    const double ratio = white.Y / predicted[1];
    if (!std::isfinite(ratio) || ratio <= 0)
        return kDDCStatusNoScreen;
    // The field itself changes, so the second luminance pass of DoCalibration also works to the
    // scaled value.
    targetLuminance *= ratio;
    trace(file, "dRatio[%8.4f]   new Luminance[%8.4f] ", ratio, targetLuminance);
    file.reset();
    SetAbsoluteLuminance();
    return kDDCStatusDone;
}

// With bypassRGBGains set, which is the default, the work goes to the preset method and the gains
// stay untouched. Otherwise the gains are first set from the primaries' matrix and then corrected
// from repeated white readings.
unsigned CDDC_CalMethods::SetWhitePointRGBGains()
{
    if (bypassRGBGains) {
        const unsigned result = SetWhitePointNearestPreset();
        return result == kDDCStatusDone ? kDDCStatusDone : result;
    }
    static const int kGains[3] = { 0x16, 0x18, 0x1A };
    int current[3] = {}, maximum[3] = {};
    for (int i = 0; i < 3; ++i) {
        read(kGains[i], &current[i], &maximum[i]);
        WaitMillisec(200);
    }
    File file = openTrace("WhitePoint Convergence.txt", "wt");
    double M[9], inverse[9];
    dYxy white;
    const bool usable = measurePrimaries(M, inverse, white);
    trace(file, "Native Measured White Point=, %8.4f, %8.4f, %8.4f\n", white.Y, white.x, white.y);
    if (!usable)
        return kDDCStatusNoScreen;
    double target[3];
    toXYZ({ targetLuminance, targetX, targetY, 0 }, target);
    trace(file, "Desired White Point with our change=, %8.4f, %8.4f, %8.4f\n", targetLuminance, targetX, targetY);
    int ignored = 0;
    for (int i = 0; i < 3; ++i) {
        read(kGains[i], &current[i], &ignored);
        WaitMillisec(200);
    }
    double desired[3];
    MatMult(inverse, 3, 3, target, 3, 1, desired);
    double gain[3];
    for (int i = 0; i < 3; ++i) {
        // The gain is capped at the control's maximum and rounded to the nearest step. A current
        // gain of 50 with a wanted share of 1.2 gives 60, while a share of 2.4 would give 120 and
        // is held at a maximum of 100.
        gain[i] = std::min(current[i] * desired[i], static_cast<double>(maximum[i]));
        write(kGains[i], static_cast<int>(gain[i] + 0.5));
        WaitMillisec(200);
    }
    trace(file, "\nDesired White Point= %8.4f, %8.4f, %8.4f,\nDesired Gain= %8.4f, %8.4f, %8.4f \n", targetLuminance,
        targetX, targetY, gain[0], gain[1], gain[2]);
    white = measureAgain();
    double measuredXYZ[3];
    toXYZ(white, measuredXYZ);
    trace(file, "%2d, %8.4f, %8.4f, %8.4f,%8.4f, %8.4f, %8.4f\n", 0, white.Y, white.x, white.y, desired[0], desired[1],
        desired[2]);
    trace(file, "index,   Y  ,  x  ,   y  , gain[0], gain[1], gain[2], dx, dy, R  , G  , B\n");
    // Each pass compares the wanted share of each primary with the measured one and scales the
    // gains by the result. The pass limit ends the loop on a monitor that does not settle.
    for (int step = 0; step <= 22; ++step) {
        for (int i = 0; i < 3; ++i) {
            read(kGains[i], &current[i], &ignored);
            WaitMillisec(200);
        }
        double drive[3], factor[3];
        MatMult(inverse, 3, 3, measuredXYZ, 3, 1, drive);
        for (int i = 0; i < 3; ++i)
            factor[i] = desired[i] / drive[i];
        double largest = factor[0] < 0 ? 0 : factor[0];
        largest = std::max(largest, std::max(factor[1], factor[2]));
        if (!(largest > 0) || !std::isfinite(largest))
            return kDDCStatusNoScreen;
        // Dividing by the largest factor leaves one channel at 1 and lowers the others, so the
        // balance shifts without pushing a gain up. The square root damps the correction: a factor
        // of 0.81 is applied as 0.9, which takes a gain of 80 to 72.
        for (double& f : factor)
            f = std::sqrt(f / largest);
        const double dx = std::fabs(white.x - targetX), dy = std::fabs(white.y - targetY);
        if (dx <= 0.002 && dy <= 0.002)
            break;
        for (int i = 0; i < 3; ++i) {
            gain[i] = std::min(current[i] * factor[i], static_cast<double>(maximum[i]));
            write(kGains[i], static_cast<int>(gain[i] + 0.5));
            WaitMillisec(200);
        }
        trace(file, "%2d, %8.4f, %8.4f, %8.4f,%8.4f, %8.4f, %8.4f, %8.4f, %8.4f, %8.4f, %8.4f, %8.4f\n", step, white.Y,
            white.x, white.y, factor[0], factor[1], factor[2], dx, dy, gain[0], gain[1], gain[2]);
        white = measureAgain();
        toXYZ(white, measuredXYZ);
    }
    return kDDCStatusGainsConverged;
}

} // namespace meridel
