#include "PodMeasure.h"

#include "ChromaDevice.h"
#include "PodEeprom.h"
#include "SigmaRegisters.h"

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

int ChromaMeasureRedPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t periods)
{
    return readCount(block, { 10, periods }, count);
}
int ChromaMeasureGreenPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t periods)
{
    return readCount(block, { 11, periods }, count);
}
int ChromaMeasureBluePeriod_M(CaldataBlock* block, uint32_t* count, uint8_t periods)
{
    return readCount(block, { 12, periods }, count);
}

int ChromaMeasureRGBPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t red, uint8_t green, uint8_t blue)
{
    return readCount(block, { 13, red, green, blue }, count);
}

int ChromaMeasureRedChannelW_M(CaldataBlock* block, uint8_t mode, uint32_t* count)
{
    return readCount(block, { 19, mode }, count);
}

int ChromaSetNumEdgesForMeasW_M(CaldataBlock* block, uint8_t channel, uint16_t edges)
{
    PodReply reply;
    return podCommand(block, { 20, static_cast<uint8_t>(edges >> 8), static_cast<uint8_t>(edges), channel }, reply);
}

int ChromaMeasureRGBEdgeW_M(CaldataBlock* block, uint32_t* count)
{
    return readCount(block, { 22 }, count);
}

