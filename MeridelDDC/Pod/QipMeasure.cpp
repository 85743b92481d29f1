/*
 * Turns colorimeter readings into colour (Y, x, y, z), luminance, refresh frequency and
 * dark-current values, picking the measuring path by the calibrator type in the block's header.
 * The _M functions do the work on a caller's CaldataBlock: they check the type, usually clear the
 * old measurement data, call the Chroma, Sigma or G5 routines, then scale the signals and multiply
 * them by the header matrix. The header is shared state, so the integration time, period count,
 * refresh frequency and dark signals left by one call shape later ones. Bits 1 and 2 of
 * frequencyFlags tie the integration time to the refresh frequency, and the setters clear bit 1
 * when that tie is broken.
 */
#include "QipMeasure.h"
#include "PodTypes.h"

#include "DisplayMeasure.h"
#include "PodMeasure.h"
#include "SigmaRegisters.h"
#include "ColorMath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace meridel::pod {

namespace {

// Turns success into kPodOverRange for type 11 when the header's flags are set. An earlier error
// passes through unchanged, so overrange never hides a failed reading or a zero sum.
int overrange(const CaldataBlock* block, int status)
{
    if (status == 0 && block->header.calibratorType == 11 && block->header.overrangeFlags)
        return kPodOverRange;
    return status;
}

// Skips the conversion when the reading fails, so Yxy is then left as the caller had it. The
// caller clears the old measurement data first.
int measureXyzYxy(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    double xyz[3] = {};
    const int status = ChromaMeasureXYZ_M(block, xyz);
    if (status != 0)
        return status;
    return yxyFromXyz(xyz, unit, Yxy);
}

// Rounds to the nearest whole tick and clamps to the 32-bit range, because converting an
// out-of-range double to an integer is undefined in C++. For example 2.5 gives 3, 0.4 gives 0 and
// 5e9 gives 4294967295.
uint32_t boundedTicks(double ticks)
{
    const double rounded = std::round(ticks);
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // as 0.
    if (!(rounded > 0))
        return 0;
    return rounded >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(rounded);
}

} // namespace

// Only Y carries the unit; x, y and z are ratios and come out the same either way. For XYZ of 20,
// 20, 10 the sum is 50, giving x 0.4, y 0.4, z 0.2 and Y 20, or about 68.5 with kUnitCandela.
int yxyFromXyz(const double xyz[3], uint16_t unit, double Yxy[4])
{
    const double scale = unit == kUnitCandela ? kCandelaPerFootLambert : 1.0;
    const double sum = xyz[0] + xyz[1] + xyz[2];
    Yxy[0] = xyz[1] * scale;
    // Y is already stored at this point, so a caller that gets kPodZeroSum still has a luminance.
    // An infinite or NaN sum takes the same exit, which keeps non-finite ratios out of the result.
    if (sum == 0.0 || !std::isfinite(sum)) {
        Yxy[1] = Yxy[2] = Yxy[3] = 0;
        return kPodZeroSum;
    }
    Yxy[1] = xyz[0] / sum;
    Yxy[2] = xyz[1] / sum;
    Yxy[3] = xyz[2] / sum;
    return kPodOk;
}

