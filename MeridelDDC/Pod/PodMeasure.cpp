/*
 * Takes pod readings by sending short command frames through podCommand and turns the counts that
 * come back into scaled signals, frequencies and XYZ. A measurement usually starts in readCount or
 * readCountAndMissed. The scaled calls then combine the counts with the calibration constants in
 * the block's header and leave their results there too, so each block carries its own state from
 * call to call. The integration time must be known before the scaled channel calls, which return
 * kPodZeroIntegrationTime while it is 0. The calibrator type decides which commands, corrections
 * and EEPROM addresses apply, and the last part clears or stores the dark signal in the EEPROM.
 */
#include "PodMeasure.h"

#include "ChromaDevice.h"
#include "PodEeprom.h"
#include "SigmaRegisters.h"
#include "ColorMath.h"

#include <cmath>
#include <cstring>

namespace meridel::pod {

namespace {

// A reply with fewer bytes than this is refused before replyCount decodes it.
constexpr int kCountReplyLength = 5;

// Sends one frame and decodes the count in its reply. The output is written only after both the
// status and the length have passed, so on failure the caller's old value stays. A null count
// still sends the command and checks the reply.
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

// Tells whether a raw channel count has to be divided by two before scaling. Either the firmware
// version or the calibrator type is enough: type 2 with firmware 519 is halved, and so is type 19
// with any firmware.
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

// Sends command 9 up to five times, until the first reply byte repeats the command code. A failed
// command ends the loop at once, since only a reply with another first byte is worth a new send.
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
    // The length is checked after the loop, so it applies to the last reply received.
    if (reply.length < kCountReplyLength)
        return kPodShortReply;
    if (count)
        *count = replyCount(reply);
    return kPodOk;
}

// Leaves the header alone unless ticks points into it, which is how ChromaSetIntegrationTime_M
// refreshes the block.
int ChromaGetIntegrationTime_M(CaldataBlock* block, uint32_t* ticks)
{
    return readCount(block, { 6 }, ticks);
}

// Sends the ticks high byte first, so 0x01020304 goes out as 5, 1, 2, 3, 4.
int ChromaSetIntegrationTime_M(CaldataBlock* block, uint32_t ticks)
{
    PodReply reply;
    const int status = podCommand(block,
        { 5, static_cast<uint8_t>(ticks >> 24), static_cast<uint8_t>(ticks >> 16), static_cast<uint8_t>(ticks >> 8),
            static_cast<uint8_t>(ticks) },
        reply);
    if (status != 0)
        return status;
    // The time is read back from the pod, so the header holds what the pod reports and not what
    // was asked for. If this read fails, the header keeps its earlier value although the set
    // command was accepted.
    return ChromaGetIntegrationTime_M(block, &block->header.integrationTicks);
}

// The second reply byte is handed out only when the command succeeded; result may be null.
int ChromaLEDControl_M(CaldataBlock* block, uint8_t first, uint8_t second, uint8_t* result)
{
    PodReply reply;
    const int status = podCommand(block, { 24, first, second }, reply);
    if (status == 0 && result)
        *result = reply.bytes[1];
    return status;
}

// Reads red, green and blue in turn and scales them by one of three rules chosen by calibrator
// type. The raw counts stay in channelCount and the scaled values go to both rgb and signal. With
// an integration time of 0 nothing is sent, because the scaling divides by it.
int ChromaMeasureRGBScaled_M(CaldataBlock* block, double rgb[3])
{
    CalHeaderFields& h = block->header;
    if (h.integrationTicks == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return kPodZeroIntegrationTime;
    }
    // Each count goes straight into the header, so when a later channel fails, the earlier ones
    // already hold new values while signal still has the old ones.
    int status = ChromaMeasureRedChannel_M(block, &h.channelCount[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
    if (status != 0)
        return status;
    const uint32_t t = h.calibratorType;
    for (int c = 0; c < 3; ++c) {
        // Taken as a double so that the halving keeps its fraction and the product with the
        // reference ticks cannot overflow 32 bits.
        double count = h.channelCount[c];
        // Types 10 to 12 use the count unscaled and read it as signed. The threshold is tested
        // before negative counts are replaced by 1. The flag bits are only added here, so they
        // last until ChromaResetCalHeaderMeasData_M clears them; blue sets the bit of value 4.
        if (t >= 10 && t <= 12) {
            if (static_cast<int32_t>(h.channelCount[c]) >= h.overrangeThreshold[c])
                h.overrangeFlags |= static_cast<uint8_t>(1 << c);
            // A count of 0xFFFFFFFE is -2 when read as signed, so both the header and rgb get 1 in
            // its place.
            if (static_cast<int32_t>(h.channelCount[c]) < 0)
                h.channelCount[c] = 1;
            rgb[c] = h.channelCount[c];
            continue;
        }
        if (halved(h))
            count /= 2.0;
        // Type 7 gives counts per second. The others are brought to the reference integration
        // time: a count of 3000 taken in 1000 ticks with a reference of 2000 ticks becomes 6000.
        if (t == 7)
            rgb[c] = count / (h.integrationTicks * h.integrationTickSeconds);
        else
            rgb[c] = count * h.refIntegrationTicks[c] / h.integrationTicks;
    }
    // Reached only when all three channels were read, so signal never mixes two measurements here.
    for (int c = 0; c < 3; ++c)
        h.signal[c] = rgb[c];
    return kPodOk;
}

// The number of periods travels in one byte, so 255 is the most that can be asked for;
// ChromaMeasureRedPeriodW_M takes a 16-bit number.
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

// Uses command 13 with a separate number for each channel but returns a single count.
// ChromaMeasureLumEdge_M sends the same command with one number for all three.
int ChromaMeasureRGBPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t red, uint8_t green, uint8_t blue)
{
    return readCount(block, { 13, red, green, blue }, count);
}

int ChromaMeasureRedChannelW_M(CaldataBlock* block, uint8_t mode, uint32_t* count)
{
    return readCount(block, { 19, mode }, count);
}

// The edge number goes high byte first and the channel last: 300 edges on channel 1 is sent as 20,
// 1, 44, 1. Only the status of the reply is used.
int ChromaSetNumEdgesForMeasW_M(CaldataBlock* block, uint8_t channel, uint16_t edges)
{
    PodReply reply;
    return podCommand(block, { 20, static_cast<uint8_t>(edges >> 8), static_cast<uint8_t>(edges), channel }, reply);
}

int ChromaMeasureRGBEdgeW_M(CaldataBlock* block, uint32_t* count)
{
    return readCount(block, { 22 }, count);
}

// The counterpart of ChromaMeasureRGBScaled_M for types 19, 20 and 22 to 26; others are refused
// before anything is sent or written.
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
    // Red has to come first: it is taken with command 19 in mode 1, and the plain green and blue
    // reads follow that measurement.
    int status = ChromaMeasureRedChannelW_M(block, 1, &h.channelCount[0]);
    if (status == 0)
        status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
    if (status == 0)
        status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
    if (status != 0)
        return status;
    // Only the type decides the halving here, not the firmware version as in halved. Types 23, 24
    // and 26 keep their full count.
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
    // The byte after the first five of the reply. periodW passes null here because its callers
    // want the count alone.
    if (missed)
        *missed = reply.bytes[5];
    return kPodOk;
}

} // namespace

