/*
 * Packs monitor findings into a fixed-size byte record and fills that record by driving the
 * monitor's controls while a painter shows patches and an instrument reads them. DiscoverAll runs
 * the sequence: a stored record ends it early, otherwise capabilities and presets come first, then
 * the measured steps, then the save. The steps share the member record, so later ones rely on
 * flags and readings left there by earlier ones. Measured steps first check that the instrument
 * sees the screen, and the brightness and contrast sweeps put back the value they found.
 */
#include "DdcDescriptor.h"

#include "Backends.h"
#include "ColorMath.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "Monitor.h"
#include "TraceFile.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace meridel {

// ---- record ----

void DisplayDDCDescriptor::setDefaults()
{
    clear();
    setS32(Version, kVersion);
    setS32(GammaMethod, -1);
    setS32(WhitePointMethod, -1);
    setS32(SaturationMethod, -1);
    setS32(ContrastControl, -1);
    setS32(BlackLevelControlKind, -1);
    setS16(LuminanceControl, -1);
    setS16(SaturationControl, -1);
    setS16(SaturationControlValue, -1);
    setS16(BlackLevelControl, -1);
    // The six saved slots start at 50, so the three gain slots hold 50 on a monitor whose gains
    // SaveControls skips.
    for (int i = 0; i < 6; ++i)
        setS16(SavedControls + 2 * size_t(i), 50);
}

// A reading takes 32 bytes, four doubles in the order Y, x, y, z; setReading must keep the same
// order, and the grey ramp steps by the same 32.
dYxy DisplayDDCDescriptor::reading(size_t at) const
{
    dYxy r;
    r.Y = f64(at);
    r.x = f64(at + 8);
    r.y = f64(at + 16);
    r.z = f64(at + 24);
    return r;
}

void DisplayDDCDescriptor::setReading(size_t at, const dYxy& value)
{
    setF64(at, value.Y);
    setF64(at + 8, value.x);
    setF64(at + 16, value.y);
    setF64(at + 24, value.z);
}

int DisplayDDCDescriptor::presetCount() const
{
    // The count may come from a file, so it is clamped before callers index the table: -1 gives 0
    // and 30 gives 25.
    const int count = s16(ColorTempPresetCount);
    return count < 0 ? 0 : (count > kMaxPresets ? kMaxPresets : count);
}

MonitorCapabilities DisplayDDCDescriptor::capabilities() const
{
    MonitorCapabilities caps;
    std::memcpy(caps.bytes.data(), bytes.data() + Capabilities, MonitorCapabilities::kSize);
    return caps;
}

void DisplayDDCDescriptor::setCapabilities(const MonitorCapabilities& caps)
{
    std::memcpy(bytes.data() + Capabilities, caps.bytes.data(), MonitorCapabilities::kSize);
}

bool takeDescriptorBytes(const void* bytes, size_t size, DisplayDDCDescriptor& record)
{
    if (!bytes || size != DisplayDDCDescriptor::kSize)
        return false;
    // The version can be checked only after the copy, so the bytes go to a scratch record and the
    // caller's record is assigned once everything has passed.
    DisplayDDCDescriptor scratch;
    std::memcpy(scratch.bytes.data(), bytes, DisplayDDCDescriptor::kSize);
    if (scratch.s32(DisplayDDCDescriptor::Version) != DisplayDDCDescriptor::kVersion)
        return false;
    record = scratch;
    return true;
}

bool readDescriptorFile(const std::string& path, DisplayDDCDescriptor& record)
{
    std::string bytes;
    // The limit is one byte above the record size, so a longer file cannot be cut down to a
    // matching 5,988 bytes and pass the size test.
    return !path.empty() && readFileUpTo(path, DisplayDDCDescriptor::kSize + 1, bytes)
        && takeDescriptorBytes(bytes.data(), bytes.size(), record);
}

