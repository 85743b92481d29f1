// The grey-scale measuring passes and the correction curve that makes the greys follow the
// target gamma at the target white, with the LUT tools offered beside it.
#include "Diagnostics.h"
#include "Folders.h"
#include "Monitor.h"
#include "Processes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace meridel {

namespace {

// The computation works on library-wide copies: one correction at a time in the process.
std::mutex& lutComputationLock()
{
    // A function-local static is built on first use, and the language makes that construction
    // thread-safe.
    static std::mutex lock;
    return lock;
}

double channelOf(const dRGB& c, mdcmColor channel)
{
    return channel == mdcmRed ? c.R : channel == mdcmGreen ? c.G : c.B;
}

uint16_t* lutChannel(CMDGammaRamp& ramp, int channel)
{
    return channel == 0 ? ramp.red : channel == 1 ? ramp.green : ramp.blue;
}

uint16_t toLutEntry(double value)
{
    // Clamping comes before the cast, as converting a double outside the target's range is
    // undefined. The cast cuts off fractions, so callers that want rounding add 0.5 first.
    return static_cast<uint16_t>(std::clamp(value, 0.0, 65535.0));
}

void matrixTimes(const double m[9], const double v[3], double out[3])
{
    // The matrix is stored row by row. Out must not be the same array as v, which is still read
    // after out[0] is written.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r * 3] * v[0] + m[r * 3 + 1] * v[1] + m[r * 3 + 2] * v[2];
}

} // namespace

// Starts the pass on its own thread and returns without waiting. The answer is true even when
// nothing was started; callers learn the outcome from the busy flag, the cancel state and the
// set's validity.
bool CmdcmProcesses::mdcmGetGrayScaleData()
{
    // A pass that cannot start must not leave its waiter on the busy flag.
    if (CanContinueRunning() && BeginThread(VerboseMeasurementThreadProc, this) == 0) {
        mdcmCancelCurrentProcess(true, true);
        setBusy(m_greyBusy, false);
    }
    return true;
}

bool CmdcmProcesses::FillMeasurementSetVerbose(const _mdcmMeasurementSet* set)
{
    // The set is copied before the thread starts, because the thread reads its patches from m_set.
    // A null set measures the one already held.
    if (set)
        m_set = *set;
    return mdcmGetGrayScaleData();
}

bool CmdcmProcesses::FillMeasurementSetVerbose()
{
    return mdcmGetGrayScaleData();
}

// Measures the patches in order into m_set. The set is marked invalid at the start and valid only
// after the last patch, so a partial pass can't be taken for a finished one. Every way out clears
// the busy flag last, once the other state is settled. The thread's result is 1 only for a
// cancelled pass; a failed one returns 0 like a complete one.
void* VerboseMeasurementThreadProc(void* argument)
{
    auto* p = static_cast<CmdcmProcesses*>(argument);
    p->setBusy(p->m_greyBusy, true);
    p->m_set.setValid(false);
    p->setCancelState(-1);
    p->mdcmSetProgressPercent(0);
    int percent = 0;
    const int total = p->m_set.patchCount();
    if (!p->m_set.usableCount()) {
        mdLog(kLogError, "Measurement set of %d patches refused: %d to %d are measured\n", total,
            _mdcmMeasurementSet::kMinUsablePatches, _mdcmMeasurementSet::kMaxUsablePatches);
        p->mdcmCancelCurrentProcess(true, true);
        p->setBusy(p->m_greyBusy, false);
        return reinterpret_cast<void*>(intptr_t(0));
    }
    for (int k = 0; k < total; ++k) {
        dYxy reading;
        if (!p->mdcmTakeVerboseYxyMeasurement(&reading, p->m_set.patch(k))) {
            // The cancel first: the waiting thread looks at it as soon as the flag clears.
            p->mdcmCancelCurrentProcess(true, true);
            p->setBusy(p->m_greyBusy, false);
            return reinterpret_cast<void*>(intptr_t(0));
        }
        p->m_set.setReading(k, reading);
        ensureColorDebugFile();
        colorDebug("VerboseMeasurementThreadProc mdcmTakeVerboseYxyMeasurement Yxy = (%f, %f, %f)\n", reading.Y,
            reading.x, reading.y);
        // A cancel state of 0 is a request to stop. It is answered with 1 while the set and
        // progress are reset and with 2 once that is done, before the busy flag lets a waiter go
        // on.
        if (p->mdcmCheckCancelState() == 0) {
            p->setCancelState(1);
            p->m_set.setValid(false);
            p->mdcmSetProgressPercent(0);
            p->setCancelState(2);
            p->setBusy(p->m_greyBusy, false);
            return reinterpret_cast<void*>(intptr_t(1));
        }
        // The step is rounded down, so the sum can't pass 100: 24 patches give 4 each and end at
        // 96.
        percent += 100 / total;
        p->mdcmSetProgressPercent(percent);
    }
    p->m_set.setValid(true);
    p->setBusy(p->m_greyBusy, false);
    return reinterpret_cast<void*>(intptr_t(0));
}