// Sends the edge numbers of all three channels and the time-out in one frame and returns the first
// count. The other two are fetched afterwards with ChromaGetGreenDataTO_M and
// ChromaGetBlueDataTO_M, which send no settings of their own.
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

// Gives the same result as the plain call; ChromaMeasureXYZAvg_M takes its readings through it.
int ChromaMeasureRGBScaledEx_M(CaldataBlock* block, double rgb[3])
{
    return ChromaMeasureRGBScaled_M(block, rgb);
}

// The matrix is stored row by row: a first row of 2, 1, 0 with rgb 3, 4, 5 gives 10. The input and
// output must be different arrays, since each result is written before the next row reads rgb.
int podMatrixTimes(const double matrix[9], const double rgb[3], double xyz[3])
{
    for (int r = 0; r < 3; ++r) {
        const double v = matrix[3 * r] * rgb[0] + matrix[3 * r + 1] * rgb[1] + matrix[3 * r + 2] * rgb[2];
        // Stops at the first infinite or NaN result, so rows before it may already be written when
        // the error is returned.
        if (!std::isfinite(v))
            return kPodNoMatrixProduct;
        xyz[r] = v;
    }
    return kPodOk;
}

// When the reading fails, its status is returned and xyz is not touched.
int ChromaMeasureXYZ_M(CaldataBlock* block, double xyz[3])
{
    double rgb[3] = {};
    const int status = ChromaMeasureRGBScaled_M(block, rgb);
    if (status != 0)
        return status;
    return podMatrixTimes(block->header.matrix, rgb, xyz);
}

