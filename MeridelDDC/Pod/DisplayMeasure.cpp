#include "DisplayMeasure.h"

#include "ChromaDevice.h"
#include "PodMeasure.h"
#include "QipMeasure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace meridel::pod {

namespace {

constexpr double kMinimumSignal = 0.0001;

template <size_t N>
bool inSet(uint32_t type, const uint32_t (&types)[N])
{
    for (uint32_t t : types)
        if (t == type)
            return true;
    return false;
}

template <size_t N>
int check(const CaldataBlock* block, const uint32_t (&types)[N])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    return inSet(block->header.calibratorType, types) ? kPodOk : kPodNotSupported;
}

int notBuilt(const char* what)
{
    std::fprintf(stderr, "Meridel: %s is not part of this build\n", what);
    return kPodNotSupported;
}

// Edges for a channel whose count fell short of the target, before each call's own limit.
double edgesToTarget(double target, uint32_t count)
{
    const double n = std::trunc(target / count + 0.5);
    return n > 4294967295.0 ? 4294967295.0 : n < 0 ? 0 : n;
}

// The channel's sensor frequency over `edges` edges of a count (already doubled where the mode
// asks), less its dark signal, never below the floor.
double edgeFrequency(const CalHeaderFields& h, int c, double ticks, double edges)
{
    const double f = h.refIntegrationSeconds[c] / (ticks / edges * h.tickSeconds) - h.darkSignal[c];
    return f < kMinimumSignal ? kMinimumSignal : f;
}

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
    for (int c = 0; c < 3; ++c)
        h.periodSignal[c] = edgeFrequency(h, c, 2.0 * counts[c], edges[c]);
    return finish(block, h.periodSignal, unit, Yxy);
}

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
    for (int c = 0; c < 3; ++c)
        any |= counts[c] == imageLong(block, image::kTimeoutReadings + 4 * c);
    if (any)
        block->header.timeoutWarning = 1;
    return any;
}

uint16_t edgesW(const CalHeaderFields& h, uint32_t count)
{
    const double n = edgesToTarget(h.lcdTargetTicks, count);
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
    if (h.firmwareVersion >= 441 && h.firmwareVersion <= 449)
        return qipMeasureLCDYxySimTO_M(block, unit, Yxy);
    ChromaResetCalHeaderMeasData_M(block);
    h.rgbEdges[0] = h.rgbEdges[1] = h.rgbEdges[2] = 1;
    if ((status = simultaneous(block, h.rgbEdges, h.periodCount)) != 0)
        return status;
    bool again = false;
    for (int c = 0; c < 3; ++c) {
        if (!(h.periodCount[c] < h.lcdTargetTicks))
            continue;
        double n = edgesToTarget(h.lcdTargetTicks, h.periodCount[c]);
        if (n < 1 || n > 255)
            n = 255;
        if (n != 1) {
            h.rgbEdges[c] = static_cast<uint8_t>(n);
            again = true;
        }
    }
    if (again && (status = simultaneous(block, h.rgbEdges, h.periodCount)) != 0)
        return status;
    const double counts[3] = { double(h.periodCount[0]), double(h.periodCount[1]), double(h.periodCount[2]) };
    const double edges[3] = { double(h.rgbEdges[0]), double(h.rgbEdges[1]), double(h.rgbEdges[2]) };
    return finishEdges(block, counts, edges, unit, Yxy);
}