namespace {

// Any unit other than kUnitCandela leaves the luminance in foot-lamberts.
double unitScale(uint16_t unit) { return unit == kUnitCandela ? kCandelaPerFootLambert : 1.0; }

// Tells whether the counts are twice what the signal formula expects; either the firmware version
// or the type alone is enough.
bool halvedCounts(const CalHeaderFields& h)
{
    const uint32_t t = h.calibratorType;
    return h.firmwareVersion == 519 || h.firmwareVersion == 520 || t == 19 || t == 20 || t == 22 || t == 25;
}

// Rescales a count to the reference integration time. A count of 500 over 2000 ticks with a
// reference of 1000 ticks gives 250, or 125 when halved. integrationTicks is a divisor, so the
// caller must have ruled out zero.
double integrationSignal(const CalHeaderFields& h, int c, bool halve)
{
    // The cast comes first so that the product is formed in floating point and cannot wrap as an
    // integer.
    double s = static_cast<double>(h.channelCount[c]) * h.refIntegrationTicks[c] / h.integrationTicks;
    return halve && halvedCounts(h) ? s / 2.0 : s;
}

// Period mode: a dimmer channel takes longer per edge, so the signal is inversely proportional to
// the time. With a reference of 1 s, 1000 counts over 2 edges and a 1 microsecond tick, the
// divisor is 2 * 1000 / 2 * 0.000001 = 0.001 s and the signal 1000 before the dark signal is taken
// off. edges must not be zero.
double periodModeSignal(const CalHeaderFields& h, int c, double count, double edges)
{
    const double s = h.refIntegrationSeconds[c] / (2.0 * count / edges * h.tickSeconds) - h.darkSignal[c];
    // The small positive floor keeps a channel at or below its dark level from giving a zero or
    // negative signal.
    return s < 0.0001 ? 0.0001 : s;
}

// The edge counts for all three channels go into the first call, which gives back the red count;
// the green and blue counts are then fetched through the channel calls. The order therefore
// matters, and rgbEdges must be set beforehand.
int simultaneousPeriods(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    int status = ChromaMeasureRGBPeriod_M(block, &h.periodCount[0], h.rgbEdges[0], h.rgbEdges[1], h.rgbEdges[2]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.periodCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.periodCount[2]);
    return status;
}

// Counts for the bright channels, edge periods for the dim ones.
int rangeSelected(CaldataBlock* block, uint16_t unit, double Yxy[4], bool modeSelected)
{
    CalHeaderFields& h = block->header;
    // integrationSignal divides by this value, so zero has to be refused before anything is
    // measured.
    if (h.integrationTicks == 0)
        return kPodZeroIntegrationTime;
    int status = ChromaMeasureRedChannel_M(block, &h.channelCount[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
    if (status != 0)
        return status;
    // Types 2 and 3 skip both the dim test and the halving unless the caller chose the mode
    // explicitly.
    const uint32_t t = h.calibratorType;
    bool dim[3] = {};
    bool anyDim = false;
    if (modeSelected || (t != 2 && t != 3)) {
        // A channel is dim when it saw no more than three quarters of the requested period count.
        // With 100 periods the limit is 75, so a count of 75 is dim and 76 is not.
        const double limit = std::trunc(0.75 * h.numPeriodsToMeasure);
        for (int c = 0; c < 3; ++c)
            anyDim |= dim[c] = h.channelCount[c] <= limit;
    }
    if (anyDim) {
        // A first pass with one edge per channel shows how long one edge takes, which is what the
        // edge counts below are worked out from.
        h.rgbEdges[0] = h.rgbEdges[1] = h.rgbEdges[2] = 1;
        if ((status = simultaneousPeriods(block)) != 0)
            return status;
        bool changed = false;
        for (int c = 0; c < 3; ++c) {
            // A channel that already takes the target time or longer stays at one edge, as more
            // edges would only lengthen the measurement.
            if (!dim[c] || !(h.periodCount[c] < h.lcdTargetTicks))
                continue;
            // Picks enough edges to fill the target time. With a target of 48000 ticks and a
            // one-edge count of 10000, the ratio 4.8 rounds to 5 edges; a ratio of 1.4 rounds to 1
            // and changes nothing.
            double n = std::round(h.lcdTargetTicks / h.periodCount[c]);
            // The edge count is stored in 8 bits, so larger values are capped at 255. The negated
            // test also catches the infinity that a period count of zero produces.
            if (!(n <= 255) || (modeSelected && n == 0))
                n = 255;
            if (n != 1) {
                h.rgbEdges[c] = static_cast<uint8_t>(n);
                changed = true;
            }
        }
        // The second pass repeats all three channels with the new edge counts, and it is skipped
        // when every channel stayed at one edge. periodCount and rgbEdges must come from the same
        // pass for periodModeSignal to be right.
        if (changed && (status = simultaneousPeriods(block)) != 0)
            return status;
    }
    const bool halve = modeSelected || (t != 2 && t != 3);
    // Bright and dim channels can be mixed in one result, since both formulas deliver signals for
    // the same matrix.
    for (int c = 0; c < 3; ++c)
        h.signal[c] = dim[c] ? periodModeSignal(h, c, h.periodCount[c], h.rgbEdges[c]) : integrationSignal(h, c, halve);
    double xyz[3] = {};
    if ((status = podMatrixTimes(h.matrix, h.signal, xyz)) != 0)
        return status;
    return yxyFromXyz(xyz, unit, Yxy);
}

// Makes the integration time span a whole number of refresh periods. Bit 2 says the refresh
// frequency is known and bit 1 that the integration time already fits it, so with both set nothing
// is sent to the device.
int fitIntegrationToRefresh(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    if (h.frequencyFlags & 2) {
        if (!(h.frequencyFlags & 1)) {
            h.frequencyFlags |= 1;
            // The frequency is known, so only the time is recomputed: 100 periods at 50 Hz are 2
            // s, which is 2000000 ticks of 1 microsecond.
            return ChromaSetIntegrationTime_M(
                block, boundedTicks(h.numPeriodsToMeasure / h.refreshFrequency / h.integrationTickSeconds));
        }
        return kPodOk;
    }
    double frequency = 0;
    const int status = qipMeasMonFreqAndSetIntTime_M(block, h.numPeriodsToMeasure, &frequency);
    // A type that cannot measure the frequency gets a fixed integration time of one second
    // instead.
    if (status == kPodNotSupported)
        return qipSetIntegrationTime_M(block, 1.0);
    // A missing refresh signal counts as success here, because the call has by then set an
    // integration time from an assumed period.
    return status == 0 || status == kPodNoRefreshSignal ? kPodOk : status;
}

// Measures the refresh frequency only while bit 2 is clear, then takes an averaged reading.
// Without a refresh signal bit 2 stays clear, so the next call tries again.
int frequencyLocked(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    CalHeaderFields& h = block->header;
    if (!(h.frequencyFlags & 2)) {
        double frequency = 0;
        const int status = qipMeasMonFreqAndSetIntTime_M(block, h.numPeriodsToMeasure, &frequency);
        if (status != 0 && status != kPodNoRefreshSignal)
            return status;
    }
    // The averaging call needs somewhere to put the channel signals, but this path passes on only
    // Yxy.
    double signals[3] = {};
    const int status = qipMeasureYxyAvg_M(block, unit, Yxy, signals, static_cast<int16_t>(h.numMeasToAvg));
    if (status != 0)
        return status;
    return h.overrangeFlags ? kPodOverRange : kPodOk;
}

// The dispatch shared by the three colour calls; `lowMode` is the G5 mode that takes the place
// of the plain measurement, `rangeTypes` the path of types 2, 3, 4 and 19.
int colourByType(CaldataBlock* block, uint16_t unit, double Yxy[4], int lowMode, int (*rangeTypes)(CaldataBlock*, uint16_t, double*))
{
    // The open check comes first, so a closed block is reported as such whatever its type.
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t type = block->header.calibratorType;
    if (type == 9)
        return qipMeasureLCDYxy_M(block, unit, Yxy);
    if (type == 24)
        return qipG5Measure_M(block, unit, 1, Yxy);
    if (type == 23)
        return qipG5Measure_M(block, unit, lowMode, Yxy);
    // A non-zero activeCalibration forces mode 1 for these types; only without one does the
    // caller's lowMode count. Type 23 above takes lowMode in either case, and type 24 takes mode
    // 1.
    if (type == 20 || type == 22 || type == 25 || type == 26)
        return qipG5Measure_M(block, unit, block->header.activeCalibration ? 1 : lowMode, Yxy);
    // A null rangeTypes turns this path off. Such a caller must also keep types 2, 3, 4 and 19
    // away, as the branch below calls the pointer without testing it.
    if (type >= 10 && type <= 12 && rangeTypes)
        return frequencyLocked(block, unit, Yxy);
    if (type == 2 || type == 3 || type == 4 || type == 19) {
        ChromaResetCalHeaderMeasData_M(block);
        return rangeTypes(block, unit, Yxy);
    }
    return kPodNotSupported;
}

// Adapts rangeSelected to the callback signature that colourByType expects, with modeSelected
// fixed to false.
int rangeOnly(CaldataBlock* block, uint16_t unit, double Yxy[4]) { return rangeSelected(block, unit, Yxy, false); }
// The integration time must be settled before the counts are taken, so a failed fit ends the call
// without a measurement.
int fittedRange(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    const int status = fitIntegrationToRefresh(block);
    return status != 0 ? status : rangeSelected(block, unit, Yxy, false);
}

// Picks one of three channel luminances and records the choice in lumChannel. Each comparison
// allows a margin of one unit of scaled signal, since one factor is one such unit in luminance.
int singleChannelLuminance(CaldataBlock* block, uint16_t unit, double* luminance)
{
    CalHeaderFields& h = block->header;
    double rgb[3] = {};
    const int status = ChromaMeasureRGBScaled_M(block, rgb);
    if (status != 0)
        return status;
    const double l0 = rgb[0] * h.wrLumFactor[0], l1 = rgb[1] * h.wrLumFactor[1], l2 = rgb[2] * h.wrLumFactor[2];
    double l = l0;
    h.lumChannel = 0;
    // Channel 2 is tried first, then channel 1, with channel 0 as the fallback. With factors of 2
    // and signals 10, 10.5 and 8 the luminances are 20, 21 and 16: 16 is below 21 - 2, but 21 is
    // at least 20 - 2, so channel 1 wins with 21.
    if (l2 >= l1 - h.wrLumFactor[1]) {
        l = l2;
        h.lumChannel = 2;
    } else if (l1 >= l0 - h.wrLumFactor[0]) {
        l = l1;
        h.lumChannel = 1;
    }
    *luminance = l * unitScale(unit);
    return kPodOk;
}

// Compares the type alone and does not look at isOpen, which suits calls that merely read or write
// header fields.
template <size_t N>
int checkOnly(const CaldataBlock* block, const uint32_t (&types)[N])
{
    return inSet(block->header.calibratorType, types) ? kPodOk : kPodNotSupported;
}

constexpr uint32_t kSigmaTypes[] = { 10, 11, 12 };

// Averages raw counts with the stored offsets set to zero, then stores the averages as the new
// offsets. A reading count below 1 is treated as 1.
int sigmaDarkCurrent(CaldataBlock* block, int readings)
{
    // The old offsets are cleared first so that they do not enter the readings they are about to
    // be replaced by.
    int status = SigmaSetDarkCurrent_M(block, 0, 0, 0);
    if (status != 0)
        return status;
    const int n = readings < 1 ? 1 : readings;
    double sums[3] = {};
    for (int i = 0; i < n; ++i) {
        uint32_t counts[3] = {};
        status = ChromaMeasureRedChannel_M(block, &counts[0]);
        if (status == 0)
            status = ChromaMeasureGreenChannel_M(block, &counts[1]);
        if (status == 0)
            status = ChromaMeasureBlueChannel_M(block, &counts[2]);
        if (status != 0)
            return status;
        // The counts are read as signed, so a value just below zero that wrapped counts as
        // negative: 0xFFFFFFFE adds -2. Readings of -2, 4 and 1 then average to 1.
        for (int c = 0; c < 3; ++c)
            sums[c] += static_cast<int32_t>(counts[c]);
    }
    uint32_t averages[3];
    for (int c = 0; c < 3; ++c) {
        const double a = sums[c] / n;
        averages[c] = boundedTicks(a < 0 ? 0 : a);
    }
    return SigmaSetDarkCurrent_M(block, averages[0], averages[1], averages[2]);
}

} // namespace

// The G5 and LCD types go through the shared dispatch with mode 3; the XYZ types are measured
// here. The null callback is acceptable because none of the types that would use it are passed on.
int qipMeasureYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t type = block->header.calibratorType;
    if (type == 9 || type == 20 || type == 22 || type == 23 || type == 24 || type == 25 || type == 26)
        return colourByType(block, unit, Yxy, 3, nullptr);
    if (!inSet(type, kXyzMeasureTypes))
        return kPodNotSupported;
    ChromaResetCalHeaderMeasData_M(block);
    return overrange(block, measureXyzYxy(block, unit, Yxy));
}

// Uses G5 mode 5 and measures with the integration time as it stands, unlike the auto form, which
// fits it to the refresh first.
int qipMeasureYxyEx_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    return colourByType(block, unit, Yxy, 5, rangeOnly);
}