// Same pass without the busy flag, with its progress worked out from the patch number. Here an
// unusable set returns 1, as a cancelled pass does.
void* MeasurementThreadProc(void* argument)
{
    auto* p = static_cast<CmdcmProcesses*>(argument);
    p->m_set.setValid(false);
    p->setCancelState(-1);
    const int total = p->m_set.patchCount();
    if (!p->m_set.usableCount())
        return reinterpret_cast<void*>(intptr_t(1));
    for (int k = 0; k < total; ++k) {
        dYxy reading;
        p->mdcmTakeYxyMeasurement(&reading, p->m_set.patch(k));
        p->m_set.setReading(k, reading);
        // Reaches exactly 100 at the last patch: five patches report 0, 25, 50, 75, 100. A single
        // patch is handled apart to avoid dividing by zero.
        p->mdcmSetProgressPercent(total > 1 ? k * 100 / (total - 1) : 100);
        if (p->mdcmCheckCancelState() == 0) {
            p->setCancelState(1);
            p->m_set.setValid(false);
            p->mdcmSetProgressPercent(0);
            p->setCancelState(2);
            return reinterpret_cast<void*>(intptr_t(1));
        }
    }
    p->m_set.setValid(true);
    return reinterpret_cast<void*>(intptr_t(0));
}

bool CmdcmProcesses::ComputeCalibrationLUT()
{
    dYxy white;
    double x = 0, y = 0;
    targetWhiteXY(&x, &y);
    // Luminance is relative here, with white at 1, and z follows from x + y + z = 1.
    white = { 1.0, x, y, 1 - x - y };
    return ComputeCalibrationLUTEx(m_set, white, targetGamma());
}

// Brings the measured and the wanted greys into the same control space, then builds one curve per
// channel. The set must hold white, red, green and blue first, followed by the greys from dark to
// light. It is taken by value, so a new pass writing m_set doesn't disturb the computation.
bool CmdcmProcesses::ComputeCalibrationLUTEx(_mdcmMeasurementSet set, dYxy white, double gamma)
{
    // Fewer than four patches wrap to a large number that the upper limit refuses: 3 patches give
    // 65535.
    const int greys = static_cast<uint16_t>(set.patchCount() - 4);
    // The statistics and curves hold at most 128 greys, and a curve needs two.
    if (!set.usableCount() || greys < 2 || greys > kStatsCapacity)
        return false;
    // Held until the curves are stored. The mutex isn't recursive, so nothing called below may
    // take it again.
    std::lock_guard<std::mutex> lock(lutComputationLock());
    const int n = greys;

    MonitorColorData data = m_pWSD ? m_pWSD->colorData() : MonitorColorData {};
    data.red = set.reading(1);
    data.green = set.reading(2);
    data.blue = set.reading(3);
    data.white = set.reading(0);
    std::vector<dYxy> grey(n);
    for (int i = 0; i < n; ++i)
        grey[i] = set.reading(4 + i);
    CalcMonitorXYZfromYxyDefaults(data);
    std::copy(data.sumXYZ, data.sumXYZ + 3, data.whiteXYZ);
    if (!FindControlXYZ2ControlMatrix(data)) {
        mdLog(kLogError, "Correction LUT: the measured primaries give no colour matrix\n");
        return false;
    }

    // Removes the black level and sets the brightest grey to 1, the same scale as the target curve
    // below.
    NormalizeMeasurementData(grey.data(), n);
    std::vector<dRGB> measured(n), target(n);
    std::vector<double> levels(n);
    for (int i = 0; i < n; ++i) {
        const double Yxy[3] = { grey[i].Y, grey[i].x, grey[i].y };
        double XYZ[3], rgb[3];
        meridel::Yxy2XYZ(Yxy, XYZ);
        matrixTimes(data.xyzToControl, XYZ, rgb);
        measured[i] = { rgb[0], rgb[1], rgb[2] };
    }
    // Caller-supplied targets (mode 1) have no way in: such a set gets the gamma curve too.
    if (set.targetMode() == 1)
        mdLog(kLogWarn, "Correction LUT: target mode 1 has no caller targets; the gamma curve is used\n");
    for (int i = 0; i < n; ++i) {
        // The target luminance is level to the power gamma, at the target white's chromaticity:
        // with 5 greys and gamma 2.2, grey 2 has level 0.5 and luminance about 0.218.
        const double t = double(i) / (n - 1);
        const double Yxy[3] = { std::pow(t, gamma), white.x, white.y };
        double XYZ[3], rgb[3];
        meridel::Yxy2XYZ(Yxy, XYZ);
        matrixTimes(data.xyzToControl, XYZ, rgb);
        target[i] = { rgb[0], rgb[1], rgb[2] };
        levels[i] = t;
    }
    Normalize_dRGBArray(measured.data(), n);
    // Only the measured list is scaled per channel, which makes its last grey 1, 1, 1. The target
    // keeps the channel ratios of the wanted white, so a target ending in 1, 0.9, 0.8 lowers green
    // and blue at full white. Scaling both would lose the white correction.
    ScaleDataByMaxWhitePerChannel(measured.data(), n);
    Normalize_dRGBArray(target.data(), n);
    for (mdcmColor c : { mdcmRed, mdcmGreen, mdcmBlue })
        ComputeCorrectionCurve(c, measured.data(), target.data(), levels.data(), n);
    return true;
}