namespace {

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
    if ((status = edgeTO(block, h.rgbEdges, 255)) != 0)
        return status;
    bool again = false;
    for (int c = 0; c < 3; ++c) {
        if (!(h.periodCount[c] < h.lcdTargetTicks))
            continue;
        double n = edgesToTarget(h.lcdTargetTicks, h.periodCount[c]);
        if (n < 1 || n > 255)
            n = 255;
        if (n != 1) {
            h.rgbEdges[c] = static_cast<uint8_t>(n);
            again = true;
        }
    }
    if (again) {
        // Long enough for the slowest channel's edges.
        double slowest = 0;
        for (int c = 0; c < 3; ++c) {
            const double f = h.refIntegrationSeconds[c] / (2.0 * h.periodCount[c] * h.tickSeconds);
            if (c == 0 || f < slowest)
                slowest = f;
        }
        const double units = std::trunc((1.0 / slowest) * 2.5 / 4.19 + 0.5);
        const uint8_t timeout = !(units < 255) ? 255 : units < 1 ? 1 : static_cast<uint8_t>(units);
        h.simTimeoutFlags[3] = timeout;
        if ((status = edgeTO(block, h.rgbEdges, timeout)) != 0)
            return status;
    }
    double counts[3], edges[3];
    bool missed = false;
    for (int c = 0; c < 3; ++c) {
        counts[c] = h.periodCount[c];
        edges[c] = double(h.rgbEdges[c]) - h.simTimeoutFlags[c];
        missed |= h.simTimeoutFlags[c] != 0;
    }
    status = finishEdges(block, counts, edges, unit, Yxy);
    if (status == 0 && h.timeoutWarningEnabled && missed)
        return kPodMeasurementTimeout;
    return status;
}

int qipMeasureLCDYxySeq_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kLcdSimTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    using Period = int (*)(CaldataBlock*, uint32_t*, uint8_t);
    const Period periods[3] = { ChromaMeasureRedPeriod_M, ChromaMeasureGreenPeriod_M, ChromaMeasureBluePeriod_M };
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
            h.progressiveCount[c] = sums[c] >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(sums[c]);
            ++h.progressiveStep[c];
        }
    }
    const double edges[3] = { double(h.progressiveStep[0]), double(h.progressiveStep[1]), double(h.progressiveStep[2]) };
    return finishEdges(block, sums, edges, unit, Yxy);
}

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

int qipMeasureLCDYxySimW4_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    int status = check(block, kEdgeWTypes);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    ChromaResetCalHeaderMeasData_M(block);
    // w4Ticks: the four readings of three channels; w4Count: needed, half and rest per channel.
    uint32_t* first = &h.w4Ticks[0];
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
    const auto done = [&] { return finishEdges(block, counts, edges, unit, Yxy); };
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
    for (int c = 0; c < 3; ++c)
        half[c] = needed[c] == 1 ? 1 : static_cast<uint16_t>(needed[c] / 2);
    if ((status = edgeW(block, half, second)) != 0)
        return status;
    if (timedOut(block, second)) {
        for (int c = 0; c < 3; ++c) {
            counts[c] = second[c];
            edges[c] = half[c];
        }
        return done();
    }
    for (int c = 0; c < 3; ++c) {
        rest[c] = needed[c] - half[c] >= 1 ? static_cast<uint16_t>(needed[c] - half[c]) : half[c];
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
        if (rest[c] <= 10)
            continue;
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

int qipMeasureLCDYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t t = block->header.calibratorType;
    if (t >= 10 && t <= 12)
        return notBuilt("the averaged measurement");
    if (!inSet(t, kLcdYxyTypes))
        return kPodNotSupported;
    return qipMeasureLCDYxySim_M(block, unit, Yxy);
}

int qipG5Measure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    CalHeaderFields& h = block->header;
    if (!inSet(h.calibratorType, kEdgeWTypes))
        return notBuilt("the automatic measurement");
    ChromaResetCalHeaderMeasData_M(block);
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
        const int status = ChromaMeasureRGBScaledW_M(block, rgb);
        if (status != 0)
            return status;
        break;
    }
    case 4:
    case 5:
        return notBuilt("the count and edge measurement");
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
    if ((status = ChromaStoreDarkCurrent_M(block, values)) != 0)
        return status;
    for (double v : values)
        if (v > kDarkSignalLimit)
            return kPodDarkSignalHigh;
    return kPodOk;
}

int qipSetLCDDarkCurrent_M(CaldataBlock* block) { return qipSetLCDDarkCurrentSim_M(block); }
int qipSetChromaDarkCurrent_M(CaldataBlock* block) { return qipSetLCDDarkCurrentSim_M(block); }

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

} // namespace meridel::pod