// Averages whole scaled readings and applies the matrix once, to the mean. An n below 1 counts as
// one reading, and a failed reading ends the call without writing rgb or xyz.
int ChromaMeasureXYZAvg_M(CaldataBlock* block, double xyz[3], double rgb[3], int n)
{
    CalHeaderFields& h = block->header;
    const int readings = n < 1 ? 1 : n;
    // The sums are kept locally because each reading overwrites signal in the header.
    double sums[3] = {};
    for (int i = 0; i < readings; ++i) {
        double one[3] = {};
        const int status = ChromaMeasureRGBScaledEx_M(block, one);
        if (status != 0)
            return status;
        for (int c = 0; c < 3; ++c)
            sums[c] += one[c];
    }
    // Replaces the last single reading in signal with the mean: readings of 10, 11 and 15 leave
    // 12.
    for (int c = 0; c < 3; ++c)
        rgb[c] = h.signal[c] = sums[c] / readings;
    return podMatrixTimes(h.matrix, h.signal, xyz);
}

namespace {

// Sends the period number high byte first, so 600 goes out as 2, 88.
int periodW(CaldataBlock* block, uint8_t code, uint32_t* count, uint16_t periods)
{
    return readCountAndMissed(
        block, { code, static_cast<uint8_t>(periods >> 8), static_cast<uint8_t>(periods) }, count, nullptr);
}

// Picks the case in which the luminance calls apply a different factor of two. The period calls
// halve the ticks when it holds, and the edge calls double the count when it does not, so both
// must keep using the same test.
bool gammaOnUsb(const CalHeaderFields& h)
{
    return (h.calibratorType == 5 || h.calibratorType == 6) && h.connectionKind == 1;
}

} // namespace

// Codes 16 to 18 are also those of the time-out calls, with other argument bytes. The caller has
// to choose the call that suits the pod's type, as nothing here checks it.
int ChromaMeasureRedPeriodW_M(CaldataBlock* block, uint32_t* count, uint16_t periods)
{
    return periodW(block, 16, count, periods);
}
int ChromaMeasureGreenPeriodW_M(CaldataBlock* block, uint32_t* count, uint16_t periods)
{
    return periodW(block, 17, count, periods);
}
int ChromaMeasureBluePeriodW_M(CaldataBlock* block, uint32_t* count, uint16_t periods)
{
    return periodW(block, 18, count, periods);
}

int ChromaTakeSingleChannelFreqMeas_M(
    CaldataBlock* block, uint8_t channel, uint8_t argument, uint32_t* count, uint8_t* status)
{
    return readCountAndMissed(block, { 23, channel, argument }, count, status);
}

int ChromaMeasureLumEdge_M(CaldataBlock* block, uint32_t* count, uint8_t edges)
{
    return readCount(block, { 13, edges, edges, edges }, count);
}

// Measures one period first and then, if that was too short, as many as should fill
// lcdTargetTicks. Types 13 and 14 are read on the red channel and the others on green. The
// frequency is also kept in seqPeriodSignal[0].
int ChromaMeasureLCDLumPeriod_M(CaldataBlock* block, double* frequency)
{
    CalHeaderFields& h = block->header;
    const bool red = h.calibratorType == 13 || h.calibratorType == 14;
    const auto measure = [&](uint32_t* t, uint8_t n) {
        return red ? ChromaMeasureRedPeriod_M(block, t, n) : ChromaMeasureGreenPeriod_M(block, t, n);
    };
    uint32_t ticks = 0;
    h.seqEdges[0] = 1;
    int status = measure(&ticks, 1);
    if (status != 0)
        return status;
    // A reading of 0 gives nothing to divide the target by, so the largest number of periods is
    // tried.
    if (ticks == 0) {
        h.seqEdges[0] = 255;
        if ((status = measure(&ticks, 255)) != 0)
            return status;
    } else if (h.lcdTargetTicks > ticks) {
        // With a target of 1000 ticks and 300 ticks for one period, the next reading asks for 3
        // periods. The cap of 255 keeps the number within the one byte the command has for it.
        const double k = h.lcdTargetTicks / ticks + 0.5;
        if (k > 1) {
            h.seqEdges[0] = static_cast<uint8_t>(k > 255 ? 255 : k);
            if ((status = measure(&ticks, h.seqEdges[0])) != 0)
                return status;
        }
    }
    // Dividing by the number of periods gives the ticks of one: 900 ticks over 3 periods is 300,
    // and at 0.00001 seconds a tick that is 0.003 seconds, or about 333 Hz.
    double t = ticks;
    if (gammaOnUsb(h))
        t /= 2.0;
    *frequency = h.seqPeriodSignal[0] = 1.0 / (t / h.seqEdges[0] * h.tickSeconds);
    return kPodOk;
}

