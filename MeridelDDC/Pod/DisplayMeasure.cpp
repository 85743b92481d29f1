/*
 * Turns the pod's tick counts into Y, x, y or a luminance, and measures the dark signal that later
 * readings subtract. A typical measurement checks the pod type, clears the old results in the
 * block's header, times one edge per channel, works out how many edges would fill lcdTargetTicks
 * and measures again with those. The ticks then become frequencies less the dark signal, and the
 * block's matrix turns them into the result. Settings, intermediate counts and signals live in the
 * block's header, so two measurements on one block must not overlap. A nonzero status from the pod
 * ends the call at once.
 */
#include "DisplayMeasure.h"
#include "PodTypes.h"

#include "ChromaDevice.h"
#include "PodEeprom.h"
#include "PodMeasure.h"
#include "QipMeasure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace meridel::pod {

namespace {

// Least signal a channel may have once its dark value is taken off. It keeps noise on a black
// screen from sending zero or negative signals into the matrix.
constexpr double kMinimumSignal = 0.0001;

// Edges for a channel whose count fell short of the target, before each call's own limit.
double edgesToTarget(double target, uint32_t count)
{
    // Adding 0.5 before the cut rounds to the nearest whole number: a target of 1000 and a count
    // of 300 give 3.33, so 3 edges. A count of 0 divides to infinity and leaves as 4294967295,
    // which the callers then cut to their own limit.
    const double n = std::trunc(target / count + 0.5);
    return n > 4294967295.0 ? 4294967295.0 : n < 0 ? 0 : n;
}

// After a first pass on one edge each: the byte-wide edge counts that bring each short channel to
// the target; true when any changed, so the pass is measured again.
bool refitByteEdges(CalHeaderFields& h)
{
    bool again = false;
    for (int c = 0; c < 3; ++c) {
        // A channel already at the target keeps its one edge; more edges would only lengthen the
        // measurement.
        if (!(h.periodCount[c] < h.lcdTargetTicks))
            continue;
        // With a target of 10000, a count of 2000 asks for 5 edges, while a count of 20 asks for
        // 500 and gets 255, the most a byte holds.
        double n = edgesToTarget(h.lcdTargetTicks, h.periodCount[c]);
        if (n < 1 || n > 255)
            n = 255;
        // A count above two thirds of the target still rounds to one edge (700 of 1000 gives
        // 1.43), so that channel alone does not call for a second pass.
        if (n != 1) {
            h.rgbEdges[c] = static_cast<uint8_t>(n);
            again = true;
        }
    }
    return again;
}

// The channel's sensor frequency over `edges` edges of a count (already doubled where the mode
// asks), less its dark signal, never below the floor.
double edgeFrequency(const CalHeaderFields& h, int c, double ticks, double edges)
{
    // Ticks divided by edges give the time of one edge. With a reference of 1 s, 2000 ticks over 4
    // edges at 1 microsecond make 0.0005 s, so 2000 before the dark signal comes off.
    const double f = h.refIntegrationSeconds[c] / (ticks / edges * h.tickSeconds) - h.darkSignal[c];
    return f < kMinimumSignal ? kMinimumSignal : f;
}

// Shared last step: matrix to XYZ, XYZ to Yxy, then the time-out report. A raised time-out flag
// replaces only a success status, and does so after the conversion has run, so a caller that gets
// kPodMeasurementTimeout still has the values in Yxy. Real errors keep their own code.
int finish(CaldataBlock* block, const double values[3], uint16_t unit, double Yxy[4])
{
    double xyz[3] = {};
    int status = podMatrixTimes(block->header.matrix, values, xyz);
    if (status != 0)
        return status;
    status = yxyFromXyz(xyz, unit, Yxy);
    if (status == 0 && block->header.timeoutWarningEnabled && block->header.timeoutWarning)
        return kPodMeasurementTimeout;
    return status;
}

// Frequencies of the three edge readings into the period signal, then the result.
int finishEdges(CaldataBlock* block, const double counts[3], const double edges[3], uint16_t unit, double Yxy[4])
{
    CalHeaderFields& h = block->header;
    // The counts are doubled here, so callers pass them as the pod gave them. The signals are left
    // in periodSignal, where they can be read after the call.
    for (int c = 0; c < 3; ++c)
        h.periodSignal[c] = edgeFrequency(h, c, 2.0 * counts[c], edges[c]);
    return finish(block, h.periodSignal, unit, Yxy);
}

// The first call carries the edge counts of the three channels and returns red; the green and blue
// calls take no edges and collect what belongs to that same measurement, so the order must stay.
// After a failure the remaining counts keep their earlier values.
int simultaneous(CaldataBlock* block, const uint8_t edges[3], uint32_t counts[3])
{
    int status = ChromaMeasureRGBPeriod_M(block, &counts[0], edges[0], edges[1], edges[2]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &counts[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &counts[2]);
    return status;
}

// Sets the three edge counts of the W command set and measures once.
int edgeW(CaldataBlock* block, const uint16_t edges[3], uint32_t counts[3])
{
    // The edge counts go to the pod before the measuring call, which takes none itself. If one of
    // these calls fails, channels set before it keep their new edge count in the pod.
    for (uint8_t c = 0; c < 3; ++c) {
        const int status = ChromaSetNumEdgesForMeasW_M(block, c, edges[c]);
        if (status != 0)
            return status;
    }
    int status = ChromaMeasureRGBEdgeW_M(block, &counts[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &counts[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &counts[2]);
    return status;
}

// A reading equal to the pod's stored time-out reading means the edges never all came.
bool timedOut(CaldataBlock* block, const uint32_t counts[3])
{
    bool any = false;
    // The stored readings are one 32-bit value per channel, 4 bytes apart. The flag is raised here
    // but not lowered, so a time-out in a first pass is still reported by finish when the second
    // pass went well.
    for (int c = 0; c < 3; ++c)
        any |= counts[c] == imageLong(block, image::kTimeoutReadings + 4 * c);
    if (any)
        block->header.timeoutWarning = 1;
    return any;
}

uint16_t edgesW(const CalHeaderFields& h, uint32_t count)
{
    const double n = edgesToTarget(h.lcdTargetTicks, count);
    // A simModeNumEdges of 0 counts as a limit of 1. With a target of 50000 and a count of 100 the
    // wish is 500 edges; a limit of 200 gives 200, and a limit of 0 gives 1.
    const double limit = h.simModeNumEdges ? h.simModeNumEdges : 1;
    return static_cast<uint16_t>(n < 1 ? 1 : n > limit ? limit : n);
}

} // namespace

int qipMeasureLCDYxySim_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kLcdSimTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    // These firmware versions go to the variant with time-outs. The branch comes before the reset
    // because that function does its own type check and reset.
    if (h.firmwareVersion >= 441 && h.firmwareVersion <= 449)
        return qipMeasureLCDYxySimTO_M(block, unit, Yxy);
    ChromaResetCalHeaderMeasData_M(block);
    h.rgbEdges[0] = h.rgbEdges[1] = h.rgbEdges[2] = 1;
    if ((status = simultaneous(block, h.rgbEdges, h.periodCount)) != 0)
        return status;
    // With a target of 10000, first counts of 2000, 12000 and 50 give edges of 5, 1 and 200. The
    // second pass reads the three channels again, including the one that stayed at one edge, so
    // periodCount and rgbEdges describe the same pass when they are divided.
    const bool again = refitByteEdges(h);
    if (again && (status = simultaneous(block, h.rgbEdges, h.periodCount)) != 0)
        return status;
    const double counts[3] = { double(h.periodCount[0]), double(h.periodCount[1]), double(h.periodCount[2]) };
    const double edges[3] = { double(h.rgbEdges[0]), double(h.rgbEdges[1]), double(h.rgbEdges[2]) };
    return finishEdges(block, counts, edges, unit, Yxy);
}

namespace {

// Takes one measurement with a time limit and keeps, beside each count, the channel's time-out
// figure. That figure is later subtracted from the edges asked for, so it acts as a number of
// edges that did not arrive.
int edgeTO(CaldataBlock* block, const uint8_t edges[3], uint8_t timeout)
{
    CalHeaderFields& h = block->header;
    int status = ChromaMeasureRGBEdgeTO_M(
        block, &h.periodCount[0], &h.simTimeoutFlags[0], edges[0], edges[1], edges[2], timeout);
    if (status == 0)
        status = ChromaGetGreenDataTO_M(block, &h.periodCount[1], &h.simTimeoutFlags[1]);
    if (status == 0)
        status = ChromaGetBlueDataTO_M(block, &h.periodCount[2], &h.simTimeoutFlags[2]);
    return status;
}

} // namespace

int qipMeasureLCDYxySimTO_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kOlderLcdTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    h.rgbEdges[0] = h.rgbEdges[1] = h.rgbEdges[2] = 1;
    // Nothing is known about the light yet, so the first pass gets the largest time-out a byte can
    // carry.
    if ((status = edgeTO(block, h.rgbEdges, 255)) != 0)
        return status;
    const bool again = refitByteEdges(h);
    if (again) {
        // Long enough for the slowest channel's edges.
        double slowest = 0;
        for (int c = 0; c < 3; ++c) {
            // The first pass used one edge per channel, so the doubled count is enough to get a
            // frequency. The lowest of the three sets the time-out for the second pass.
            const double f = h.refIntegrationSeconds[c] / (2.0 * h.periodCount[c] * h.tickSeconds);
            if (c == 0 || f < slowest)
                slowest = f;
        }
        // A slowest frequency of 0.01 gives 100 * 2.5 / 4.19 = 59.7, so 60 units; 10 rounds to 0
        // and is lifted to 1; 0.001 gives 597 and is cut to 255. The test is written as a negation
        // so that a result that is not a number also ends at 255.
        const double units = std::trunc((1.0 / slowest) * 2.5 / 4.19 + 0.5);
        const uint8_t timeout = !(units < 255) ? 255 : units < 1 ? 1 : static_cast<uint8_t>(units);
        // The fourth slot holds the time-out that was used, not a channel's figure; the loops over
        // the channels stop before it.
        h.simTimeoutFlags[3] = timeout;
        if ((status = edgeTO(block, h.rgbEdges, timeout)) != 0)
            return status;
    }
    double counts[3], edges[3];
    bool missed = false;
    for (int c = 0; c < 3; ++c) {
        counts[c] = h.periodCount[c];
        // Ticks are divided by the edges that did arrive: 8 asked for and 2 missed means the count
        // spans 6.
        edges[c] = double(h.rgbEdges[c]) - h.simTimeoutFlags[c];
        missed |= h.simTimeoutFlags[c] != 0;
    }
    status = finishEdges(block, counts, edges, unit, Yxy);
    // Misses on this route show in simTimeoutFlags and do not pass through timedOut, so finish
    // does not learn of them and they are reported here. An error from the conversion comes first.
    if (status == 0 && h.timeoutWarningEnabled && missed)
        return kPodMeasurementTimeout;
    return status;
}

// Measures the channels one after the other, so each has both its passes behind it before the next
// begins. This suits channels of very different brightness, since one channel's refit does not
// repeat the others.
int qipMeasureLCDYxySeq_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kLcdSimTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    using Period = int (*)(CaldataBlock*, uint32_t*, uint8_t);
    const Period periods[3] = { ChromaMeasureRedPeriod_M, ChromaMeasureGreenPeriod_M, ChromaMeasureBluePeriod_M };
    // Only these two types have their ticks doubled in this mode; the simultaneous modes double
    // for any type. The comparison with the target below uses the plain count, and the doubling
    // enters only the frequency.
    const bool doubled = h.calibratorType == 19 || h.calibratorType == 20;
    for (int c = 0; c < 3; ++c) {
        h.seqEdges[c] = 1;
        if ((status = periods[c](block, &h.seqPeriodCount[c], 1)) != 0)
            return status;
        if (h.seqPeriodCount[c] < h.lcdTargetTicks) {
            double n = edgesToTarget(h.lcdTargetTicks, h.seqPeriodCount[c]);
            if (n < 1 || n > 255)
                n = 255;
            h.seqEdges[c] = static_cast<uint8_t>(n);
            if ((status = periods[c](block, &h.seqPeriodCount[c], h.seqEdges[c])) != 0)
                return status;
        }
        const double ticks = doubled ? 2.0 * h.seqPeriodCount[c] : h.seqPeriodCount[c];
        h.seqPeriodSignal[c] = edgeFrequency(h, c, ticks, h.seqEdges[c]);
    }
    return finish(block, h.seqPeriodSignal, unit, Yxy);
}