// Inverts the display's response for one channel: with measured light as x and level as y, looking
// up the target light gives the level to send. For levels 0, 0.5, 1 that measure 0, 0.3, 1, a
// target of 0.3 gives 0.5. The result goes to the store and into that channel of the device table.
void CmdcmProcesses::ComputeCorrectionCurve(mdcmColor channel, dRGB* measured, dRGB* target, double* levels, int n)
{
    if (n < 2)
        return;
    std::vector<double> A(levels, levels + n), B(n), C(n);
    for (int i = 0; i < n; ++i)
        B[i] = channelOf(measured[i], channel);
    const std::string log = diagnosticsFilePath("RGBMeasData.txt");
    LogMsgFPrintf(log.c_str(), "\nCorrection Curve:\n");
    for (int i = 0; i < n; ++i)
        LogMsgFPrintf(log.c_str(), "dx[%d]: %.3f dy[%d]: %.3f\n", i, B[i], i, A[i]);

    // The interpolator works on copies, as Init may rewrite its x table.
    std::vector<double> bx = B, ay = A;
    CInterpolator response(bx.data(), ay.data(), static_cast<int16_t>(n), CInterpolator::Linear);
    response.Init();
    for (int i = 0; i < n; ++i)
        C[i] = response.GetInterpolatedValue(channelOf(target[i], channel));

    CDSDB* store = m_pContext ? m_pContext->dsdb : nullptr;
    // The setters receive a bare pointer with no length, so curves of fewer than 18 points are not
    // passed on.
    if (store && n >= 18) {
        if (channel == mdcmRed)
            store->SetLutDoubleRed(C.data());
        else if (channel == mdcmGreen)
            store->SetLutDoubleGreen(C.data());
        else
            store->SetLutDoubleBlue(C.data());
    }
    if (!m_pWSD)
        return;
    uint16_t lut[3][256];
    // Loads all three channels, changes one and stores them together, so the channels written by
    // the other calls survive.
    m_pWSD->loadDeviceLut(lut);
    if (m_monitor && m_monitor->SupportsDisplayHardwareLUT()) {
        // With a LUT in the display itself, this table gets a straight line instead of the curve:
        // 0 stays 0 and 255 becomes 65535.
        for (int j = 0; j < 256; ++j)
            lut[channel][j] = static_cast<uint16_t>(j * 257);
    } else {
        std::vector<double> ax = A, cy = C;
        CInterpolator correction(ax.data(), cy.data(), static_cast<int16_t>(n), CInterpolator::Linear);
        correction.Init();
        // Spreads the n points over 256 entries and rounds to the nearest value: 0.5 becomes
        // 32768.
        for (int j = 0; j < 256; ++j)
            lut[channel][j] = toLutEntry(int(correction.GetInterpolatedValue(j / 255.0) * 65535 + 0.5));
    }
    m_pWSD->storeDeviceLut(lut);
}