dYxy paintAndMeasure(CCalTargetDisplayBase* painter, CGenericCalibrator* instrument, int r, int g, int b)
{
    dYxy reading;
    // Without a painter the instrument reads whatever is on the screen; without an instrument the
    // result is a default dYxy.
    if (painter) {
        painter->red = static_cast<int16_t>(r);
        painter->green = static_cast<int16_t>(g);
        painter->blue = static_cast<int16_t>(b);
        painter->DisplayColor(0);
    }
    if (instrument)
        instrument->MeasureYxy(&reading, 1);
    return reading;
}

// ---- discovery ----

bool CDisplayDDCDescriptor::read(int control, int* current, int* maximum)
{
    // Both outputs are overwritten even when there is no answer, and are 0 without a monitor, so
    // callers must use the return value to tell a real 0 from silence.
    int c = 0, m = 0;
    const bool answered = monitor && monitor->GetControlVal(control, &c, &m);
    if (current)
        *current = c;
    if (maximum)
        *maximum = m;
    return answered;
}

void CDisplayDDCDescriptor::write(int control, int value)
{
    if (monitor)
        monitor->SetControlVal(control, static_cast<int16_t>(value));
}

std::string CDisplayDDCDescriptor::traceFile(const char* suffix) const
{
    return pocketaFilePath(safeFileName(name + suffix));
}

unsigned CDisplayDDCDescriptor::DiscoverAll(float whiteX, float whiteY)
{
    // The name has to be set before the steps below, because traceFile builds their file names
    // from it.
    name = monitor ? monitor->GetDisplayableName() : std::string();
    if (name.size() > kMaxName)
        name.resize(kMaxName);
    const bool stored = ReadDDCDiscovery(&record);
    // The white coordinates serve here as a switch: both must be positive to ask for a reset, and
    // their values are not used further.
    const bool reset = whiteX > 0 && whiteY > 0;
    if (stored) {
        if (!reset)
            return kDDCStatusDone;
        const unsigned result = ResetToKnownState();
        if (result != kDDCStatusDone)
            return result;
        // The reset selects a preset and may restore colour defaults, so the saved gains and light
        // settings are written after it; the other way round they could be lost.
        RestoreControls();
        return kDDCStatusDone;
    }
    DiscoverColorTemperatureAdjustMethod();
    // Without the User 1 preset the run stops before any control is written, and nothing is
    // stored.
    if (!record.flag(DisplayDDCDescriptor::USERPreset1Present))
        return kDDCStatusNoUser1;
    DiscoverResetControls();
    if (reset)
        ResetToKnownState();
    // The chain stops at the first step that cannot see the screen. Returning here skips the save,
    // so an incomplete record never reaches the file and the next run discovers again.
    if (DiscoverLuminanceControl() == kDDCStatusNoScreen || DiscoverSaturationValue() == kDDCStatusNoScreen
        || DiscoverColorAdditivity() == kDDCStatusNoScreen)
        return kDDCStatusNoScreen;
    DiscoverGammaMethod();
    // The controls are read after the sweeps have put their values back, and before the record is
    // written, so that the file carries them for a later RestoreControls.
    SaveControls();
    SaveDDCDiscovery();
    return kDDCStatusDone;
}

unsigned CDisplayDDCDescriptor::DiscoverColorTemperatureAdjustMethod()
{
    // The capabilities go into the record first because the preset and reset steps read them from
    // there, not from the monitor.
    if (monitor)
        record.setCapabilities(monitor->capabilities);
    DiscoverColorTemperaturePresets();
    int current = 0;
    const bool increment = read(0x0B, &current);
    record.setFlag(DisplayDDCDescriptor::ColorTempIncPresent, increment);
    record.setU16(DisplayDDCDescriptor::ColorTempIncValue, increment ? static_cast<uint16_t>(current) : 0);
    DiscoverRGBGains();
    if (record.flag(DisplayDDCDescriptor::RGBGainsPresent))
        record.setFlag(DisplayDDCDescriptor::ExplicitWhitePointCapable, true);
    DiscoverRGBBiasControls();
    // Explicit white point wins with 0; failing that, an answering 0x0B gives 2, and otherwise 1.
    // A monitor with both gains and 0x0B therefore gets 0.
    const int method = record.flag(DisplayDDCDescriptor::ExplicitWhitePointCapable) ? 0 : (increment ? 2 : 1);
    record.setS32(DisplayDDCDescriptor::WhitePointMethod, method);
    return kDDCStatusDone;
}