// Uses G5 mode 4; types 2, 3, 4 and 19 have their integration time fitted before the reading.
int qipAutoMeasureYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    return colourByType(block, unit, Yxy, 4, fittedRange);
}

int qipG4CLMeasure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4])
{
    int status = check(block, kG4Types);
    if (status != 0)
        return status;
    ChromaResetCalHeaderMeasData_M(block);
    // Modes 4 and 5 both end in rangeSelected and differ only in that 4 fits the integration time
    // first.
    switch (mode) {
    case 1:
        return qipMeasureLCDYxySim_M(block, unit, Yxy);
    case 2:
        return qipMeasureLCDYxySeq_M(block, unit, Yxy);
    case 3:
        return measureXyzYxy(block, unit, Yxy);
    case 4:
        if ((status = fitIntegrationToRefresh(block)) != 0)
            return status;
        return rangeSelected(block, unit, Yxy, true);
    case 5:
        return rangeSelected(block, unit, Yxy, true);
    default: {
        // Nothing measured: the signals were just cleared.
        const double none[3] = { 0, 0, 0 };
        // The zero sum makes this return kPodZeroSum with all four results at 0, so an unknown
        // mode does not look like a successful reading.
        return yxyFromXyz(none, unit, Yxy);
    }
    }
}

// A count below 1 becomes 1. The signals are copied from the header even when the sum is zero, so
// the caller can still see them; a zero sum takes precedence over an overrange.
int qipMeasureYxyAvg_M(CaldataBlock* block, uint16_t unit, double Yxy[4], double signals[3], int16_t count)
{
    const int status = check(block, kSigmaTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    double xyz[3] = {}, rgb[3] = {};
    int measured = ChromaMeasureXYZAvg_M(block, xyz, rgb, count < 1 ? 1 : count);
    if (measured != 0)
        return measured;
    measured = yxyFromXyz(xyz, unit, Yxy);
    for (int c = 0; c < 3; ++c)
        signals[c] = h.signal[c];
    if (measured != 0)
        return measured;
    return h.overrangeFlags ? kPodOverRange : kPodOk;
}

// Measures in period mode without the bright or dim choice, using the caller's edge counts. The
// simultaneous form runs all channels together, the other runs them one after another and keeps
// its results in separate seq fields.
int qipDarkMeasureYxy_M(
    CaldataBlock* block, uint16_t unit, uint8_t red, uint8_t green, uint8_t blue, uint16_t simultaneous, double Yxy[4])
{
    constexpr uint32_t types[] = { 4, 9, 19, 20, 22, 23, 24, 25, 26 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    const uint8_t edges[3] = { red, green, blue };
    const double* values = nullptr;
    if (simultaneous) {
        for (int c = 0; c < 3; ++c)
            h.rgbEdges[c] = edges[c];
        if ((status = simultaneousPeriods(block)) != 0)
            return status;
        // An edge count of zero is passed to the device as given but counted as 1 here, to avoid
        // dividing by zero.
        for (int c = 0; c < 3; ++c)
            h.periodSignal[c] = periodModeSignal(h, c, h.periodCount[c], h.rgbEdges[c] ? h.rgbEdges[c] : 1);
        values = h.periodSignal;
    } else {
        using Period = int (*)(CaldataBlock*, uint32_t*, uint8_t);
        const Period periods[3] = { ChromaMeasureRedPeriod_M, ChromaMeasureGreenPeriod_M, ChromaMeasureBluePeriod_M };
        // Stops at the first failing channel, so the matrix is never applied to a half-filled set
        // of signals.
        for (int c = 0; c < 3; ++c) {
            h.seqEdges[c] = edges[c];
            if ((status = periods[c](block, &h.seqPeriodCount[c], edges[c])) != 0)
                return status;
            // One channel at a time counts whole periods: no doubling.
            h.seqPeriodSignal[c] = periodModeSignal(h, c, h.seqPeriodCount[c] / 2.0, h.seqEdges[c] ? h.seqEdges[c] : 1);
        }
        values = h.seqPeriodSignal;
    }
    double xyz[3] = {};
    if ((status = podMatrixTimes(h.matrix, values, xyz)) != 0)
        return status;
    return yxyFromXyz(xyz, unit, Yxy);
}

// Each group of types has its own route to a luminance: the Y of an XYZ reading, the best of three
// channels, one calibrated channel, or the Y of a colour measurement.
int qipMeasureLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    CalHeaderFields& h = block->header;
    const uint32_t type = h.calibratorType;
    double Yxy[4] = {};
    int status = kPodOk;
    if (inSet(type, kXyzMeasureTypes) || type == 23) {
        ChromaResetCalHeaderMeasData_M(block);
        double xyz[3] = {};
        if ((status = ChromaMeasureXYZ_M(block, xyz)) != 0)
            return status;
        *luminance = xyz[1] * unitScale(unit);
        // The luminance is stored before the overrange test, so the caller has the value as well
        // as the warning status.
        return overrange(block, kPodOk);
    }
    if (type == 7 || type == 16) {
        ChromaResetCalHeaderMeasData_M(block);
        return singleChannelLuminance(block, unit, luminance);
    }
    if (type == 6 || type == 13 || type == 14) {
        double signals[3] = {};
        // This call clears the old data and fills signal[0], which is read just below.
        if ((status = qipMeasureRawDataScaled_M(block, signals)) != 0)
            return status;
        *luminance = h.signal[0] * h.lumCalFactor * unitScale(unit);
        return kPodOk;
    }
    if (type == 21)
        return qipChannel1Measure_M(block, unit, 3, 3, luminance);
    // These branches share the Yxy buffer, which starts at zero. Its Y is handed over along with
    // the status, even when that status is an error.
    if (type == 9 || type == 20 || type == 22)
        status = qipMeasureLCDYxy_M(block, unit, Yxy);
    else if (type == 24)
        status = qipG5Measure_M(block, unit, 1, Yxy);
    else if (type == 26)
        status = qipG5Measure_M(block, unit, h.activeCalibration ? 1 : 4, Yxy);
    else
        return kPodNotSupported;
    *luminance = Yxy[0];
    return status;
}

// For single-channel types, a count that is too low leads to a second reading in edge mode. Types
// 2, 3 and 4, among others, are not handled here.
int qipAutoMeasureLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    CalHeaderFields& h = block->header;
    const uint32_t type = h.calibratorType;
    if (type == 6 || type == 13 || type == 14) {
        ChromaResetCalHeaderMeasData_M(block);
        double signals[3] = {};
        int status = qipMeasureRawDataScaled_M(block, signals);
        if (status != 0)
            return status;
        double value = h.signal[0];
        // The same three-quarter rule as in rangeSelected: with 100 periods, a count of 75 or less
        // triggers the edge reading.
        if (h.channelCount[0] <= std::trunc(0.75 * h.numPeriodsToMeasure)) {
            double edge = 0;
            if ((status = ChromaMeasureLCDLumEdge_M(block, &edge)) != 0)
                return status;
            // The value comes from periodSignal[0] in the header, which is read after the edge
            // measurement, and has the dark signal taken off.
            value = h.periodSignal[0] - h.darkSignal[0];
            if (value < 0)
                value = 0;
        }
        *luminance = value * h.lumCalFactor * unitScale(unit);
        return kPodOk;
    }
    if (type == 21)
        return qipChannel1Measure_M(block, unit, 5, 3, luminance);
    if (type == 19 || type == 20 || (type >= 22 && type <= 26)) {
        double Yxy[4] = {};
        const int status = qipG5Measure_M(block, unit, 5, Yxy);
        *luminance = Yxy[0];
        return status;
    }
    return kPodNotSupported;
}