void CmdcmProcesses::NormalizeMeasurementData(dYxy* readings, int n)
{
    double lo = 1e99, hi = 0;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, readings[i].Y);
        hi = std::max(hi, readings[i].Y);
    }
    // Equal readings, and an empty list with lo still at 1e99, are left alone, which avoids
    // dividing by zero. Otherwise 0.5, 50.25, 100 becomes 0, 0.5, 1.
    if (!(hi > lo))
        return;
    for (int i = 0; i < n; ++i)
        readings[i].Y = (readings[i].Y - lo) / (hi - lo);
}

// One divisor serves all three channels, so colour ratios are kept. A list with nothing above 0
// stays unchanged.
void CmdcmProcesses::Normalize_dRGBArray(dRGB* list, int n)
{
    double largest = -1e-99;
    for (int i = 0; i < n; ++i)
        largest = std::max({ largest, list[i].R, list[i].G, list[i].B });
    if (!(largest > 0))
        return;
    for (int i = 0; i < n; ++i) {
        list[i].R /= largest;
        list[i].G /= largest;
        list[i].B /= largest;
    }
}

// Divides each channel by its value in the last entry, which must be the brightest grey. A channel
// that is 0 there is left as it is.
void CmdcmProcesses::ScaleDataByMaxWhitePerChannel(dRGB* list, int n)
{
    if (n <= 0)
        return;
    const dRGB w = list[n - 1];
    for (int i = 0; i < n; ++i) {
        if (w.R != 0)
            list[i].R /= w.R;
        if (w.G != 0)
            list[i].G /= w.G;
        if (w.B != 0)
            list[i].B /= w.B;
    }
}

void CmdcmProcesses::ScaleDataByMinWhite(dRGB* list, int n)
{
    if (n <= 0)
        return;
    // The smallest channel of the last entry becomes 1, unless it is above 100, where the divisor
    // stops: 2, 4, 5 becomes 1, 2, 2.5.
    const double m = std::min({ list[n - 1].R, list[n - 1].G, list[n - 1].B, 100.0 });
    if (m == 0)
        return;
    for (int i = 0; i < n; ++i) {
        list[i].R /= m;
        list[i].G /= m;
        list[i].B /= m;
    }
}

// Narrows the table to the part between the requested black and white. Luminances are turned into
// levels, levels into positions on the green curve, and all channels are then resampled between
// those positions. Readings must run from dark to light. Each early return comes before the table
// is changed.
void CmdcmProcesses::TrimLUTToDesiredLuminance(dYxy* readings, double* levels, int n, CMDGammaRamp* lut)
{
    if (!lut || n < 2 || !m_pWSD)
        return;
    const bool black = blackLuminanceRequested(), white = whiteLuminanceRequested();
    if (!black && !white)
        return;
    // Requests are limited to what was measured: black can't go below the first reading, nor white
    // above the last.
    const double low = black ? std::max(requestedBlackLuminance(), readings[0].Y) : readings[0].Y;
    const double high = white ? std::min(requestedWhiteLuminance(), readings[n - 1].Y) : readings[n - 1].Y;

    std::vector<double> lum(n), lev(levels, levels + n);
    for (int i = 0; i < n; ++i)
        lum[i] = readings[i].Y;
    CInterpolator toLevel(lum.data(), lev.data(), static_cast<int16_t>(n), CInterpolator::Linear);
    if (toLevel.Init() != 0)
        return;
    const double levelLow = toLevel.GetInterpolatedValue(low);
    const double levelHigh = toLevel.GetInterpolatedValue(high);

    // The curves are copied first, because the last loop overwrites the table it would otherwise
    // still be reading.
    std::vector<double> curve[3], index(256);
    for (int c = 0; c < 3; ++c) {
        curve[c].resize(256);
        for (int i = 0; i < 256; ++i)
            curve[c][i] = lutChannel(*lut, c)[i];
    }
    for (int i = 0; i < 256; ++i)
        index[i] = i;
    // Green alone sets the positions, so all three channels are cut at the same places. A run of
    // zeros at its start doesn't stop the inversion, since Init spreads it into a ramp.
    std::vector<double> green = curve[1], greenIndex = index;
    CInterpolator inverse(green.data(), greenIndex.data(), 256, CInterpolator::Linear);
    if (inverse.Init() != 0)
        return; // a flat stretch of green has no inverse
    // Levels run 0..1 and the entries 0..65535 (257 x 255).
    const double posLow = inverse.GetInterpolatedValue(levelLow * 257 * 255);
    const double posHigh = inverse.GetInterpolatedValue(levelHigh * 257 * 255);
    // The positions are indices, and the curves are looked up by index.
    for (int c = 0; c < 3; ++c) {
        std::vector<double> x = index, y = curve[c];
        CInterpolator byIndex(x.data(), y.data(), 256, CInterpolator::Linear);
        if (byIndex.Init() != 0)
            continue;
        for (int i = 0; i < 256; ++i) {
            // With positions 10 and 240, entry 0 takes the old value at 10, entry 51 the one at 56
            // and entry 255 the one at 240.
            const double at = posLow + i * (posHigh - posLow) / 255;
            lutChannel(*lut, c)[i] = toLutEntry(byIndex.GetInterpolatedValue(at) + 0.5);
        }
    }
}