// Repeats one-edge passes and adds up the ticks until the first channel reaches the target. Longer
// periods mean a dimmer channel, so the dimmest one ends the loop. With a target of 1000 and
// passes of 100, 200 and 400 ticks, it stops after three passes with sums of 300, 600 and 1200
// over 3 edges each.
int qipMeasureYxyProgressive_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kOlderLcdTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    const uint8_t one[3] = { 1, 1, 1 };
    double sums[3] = {};
    // The step counters bound the loop, so a pod that never counts cannot hold it forever.
    while (sums[0] < h.lcdTargetTicks && sums[1] < h.lcdTargetTicks && sums[2] < h.lcdTargetTicks
        && h.progressiveStep[0] < 65535) {
        uint32_t counts[3] = {};
        if ((status = simultaneous(block, one, counts)) != 0)
            return status;
        for (int c = 0; c < 3; ++c) {
            sums[c] += counts[c];
            // The sum is kept as a double, so it can pass the 32-bit range; the copy in the header
            // stops at 4294967295 instead of wrapping.
            h.progressiveCount[c] = sums[c] >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(sums[c]);
            ++h.progressiveStep[c];
        }
    }
    // One edge was measured per pass, so the number of steps is the number of edges behind each
    // sum.
    const double edges[3] = { double(h.progressiveStep[0]), double(h.progressiveStep[1]), double(h.progressiveStep[2]) };
    return finishEdges(block, sums, edges, unit, Yxy);
}