// Gives all three channel luminances side by side, whereas qipMeasureLuminance_M picks one for the
// same types and sets lumChannel.
int qipMeasureWRLuminance_M(CaldataBlock* block, uint16_t unit, double luminances[3])
{
    constexpr uint32_t types[] = { 7, 16 };
    int status = check(block, types);
    if (status != 0)
        return status;
    ChromaResetCalHeaderMeasData_M(block);
    double rgb[3] = {};
    if ((status = ChromaMeasureRGBScaled_M(block, rgb)) != 0)
        return status;
    for (int c = 0; c < 3; ++c)
        luminances[c] = rgb[c] * block->header.wrLumFactor[c] * unitScale(unit);
    return kPodOk;
}

// The factors come straight from the header, with no measurement and no need for isOpen to be 1.
// On an unsupported type the array is left alone.
int qipReturnWRLumCalFactors_M(CaldataBlock* block, double factors[3])
{
    constexpr uint32_t types[] = { 7, 16 };
    const int status = checkOnly(block, types);
    if (status == 0)
        for (int c = 0; c < 3; ++c)
            factors[c] = block->header.wrLumFactor[c];
    return status;
}

int qipReturnLumCalFactor_M(CaldataBlock* block, double* factor)
{
    constexpr uint32_t types[] = { 8 };
    const int status = checkOnly(block, types);
    if (status == 0)
        *factor = block->header.lumCalFactor;
    return status;
}