// Smooths the steps between entries instead of the entries, then adds the steps up again from 0.
// The log is optional: without a file the smoothing still takes place, and only a null table
// returns false.
bool CmdcmProcesses::SmoothLUT(CMDGammaRamp* lut)
{
    if (!lut)
        return false;
    FILE* file = fopenForDataLogging(pocketaFilePath("SmoothLog.csv").c_str(), "w");
    const auto dump = [&](const char* title) {
        if (!file)
            return;
        std::fputs(title, file);
        for (int i = 0; i < 256; ++i)
            std::fprintf(file, "%d,%d,%d,%d\n", i, lut->red[i], lut->green[i], lut->blue[i]);
        std::fputs("\n\n\n", file);
    };
    dump("LUT Before smoothing:\n");
    static const double weights[6] = { 0.1, 0.25, 0.5, 1.0, 0.33, 0.25 };
    double averaged[3][256] = {};
    for (int c = 0; c < 3; ++c) {
        uint16_t* e = lutChannel(*lut, c);
        double d[255];
        // All differences are taken before the entries are rewritten below.
        for (int i = 0; i < 255; ++i)
            d[i] = double(e[i + 1]) - double(e[i]);
        // The first three steps are used as they are, because the average reaches three places
        // back.
        for (int i = 0; i < 3; ++i)
            averaged[c][i] = d[i];
        for (int i = 3; i <= 252; ++i)
            averaged[c][i] = WeightedAverage(&d[i], weights, 6);
        e[0] = 0;
        // Each entry builds on the one just written. Entries 254 and 255 keep their old values.
        for (int i = 1; i <= 253; ++i)
            e[i] = toLutEntry(int(e[i - 1] + averaged[c][i - 1]));
    }
    dump("LUT After smoothing:\n");
    if (file) {
        std::fputs("Averaged derivative arrays:\n", file);
        for (int i = 0; i < 256; ++i)
            std::fprintf(file, "%d,%.4f,%.4f,%.4f\n", i, averaged[0][i], averaged[1][i], averaged[2][i]);
        std::fclose(file);
    }
    return true;
}

double CmdcmProcesses::WeightedAverage(const double* centre, const double* weights, int window)
{
    const int h = window / 2;
    double sum = 0, weight = 0;
    // For a window of 6, h is 3 and k runs 0..4, so centre[-3] to centre[1] are read and
    // weights[3] falls on the centre. The caller must provide that many neighbours. Dividing by
    // the weights used means they needn't add up to 1.
    for (int k = 0; k <= 2 * h - 2; ++k) {
        sum += weights[k] * centre[k - h];
        weight += weights[k];
    }
    return weight != 0 ? sum / weight : 0;
}

int CmdcmProcesses::FindClosestAbsoluteIndexToDesiredY(const double* values, short n, double target)
{
    int best = -1;
    double distance = 9999999.0;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs(values[i] - target);
        // The strict comparison keeps the first of equally near values: 1 and 3 with target 2 give
        // index 0. An empty list gives -1.
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

int CmdcmProcesses::FindClosestPositiveIndexToDesiredY(const double* values, short n, double target)
{
    int best = -1;
    double smallest = 9999999.0;
    for (int i = 0; i < n; ++i)
        if (values[i] >= target && values[i] < smallest) {
            smallest = values[i];
            best = i;
        }
    return best;
}

} // namespace meridel