// Same two passes as qipMeasureLCDYxySim_M, but with 16-bit edge counts whose limit comes from the
// header through edgesW. A time-out in either pass does not stop the measurement; it is noted in
// the header and reported at the end.
int qipMeasureLCDYxySimW_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kEdgeWTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    h.lcdSimEdges[0] = h.lcdSimEdges[1] = h.lcdSimEdges[2] = 1;
    if ((status = edgeW(block, h.lcdSimEdges, h.periodCount)) != 0)
        return status;
    timedOut(block, h.periodCount);
    bool again = false;
    for (int c = 0; c < 3; ++c) {
        if (h.periodCount[c] < h.lcdTargetTicks)
            h.lcdSimEdges[c] = edgesW(h, h.periodCount[c]);
        // A channel at or above the target still has the 1 it was given above, so it does not ask
        // for another pass.
        again |= h.lcdSimEdges[c] != 1;
    }
    if (again) {
        if ((status = edgeW(block, h.lcdSimEdges, h.periodCount)) != 0)
            return status;
        timedOut(block, h.periodCount);
    }
    const double counts[3] = { double(h.periodCount[0]), double(h.periodCount[1]), double(h.periodCount[2]) };
    const double edges[3] = { double(h.lcdSimEdges[0]), double(h.lcdSimEdges[1]), double(h.lcdSimEdges[2]) };
    return finishEdges(block, counts, edges, unit, Yxy);
}

// Splits the edges a channel needs over two passes and compares them, to notice light that changed
// in between. The first pass times one edge, the second takes half of the needed edges and the
// third the rest. If these two agree, their sum is the result; if not, a fourth pass decides which
// of them to keep. A time-out cuts the sequence short and the result is formed from what is at
// hand.
int qipMeasureLCDYxySimW4_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kEdgeWTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    // w4Ticks: the four readings of three channels; w4Count: needed, half and rest per channel.
    uint32_t* first = &h.w4Ticks[0];
    // The pointers are views into the header's arrays, three entries per pass, so the raw readings
    // stay there for inspection after the call.
    uint32_t* second = &h.w4Ticks[3];
    uint32_t* third = &h.w4Ticks[6];
    uint32_t* fourth = &h.w4Ticks[9];
    uint16_t* needed = &h.w4Count[0];
    uint16_t* half = &h.w4Count[3];
    uint16_t* rest = &h.w4Count[6];
    double counts[3] = {};
    double edges[3] = {};

    h.lcdSimEdges[0] = h.lcdSimEdges[1] = h.lcdSimEdges[2] = 1;
    if ((status = edgeW(block, h.lcdSimEdges, first)) != 0)
        return status;
    bool more = false;
    for (int c = 0; c < 3; ++c) {
        needed[c] = 1;
        if (first[c] < h.lcdTargetTicks)
            needed[c] = edgesW(h, first[c]);
        more |= needed[c] != 1;
    }
    // Captures by reference: counts and edges are read when done is called, so they have to be
    // filled before that.
    const auto done = [&] { return finishEdges(block, counts, edges, unit, Yxy); };
    // timedOut stands first because it also raises the warning flag; behind the other test it
    // would be skipped whenever one edge is enough. In both cases a second one-edge pass is added:
    // readings of 900 and 910 become 1810 ticks over 2 edges, 905 per edge.
    if (timedOut(block, first) || !more) {
        uint32_t repeat[3] = {};
        if ((status = edgeW(block, h.lcdSimEdges, repeat)) != 0)
            return status;
        for (int c = 0; c < 3; ++c) {
            counts[c] = double(first[c]) + repeat[c];
            edges[c] = 2;
        }
        return done();
    }
    // Whole-number halves: 7 needed edges split into 3 and 4. One needed edge cannot be split, so
    // it is measured as 1 here and 1 again in the third pass.
    for (int c = 0; c < 3; ++c)
        half[c] = needed[c] == 1 ? 1 : static_cast<uint16_t>(needed[c] / 2);
    if ((status = edgeW(block, half, second)) != 0)
        return status;
    // The first pass is left out here; the second one's ticks are divided by the edges asked for
    // in that same pass.
    if (timedOut(block, second)) {
        for (int c = 0; c < 3; ++c) {
            counts[c] = second[c];
            edges[c] = half[c];
        }
        return done();
    }
    for (int c = 0; c < 3; ++c) {
        rest[c] = needed[c] - half[c] >= 1 ? static_cast<uint16_t>(needed[c] - half[c]) : half[c];
        // From here on lcdSimEdges holds the total of the two passes, while the pod itself is set
        // to half and then to rest. A needed count of 1 ends with a total of 2.
        h.lcdSimEdges[c] = static_cast<uint16_t>(half[c] + rest[c]);
    }
    if ((status = edgeW(block, rest, third)) != 0)
        return status;
    if (timedOut(block, third)) {
        for (int c = 0; c < 3; ++c) {
            counts[c] = third[c];
            edges[c] = rest[c];
        }
        return done();
    }
    bool consistent = true;
    for (int c = 0; c < 3; ++c) {
        // Ten edges or fewer are too short a run to hold to a 1 % tolerance, so such a channel
        // counts as consistent.
        if (rest[c] <= 10)
            continue;
        // Compares ticks per edge, since the passes may differ in length. With 20 and 21 edges,
        // 20000 and 21000 ticks give a ratio of 1; 20000 and 21630 give 1000 / 1030 = 0.97 and
        // call for the fourth pass. One channel out of range is enough.
        const double ratio = (double(second[c]) / half[c]) / (double(third[c]) / rest[c]);
        consistent &= ratio >= 0.99 && ratio <= 1.01;
    }
    if (consistent) {
        for (int c = 0; c < 3; ++c) {
            counts[c] = double(second[c]) + third[c];
            edges[c] = h.lcdSimEdges[c];
        }
        return done();
    }
    if ((status = edgeW(block, rest, fourth)) != 0)
        return status;
    if (timedOut(block, fourth))
        for (int c = 0; c < 3; ++c)
            h.lcdSimEdges[c] = rest[c];
    for (int c = 0; c < 3; ++c) {
        const double perFourth = double(fourth[c]) / rest[c];
        // Each channel keeps whichever earlier pass lies nearer to the fourth in ticks per edge.
        // With 1000, 1030 and 1002 the distances are 2 and 28, so the second joins the fourth over
        // half plus rest edges. A tie keeps the third, and then both passes had rest edges.
        if (std::fabs(perFourth - double(third[c]) / rest[c]) > std::fabs(perFourth - double(second[c]) / half[c])) {
            counts[c] = double(second[c]) + fourth[c];
            edges[c] = h.lcdSimEdges[c];
        } else {
            counts[c] = double(third[c]) + fourth[c];
            edges[c] = 2.0 * rest[c];
        }
    }
    return done();
}