int qipMeasureRawData_M(CaldataBlock* block, uint8_t* raw)
{
    int status = check(block, kRawDataTypes);
    if (status != 0)
        return status;
    ChromaResetCalHeaderMeasData_M(block);
    uint32_t counts[3] = {};
    if ((status = ChromaMeasureRawData_M(block, counts)) != 0)
        return status;
    // Copying bytes means raw needs room for 12 bytes but no particular alignment.
    std::memcpy(raw, counts, sizeof counts);
    return overrange(block, kPodOk);
}

// Types 5, 6, 13, 14 and 8 have a single channel and fill only signals[0]; the rest fill all
// three. The header's signal[0] is set too in the single-channel cases, and the luminance calls
// rely on that.
int qipMeasureRawDataScaled_M(CaldataBlock* block, double signals[3])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    CalHeaderFields& h = block->header;
    const uint32_t t = h.calibratorType;
    ChromaResetCalHeaderMeasData_M(block);
    int status = kPodOk;
    if (t == 5 || t == 6 || t == 13 || t == 14) {
        if (h.integrationTicks == 0) {
            signals[0] = 0;
            return kPodZeroIntegrationTime;
        }
        // Types 5 and 6 are read through the green channel, yet the count still goes into slot 0,
        // where the formulas look for it.
        const bool green = t == 5 || t == 6;
        status = green ? ChromaMeasureGreenChannel_M(block, &h.channelCount[0])
                       : ChromaMeasureRedChannel_M(block, &h.channelCount[0]);
        if (status != 0)
            return status;
        // Counts per second less the dark signal: 5000 counts over 500000 ticks of 1 microsecond
        // are 5000 / 0.5 = 10000, and a dark signal of 20 leaves 9980.
        const double s = h.channelCount[0] / (h.integrationTicks * h.integrationTickSeconds) - h.darkSignal[0];
        signals[0] = h.signal[0] = s < 0 ? 0 : s;
        return kPodOk;
    }
    if (t == 8) {
        double value = 0;
        if ((status = ChromaMeasureLCDLumEdge_M(block, &value)) != 0)
            return status;
        signals[0] = h.signal[0] = value;
        return kPodOk;
    }
    constexpr uint32_t scaled[] = { 2, 3, 4, 7, 9, 10, 11, 12, 16, 18, 19, 20, 22, 23, 24, 25, 26 };
    if (!inSet(t, scaled))
        return kPodNotSupported;
    if ((status = ChromaMeasureRGBScaled_M(block, signals)) != 0)
        return status;
    return overrange(block, kPodOk);
}