void CDisplayDDCDescriptor::DiscoverColorTemperaturePresets()
{
    static const struct {
        int value;
        double kelvin;
    } kPresets[] = { { 3, 4000 }, { 4, 5000 }, { 5, 6500 }, { 6, 7500 }, { 7, 8200 }, { 9, 10000 }, { 10, 11500 } };
    const MonitorCapabilities caps = record.capabilities();
    const int listed = std::min(caps.presetCount(), MonitorCapabilities::kMaxPresets);
    int count = 0;
    bool user1 = false;
    for (int i = 0; i < listed; ++i) {
        const int value = caps.preset(i);
        // Value 11 is User 1. It has no fixed temperature and no row in the table, so it sets the
        // flag without taking a preset slot.
        if (value == 11)
            user1 = true;
        for (const auto& p : kPresets)
            if (p.value == value && count < DisplayDDCDescriptor::kMaxPresets) {
                // Entries are packed at 12 bytes, a double and then an int32: the third one (count
                // 2) starts at 48 + 24 = 72 and its value lies at 80. Listed values without a row
                // in the table are dropped, so entries stay contiguous.
                const size_t at = DisplayDDCDescriptor::ColorTempPresets + 12 * size_t(count);
                record.setF64(at, p.kelvin);
                record.setS32(at + 8, value);
                ++count;
            }
    }
    record.setS16(DisplayDDCDescriptor::ColorTempPresetCount, count);
    record.setFlag(DisplayDDCDescriptor::USERPreset1Present, user1);
}

void CDisplayDDCDescriptor::DiscoverRGBGains()
{
    // All three gains must answer; the first silent one ends the test. The flag is set but never
    // cleared here, so it relies on the record starting from its defaults.
    if (read(0x16) && read(0x18) && read(0x1A))
        record.setFlag(DisplayDDCDescriptor::RGBGainsPresent, true);
}

void CDisplayDDCDescriptor::DiscoverRGBBiasControls()
{
    if (read(0x6C) && read(0x6E) && read(0x70))
        record.setFlag(DisplayDDCDescriptor::RGBBiasPresent, true);
}

void CDisplayDDCDescriptor::DiscoverResetControls()
{
    // The parser keeps the text from 8 characters past "vcpname(" or, without one, past "vcp(".
    const std::string text = record.capabilities().vcpNameText();
    // Support is judged by where the first match lies in the text, not by parsing codes. In " 04
    // 08 10" the '4' is at 2 and "08" at 4, so both flags are set; a "08" at position 0 does not
    // count.
    const size_t four = text.find('4');
    record.setFlag(DisplayDDCDescriptor::RestoreFactoryDefaultsPresent, four != std::string::npos && four <= 7);
    const size_t eight = text.find("08");
    record.setFlag(
        DisplayDDCDescriptor::RestoreColorDefaultsPresent, eight != std::string::npos && eight >= 1 && eight <= 31);
}

unsigned CDisplayDDCDescriptor::ResetToKnownState()
{
    // The flag comes from preset discovery or a loaded record, so one of these must precede the
    // call. User 1 is selected first, so the colour defaults are restored with that preset active.
    if (!record.flag(DisplayDDCDescriptor::USERPreset1Present))
        return kDDCStatusNoUser1;
    write(0x14, 11);
    if (record.flag(DisplayDDCDescriptor::RestoreColorDefaultsPresent))
        write(0x08, 1);
    return kDDCStatusDone;
}