// Works like ChromaMeasureLCDLumPeriod_M but counts edges with command 13 and keeps its result in
// periodCount, rgbEdges and periodSignal.
int ChromaMeasureLCDLumEdge_M(CaldataBlock* block, double* value)
{
    CalHeaderFields& h = block->header;
    h.rgbEdges[0] = 1;
    int status = ChromaMeasureLumEdge_M(block, &h.periodCount[0], 1);
    if (status != 0)
        return status;
    const uint32_t first = h.periodCount[0];
    uint8_t edges = 1;
    if (first == 0)
        edges = 255;
    else if (h.lcdTargetTicks > first && h.lcdTargetTicks / first + 0.5 > 1) {
        const double k = h.lcdTargetTicks / first + 0.5;
        edges = static_cast<uint8_t>(k > 255 ? 255 : k);
    }
    // A second reading is taken only when the edge number changed; otherwise the first count
    // already answers the request.
    if (edges != 1 && (status = ChromaMeasureLumEdge_M(block, &h.periodCount[0], edges)) != 0)
        return status;
    // Set after the repeat has succeeded. If the repeat fails, the header still holds the first
    // count together with its edge number of 1.
    h.rgbEdges[0] = edges;
    // The count is doubled except where gammaOnUsb holds: 500 over 5 edges is worth 200 ticks in
    // general and 100 ticks in that case.
    const double k = gammaOnUsb(h) ? h.periodCount[0] : 2.0 * h.periodCount[0];
    *value = h.periodSignal[0] = 1.0 / (k / edges * h.tickSeconds);
    return kPodOk;
}

// Adds up repeated edge readings until they reach nine tenths of the target, which gives a longer
// total than the single repeat of ChromaMeasureLCDLumEdge_M. The number of repeats is left in
// edgeLoopCount.
int ChromaMeasureLCDLumEdgeEx_M(CaldataBlock* block, double* value)
{
    CalHeaderFields& h = block->header;
    h.rgbEdges[0] = 1;
    h.edgeLoopCount = 0;
    uint32_t first = 0;
    int status = ChromaMeasureLumEdge_M(block, &first, 1);
    if (status != 0)
        return status;
    double sum = first;
    double edgeTotal = 1;
    // Skips the loop when the first reading already reaches the target, so sum and edgeTotal then
    // describe that one edge. A first count of 0 enters it with 255 edges, provided the target is
    // above 0.
    if (!(first >= h.lcdTargetTicks) && !(first != 0 && h.lcdTargetTicks / first + 0.5 <= 1)) {
        const double k = first == 0 ? 255 : h.lcdTargetTicks / first + 0.5;
        const uint8_t edges = static_cast<uint8_t>(k > 255 ? 255 : k);
        h.rgbEdges[0] = edges;
        // The one-edge reading only served to choose the edge number and is left out of the
        // average.
        sum = 0;
        edgeTotal = 0;
        // Bounded, so that a pod that never counts cannot hold the caller forever.
        while (sum < 0.9 * h.lcdTargetTicks && h.edgeLoopCount < 65535) {
            uint32_t count = 0;
            if ((status = ChromaMeasureLumEdge_M(block, &count, edges)) != 0)
                return status;
            // With a target of 1000 and 3 edges a pass, a count of 880 is below 900 and calls for
            // another pass. If that adds 890, the result is 1770 ticks over 6 edges, or 295 per
            // edge.
            sum += count;
            edgeTotal += edges;
            ++h.edgeLoopCount;
        }
    }
    const double s = gammaOnUsb(h) ? sum : 2.0 * sum;
    *value = h.periodSignal[0] = 1.0 / (s / edgeTotal * h.tickSeconds);
    return kPodOk;
}