// Averages several period readings, then sets the integration time to the given number of periods.
// A period argument of 0 means 100, and a numFreqPeriods of 0 means one reading.
int qipMeasMonFreqAndSetIntTime_M(CaldataBlock* block, uint16_t periods, double* frequency)
{
    int status = check(block, kFrequencyTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    const uint16_t n = periods ? periods : 100;
    const int count = h.numFreqPeriods ? h.numFreqPeriods : 1;
    double sum = 0;
    bool noSignal = false;
    for (int i = 0; i < count && !noSignal; ++i) {
        uint32_t ticks = 0;
        status = h.calibratorType < 4 ? ChromaMeasurePeriod_M(block, &ticks) : ChromaMeasurePeriodHighRes_M(block, &ticks);
        if (status != 0)
            return status;
        // A reading of zero ticks means no refresh was seen; it ends the loop and voids the
        // readings before it.
        noSignal = ticks == 0;
        sum += ticks;
    }
    if (noSignal) {
        *frequency = 0;
        h.frequencyFlags &= static_cast<uint16_t>(~2u);
        // Falls back on the last known frequency, or 60 Hz if there is none. At 60 Hz, 100 periods
        // come to about 1.667 s.
        const double period = h.refreshFrequency != 0 ? 1.0 / h.refreshFrequency : 0.016666666666666666;
        h.numPeriodsToMeasure = n;
        h.frequencyFlags |= 1;
        status = ChromaSetIntegrationTime_M(block, boundedTicks(n * period / h.integrationTickSeconds));
        // kPodNoRefreshSignal tells the caller that the integration time was set, but from an
        // assumed period; bit 2 is clear and bit 1 set.
        return status != 0 ? status : kPodNoRefreshSignal;
    }
    // The mean period: three readings adding up to 60000 ticks of 1 microsecond give 0.02 s, hence
    // 50 Hz.
    const double period = sum * h.tickSeconds / count;
    h.refreshFrequency = 1.0 / period;
    *frequency = h.refreshFrequency;
    h.numPeriodsToMeasure = n;
    h.frequencyFlags |= 3;
    if ((status = ChromaSetIntegrationTime_M(block, boundedTicks(n * period / h.integrationTickSeconds))) != 0)
        return status;
    if (h.calibratorType == 10 || h.calibratorType == 11) {
        if ((status = SigmaSetPLLPeriodEx_M(block, h.refreshFrequency)) != 0)
            return status;
        // The PLL was just given a new frequency, so the call waits for it to settle before a
        // measurement can follow.
        SigmaWaitForPLLToSettle_M(block);
    }
    return kPodOk;
}

int qipSetNumPeriodsToMeasure_M(CaldataBlock* block, uint16_t periods)
{
    const int status = check(block, kPeriodsToMeasureTypes);
    if (status == 0 && block->header.numPeriodsToMeasure != periods) {
        block->header.numPeriodsToMeasure = periods;
        // The integration time was fitted to the old period count, so the next fit must recompute
        // it. Setting the same value again keeps the fit.
        block->header.frequencyFlags &= static_cast<uint16_t>(~1u);
    }
    return status;
}

int qipGetNumPeriodsToMeasure_M(CaldataBlock* block, uint16_t* periods)
{
    const int status = check(block, kPeriodsToMeasureTypes);
    if (status == 0)
        *periods = block->header.numPeriodsToMeasure;
    return status;
}

// Stores the time in seconds and in ticks; rangeSelected uses the ticks to choose its edge counts.
// With a 1 microsecond tick, 0.05 s becomes 50000 ticks. tickSeconds must be set beforehand, since
// it is the divisor.
int qipSetLCDTargetTime_M(CaldataBlock* block, double seconds)
{
    block->header.lcdTargetTime = seconds;
    block->header.lcdTargetTicks = seconds / block->header.tickSeconds;
    return kPodOk;
}

int qipGetLCDTargetTime_M(CaldataBlock* block, double* seconds)
{
    *seconds = block->header.lcdTargetTicks * block->header.tickSeconds;
    return kPodOk;
}

// count matters only for types 10 to 12; the other routes ignore it.
int qipSetDarkCurrent_M(CaldataBlock* block, int16_t count)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t t = block->header.calibratorType;
    if (t >= 10 && t <= 12)
        return sigmaDarkCurrent(block, count);
    constexpr uint32_t lcd[] = { 4, 9, 18, 19, 20, 22, 25, 26 };
    if (inSet(t, lcd))
        return qipSetLCDDarkCurrent_M(block);
    if (t == 5 || t == 6 || t == 13 || t == 14)
        return qipSetGammaPlusDarkCurrent_M(block);
    return kPodNotSupported;
}

// Takes the reading count from numDarkMeas rather than an argument, clears the old data first, and
// also covers types 21, 23 and 24.
int qipSetDarkCurrentEx_M(CaldataBlock* block)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    ChromaResetCalHeaderMeasData_M(block);
    const uint32_t t = block->header.calibratorType;
    if (t >= 10 && t <= 12)
        return sigmaDarkCurrent(block, block->header.numDarkMeas);
    constexpr uint32_t lcd[] = { 4, 9, 18, 19, 20, 22, 23, 24, 25, 26 };
    if (inSet(t, lcd))
        return qipSetLCDDarkCurrent_M(block);
    if (t == 5 || t == 6 || t == 13 || t == 14)
        return qipSetGammaPlusDarkCurrent_M(block);
    if (t == 21)
        return qipChannel1SetDarkCurrent_M(block);
    return kPodNotSupported;
}

int qipGetDarkCurrent_M(CaldataBlock* block, uint32_t* red, uint32_t* green, uint32_t* blue)
{
    constexpr uint32_t types[] = { 11, 12 };
    const int status = check(block, types);
    return status != 0 ? status : SigmaGetDarkCurrent_M(block, red, green, blue);
}

