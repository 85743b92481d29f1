#include "PodMeasure.h"

#include "PodEeprom.h"

#include <cmath>
#include <cstring>

namespace meridel::pod {

namespace {

constexpr int kCountReplyLength = 5;

int readCount(CaldataBlock* block, std::initializer_list<uint8_t> frame, uint32_t* count)
{
    PodReply reply;
    const int status = podCommand(block, frame, reply);
    if (status != 0)
        return status;
    if (reply.length < kCountReplyLength)
        return kPodShortReply;
    if (count)
        *count = replyCount(reply);
    return kPodOk;
}

bool halved(const CalHeaderFields& h)
{
    const uint32_t t = h.calibratorType;
    return h.firmwareVersion == 519 || h.firmwareVersion == 520 || t == 19 || t == 20 || t == 22 || t == 25;
}

} // namespace

int ChromaMeasureRedChannel_M(CaldataBlock* block, uint32_t* count)
{
    return readCount(block, { 1 }, count);
}
int ChromaMeasureGreenChannel_M(CaldataBlock* block, uint32_t* count)
{
    return readCount(block, { 2 }, count);
}
int ChromaMeasureBlueChannel_M(CaldataBlock* block, uint32_t* count)
{
    return readCount(block, { 3 }, count);
}
int ChromaMeasurePeriod_M(CaldataBlock* block, uint32_t* count)
{
    return readCount(block, { 4 }, count);
}

int ChromaMeasurePeriodHighRes_M(CaldataBlock* block, uint32_t* count)
{
    PodReply reply;
    for (int send = 0; send < 5; ++send) {
        const int status = podCommand(block, { 9 }, reply);
        if (status != 0)
            return status;
        if (reply.length > 0 && reply.bytes[0] == 9)
            break;
    }
    if (reply.length < kCountReplyLength)
        return kPodShortReply;
    if (count)
        *count = replyCount(reply);
    return kPodOk;
}

int ChromaGetIntegrationTime_M(CaldataBlock* block, uint32_t* ticks)
{
    return readCount(block, { 6 }, ticks);
}

int ChromaSetIntegrationTime_M(CaldataBlock* block, uint32_t ticks)
{
    PodReply reply;
    const int status = podCommand(block,
        { 5, static_cast<uint8_t>(ticks >> 24), static_cast<uint8_t>(ticks >> 16), static_cast<uint8_t>(ticks >> 8),
            static_cast<uint8_t>(ticks) },
        reply);
    if (status != 0)
        return status;
    return ChromaGetIntegrationTime_M(block, &block->header.integrationTicks);
}

int ChromaLEDControl_M(CaldataBlock* block, uint8_t first, uint8_t second, uint8_t* result)
{
    PodReply reply;
    const int status = podCommand(block, { 24, first, second }, reply);
    if (status == 0 && result)
        *result = reply.bytes[1];
    return status;
}

int ChromaMeasureRGBScaled_M(CaldataBlock* block, double rgb[3])
{
    CalHeaderFields& h = block->header;
    if (h.integrationTicks == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return kPodZeroIntegrationTime;
    }
    int status = ChromaMeasureRedChannel_M(block, &h.channelCount[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
    if (status != 0)
        return status;
    const uint32_t t = h.calibratorType;
    for (int c = 0; c < 3; ++c) {
        double count = h.channelCount[c];
        if (t >= 10 && t <= 12) {
            if (static_cast<int32_t>(h.channelCount[c]) >= h.overrangeThreshold[c])
                h.overrangeFlags |= static_cast<uint8_t>(1 << c);
            if (static_cast<int32_t>(h.channelCount[c]) < 0)
                h.channelCount[c] = 1;
            rgb[c] = h.channelCount[c];
            continue;
        }
        if (halved(h))
            count /= 2.0;
        if (t == 7)
            rgb[c] = count / (h.integrationTicks * h.integrationTickSeconds);
        else
            rgb[c] = count * h.refIntegrationTicks[c] / h.integrationTicks;
    }
    for (int c = 0; c < 3; ++c)
        h.signal[c] = rgb[c];
    return kPodOk;
}

int ChromaMeasureRGBScaledEx_M(CaldataBlock* block, double rgb[3])
{
    return ChromaMeasureRGBScaled_M(block, rgb);
}

int podMatrixTimes(const double matrix[9], const double rgb[3], double xyz[3])
{
    for (int r = 0; r < 3; ++r) {
        const double v = matrix[3 * r] * rgb[0] + matrix[3 * r + 1] * rgb[1] + matrix[3 * r + 2] * rgb[2];
        if (!std::isfinite(v))
            return kPodNoMatrixProduct;
        xyz[r] = v;
    }
    return kPodOk;
}

int ChromaMeasureXYZ_M(CaldataBlock* block, double xyz[3])
{
    double rgb[3] = {};
    const int status = ChromaMeasureRGBScaled_M(block, rgb);
    if (status != 0)
        return status;
    return podMatrixTimes(block->header.matrix, rgb, xyz);
}

int ChromaResetCalHeaderMeasData_M(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    for (int c = 0; c < 3; ++c) {
        h.channelCount[c] = h.periodCount[c] = h.seqPeriodCount[c] = h.progressiveCount[c] = 0;
        h.signal[c] = h.periodSignal[c] = h.seqPeriodSignal[c] = 0;
        h.seqEdges[c] = h.rgbEdges[c] = 0;
    }
    h.edgeLoopCount = 0;
    h.overrangeFlags = 0;
    h.timeoutWarning = 0;
    return kPodOk;
}

int ChromaMeasureRedChannel(uint32_t* count) { return ChromaMeasureRedChannel_M(&allocatedBlock, count); }
int ChromaMeasureGreenChannel(uint32_t* count) { return ChromaMeasureGreenChannel_M(&allocatedBlock, count); }
int ChromaMeasureBlueChannel(uint32_t* count) { return ChromaMeasureBlueChannel_M(&allocatedBlock, count); }
int ChromaMeasurePeriod(uint32_t* count) { return ChromaMeasurePeriod_M(&allocatedBlock, count); }
int ChromaMeasurePeriodHighRes(uint32_t* count) { return ChromaMeasurePeriodHighRes_M(&allocatedBlock, count); }
int ChromaGetIntegrationTime(uint32_t* ticks) { return ChromaGetIntegrationTime_M(&allocatedBlock, ticks); }
int ChromaSetIntegrationTime(uint32_t ticks) { return ChromaSetIntegrationTime_M(&allocatedBlock, ticks); }
int ChromaLEDControl(uint8_t first, uint8_t second, uint8_t* status)
{
    return ChromaLEDControl_M(&allocatedBlock, first, second, status);
}
int ChromaMeasureRGBScaled(double rgb[3]) { return ChromaMeasureRGBScaled_M(&allocatedBlock, rgb); }
int ChromaMeasureRGBScaledEx(double rgb[3]) { return ChromaMeasureRGBScaledEx_M(&allocatedBlock, rgb); }
int ChromaMeasureXYZ(double xyz[3]) { return ChromaMeasureXYZ_M(&allocatedBlock, xyz); }
int ChromaResetCalHeaderMeasData() { return ChromaResetCalHeaderMeasData_M(&allocatedBlock); }

} // namespace meridel::pod