void CDisplayDDCDescriptor::SaveControls()
{
    static const int kGains[3] = { 0x16, 0x18, 0x1A };
    static const int kLight[3] = { 0x10, 0x12, 0x13 };
    int current = 0;
    // Slots 0 to 2 hold the gains and 3 to 5 hold 0x10, 0x12 and 0x13. RestoreControls lists the
    // controls in the same order, so the tables must change together.
    if (record.flag(DisplayDDCDescriptor::RGBGainsPresent))
        for (int i = 0; i < 3; ++i) {
            read(kGains[i], &current);
            record.setS16(DisplayDDCDescriptor::SavedControls + 2 * size_t(i), current);
        }
    for (int i = 0; i < 3; ++i) {
        read(kLight[i], &current);
        record.setS16(DisplayDDCDescriptor::SavedControls + 2 * size_t(3 + i), current);
    }
}

void CDisplayDDCDescriptor::RestoreControls()
{
    static const int kControls[6] = { 0x16, 0x18, 0x1A, 0x10, 0x12, 0x13 };
    // Without gains the loop starts at slot 3, since slots 0 to 2 were not filled from the
    // monitor.
    for (int i = record.flag(DisplayDDCDescriptor::RGBGainsPresent) ? 0 : 3; i < 6; ++i)
        write(kControls[i], record.savedControl(i));
    // Gives the monitor time to settle before the caller goes on to measure or adjust.
    sleepMs(5000);
}

unsigned CDisplayDDCDescriptor::DiscoverGammaMethod()
{
    const bool lut = read(0x73);
    const bool gamma = read(0x72);
    record.setFlag(DisplayDDCDescriptor::DisplayInternalLutPresent, lut);
    record.setFlag(DisplayDDCDescriptor::DisplayGammaAdjustmentPresent, gamma);
    // An internal LUT takes precedence: 2 when 0x73 answers, else 1 when 0x72 does, else 0.
    record.setS32(DisplayDDCDescriptor::GammaMethod, lut ? 2 : (gamma ? 1 : 0));
    return kDDCStatusDone;
}

// Tells whether the instrument follows the screen by checking that white reads more than twice the
// dark grey. Readings of 100 and 2 pass; 80 and 60, as when room light dominates, fail because 40
// is not above 60. The grey patch is left on the screen.
bool CDisplayDDCDescriptor::PuckOnScreen()
{
    const dYxy white = measure(255, 255, 255);
    const dYxy grey = measure(31, 31, 31);
    return white.Y > 0 && 0.5 * white.Y > grey.Y;
}

// A grey reading of zero gives infinity or NaN rather than an error, so callers have to filter the
// result.
double CDisplayDDCDescriptor::MeasureContrastRatio()
{
    const dYxy white = measure(255, 255, 255);
    const dYxy grey = measure(31, 31, 31);
    return white.Y / grey.Y;
}