// Fills counts with unscaled readings, the type deciding which channels are read and where they
// go. Types 5, 6 and 21 deliver only green, and it goes to counts[0], not to counts[1].
int ChromaMeasureRawData_M(CaldataBlock* block, uint32_t counts[3])
{
    const uint32_t t = block->header.calibratorType;
    int status = kPodOk;
    if (t == 5 || t == 6)
        return ChromaMeasureGreenChannel_M(block, &counts[0]);
    if (t == 21) {
        // Type 21 is sent the red command before the green one, but the red count is dropped.
        uint32_t unused = 0;
        if ((status = ChromaMeasureRedChannel_M(block, &unused)) != 0)
            return status;
        return ChromaMeasureGreenChannel_M(block, &counts[0]);
    }
    // Type 16 gets the same repeated sending as ChromaMeasurePeriodHighRes_M, separately for each
    // channel. Codes 1 to 3 are red, green and blue, so code - 1 is the place in counts.
    if (t == 16) {
        for (uint8_t code = 1; code <= 3; ++code) {
            PodReply reply;
            for (int send = 0; send < 5; ++send) {
                if ((status = podCommand(block, { code }, reply)) != 0)
                    return status;
                if (reply.length > 0 && reply.bytes[0] == code)
                    break;
            }
            if (reply.length < kCountReplyLength)
                return kPodShortReply;
            counts[code - 1] = replyCount(reply);
        }
        return kPodOk;
    }
    if (t == 2 || t == 3 || t == 4 || t == 7 || t == 19 || t == 20 || t == 22 || t == 25) {
        status = ChromaMeasureRedChannel_M(block, &counts[0]);
        if (status == 0)
            status = ChromaMeasureGreenChannel_M(block, &counts[1]);
        if (status == 0)
            status = ChromaMeasureBlueChannel_M(block, &counts[2]);
        return status;
    }
    // Types not named above send no command and leave counts as the caller had it.
    return kPodOk;
}

namespace {

using PeriodCommand = int (*)(CaldataBlock*, uint32_t*, uint8_t);

// Shared by the three LCD channel calls, with c choosing both the header entries and the dark
// signal. It measures one period, repeats with more if the target was not reached, and converts
// the ticks of one period into a frequency.
int lcdChannel(CaldataBlock* block, int c, PeriodCommand measure, double* frequency)
{
    CalHeaderFields& h = block->header;
    h.seqEdges[c] = 1;
    uint32_t ticks = 0;
    int status = measure(block, &ticks, 1);
    if (status != 0)
        return status;
    if (h.lcdTargetTicks > ticks) {
        // A count of 0 asks for 255 periods directly, which also avoids dividing by it.
        const double k = ticks ? h.lcdTargetTicks / ticks + 0.5 : 255.0;
        if (k > 1) {
            h.seqEdges[c] = static_cast<uint8_t>(k > 255 ? 255 : k);
            if ((status = measure(block, &ticks, h.seqEdges[c])) != 0)
                return status;
        }
    }
    double t = ticks;
    // Only the red channel takes the halving.
    if (c == 0 && gammaOnUsb(h))
        t /= 2.0;
    // The dark signal is subtracted as a frequency. A result below it is reported as 0: 1.5
    // measured against a dark signal of 2 gives 0, not -0.5.
    const double f = 1.0 / (t / h.seqEdges[c] * h.tickSeconds) - h.darkSignal[c];
    *frequency = f > 0 ? f : 0;
    return kPodOk;
}

} // namespace

int ChromaMeasureLCDRed_M(CaldataBlock* block, double* frequency)
{
    return lcdChannel(block, 0, ChromaMeasureRedPeriod_M, frequency);
}
int ChromaMeasureLCDGreen_M(CaldataBlock* block, double* frequency)
{
    return lcdChannel(block, 1, ChromaMeasureGreenPeriod_M, frequency);
}
int ChromaMeasureLCDBlue_M(CaldataBlock* block, double* frequency)
{
    return lcdChannel(block, 2, ChromaMeasureBluePeriod_M, frequency);
}
int ChromaMeasureLCDLum_M(CaldataBlock* block, double* value) { return ChromaMeasureLCDLumEdge_M(block, value); }

// Sends the same command as ChromaMeasurePeriodHighRes_M, but once and without comparing the first
// reply byte.
int ChromaMeasurePeriod25uSecRes_M(CaldataBlock* block, uint32_t* count) { return readCount(block, { 9 }, count); }

// Reads back what ChromaSetNumEdgesForMeasW_M set. The number is high byte first, so reply bytes 1
// and 44 give 300.
int ChromaGetNumEdgesForMeasW_M(CaldataBlock* block, uint8_t channel, uint16_t* edges)
{
    PodReply reply;
    const int status = podCommand(block, { 21, channel }, reply);
    if (status == 0 && edges)
        *edges = static_cast<uint16_t>(reply.bytes[2] * 256 + reply.bytes[3]);
    return status;
}

// The same command as ChromaMeasureRGBEdgeW_M, with the sixth reply byte handed out as well.
// Either output may be null.
int ChromaMeasureRGBEdgeWC5_M(CaldataBlock* block, uint32_t* count, uint8_t* byte)
{
    PodReply reply;
    const int status = podCommand(block, { 22 }, reply);
    if (status != 0)
        return status;
    if (reply.length < kCountReplyLength)
        return kPodShortReply;
    if (count)
        *count = replyCount(reply);
    if (byte)
        *byte = reply.bytes[5];
    return kPodOk;
}