// Most types answer from the dark signals held in the header, while types 11 and 12 ask the device
// for its offsets. The single-channel types write only dark[0].
int qipGetDarkCurrentEx_M(CaldataBlock* block, double dark[3])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const CalHeaderFields& h = block->header;
    const uint32_t t = h.calibratorType;
    constexpr uint32_t three[] = { 4, 9, 18, 19, 20, 22, 23, 24, 25, 26 };
    constexpr uint32_t one[] = { 5, 6, 13, 14, 21 };
    if (inSet(t, three)) {
        for (int c = 0; c < 3; ++c)
            dark[c] = h.darkSignal[c];
        return kPodOk;
    }
    if (inSet(t, one)) {
        dark[0] = h.darkSignal[0];
        return kPodOk;
    }
    if (t == 11 || t == 12) {
        uint32_t r = 0, g = 0, b = 0;
        const int status = SigmaGetDarkCurrent_M(block, &r, &g, &b);
        if (status == 0) {
            dark[0] = r;
            dark[1] = g;
            dark[2] = b;
        }
        return status;
    }
    return kPodNotSupported;
}

// The number set here is used by qipSetDarkCurrentEx_M, not by qipSetDarkCurrent_M, which has its
// own argument.
int qipSetNumDarkMeas_M(CaldataBlock* block, uint16_t readings)
{
    const int status = checkOnly(block, kSigmaTypes);
    if (status == 0)
        block->header.numDarkMeas = readings;
    return status;
}
int qipSigmaSetNumDarkMeas_M(CaldataBlock* block, uint16_t readings) { return qipSetNumDarkMeas_M(block, readings); }

int qipGetNumDarkMeas_M(CaldataBlock* block, uint16_t* readings)
{
    const int status = check(block, kSigmaTypes);
    if (status == 0)
        *readings = block->header.numDarkMeas;
    return status;
}

// frequencyLocked passes this number to the averaging call, which raises 0 to 1.
int qipSetNumMeasToAvg_M(CaldataBlock* block, uint16_t readings)
{
    const int status = check(block, kSigmaTypes);
    if (status == 0)
        block->header.numMeasToAvg = readings;
    return status;
}

int qipGetNumMeasToAvg_M(CaldataBlock* block, uint16_t* readings)
{
    const int status = check(block, kSigmaTypes);
    if (status == 0)
        *readings = block->header.numMeasToAvg;
    return status;
}

namespace {

int signalsFromYxy(CaldataBlock* block, uint16_t unit, double Y, double x, double y, double signals[3])
{
    if (unit == kUnitCandela)
        Y /= kCandelaPerFootLambert;
    const double xyz[3] = { Y * x / y, Y, (1 - x - y) * Y / y };
    double inverse[9];
    // Invert overwrites its argument, so it works on a copy and the header keeps its calibration
    // matrix.
    std::memcpy(inverse, block->header.matrix, sizeof inverse);
    if (!meridel::Invert(inverse, 3))
        return kPodNoMatrixProduct;
    return podMatrixTimes(inverse, xyz, signals);
}

} // namespace

int qipGetRGBvaluesFromYxy_M(CaldataBlock* block, uint16_t unit, double Y, double x, double y, double signals[3])
{
    const int status = check(block, kRgbFromYxyTypes);
    return status != 0 ? status : signalsFromYxy(block, unit, Y, x, y, signals);
}

int qipGetRGBvaluesFromYxyEx_M(CaldataBlock* block, uint16_t unit, const double Yxy[3], double signals[3])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    // Accepts type 18 on top of the shared list, which the form with separate arguments does not.
    if (!inSet(block->header.calibratorType, kRgbFromYxyTypes) && block->header.calibratorType != 18)
        return kPodNotSupported;
    return signalsFromYxy(block, unit, Yxy[0], Yxy[1], Yxy[2], signals);
}