unsigned CDisplayDDCDescriptor::DiscoverLuminanceControl()
{
    if (!PuckOnScreen())
        return kDDCStatusNoScreen;
    // Value 2 is what the report prints as BacklightControl. If 0x10 does not answer, this choice
    // stands.
    if (read(0x13)) {
        record.setS32(DisplayDDCDescriptor::ContrastControl, 2);
        record.setS16(DisplayDDCDescriptor::LuminanceControl, 0x13);
    }
    int current = 0, maximum = 0;
    if (!read(0x10, &current, &maximum))
        return kDDCStatusDone;
    const File file = openTraceFile(traceFile("_ContrastRatio.txt"), "w");
    const int steps = std::min(maximum / 19, 256);
    for (int i = 0; i < steps; ++i) {
        write(0x10, static_cast<int16_t>(maximum * i / 19));
        // The panel needs time to reach the new brightness; measuring at once would mix two
        // levels.
        sleepMs(5000);
        contrastRatios[i] = MeasureContrastRatio();
        trace(file, "%8.4f\n", contrastRatios[i]);
    }
    // The brightness found at the start is put back before the results are judged, so every
    // outcome below leaves it restored.
    write(0x10, current);
    sleepMs(5000);
    double lo = 1e8, hi = 0.0;
    for (int i = 0; i < steps; ++i) {
        // A step where white is not brighter than the grey saw no light (a screen dark at that
        // brightness, read as 0 / 0 or as the instrument's noise floor): it has no contrast to compare.
        if (!(contrastRatios[i] > 1.0))
            continue;
        if (contrastRatios[i] < lo)
            lo = contrastRatios[i];
        if (contrastRatios[i] > hi)
            hi = contrastRatios[i];
    }
    // Compares the best contrast with the worst. If 0x10 moves the black level, contrast shifts
    // with it: 300 against 200 gives 1.5 and marks a black level control. If it scales white and
    // black together the ratio stays flat: 900 against 800 gives 1.125 and marks a luminance
    // control, replacing an earlier choice of 0x13.
    const double q = hi / lo;
    if (q > 1.25 || std::isnan(q)) {
        record.setS32(DisplayDDCDescriptor::BlackLevelControlKind, 0);
        record.setS16(DisplayDDCDescriptor::BlackLevelControl, 0x10);
    } else {
        record.setS32(DisplayDDCDescriptor::ContrastControl, 0);
        record.setS16(DisplayDDCDescriptor::LuminanceControl, 0x10);
        record.setS32(DisplayDDCDescriptor::BlackLevelControlKind, -1);
        record.setS16(DisplayDDCDescriptor::BlackLevelControl, -1);
    }
    return kDDCStatusDone;
}

unsigned CDisplayDDCDescriptor::DiscoverSaturationValue()
{
    const File file = openTraceFile(traceFile("_Saturation.txt"), "w");
    int current = 0, maximum = 0;
    read(0x12, &current, &maximum);
    if (!PuckOnScreen())
        return kDDCStatusNoScreen;
    // PuckOnScreen finishes on the grey patch, so white has to be painted again before the sweep.
    if (painter) {
        painter->red = painter->green = painter->blue = 255;
        painter->DisplayColor(0);
    }
    double Y[8] = {};
    // The screen stays white: every step is a reading only.
    const auto reading = [this]() {
        dYxy r;
        if (instrument)
            instrument->MeasureYxy(&r, 1);
        return r.Y;
    };
    write(0x12, maximum);
    sleepMs(4000);
    Y[0] = reading();
    for (int k = 1; k <= 7; ++k) {
        // Contrast goes down in eighths of the maximum with integer division: for 100, step 3
        // writes 100 - 37 = 63.
        write(0x12, maximum - maximum * k / 8);
        sleepMs(4000);
        Y[k] = reading();
        trace(file, "%8.4f\n", Y[k]);
    }
    write(0x12, current);
    double N[8];
    trace(file, "\nNormalizedLuminance\n");
    for (int k = 0; k < 8; ++k) {
        // Dividing by the reading at full contrast makes the threshold below a share of peak
        // white, whatever the panel's brightness.
        N[k] = Y[k] / Y[0];
        trace(file, "%8.4f\n", N[k]);
    }
    trace(file, "Lumiance Ratio [%8.4f]\n", N[0] / N[7]);
    trace(file, "\nDerivative of Luminance\n");
    double D[7];
    for (int k = 0; k < 7; ++k) {
        D[k] = N[k + 1] - N[k];
        trace(file, "%8.4f\n", D[k]);
    }
    int s = 0;
    for (int k = 0; k < 7; ++k) {
        // Finds how far contrast can drop before white loses 5% or more in one step. With N of 1,
        // 0.99, 0.98, 0.90 the third difference is -0.08, so s stays 1 and a maximum of 100 gives
        // 100 - 12 = 88. The negated test also stops on NaN, which leaves s at 0 and the value at
        // the maximum.
        if (!(D[k] > -0.05))
            break;
        s = k;
    }
    record.setS16(DisplayDDCDescriptor::SaturationControlValue, maximum - s * maximum / 8);
    return kDDCStatusDone;
}