// Averages raw counts without bringing them to the reference integration time, so its values are
// not comparable with those of ChromaMeasureRGBScaled_M. The number of readings comes from
// numMeasToAvg in the header, and 0 counts as one.
int ChromaMeasureRGBAvg_M(CaldataBlock* block, double rgb[3])
{
    CalHeaderFields& h = block->header;
    if (h.integrationTicks == 0) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return kPodZeroIntegrationTime;
    }
    // signal serves as the running sum and has to start at 0. It is divided in place at the end,
    // so after a failed reading it holds a partial sum and not a mean.
    for (double& v : h.signal)
        v = 0;
    const int n = h.numMeasToAvg ? h.numMeasToAvg : 1;
    for (int i = 0; i < n; ++i) {
        int status = ChromaMeasureRedChannel_M(block, &h.channelCount[0]);
        if (status == 0)
            status = ChromaMeasureGreenChannel_M(block, &h.channelCount[1]);
        if (status == 0)
            status = ChromaMeasureBlueChannel_M(block, &h.channelCount[2]);
        if (status != 0)
            return status;
        for (int c = 0; c < 3; ++c)
            h.signal[c] += h.channelCount[c];
    }
    for (int c = 0; c < 3; ++c)
        rgb[c] = h.signal[c] /= n;
    return kPodOk;
}

int ChromaMeasureXYZW_M(CaldataBlock* block, double xyz[3])
{
    double rgb[3] = {};
    const int status = ChromaMeasureRGBScaledW_M(block, rgb);
    return status != 0 ? status : podMatrixTimes(block->header.matrix, rgb, xyz);
}

// Measures the three channels one after another by periods and scales each as the reference
// integration time divided by the length of one period. A reference of 0.5 seconds and 3000 ticks
// over 3 periods at 0.0001 seconds a tick give 0.5 / 0.1 = 5.
int ChromaMeasureRGBbyPeriodScaled_M(CaldataBlock* block, double rgb[3], uint8_t red, uint8_t green, uint8_t blue)
{
    CalHeaderFields& h = block->header;
    if (h.integrationTicks == 0)
        return kPodZeroIntegrationTime;
    const uint8_t periods[3] = { red, green, blue };
    const PeriodCommand measure[3] = { ChromaMeasureRedPeriod_M, ChromaMeasureGreenPeriod_M, ChromaMeasureBluePeriod_M };
    for (int c = 0; c < 3; ++c) {
        h.seqEdges[c] = periods[c];
        const int status = measure[c](block, &h.seqPeriodCount[c], periods[c]);
        if (status != 0)
            return status;
    }
    // Scaling waits until all three readings have succeeded, so a failure leaves rgb and
    // seqPeriodSignal unchanged.
    for (int c = 0; c < 3; ++c) {
        // A request for 0 periods is divided as if it were 1.
        const double n = h.seqEdges[c] ? h.seqEdges[c] : 1;
        rgb[c] = h.seqPeriodSignal[c] = h.refIntegrationSeconds[c] / (h.seqPeriodCount[c] / n * h.tickSeconds);
    }
    return kPodOk;
}

int ChromaMeasureXYZbyPeriod_M(CaldataBlock* block, double xyz[3], uint8_t red, uint8_t green, uint8_t blue)
{
    double rgb[3] = {};
    const int status = ChromaMeasureRGBbyPeriodScaled_M(block, rgb, red, green, blue);
    return status != 0 ? status : podMatrixTimes(block->header.matrix, rgb, xyz);
}

int ChromaDetermineEquivalentRGBValuesEx_M(CaldataBlock* block, const double xyz[3], double rgb[3])
{
    double inverse[9];
    // Works on a copy because Invert replaces its argument, and the measuring calls still need the
    // header's own matrix.
    std::memcpy(inverse, block->header.matrix, sizeof inverse);
    if (!meridel::Invert(inverse, 3))
        return kPodNoMatrixProduct;
    return podMatrixTimes(inverse, xyz, rgb);
}

int ChromaDetermineEquivalentRGBValues_M(CaldataBlock* block, double X, double Y, double Z, double rgb[3])
{
    const double xyz[3] = { X, Y, Z };
    return ChromaDetermineEquivalentRGBValuesEx_M(block, xyz, rgb);
}