// Updates refreshFrequency and the PLL but leaves the integration time and frequencyFlags alone. A
// zero reading returns at once and keeps the previously stored frequency.
int qipMeasureMonitorFrequency_M(CaldataBlock* block, double* frequency)
{
    int status = check(block, kFrequencyTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    const int periods = h.numFreqPeriods ? h.numFreqPeriods : 1;
    double sum = 0;
    for (int i = 0; i < periods; ++i) {
        uint32_t ticks = 0;
        status = h.calibratorType < 4 ? ChromaMeasurePeriod_M(block, &ticks) : ChromaMeasurePeriodHighRes_M(block, &ticks);
        if (status != 0)
            return status;
        if (ticks == 0) {
            *frequency = 0;
            return kPodNoRefreshSignal;
        }
        sum += ticks;
    }
    const double period = sum * h.tickSeconds / periods;
    h.refreshFrequency = 1.0 / period;
    *frequency = h.refreshFrequency;
    if (h.calibratorType == 11) {
        if ((status = SigmaSetPLLPeriodEx_M(block, h.refreshFrequency)) != 0)
            return status;
        SigmaWaitForPLLToSettle_M(block);
    } else if (h.calibratorType == 10) {
        // The period in the PLL's own ticks.
        if ((status = SigmaSetPLLPeriod_M(block, boundedTicks(period / h.tickSeconds))) != 0)
            return status;
        SigmaWaitForPLLToSettle_M(block);
    }
    return kPodOk;
}

int qipSetIntegrationTime_M(CaldataBlock* block, double seconds)
{
    int status = check(block, kIntegrationTimeTypes);
    if (status != 0)
        return status;
    // Negated so that a NaN tick length is refused along with zero and negative ones.
    if (!(block->header.integrationTickSeconds > 0))
        return kPodZeroIntegrationTime;
    status = ChromaSetIntegrationTime_M(block, boundedTicks(seconds / block->header.integrationTickSeconds));
    // A time chosen by the caller need not span whole refresh periods, so the fit bit is cleared
    // and the next auto measurement fits it again.
    if (status == 0)
        block->header.frequencyFlags &= static_cast<uint16_t>(~1u);
    return status;
}

int qipGetIntegrationTime_M(CaldataBlock* block, double* seconds)
{
    const int status = check(block, kIntegrationTimeTypes);
    if (status != 0)
        return status;
    uint32_t ticks = 0;
    const int read = ChromaGetIntegrationTime_M(block, &ticks);
    if (read == 0)
        *seconds = ticks * block->header.integrationTickSeconds;
    return read;
}

// These forms all share allocatedBlock, so a setting made through one of them carries over to the
// later ones.
int qipMeasureYxy(uint16_t unit, double Yxy[4]) { return qipMeasureYxy_M(&allocatedBlock, unit, Yxy); }
int qipMeasureYxyEx(uint16_t unit, double Yxy[4]) { return qipMeasureYxyEx_M(&allocatedBlock, unit, Yxy); }
int qipAutoMeasureYxy(uint16_t unit, double Yxy[4]) { return qipAutoMeasureYxy_M(&allocatedBlock, unit, Yxy); }
int qipMeasureYxyAvg(uint16_t unit, double Yxy[4], double signals[3], int16_t count)
{
    return qipMeasureYxyAvg_M(&allocatedBlock, unit, Yxy, signals, count);
}
int qipDarkMeasureYxy(uint16_t unit, uint8_t red, uint8_t green, uint8_t blue, uint16_t simultaneous, double Yxy[4])
{
    return qipDarkMeasureYxy_M(&allocatedBlock, unit, red, green, blue, simultaneous, Yxy);
}
int qipAutoMeasureLuminance(uint16_t unit, double* luminance) { return qipAutoMeasureLuminance_M(&allocatedBlock, unit, luminance); }
int qipMeasureWRLuminance(uint16_t unit, double luminances[3])
{
    return qipMeasureWRLuminance_M(&allocatedBlock, unit, luminances);
}
int qipReturnWRLumCalFactors(double factors[3]) { return qipReturnWRLumCalFactors_M(&allocatedBlock, factors); }
int qipReturnLumCalFactor(double* factor) { return qipReturnLumCalFactor_M(&allocatedBlock, factor); }
int qipMeasureRawData(uint8_t* raw) { return qipMeasureRawData_M(&allocatedBlock, raw); }
int qipMeasureRawDataScaled(double signals[3]) { return qipMeasureRawDataScaled_M(&allocatedBlock, signals); }
int qipMeasMonFreqAndSetIntTime(uint16_t periods, double* frequency)
{
    return qipMeasMonFreqAndSetIntTime_M(&allocatedBlock, periods, frequency);
}
// Takes effect in the next fitted measurement on the shared block, as it clears the fit bit when
// the value changes.
int qipSetNumPeriodsToMeasure(uint16_t periods) { return qipSetNumPeriodsToMeasure_M(&allocatedBlock, periods); }
int qipGetNumPeriodsToMeasure(uint16_t* periods) { return qipGetNumPeriodsToMeasure_M(&allocatedBlock, periods); }
int qipSetLCDTargetTime(double seconds) { return qipSetLCDTargetTime_M(&allocatedBlock, seconds); }
int qipGetLCDTargetTime(double* seconds) { return qipGetLCDTargetTime_M(&allocatedBlock, seconds); }
int qipSetDarkCurrent(int16_t count) { return qipSetDarkCurrent_M(&allocatedBlock, count); }
int qipSetDarkCurrentEx() { return qipSetDarkCurrentEx_M(&allocatedBlock); }
int qipGetDarkCurrent(uint32_t* red, uint32_t* green, uint32_t* blue)
{
    return qipGetDarkCurrent_M(&allocatedBlock, red, green, blue);
}
int qipGetDarkCurrentEx(double dark[3]) { return qipGetDarkCurrentEx_M(&allocatedBlock, dark); }
int qipSetNumDarkMeas(uint16_t readings) { return qipSetNumDarkMeas_M(&allocatedBlock, readings); }
int qipSigmaSetNumDarkMeas(uint16_t readings) { return qipSigmaSetNumDarkMeas_M(&allocatedBlock, readings); }
int qipGetNumDarkMeas(uint16_t* readings) { return qipGetNumDarkMeas_M(&allocatedBlock, readings); }
int qipSetNumMeasToAvg(uint16_t readings) { return qipSetNumMeasToAvg_M(&allocatedBlock, readings); }
int qipGetNumMeasToAvg(uint16_t* readings) { return qipGetNumMeasToAvg_M(&allocatedBlock, readings); }
int qipGetRGBvaluesFromYxy(uint16_t unit, double Y, double x, double y, double signals[3])
{
    return qipGetRGBvaluesFromYxy_M(&allocatedBlock, unit, Y, x, y, signals);
}
int qipGetRGBvaluesFromYxyEx(uint16_t unit, const double Yxy[3], double signals[3])
{
    return qipGetRGBvaluesFromYxyEx_M(&allocatedBlock, unit, Yxy, signals);
}
int qipG4CLMeasure(uint16_t unit, int32_t mode, double Yxy[4]) { return qipG4CLMeasure_M(&allocatedBlock, unit, mode, Yxy); }
int qipMeasureLuminance(uint16_t unit, double* luminance) { return qipMeasureLuminance_M(&allocatedBlock, unit, luminance); }
int qipMeasureMonitorFrequency(double* frequency) { return qipMeasureMonitorFrequency_M(&allocatedBlock, frequency); }
// A following qipAutoMeasureYxy may replace this time with one fitted to the refresh;
// qipMeasureYxyEx does not refit types 2, 3, 4 and 19.
int qipSetIntegrationTime(double seconds) { return qipSetIntegrationTime_M(&allocatedBlock, seconds); }
int qipGetIntegrationTime(double* seconds) { return qipGetIntegrationTime_M(&allocatedBlock, seconds); }

} // namespace meridel::pod