unsigned CDisplayDDCDescriptor::DiscoverColorAdditivity()
{
    if (!PuckOnScreen())
        return kDDCStatusNoScreen;
    // The photometry has to run first: TestAdditivity paints nothing and works on the readings
    // stored in the record.
    MeasurePhotometry();
    TestAdditivity();
    return kDDCStatusDone;
}

void CDisplayDDCDescriptor::MeasurePhotometry()
{
    static const struct {
        size_t at;
        int r, g, b;
    } kPatches[] = {
        { DisplayDDCDescriptor::MeasuredRed, 255, 0, 0 },
        { DisplayDDCDescriptor::MeasuredGreen, 0, 255, 0 },
        { DisplayDDCDescriptor::MeasuredBlue, 0, 0, 255 },
        { DisplayDDCDescriptor::MeasuredWhite, 255, 255, 255 },
        { DisplayDDCDescriptor::MeasuredCyan, 0, 255, 255 },
        { DisplayDDCDescriptor::MeasuredMagenta, 255, 0, 255 },
        { DisplayDDCDescriptor::MeasuredYellow, 255, 255, 0 },
    };
    for (const auto& p : kPatches)
        record.setReading(p.at, measure(p.r, p.g, p.b));
    // Steps of 15 over 18 patches run from 0 to 15 * 17 = 255. The last reading starts at 640 +
    // 544 = 1184 and ends at 1216, right where the additivity ratios begin, so more steps would
    // overwrite them.
    for (int k = 0; k < DisplayDDCDescriptor::kGreySteps; ++k)
        record.setReading(DisplayDDCDescriptor::GreyRamp + 32 * size_t(k), measure(15 * k, 15 * k, 15 * k));
}

// Checks that light from the primaries adds up: for white, cyan, magenta and yellow the XYZ sum of
// the single colours is divided by the measured mix. Sums are taken in XYZ because chromaticities
// cannot be added.
void CDisplayDDCDescriptor::TestAdditivity()
{
    const File file = openTraceFile(traceFile("_ColorAdd.txt"), "w");
    double R[3], G[3], B[3], W[3], C[3], M[3], Y[3];
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredRed), R);
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredGreen), G);
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredBlue), B);
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredWhite), W);
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredCyan), C);
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredMagenta), M);
    toXYZ(record.reading(DisplayDDCDescriptor::MeasuredYellow), Y);
    const struct {
        const char* label;
        const double* a;
        const double* b;
        const double* c; // null for a pair
        const double* measured;
    } kMixes[4] = { { "White", R, G, B, W }, { "Cyan", G, B, nullptr, C }, { "Magenta", R, B, nullptr, M },
        { "Yellow", R, G, nullptr, Y } };
    bool additive = true;
    for (int m = 0; m < 4; ++m) {
        double ratio[3];
        bool within = true;
        for (int i = 0; i < 3; ++i) {
            const double sum = kMixes[m].a[i] + kMixes[m].b[i] + (kMixes[m].c ? kMixes[m].c[i] : 0.0);
            // A sum of 93 against a measured 95 gives 0.979 and passes. A measured zero gives
            // infinity or NaN, which fails the range test.
            ratio[i] = sum / kMixes[m].measured[i];
            // Ratios lie in rows of three per mix, so Z of magenta (m 2, i 2) is at 1216 + 64 =
            // 1280. They are stored even after one has failed.
            record.setF64(DisplayDDCDescriptor::AdditivityRatios + 8 * size_t(3 * m + i), ratio[i]);
            within = within && ratio[i] >= 0.95 && ratio[i] <= 1.05;
        }
        trace(file, "%s Xr[%8.4f] Yr[%8.4f]  Zr[%8.4f]\n", kMixes[m].label, ratio[0], ratio[1], ratio[2]);
        record.setFlag(DisplayDDCDescriptor::AdditivityFlags + size_t(m), within);
        additive = additive && within;
    }
    record.setFlag(DisplayDDCDescriptor::DisplayIsColorimetricallyAdditive, additive);
}