// Chooses by pod type: 10 to 12 go to the averaging measurement with the header's repeat count,
// the rest of kLcdYxyTypes to the simultaneous one. The latter makes its own type check, so
// passing this test does not settle the matter. The scratch array is not handed back.
int qipMeasureLCDYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t t = block->header.calibratorType;
    if (t >= 10 && t <= 12) {
        double work[3] = {};
        return qipMeasureYxyAvg_M(block, unit, Yxy, work, static_cast<int16_t>(block->header.numMeasToAvg));
    }
    if (!inSet(t, kLcdYxyTypes))
        return kPodNotSupported;
    return qipMeasureLCDYxySim_M(block, unit, Yxy);
}

namespace {

uint32_t roundedTicks(double ticks)
{
    // Rounds to the nearest tick and saturates at both ends. The negated test also turns a value
    // that is not a number into 0, which a plain comparison would let through to the cast.
    const double t = std::trunc(ticks + 0.5);
    return !(t > 0) ? 0u : t >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(t);
}

// Mode 4's integration time: fitted to the known refresh, else measured with it.
int prepareIntegration(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    // Bit 2 says refreshFrequency can be used, bit 1 that the pod already has the matching
    // integration time, so repeated measurements do not send it again. At 60 Hz, 10 periods and 1
    // microsecond ticks the time is 166667 ticks. Bit 1 is set only after the pod accepted it.
    if (h.frequencyFlags & 2) {
        if (!(h.frequencyFlags & 1)) {
            const uint32_t ticks
                = roundedTicks((1.0 / h.refreshFrequency) / h.integrationTickSeconds * h.numPeriodsToMeasure);
            const int status = ChromaSetIntegrationTime_M(block, ticks);
            if (status != 0)
                return status;
            h.frequencyFlags |= 1;
        }
        return kPodOk;
    }
    double frequency = 0;
    const int status = qipMeasMonFreqAndSetIntTime_M(block, h.numPeriodsToMeasure, &frequency);
    // A pod that cannot measure the refresh gets a fixed integration time instead. A screen
    // without a refresh signal is no reason to fail, so that status becomes success; other errors
    // go up to the caller.
    if (status == kPodNotSupported)
        return qipSetIntegrationTime_M(block, 1.0);
    return status == 0 || status == kPodNoRefreshSignal ? kPodOk : status;
}

// Mode 5: integrated counts, and edges for the channels too dim to count.
int countAndEdges(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    // integrationTicks is a divisor twice below, so 0 is refused before the pod is asked for
    // anything.
    if (h.integrationTicks == 0)
        return kPodZeroIntegrationTime;
    int status = ChromaMeasureRedChannelW_M(block, static_cast<uint8_t>(h.syncMode), &h.channelCount[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
    if (status != 0)
        return status;
    bool dim[3] = {};
    bool anyDim = false;
    for (int c = 0; c < 3; ++c)
        anyDim |= dim[c] = h.channelCount[c] <= 0.75 * h.numPeriodsToMeasure;
    if (anyDim) {
        for (int c = 0; c < 3; ++c) {
            h.lcdSimEdges[c] = 1;
            if (!dim[c])
                continue;
            // Twice the count over the integration time is the number of edges per second; times
            // the target's duration, that is how many edges fill it. A count of 12 in 0.5 s gives
            // 48 per second, so a target of 0.5 s takes 24 edges.
            const uint32_t n = roundedTicks(2.0 * h.channelCount[c] / (h.integrationTicks * h.integrationTickSeconds)
                * (h.lcdTargetTicks * h.tickSeconds));
            h.lcdSimEdges[c] = n == 0 ? 1 : static_cast<uint16_t>(n & 0xFFFF);
            if (h.lcdSimEdges[c] == 0)
                h.lcdSimEdges[c] = 1; // a count of 65536 edges does not fit the pod's register
        }
        // The measurement covers the three channels together. Those bright enough ran on one edge,
        // and their period is not used below.
        if ((status = edgeW(block, h.lcdSimEdges, h.periodCount)) != 0)
            return status;
        timedOut(block, h.periodCount);
    }
    // For these types the integrated count is halved to bring it to the scale of the edge signal.
    const bool half = h.calibratorType == 19 || h.calibratorType == 20 || h.calibratorType == 22 || h.calibratorType == 25;
    for (int c = 0; c < 3; ++c) {
        if (dim[c]) {
            // No dark signal is taken off here or in the other branch; qipG5Measure_M does that
            // for both.
            h.signal[c] = h.refIntegrationSeconds[c] / (2.0 * h.periodCount[c] / h.lcdSimEdges[c] * h.tickSeconds);
        } else {
            // Scales the count to the reference time: 1000 counts in 50000 ticks with a reference
            // of 100000 make 2000, or 1000 for the halved types.
            const double v = static_cast<double>(h.channelCount[c]) * h.refIntegrationTicks[c] / h.integrationTicks;
            h.signal[c] = half ? v / 2.0 : v;
        }
    }
    return kPodOk;
}

} // namespace

// Entry point that picks a measuring mode by number. Modes 1, 2 and 6 hand over to functions that
// produce Yxy themselves, so they return directly; the others leave their readings in the header's
// signal array for the shared ending. Pod types outside kEdgeWTypes ignore the mode and take the
// automatic measurement.
int qipG5Measure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    CalHeaderFields& h = block->header;
    if (!inSet(h.calibratorType, kEdgeWTypes))
        return qipAutoMeasureYxy_M(block, unit, Yxy);
    ChromaResetCalHeaderMeasData_M(block);
    int status = kPodOk;
    switch (mode) {
    case 1:
        return inSet(h.calibratorType, kG5W4Types) ? qipMeasureLCDYxySimW4_M(block, unit, Yxy)
                                                   : qipMeasureLCDYxySimW_M(block, unit, Yxy);
    case 2:
        return qipMeasureLCDYxySeq_M(block, unit, Yxy);
    case 6:
        return qipMeasureLCDYxySimW_M(block, unit, Yxy);
    case 3: {
        double rgb[3] = {};
        if ((status = ChromaMeasureRGBScaledW_M(block, rgb)) != 0)
            return status;
        break;
    }
    case 4:
        // Mode 4 prepares the integration time and then runs mode 5. Mode 5 on its own relies on a
        // time that is already set, and fails with kPodZeroIntegrationTime when integrationTicks
        // is 0.
        if ((status = prepareIntegration(block)) != 0)
            return status;
        [[fallthrough]];
    case 5:
        if ((status = countAndEdges(block)) != 0)
            return status;
        break;
    default:
        break; // nothing measured: the signals were just cleared
    }
    double values[3];
    for (int c = 0; c < 3; ++c) {
        const double v = h.signal[c] - h.darkSignal[c];
        values[c] = v < kMinimumSignal ? kMinimumSignal : v;
    }
    return finish(block, values, unit, Yxy);
}

// Measures the dark signal, with the sensor covered, as the mean frequency of numDarkMeas one-edge
// passes; 0 repeats counts as 1. The ticks are doubled as in the simultaneous measurements, so the
// result is on the scale from which it is later subtracted.
int qipSetLCDDarkCurrentSim_M(CaldataBlock* block)
{
    int status = check(block, kLcdSimTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    const int repeats = h.numDarkMeas ? h.numDarkMeas : 1;
    double sums[3] = {};
    const uint8_t one[3] = { 1, 1, 1 };
    for (int i = 0; i < repeats; ++i) {
        if ((status = simultaneous(block, one, h.channelCount)) != 0)
            return status;
        for (int c = 0; c < 3; ++c) {
            const double doubled = 2.0 * h.channelCount[c];
            // The header receives the doubled count, held at the 32-bit maximum; the frequency
            // uses the exact double.
            h.channelCount[c] = static_cast<uint32_t>(doubled > 4294967295.0 ? 4294967295.0 : doubled);
            if (doubled != 0)
                sums[c] += h.refIntegrationSeconds[c] / (doubled * h.tickSeconds);
            else
                sums[c] = 0;
        }
    }
    double values[3];
    for (int c = 0; c < 3; ++c)
        values[c] = h.periodSignal[c] = sums[c] / repeats;
    // Storing comes before the limit test. A kPodDarkSignalHigh result therefore means the high
    // values are already in effect, and the caller has to repeat the measurement to replace them.
    if ((status = ChromaStoreDarkCurrent_M(block, values)) != 0)
        return status;
    for (double v : values)
        if (v > kDarkSignalLimit)
            return kPodDarkSignalHigh;
    return kPodOk;
}

int qipSetLCDDarkCurrent_M(CaldataBlock* block) { return qipSetLCDDarkCurrentSim_M(block); }
int qipSetChromaDarkCurrent_M(CaldataBlock* block) { return qipSetLCDDarkCurrentSim_M(block); }

// Times the channels in turn like qipMeasureLCDYxySeq_M, but with 16-bit edge counts, and finishes
// the first round of all three before refitting. If one channel needs more edges, the whole round
// is repeated.
int qipMeasureLCDYxySeqW_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kEdgeWTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    using Period = int (*)(CaldataBlock*, uint32_t*, uint16_t);
    const Period periods[3] = { ChromaMeasureRedPeriodW_M, ChromaMeasureGreenPeriodW_M, ChromaMeasureBluePeriodW_M };
    const auto measureAll = [&] {
        for (int c = 0; c < 3; ++c) {
            const int s = periods[c](block, &h.seqPeriodCount[c], h.lcdSeqEdges[c]);
            if (s != 0)
                return s;
        }
        return int(kPodOk);
    };
    h.lcdSeqEdges[0] = h.lcdSeqEdges[1] = h.lcdSeqEdges[2] = 1;
    if ((status = measureAll()) != 0)
        return status;
    bool again = false;
    for (int c = 0; c < 3; ++c) {
        if (!(h.seqPeriodCount[c] < h.lcdTargetTicks))
            continue;
        const double n = edgesToTarget(h.lcdTargetTicks, h.seqPeriodCount[c]);
        // An edge count beyond 16 bits falls back to 2000, not to 65535. A first count of 0 also
        // ends here, since its quotient is infinite.
        h.lcdSeqEdges[c] = n < 1 || n > 65535 ? 2000 : static_cast<uint16_t>(n);
        again |= h.lcdSeqEdges[c] != 1;
    }
    if (again && (status = measureAll()) != 0)
        return status;
    // The counts go in undoubled, unlike in the simultaneous W modes.
    for (int c = 0; c < 3; ++c)
        h.seqPeriodSignal[c] = edgeFrequency(h, c, h.seqPeriodCount[c], h.lcdSeqEdges[c]);
    return finish(block, h.seqPeriodSignal, unit, Yxy);
}

// Uses the caller's edge counts in a single pass, with no fitting to the target and no comparison
// with the stored time-out readings.
int qipMeasureLCDYxyFixedSimW_M(
    CaldataBlock* block, uint16_t unit, uint16_t red, uint16_t green, uint16_t blue, double Yxy[4])
{
    int status = check(block, kEdgeWTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    h.lcdSimEdges[0] = red;
    h.lcdSimEdges[1] = green;
    h.lcdSimEdges[2] = blue;
    if ((status = edgeW(block, h.lcdSimEdges, h.periodCount)) != 0)
        return status;
    const double counts[3] = { double(h.periodCount[0]), double(h.periodCount[1]), double(h.periodCount[2]) };
    double edges[3];
    // An edge count of 0 is sent to the pod as given but counts as 1 in the division, which would
    // otherwise be by zero.
    for (int c = 0; c < 3; ++c)
        edges[c] = h.lcdSimEdges[c] ? h.lcdSimEdges[c] : 1;
    return finishEdges(block, counts, edges, unit, Yxy);
}

// Ambient light on type 20. The passes are those of the screen measurement, but the result goes
// through ambientMatrix and its own unit factor, so it is formed here and not in finish.
int qipMeasureAmbient_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    constexpr uint32_t types[] = { 20 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    h.lcdSimEdges[0] = h.lcdSimEdges[1] = h.lcdSimEdges[2] = 1;
    if ((status = edgeW(block, h.lcdSimEdges, h.periodCount)) != 0)
        return status;
    bool again = false;
    for (int c = 0; c < 3; ++c) {
        if (!(h.periodCount[c] < h.lcdTargetTicks))
            continue;
        const double n = edgesToTarget(h.lcdTargetTicks, h.periodCount[c]);
        h.lcdSimEdges[c] = n < 1 || n > 65535 ? 2000 : static_cast<uint16_t>(n);
        again |= h.lcdSimEdges[c] != 1;
    }
    if (again && (status = edgeW(block, h.lcdSimEdges, h.periodCount)) != 0)
        return status;
    for (int c = 0; c < 3; ++c)
        h.periodSignal[c] = edgeFrequency(h, c, 2.0 * h.periodCount[c], h.lcdSimEdges[c]);
    double xyz[3] = {};
    if ((status = podMatrixTimes(h.ambientMatrix, h.periodSignal, xyz)) != 0)
        return status;
    const double sum = xyz[0] + xyz[1] + xyz[2];
    Yxy[0] = xyz[1] * (unit == kUnitCandela ? kLuxPerFootCandle : 1.0);
    // Y is written before this test and stays valid to read when the sum is 0; the chromaticities
    // are then set to 0 and the status says why. For XYZ of 30, 40, 30 the sum is 100, giving x
    // 0.3, y 0.4 and z 0.3.
    if (sum == 0.0 || !std::isfinite(sum)) {
        Yxy[1] = Yxy[2] = Yxy[3] = 0;
        return kPodZeroSum;
    }
    Yxy[1] = xyz[0] / sum;
    Yxy[2] = xyz[1] / sum;
    Yxy[3] = xyz[2] / sum;
    return kPodOk;
}

// Type 25 delivers one frequency reading, which a single factor turns into illuminance; no matrix,
// dark signal or chromaticity takes part.
int qipMeasureAmbientLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    constexpr uint32_t types[] = { 25 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    uint8_t unused = 0;
    if ((status = ChromaTakeSingleChannelFreqMeas_M(block, 3, 0, &h.channelCount[1], &unused)) != 0)
        return status;
    *luminance = h.channelCount[1] * h.ambientFactor[1] * (unit == kUnitCandela ? kLuxPerFootCandle : 1.0);
    return kPodOk;
}

namespace {

// The single-channel pod's green period over as many periods as fill the target (at most 2000).
int channel1Period(CaldataBlock* block, bool halfTicks, double& value)
{
    CalHeaderFields& h = block->header;
    h.lcdSimEdges[0] = 1;
    uint32_t ticks = 0;
    int status = ChromaMeasureGreenPeriodW_M(block, &ticks, 1);
    if (status != 0)
        return status;
    // Halving affects the choice of edges only. With a target of 1000 and 400 ticks, the halved
    // value of 200 asks for 5 edges and the full one for 3. A reading of 0 makes the quotient
    // infinite and ends at 2000.
    const double compared = halfTicks ? ticks * 0.5 : ticks;
    if (h.lcdTargetTicks > compared) {
        const double n = std::trunc(h.lcdTargetTicks / compared + 0.5);
        h.lcdSimEdges[0] = !(n <= 2000) || n == 0 ? 2000 : static_cast<uint16_t>(n);
        if (h.lcdSimEdges[0] != 1 && (status = ChromaMeasureGreenPeriodW_M(block, &ticks, h.lcdSimEdges[0])) != 0)
            return status;
    }
    // ticks belongs to the last pass made, and lcdSimEdges[0] is the number of edges in it. When
    // the fit says 1, the first reading is kept and no second pass is run.
    const double v = 1.0 / (0.5 * ticks / h.lcdSimEdges[0] * h.tickSeconds) - h.darkSignal[0];
    value = v < kMinimumSignal ? kMinimumSignal : v;
    return kPodOk;
}

} // namespace

// Single value for type 21. Modes 1 and 2 time periods, mode 3 counts over the integration time,
// and mode 5 counts but changes to periods when the count is low. The factor index keeps its low
// two bits: 6 becomes 2, which picks coefficient 2, or 6 with an active calibration.
int qipChannel1Measure_M(CaldataBlock* block, uint16_t unit, int32_t mode, uint16_t factorIndex, double* value)
{
    constexpr uint32_t types[] = { 21 };
    int status = check(block, types);
    if (status != 0)
        return status;
    if (mode != 1 && mode != 2 && mode != 3 && mode != 5)
        return kPodNotSupported;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    double v = 0;
    if (mode == 1 || mode == 2) {
        if ((status = channel1Period(block, true, v)) != 0)
            return status;
    } else {
        // The red call starts the count and its own result is dropped; the green call then fetches
        // the value that is used.
        uint32_t unused = 0;
        if ((status = ChromaMeasureRedChannelW_M(block, 0, &unused)) != 0)
            return status;
        if ((status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1])) != 0)
            return status;
        const double k = h.channelCount[1];
        // Integration ticks are taken as microseconds here: 500 counts in 250000 ticks are 2000
        // per second.
        const double counted = k / (h.integrationTicks * 1e-6);
        // The limit is cut to a whole number, so with 15 periods it is 11 and a count of 12 is
        // enough.
        if (mode == 5 && k > std::trunc(0.75 * h.numPeriodsToMeasure)) {
            v = counted;
        } else if (mode == 5) {
            if ((status = channel1Period(block, false, v)) != 0)
                return status;
        } else {
            v = counted - h.darkSignal[0];
            if (v < kMinimumSignal)
                v = kMinimumSignal;
        }
    }
    // Coefficients 0..3 are the factory's, 4..7 the active calibration's.
    const unsigned index = (factorIndex & 3u) + (h.activeCalibration ? 4u : 0u);
    *value = v * h.channel1Coeff[index] * (unit == kUnitCandela ? kCandelaPerFootLambert : 1.0);
    return kPodOk;
}