int ChromaMeasureRGBScaledW_M(CaldataBlock* block, double rgb[3])
{
    CalHeaderFields& h = block->header;
    const uint32_t t = h.calibratorType;
    if (t != 19 && t != 20 && (t < 22 || t > 26))
        return kPodNotSupported;
    if (h.integrationTicks == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return kPodZeroIntegrationTime;
    }
    int status = ChromaMeasureRedChannelW_M(block, 1, &h.channelCount[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
    if (status != 0)
        return status;
    const bool half = t == 19 || t == 20 || t == 22 || t == 25;
    for (int c = 0; c < 3; ++c) {
        const double count = half ? h.channelCount[c] / 2.0 : h.channelCount[c];
        rgb[c] = h.signal[c] = count * h.refIntegrationTicks[c] / h.integrationTicks;
    }
    return kPodOk;
}

namespace {

// The time-out codes fill their outputs from the reply whatever its length.
int readCountAndMissed(CaldataBlock* block, std::initializer_list<uint8_t> frame, uint32_t* count, uint8_t* missed)
{
    PodReply reply;
    const int status = podCommand(block, frame, reply);
    if (status != 0)
        return status;
    if (count)
        *count = replyCount(reply);
    if (missed)
        *missed = reply.bytes[5];
    return kPodOk;
}

} // namespace

int ChromaMeasureRGBEdgeTO_M(
    CaldataBlock* block, uint32_t* count, uint8_t* missed, uint8_t red, uint8_t green, uint8_t blue, uint8_t timeout)
{
    return readCountAndMissed(block, { 16, red, green, blue, timeout }, count, missed);
}
int ChromaGetGreenDataTO_M(CaldataBlock* block, uint32_t* count, uint8_t* missed)
{
    return readCountAndMissed(block, { 17 }, count, missed);
}
int ChromaGetBlueDataTO_M(CaldataBlock* block, uint32_t* count, uint8_t* missed)
{
    return readCountAndMissed(block, { 18 }, count, missed);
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
    for (int c = 0; c < 3; ++c) {
        h.progressiveStep[c] = 0;
        h.lcdSeqEdges[c] = h.lcdSimEdges[c] = 0;
        h.simTimeoutFlags[c] = 0;
    }
    h.simTimeoutFlags[3] = 255;
    for (uint16_t& v : h.w4Count)
        v = 0;
    for (uint32_t& v : h.w4Ticks)
        v = 0;
    h.overrangeFlags = 0;
    h.timeoutWarning = 0;
    return kPodOk;
}

namespace {

bool oneOf(uint32_t type, std::initializer_list<uint32_t> types)
{
    for (uint32_t t : types)
        if (t == type)
            return true;
    return false;
}

int writeZeros(CaldataBlock* block, uint8_t first, int count)
{
    for (int i = 0; i < count; ++i) {
        const int status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(first + i), 0);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

int writeFloat(CaldataBlock* block, uint8_t address, float value)
{
    uint8_t bytes[4];
    MDConvertFromFloat(value, bytes);
    for (int i = 0; i < 4; ++i) {
        const int status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(address + i), bytes[i]);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

constexpr std::initializer_list<uint32_t> kThreeDarkTypes = { 4, 9, 19, 20, 22, 23, 24, 25, 26 };

} // namespace

int ChromaResetDarkCurrent_M(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    const uint32_t t = h.calibratorType;
    if (t == 14) {
        h.darkSignal[0] = 0;
        return writeZeros(block, 44, 4);
    }
    if (oneOf(t, { 6, 13, 21 })) {
        h.darkSignal[0] = 0;
        return writeZeros(block, eeprom::kDark, 4);
    }
    if (oneOf(t, kThreeDarkTypes)) {
        h.darkSignal[0] = h.darkSignal[1] = h.darkSignal[2] = 0;
        return writeZeros(block, eeprom::kDark, 12);
    }
    if (t >= 10 && t <= 12) {
        h.darkSignal[0] = h.darkSignal[1] = h.darkSignal[2] = 0;
        return SigmaSetDarkCurrent_M(block, 0, 0, 0);
    }
    return kPodNotSupported;
}

int ChromaStoreDarkCurrent_M(CaldataBlock* block, const double values[3])
{
    CalHeaderFields& h = block->header;
    if (h.isOpen != 1)
        return kPodNotOpen;
    const uint32_t t = h.calibratorType;
    int channels = 0;
    uint8_t address = eeprom::kDark;
    if (oneOf(t, kThreeDarkTypes))
        channels = 3;
    else if (oneOf(t, { 5, 6, 13 }))
        channels = 1;
    else if (t == 14) {
        channels = 1;
        address = 44;
    } else
        return kPodNotSupported;
    for (int c = 0; c < channels; ++c) {
        const float narrowed = static_cast<float>(values[c]);
        if (address == eeprom::kDark) {
            uint32_t pattern;
            std::memcpy(&pattern, &narrowed, 4);
            setImageLong(block, image::kDark + 4 * c, pattern);
        }
        const int status = writeFloat(block, static_cast<uint8_t>(address + 4 * c), narrowed);
        if (status != 0)
            return status;
        h.darkSignal[c] = narrowed;
    }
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
int ChromaMeasureRGBPeriod(uint32_t* count, uint8_t red, uint8_t green, uint8_t blue)
{
    return ChromaMeasureRGBPeriod_M(&allocatedBlock, count, red, green, blue);
}
int ChromaMeasureRedChannelW(uint8_t mode, uint32_t* count) { return ChromaMeasureRedChannelW_M(&allocatedBlock, mode, count); }
int ChromaSetNumEdgesForMeasW(uint8_t channel, uint16_t edges)
{
    return ChromaSetNumEdgesForMeasW_M(&allocatedBlock, channel, edges);
}
int ChromaMeasureRGBEdgeW(uint32_t* count) { return ChromaMeasureRGBEdgeW_M(&allocatedBlock, count); }
int ChromaMeasureRGBScaledW(double rgb[3]) { return ChromaMeasureRGBScaledW_M(&allocatedBlock, rgb); }
int ChromaMeasureRGBEdgeTO(uint32_t* count, uint8_t* missed, uint8_t red, uint8_t green, uint8_t blue, uint8_t timeout)
{
    return ChromaMeasureRGBEdgeTO_M(&allocatedBlock, count, missed, red, green, blue, timeout);
}
int ChromaGetGreenDataTO(uint32_t* count, uint8_t* missed) { return ChromaGetGreenDataTO_M(&allocatedBlock, count, missed); }
int ChromaGetBlueDataTO(uint32_t* count, uint8_t* missed) { return ChromaGetBlueDataTO_M(&allocatedBlock, count, missed); }
int ChromaMeasureRGBScaledEx(double rgb[3]) { return ChromaMeasureRGBScaledEx_M(&allocatedBlock, rgb); }
int ChromaMeasureXYZ(double xyz[3]) { return ChromaMeasureXYZ_M(&allocatedBlock, xyz); }
int ChromaResetCalHeaderMeasData() { return ChromaResetCalHeaderMeasData_M(&allocatedBlock); }
int ChromaResetDarkCurrent() { return ChromaResetDarkCurrent_M(&allocatedBlock); }
int ChromaStoreDarkCurrent(const double values[3]) { return ChromaStoreDarkCurrent_M(&allocatedBlock, values); }

} // namespace meridel::pod