bool CDisplayDDCDescriptor::GetDDCDiscoveryFilename(std::string& path)
{
    if (!monitor)
        return false;
    std::string edidName;
    monitor->GetNameFromEDID(edidName);
    // The EDID serial number joins the name, so two monitors of one model with different serials
    // get separate records.
    path = pocketaFilePath(safeFileName(edidName + " " + monitor->GetSerialNumberFromEDID() + " DDC.dat"));
    return !path.empty();
}

void CDisplayDDCDescriptor::SaveDDCDiscovery()
{
    std::string path;
    // Without a monitor or a usable path nothing is written, and the caller is not told.
    if (GetDDCDiscoveryFilename(path))
        writeFileAtomically(path, record.bytes.data(), DisplayDDCDescriptor::kSize);
}

bool CDisplayDDCDescriptor::ReadDDCDiscovery(DisplayDDCDescriptor* into)
{
    std::string path;
    return into && GetDDCDiscoveryFilename(path) && readDescriptorFile(path, *into);
}

bool CDisplayDDCDescriptor::isChangeVisible(double reference, double value)
{
    // Turns the luminance ratio into CIE lightness and asks whether it fell more than 3 below 100.
    // A ratio of 0.90 gives about 96 and is visible; 0.95 gives about 98 and is not. A value
    // brighter than the reference is never reported as visible.
    return 100 - (116 * std::cbrt(value / reference) - 16) > 3.0;
}

void CDisplayDDCDescriptor::PrintDescriptorReport()
{
    const std::string path = traceFile("_ddcDesc.txt");
    const File file = openTraceFile(path, "w");
    if (!file) {
        // When no path could be built, the message falls back to the bare file name so that it
        // still says which report failed.
        std::fprintf(stderr, "can't open %s\n", path.empty() ? (name + "_ddcDesc.txt").c_str() : path.c_str());
        return;
    }
    const auto line = [&](const char* label, size_t at) {
        trace(file, "%s%s", label, record.flag(at) ? "true\n" : "false\n");
    };
    line("SaturationCapable:", DisplayDDCDescriptor::SaturationCapable);
    trace(file, "Contrast Control:");
    switch (record.s32(DisplayDDCDescriptor::ContrastControl)) {
    case 2:
        trace(file, "BacklightControl\n");
        break;
    case 1:
        trace(file, "VideoContrastControl\n");
        break;
    case 0:
        trace(file, "Luminance Control \n");
        break;
    default:
        break;
    }
    trace(file, "Saturation Control Value[%4d]\n", record.s16(DisplayDDCDescriptor::SaturationControlValue));
    line("ExplicitWhitePointCapable:", DisplayDDCDescriptor::ExplicitWhitePointCapable);
    line("DisplayIsColorimetricallyAdditive:", DisplayDDCDescriptor::DisplayIsColorimetricallyAdditive);
    line("BlackPointAdjustmentCapable:", DisplayDDCDescriptor::BlackPointAdjustmentCapable);
    line("RGBGainsPresent:", DisplayDDCDescriptor::RGBGainsPresent);
    line("RGBBiasPresent:", DisplayDDCDescriptor::RGBBiasPresent);
    line("USERPreset1Present:", DisplayDDCDescriptor::USERPreset1Present);
    line("ColorTempIncPresent:", DisplayDDCDescriptor::ColorTempIncPresent);
    line("USERPreset1Present:", DisplayDDCDescriptor::USERPreset1Present);
    line("DisplayGammaAdjustmentPresent:", DisplayDDCDescriptor::DisplayGammaAdjustmentPresent);
    line("DisplayInternalLutPresent:", DisplayDDCDescriptor::DisplayInternalLutPresent);
}

} // namespace meridel