namespace {

// Types whose luminance comes straight from one reading and lumCalFactor.
constexpr uint32_t kGammaPlusTypes[] = { 6, 13, 14 };

// Stops at 0 and not at kMinimumSignal: the value is only multiplied afterwards, so black may read
// as exactly 0.
double lessDark(double v, double dark) { return v - dark < 0 ? 0 : v - dark; }

// Takes the measuring command as a parameter so that the period and edge forms share the
// arithmetic. It does not clear the header; callers do that first. A reading of 105, dark 5 and a
// factor of 0.2 give 20 before the unit factor. On failure the output is left alone.
int luminanceOf(CaldataBlock* block, uint16_t unit, double* luminance, int (*measure)(CaldataBlock*, double*))
{
    CalHeaderFields& h = block->header;
    double v = 0;
    const int status = measure(block, &v);
    if (status != 0)
        return status;
    *luminance = lessDark(v, h.darkSignal[0]) * h.lumCalFactor * (unit == kUnitCandela ? kCandelaPerFootLambert : 1.0);
    return kPodOk;
}

// Gives a luminance for three families of pods: one direct reading, the single-channel
// measurement, or the Y of a full colour measurement. The measuring command passed in matters for
// the first family alone.
int edgeLuminance(CaldataBlock* block, uint16_t unit, double* luminance, int (*measure)(CaldataBlock*, double*))
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    ChromaResetCalHeaderMeasData_M(block);
    const uint32_t t = block->header.calibratorType;
    if (inSet(t, kGammaPlusTypes))
        return luminanceOf(block, unit, luminance, measure);
    if (t == 21)
        return qipChannel1Measure_M(block, unit, 1, 3, luminance);
    if (inSet(t, kG5W4Types)) {
        // Starts at zero because Yxy[0] is handed out whatever the status, so a failure before the
        // conversion reads as 0 and a time-out still delivers its value.
        double Yxy[4] = {};
        const int status = qipG5Measure_M(block, unit, 1, Yxy);
        *luminance = Yxy[0];
        return status;
    }
    return kPodNotSupported;
}

