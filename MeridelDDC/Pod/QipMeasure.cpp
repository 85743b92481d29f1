#include "QipMeasure.h"

#include "DisplayMeasure.h"
#include "PodMeasure.h"
#include "SigmaRegisters.h"

#include <cmath>
#include <cstdio>

namespace meridel::pod {

namespace {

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

int overrange(const CaldataBlock* block, int status)
{
    if (status == 0 && block->header.calibratorType == 11 && block->header.overrangeFlags)
        return kPodOverRange;
    return status;
}

int measureXyzYxy(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    double xyz[3] = {};
    const int status = ChromaMeasureXYZ_M(block, xyz);
    if (status != 0)
        return status;
    return yxyFromXyz(xyz, unit, Yxy);
}

uint32_t boundedTicks(double ticks)
{
    const double rounded = std::round(ticks);
    if (!(rounded > 0))
        return 0;
    return rounded >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(rounded);
}

} // namespace

int yxyFromXyz(const double xyz[3], uint16_t unit, double Yxy[4])
{
    const double scale = unit == kUnitCandela ? kCandelaPerFootLambert : 1.0;
    const double sum = xyz[0] + xyz[1] + xyz[2];
    Yxy[0] = xyz[1] * scale;
    if (sum == 0.0 || !std::isfinite(sum)) {
        Yxy[1] = Yxy[2] = Yxy[3] = 0;
        return kPodZeroSum;
    }
    Yxy[1] = xyz[0] / sum;
    Yxy[2] = xyz[1] / sum;
    Yxy[3] = xyz[2] / sum;
    return kPodOk;
}

int qipMeasureYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t type = block->header.calibratorType;
    if (type == 9)
        return qipMeasureLCDYxy_M(block, unit, Yxy);
    if (type == 24)
        return qipG5Measure_M(block, unit, 1, Yxy);
    if (type == 23)
        return qipG5Measure_M(block, unit, 3, Yxy);
    if (type == 20 || type == 22 || type == 25 || type == 26)
        return qipG5Measure_M(block, unit, block->header.activeCalibration ? 1 : 3, Yxy);
    if (!inSet(type, kXyzMeasureTypes))
        return kPodNotSupported;
    ChromaResetCalHeaderMeasData_M(block);
    return overrange(block, measureXyzYxy(block, unit, Yxy));
}

int qipG4CLMeasure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4])
{
    const int status = check(block, kG4Types);
    if (status != 0)
        return status;
    ChromaResetCalHeaderMeasData_M(block);
    switch (mode) {
    case 1:
        return qipMeasureLCDYxySim_M(block, unit, Yxy);
    case 2:
        return qipMeasureLCDYxySeq_M(block, unit, Yxy);
    case 3:
        return measureXyzYxy(block, unit, Yxy);
    case 4:
    case 5:
        return notBuilt("the range-selected measurement");
    default: {
        // Nothing measured: the signals were just cleared.
        const double none[3] = { 0, 0, 0 };
        return yxyFromXyz(none, unit, Yxy);
    }
    }
}

int qipMeasureLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    const uint32_t type = block->header.calibratorType;
    if (type == 9 || type == 20 || type == 22 || type == 24 || (type == 26 && block->header.activeCalibration)) {
        double Yxy[4] = {};
        const int status = type == 24 || type == 26 ? qipG5Measure_M(block, unit, 1, Yxy) : qipMeasureLCDYxy_M(block, unit, Yxy);
        *luminance = Yxy[0];
        return status;
    }
    if (!inSet(type, kXyzMeasureTypes) && type != 23)
        return inSet(type, kG4Types) || type == 7 || type == 16 || type == 6 || type == 13 || type == 14 || type == 21
            ? notBuilt("this pod family's luminance measurement")
            : kPodNotSupported;
    if (type == 23)
        return notBuilt("the display-mode measurement");
    ChromaResetCalHeaderMeasData_M(block);
    double xyz[3] = {};
    const int status = ChromaMeasureXYZ_M(block, xyz);
    if (status != 0)
        return status;
    *luminance = xyz[1] * (unit == kUnitCandela ? kCandelaPerFootLambert : 1.0);
    return overrange(block, kPodOk);
}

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
    if (!(block->header.integrationTickSeconds > 0))
        return kPodZeroIntegrationTime;
    status = ChromaSetIntegrationTime_M(block, boundedTicks(seconds / block->header.integrationTickSeconds));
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

int qipMeasureYxy(uint16_t unit, double Yxy[4]) { return qipMeasureYxy_M(&allocatedBlock, unit, Yxy); }
int qipG4CLMeasure(uint16_t unit, int32_t mode, double Yxy[4]) { return qipG4CLMeasure_M(&allocatedBlock, unit, mode, Yxy); }
int qipMeasureLuminance(uint16_t unit, double* luminance) { return qipMeasureLuminance_M(&allocatedBlock, unit, luminance); }
int qipMeasureMonitorFrequency(double* frequency) { return qipMeasureMonitorFrequency_M(&allocatedBlock, frequency); }
int qipSetIntegrationTime(double seconds) { return qipSetIntegrationTime_M(&allocatedBlock, seconds); }
int qipGetIntegrationTime(double* seconds) { return qipGetIntegrationTime_M(&allocatedBlock, seconds); }

} // namespace meridel::pod