int ChromaConvertRGBToYxyThroughMatrix_M(CaldataBlock* block, const double rgb[3], double Yxyz[4])
{
    double xyz[3] = {};
    const int status = podMatrixTimes(block->header.matrix, rgb, xyz);
    if (status != 0)
        return status;
    // The products are finite at this point, so the sum can fail to be finite only by overflowing.
    const double sum = xyz[0] + xyz[1] + xyz[2];
    // Y is written before the sum is tested, so it is valid even when kPodZeroSum is returned.
    Yxyz[0] = xyz[1];
    if (sum == 0.0 || !std::isfinite(sum)) {
        Yxyz[1] = Yxyz[2] = Yxyz[3] = 0;
        return kPodZeroSum;
    }
    Yxyz[1] = xyz[0] / sum;
    Yxyz[2] = xyz[1] / sum;
    // Derived from the other two so that x, y and z add up to 1: an XYZ of 30, 40, 30 gives Y 40,
    // x 0.3, y 0.4 and z 0.3.
    Yxyz[3] = 1.0 - Yxyz[1] - Yxyz[2];
    return kPodOk;
}

// Clears readings, edge numbers and warning flags but not the calibration: the matrix, integration
// time, reference values and dark signal stay, so measuring can go on at once. The fourth
// simTimeoutFlags entry is reset to 255, not 0.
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

// Writes byte by byte and stops at the first failure; bytes before that one are already 0 in the
// EEPROM.
int writeZeros(CaldataBlock* block, uint8_t first, int count)
{
    for (int i = 0; i < count; ++i) {
        const int status = ChromaWriteEEPROMByte_M(block, static_cast<uint8_t>(first + i), 0);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

// Stores the four bytes of a float at consecutive addresses, in the order MDConvertFromFloat gives
// them. A failure part of the way leaves the earlier bytes written.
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

// Types with a dark signal for each channel: three floats in 12 bytes. Resetting and storing both
// rely on this list, so a type added here changes both.
constexpr std::initializer_list<uint32_t> kThreeDarkTypes = { 4, 9, 19, 20, 22, 23, 24, 25, 26 };

} // namespace

// Clears the dark signal in the header and in the pod. Four zero bytes are the float 0, so plain
// zeros are enough. The header is cleared first and therefore reads 0 even when a write to the pod
// fails.
int ChromaResetDarkCurrent_M(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    const uint32_t t = h.calibratorType;
    // Type 14 keeps its single value at address 44 and not at eeprom::kDark;
    // ChromaStoreDarkCurrent_M makes the same exception.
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
    // These types are cleared through SigmaSetDarkCurrent_M instead of EEPROM byte writes.
    if (t >= 10 && t <= 12) {
        h.darkSignal[0] = h.darkSignal[1] = h.darkSignal[2] = 0;
        return SigmaSetDarkCurrent_M(block, 0, 0, 0);
    }
    return kPodNotSupported;
}

// Writes one or three dark values, depending on the type, to an open pod. With one channel only
// values[0] is read.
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
        // The EEPROM has four bytes for each value. The header later takes this narrowed number
        // too, so it agrees with what was stored and not with the caller's double.
        const float narrowed = static_cast<float>(values[c]);
        // Only values at eeprom::kDark are passed on to setImageLong, so the one at address 44
        // skips it. memcpy takes the float's bit pattern without breaking the aliasing rules.
        if (address == eeprom::kDark) {
            uint32_t pattern;
            std::memcpy(&pattern, &narrowed, 4);
            setImageLong(block, image::kDark + 4 * c, pattern);
        }
        // Channels lie four bytes apart, so blue starts 8 bytes after red. A failure returns here
        // with the header updated only for the channels already written.
        const int status = writeFloat(block, static_cast<uint8_t>(address + 4 * c), narrowed);
        if (status != 0)
            return status;
        h.darkSignal[c] = narrowed;
    }
    return kPodOk;
}

// The calls from here on share one block, so they see each other's state: the time set through
// ChromaSetIntegrationTime is the one ChromaMeasureRGBScaled divides by, and each new reading
// replaces the last in the header.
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
// Returns kPodNotOpen unless the default block is marked open.
int ChromaStoreDarkCurrent(const double values[3]) { return ChromaStoreDarkCurrent_M(&allocatedBlock, values); }