// The dark values as floats into the EEPROM image and the pod (from `address`, most significant
// byte first), then into the block.
int storeDark(CaldataBlock* block, const double* values, int channels, uint8_t address)
{
    for (int c = 0; c < channels; ++c) {
        const float narrowed = static_cast<float>(values[c]);
        uint8_t bytes[4];
        MDConvertFromFloat(narrowed, bytes);
        // The block's EEPROM image is changed only for the regular address; a value sent elsewhere
        // goes to the pod and the header.
        if (address == eeprom::kDark)
            setImageLong(block, image::kDark + 4 * c,
                (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3]);
        for (int i = 0; i < 4; ++i) {
            // Channel c occupies address + 4c to address + 4c + 3. A failed write leaves the bytes
            // before it in the pod, while this channel's darkSignal keeps its old value.
            const int status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(address + 4 * c + i), bytes[i]);
            if (status != 0)
                return status;
        }
        // The header gets the float and not the double, so it agrees with what the EEPROM holds.
        block->header.darkSignal[c] = narrowed;
    }
    return kPodOk;
}

int storeLuminanceDark(CaldataBlock* block, double value)
{
    return storeDark(block, &value, 1, block->header.calibratorType == 14 ? 44 : eeprom::kDark);
}

} // namespace

int qipMeasureLCDLuminancePeriod_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    const int status = check(block, kGammaPlusTypes);
    if (status != 0)
        return status;
    ChromaResetCalHeaderMeasData_M(block);
    return luminanceOf(block, unit, luminance, ChromaMeasureLCDLumPeriod_M);
}

int qipMeasureLCDLuminanceEdge_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    return edgeLuminance(block, unit, luminance, ChromaMeasureLCDLumEdge_M);
}
int qipMeasureLCDLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    return qipMeasureLCDLuminanceEdge_M(block, unit, luminance);
}
// Differs from qipMeasureLCDLuminanceEdge_M only for kGammaPlusTypes; other pods take the same
// route in both.
int qipMeasureLCDLuminanceEdgeEx_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    return edgeLuminance(block, unit, luminance, ChromaMeasureLCDLumEdgeEx_M);
}

// Reading less dark signal and nothing more: no calibration factor, no unit and no lower limit, so
// the value can be negative.
int qipMeasureLCDRawDataScaled_M(CaldataBlock* block, double* value)
{
    constexpr uint32_t types[] = { 5, 6, 8, 13, 14 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    double v = 0;
    if ((status = ChromaMeasureLCDLumEdgeEx_M(block, &v)) != 0)
        return status;
    *value = h.periodSignal[0] = v - h.darkSignal[0];
    return kPodOk;
}

// Sequential counterpart of qipSetLCDDarkCurrentSim_M. The counts are not doubled, and the stored
// values are not tested against kDarkSignalLimit.
int qipSetLCDDarkCurrentSeq_M(CaldataBlock* block)
{
    int status = check(block, kLcdYxyTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    using Period = int (*)(CaldataBlock*, uint32_t*, uint8_t);
    const Period periods[3] = { ChromaMeasureRedPeriod_M, ChromaMeasureGreenPeriod_M, ChromaMeasureBluePeriod_M };
    const int repeats = h.numDarkMeas ? h.numDarkMeas : 1;
    for (int i = 0; i < repeats; ++i)
        for (int c = 0; c < 3; ++c) {
            if ((status = periods[c](block, &h.seqPeriodCount[c], 1)) != 0)
                return status;
            // Sums directly in the header, which works because the reset above comes first. The
            // test avoids a division by a zero count.
            if (h.seqPeriodCount[c] != 0)
                h.seqPeriodSignal[c] += h.refIntegrationSeconds[c] / (h.seqPeriodCount[c] * h.tickSeconds);
        }
    for (int c = 0; c < 3; ++c)
        h.seqPeriodSignal[c] /= repeats;
    return ChromaStoreDarkCurrent_M(block, h.seqPeriodSignal);
}

namespace {

// One green period's frequency.
int greenPeriodFrequency(CaldataBlock* block, double& value)
{
    uint32_t ticks = 0;
    const int status = ChromaMeasureGreenPeriod_M(block, &ticks, 1);
    if (status != 0)
        return status;
    // 500000 ticks of 1 microsecond are 0.5 s and give 2; no ticks give 0, not infinity.
    value = ticks ? 1.0 / (ticks * block->header.tickSeconds) : 0.0;
    return kPodOk;
}

// Averages numDarkMeas readings of whatever command is passed in, or one reading when the setting
// is 0. The first failure ends it with the mean untouched.
template <typename Measure>
int meanOf(CaldataBlock* block, Measure measure, double& mean)
{
    const int repeats = block->header.numDarkMeas ? block->header.numDarkMeas : 1;
    double sum = 0;
    for (int i = 0; i < repeats; ++i) {
        double v = 0;
        const int status = measure(block, &v);
        if (status != 0)
            return status;
        sum += v;
    }
    mean = sum / repeats;
    return kPodOk;
}

} // namespace

int qipSetLCDLumDarkCurrent_M(CaldataBlock* block)
{
    constexpr uint32_t types[] = { 8 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    if ((status = greenPeriodFrequency(block, h.seqPeriodSignal[0])) != 0)
        return status;
    return storeLuminanceDark(block, h.seqPeriodSignal[0]);
}

int qipSetLCDGammaDarkCurrent_M(CaldataBlock* block)
{
    constexpr uint32_t types[] = { 5 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    if ((status = greenPeriodFrequency(block, h.seqPeriodSignal[0])) != 0)
        return status;
    // Set in the block alone: unlike the other luminance dark measurements, this one writes
    // nothing to the pod's EEPROM.
    h.darkSignal[0] = h.seqPeriodSignal[0];
    return kPodOk;
}

int qipSetGammaPlusDarkCurrentPeriod_M(CaldataBlock* block)
{
    int status = check(block, kGammaPlusTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    double mean = 0;
    if ((status = meanOf(block, ChromaMeasureLCDLumPeriod_M, mean)) != 0)
        return status;
    h.seqPeriodSignal[0] = mean;
    return storeLuminanceDark(block, mean);
}

// Accepts type 21 as well, which the period form refuses. The mean is left in periodSignal here
// and in seqPeriodSignal there.
int qipSetGammaPlusDarkCurrentEdge_M(CaldataBlock* block)
{
    constexpr uint32_t types[] = { 6, 13, 14, 21 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    double mean = 0;
    if ((status = meanOf(block, ChromaMeasureLCDLumEdge_M, mean)) != 0)
        return status;
    h.periodSignal[0] = mean;
    return storeLuminanceDark(block, mean);
}
int qipSetGammaPlusDarkCurrent_M(CaldataBlock* block) { return qipSetGammaPlusDarkCurrentEdge_M(block); }

// Takes a single one-edge reading; numDarkMeas is not used.
int qipChannel1SetDarkCurrent_M(CaldataBlock* block)
{
    constexpr uint32_t types[] = { 21 };
    int status = check(block, types);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    h.lcdSimEdges[0] = 1;
    uint32_t ticks = 0;
    if ((status = ChromaMeasureGreenPeriodW_M(block, &ticks, 1)) != 0)
        return status;
    const double value = ticks ? 1.0 / (ticks * h.tickSeconds) : 0.0;
    h.periodSignal[0] = h.signal[0] = value;
    return storeLuminanceDark(block, value);
}

namespace {

int openLcd(CaldataBlock* block, bool usbForm, int portOrIndex, char* versionText, uint32_t type)
{
    // Returns before the shared clean-up below, so a second open does not close the session that
    // is in use.
    if (block->header.isOpen == 1)
        return kPodAlreadyOpen;
    int status = usbForm ? ChromaOpenUSBCalibratorEx_M(block, portOrIndex, versionText)
                         : ChromaOpen_M(block, portOrIndex, versionText);
    // The type is known only after opening. A pod of another type is not initialised, and the
    // clean-up closes it again, so the caller has nothing to close after an error.
    if (status == 0 && block->header.calibratorType != type)
        status = kPodWrongType;
    if (status == 0)
        status = ChromaInitialize_M(block);
    if (status != 0)
        ChromaClose_M(block);
    return status;
}

} // namespace

// The four openers differ in the kind of port and in the type they insist on: 8 for the ChromaLum
// pair, 9 for the Chroma pair.
int qipOpenSerialLCDChromaLum_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    return openLcd(block, false, port, versionText, 8);
}
int qipOpenUSBLCDChromaLum_M(CaldataBlock* block, int16_t index, char* versionText)
{
    return openLcd(block, true, index, versionText, 8);
}
int qipOpenSerialLCDChroma_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    return openLcd(block, false, port, versionText, 9);
}
int qipOpenUSBLCDChroma_M(CaldataBlock* block, int16_t index, char* versionText)
{
    return openLcd(block, true, index, versionText, 9);
}

// From here on the functions repeat those above on allocatedBlock. They share its header, so each
// measurement replaces the intermediate results of the one before.
int qipMeasureLCDYxySim(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxySim_M(&allocatedBlock, unit, Yxy); }
int qipMeasureLCDYxySeq(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxySeq_M(&allocatedBlock, unit, Yxy); }
int qipMeasureLCDYxySimTO(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxySimTO_M(&allocatedBlock, unit, Yxy); }
int qipMeasureYxyProgressive(uint16_t unit, double Yxy[4])
{
    return qipMeasureYxyProgressive_M(&allocatedBlock, unit, Yxy);
}
int qipMeasureLCDYxySimW(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxySimW_M(&allocatedBlock, unit, Yxy); }
int qipMeasureLCDYxySimW4(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxySimW4_M(&allocatedBlock, unit, Yxy); }
int qipMeasureLCDYxy(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxy_M(&allocatedBlock, unit, Yxy); }
int qipG5Measure(uint16_t unit, int32_t mode, double Yxy[4]) { return qipG5Measure_M(&allocatedBlock, unit, mode, Yxy); }
int qipSetLCDDarkCurrentSim() { return qipSetLCDDarkCurrentSim_M(&allocatedBlock); }
int qipSetLCDDarkCurrent() { return qipSetLCDDarkCurrent_M(&allocatedBlock); }
int qipSetChromaDarkCurrent() { return qipSetChromaDarkCurrent_M(&allocatedBlock); }

int qipMeasureLCDYxySeqW(uint16_t unit, double Yxy[4]) { return qipMeasureLCDYxySeqW_M(&allocatedBlock, unit, Yxy); }
int qipMeasureLCDYxyFixedSimW(uint16_t unit, uint16_t red, uint16_t green, uint16_t blue, double Yxy[4])
{
    return qipMeasureLCDYxyFixedSimW_M(&allocatedBlock, unit, red, green, blue, Yxy);
}
int qipMeasureAmbient(uint16_t unit, double Yxy[4]) { return qipMeasureAmbient_M(&allocatedBlock, unit, Yxy); }
int qipMeasureAmbientLuminance(uint16_t unit, double* luminance)
{
    return qipMeasureAmbientLuminance_M(&allocatedBlock, unit, luminance);
}
int qipChannel1Measure(uint16_t unit, int32_t mode, uint16_t factorIndex, double* value)
{
    return qipChannel1Measure_M(&allocatedBlock, unit, mode, factorIndex, value);
}
int qipMeasureLCDLuminancePeriod(uint16_t unit, double* luminance)
{
    return qipMeasureLCDLuminancePeriod_M(&allocatedBlock, unit, luminance);
}
int qipMeasureLCDLuminanceEdge(uint16_t unit, double* luminance)
{
    return qipMeasureLCDLuminanceEdge_M(&allocatedBlock, unit, luminance);
}
int qipMeasureLCDLuminance(uint16_t unit, double* luminance) { return qipMeasureLCDLuminance_M(&allocatedBlock, unit, luminance); }
int qipMeasureLCDLuminanceEdgeEx(uint16_t unit, double* luminance)
{
    return qipMeasureLCDLuminanceEdgeEx_M(&allocatedBlock, unit, luminance);
}
int qipMeasureLCDRawDataScaled(double* value) { return qipMeasureLCDRawDataScaled_M(&allocatedBlock, value); }
// Dark values set through these calls belong to the default block and affect its later
// measurements, not those of a caller's own block.
int qipSetLCDDarkCurrentSeq() { return qipSetLCDDarkCurrentSeq_M(&allocatedBlock); }
int qipSetLCDLumDarkCurrent() { return qipSetLCDLumDarkCurrent_M(&allocatedBlock); }
int qipSetLCDGammaDarkCurrent() { return qipSetLCDGammaDarkCurrent_M(&allocatedBlock); }
int qipSetGammaPlusDarkCurrentPeriod() { return qipSetGammaPlusDarkCurrentPeriod_M(&allocatedBlock); }
int qipSetGammaPlusDarkCurrentEdge() { return qipSetGammaPlusDarkCurrentEdge_M(&allocatedBlock); }
int qipSetGammaPlusDarkCurrent() { return qipSetGammaPlusDarkCurrent_M(&allocatedBlock); }
int qipChannel1SetDarkCurrent() { return qipChannel1SetDarkCurrent_M(&allocatedBlock); }
// Opens the pod in the default block, where the calls without a block look for it.
int qipOpenSerialLCDChromaLum(uint16_t port, char* versionText)
{
    return qipOpenSerialLCDChromaLum_M(&allocatedBlock, port, versionText);
}
int qipOpenUSBLCDChromaLum(int16_t index, char* versionText) { return qipOpenUSBLCDChromaLum_M(&allocatedBlock, index, versionText); }
int qipOpenSerialLCDChroma(uint16_t port, char* versionText) { return qipOpenSerialLCDChroma_M(&allocatedBlock, port, versionText); }
int qipOpenUSBLCDChroma(int16_t index, char* versionText) { return qipOpenUSBLCDChroma_M(&allocatedBlock, index, versionText); }

} // namespace meridel::pod