int ChromaMeasureXYZAvg(double xyz[3], double rgb[3], int n) { return ChromaMeasureXYZAvg_M(&allocatedBlock, xyz, rgb, n); }
int ChromaMeasureRedPeriodW(uint32_t* count, uint16_t periods) { return ChromaMeasureRedPeriodW_M(&allocatedBlock, count, periods); }
int ChromaMeasureGreenPeriodW(uint32_t* count, uint16_t periods)
{
    return ChromaMeasureGreenPeriodW_M(&allocatedBlock, count, periods);
}
int ChromaMeasureBluePeriodW(uint32_t* count, uint16_t periods) { return ChromaMeasureBluePeriodW_M(&allocatedBlock, count, periods); }
int ChromaTakeSingleChannelFreqMeas(uint8_t channel, uint8_t argument, uint32_t* count, uint8_t* status)
{
    return ChromaTakeSingleChannelFreqMeas_M(&allocatedBlock, channel, argument, count, status);
}
int ChromaMeasureLumEdge(uint32_t* count, uint8_t edges) { return ChromaMeasureLumEdge_M(&allocatedBlock, count, edges); }
int ChromaMeasureLCDLumPeriod(double* frequency) { return ChromaMeasureLCDLumPeriod_M(&allocatedBlock, frequency); }
int ChromaMeasureLCDLumEdge(double* value) { return ChromaMeasureLCDLumEdge_M(&allocatedBlock, value); }
int ChromaMeasureLCDLumEdgeEx(double* value) { return ChromaMeasureLCDLumEdgeEx_M(&allocatedBlock, value); }
int ChromaMeasureRawData(uint32_t counts[3]) { return ChromaMeasureRawData_M(&allocatedBlock, counts); }

int ChromaMeasureLCDRed(double* frequency) { return ChromaMeasureLCDRed_M(&allocatedBlock, frequency); }
int ChromaMeasureLCDGreen(double* frequency) { return ChromaMeasureLCDGreen_M(&allocatedBlock, frequency); }
int ChromaMeasureLCDBlue(double* frequency) { return ChromaMeasureLCDBlue_M(&allocatedBlock, frequency); }
int ChromaMeasureLCDLum(double* value) { return ChromaMeasureLCDLum_M(&allocatedBlock, value); }
int ChromaMeasurePeriod25uSecRes(uint32_t* count) { return ChromaMeasurePeriod25uSecRes_M(&allocatedBlock, count); }
int ChromaGetNumEdgesForMeasW(uint8_t channel, uint16_t* edges)
{
    return ChromaGetNumEdgesForMeasW_M(&allocatedBlock, channel, edges);
}
int ChromaMeasureRGBEdgeWC5(uint32_t* count, uint8_t* byte) { return ChromaMeasureRGBEdgeWC5_M(&allocatedBlock, count, byte); }
int ChromaMeasureRGBAvg(double rgb[3]) { return ChromaMeasureRGBAvg_M(&allocatedBlock, rgb); }
int ChromaMeasureXYZW(double xyz[3]) { return ChromaMeasureXYZW_M(&allocatedBlock, xyz); }
int ChromaMeasureRGBbyPeriodScaled(double rgb[3], uint8_t red, uint8_t green, uint8_t blue)
{
    return ChromaMeasureRGBbyPeriodScaled_M(&allocatedBlock, rgb, red, green, blue);
}
int ChromaMeasureXYZbyPeriod(double xyz[3], uint8_t red, uint8_t green, uint8_t blue)
{
    return ChromaMeasureXYZbyPeriod_M(&allocatedBlock, xyz, red, green, blue);
}
// This call and the two after it calculate from the default block's matrix alone and send no
// command, so they can be used on values measured earlier.
int ChromaDetermineEquivalentRGBValues(double X, double Y, double Z, double rgb[3])
{
    return ChromaDetermineEquivalentRGBValues_M(&allocatedBlock, X, Y, Z, rgb);
}
int ChromaDetermineEquivalentRGBValuesEx(const double xyz[3], double rgb[3])
{
    return ChromaDetermineEquivalentRGBValuesEx_M(&allocatedBlock, xyz, rgb);
}
int ChromaConvertRGBToYxyThroughMatrix(const double rgb[3], double Yxyz[4])
{
    return ChromaConvertRGBToYxyThroughMatrix_M(&allocatedBlock, rgb, Yxyz);
}

int ChromaMeasureRedPeriod(uint32_t* count, uint8_t periods) { return ChromaMeasureRedPeriod_M(&allocatedBlock, count, periods); }
int ChromaMeasureGreenPeriod(uint32_t* count, uint8_t periods)
{
    return ChromaMeasureGreenPeriod_M(&allocatedBlock, count, periods);
}
int ChromaMeasureBluePeriod(uint32_t* count, uint8_t periods) { return ChromaMeasureBluePeriod_M(&allocatedBlock, count, periods); }

} // namespace meridel::pod
