/*
 * Talks DDC/CI to a monitor through a USB adapter cable that offers only raw I2C steps. Each
 * operation builds a request, sends it byte by byte with SendI2CMessage, and where an answer is
 * due reads it back with GetAB_I2CMessage; both rest on the start, stop, read and write
 * primitives, which all go through command(). The open cable hangs on the context's device word,
 * so ecOpen must come before any other call and ecClose ends its life. Zero means success
 * throughout, while failures are a mix of transport codes, the adapter's own negative codes and a
 * plain 1 or -1.
 */
#include "AdapterCable.h"

#include "Backends.h"

#include <cstring>
#include <vector>

namespace meridel {

namespace {

constexpr int kAddressAttempts = 3;
constexpr unsigned kWaitAfterRequestMs = 40;
constexpr unsigned kWaitAfterFailedResetMs = 200;
constexpr int kCapabilitiesBuffer = 32768;
// GetAB_I2CMessage accepts at most 124 payload bytes with this size; with source, length and
// checksum that fills 127 of the 128.
constexpr int kMaxReply = 128;

EnableCable* cableOf(VESAMonitorContext context)
{
    return static_cast<EnableCable*>(context.device);
}

// Puts the count of the bytes that follow in front of the frame, so { 8, 0x6F } leaves as { 2, 8,
// 0x6F }. Callers with no interest in the answer may pass null for reply and length; a reply
// buffer needs room for 6 bytes. Without an open cable the result is -1 and nothing is sent.
int command(VESAMonitorContext context, std::vector<uint8_t> frame, uint8_t* reply = nullptr, int* length = nullptr)
{
    EnableCable* cable = cableOf(context);
    if (!cable || !cable->device)
        return -1;
    frame.insert(frame.begin(), static_cast<uint8_t>(frame.size()));
    uint8_t local[6] = {};
    int n = 0;
    const int status = pod::IOSendGetDataExTO(cable->device, 0, frame.data(), static_cast<int>(frame.size()),
        reply ? reply : local, length ? length : &n);
    return static_cast<int16_t>(status);
}

// The value sits in reply bytes 1 to 4, high byte first: 0, 0, 1, 0 gives 256. Fewer than 5 bytes
// count as a silent adapter, and *result is then left as it was.
int measurement(VESAMonitorContext context, std::vector<uint8_t> frame, uint32_t* result)
{
    uint8_t reply[6] = {};
    int n = 0;
    const int status = command(context, std::move(frame), reply, &n);
    if (status != 0)
        return status;
    if (n < 5)
        return kAdapterSilent;
    *result = (uint32_t(reply[1]) << 24) | (uint32_t(reply[2]) << 16) | (uint32_t(reply[3]) << 8) | reply[4];
    return 0;
}

int readReply(VESAMonitorContext context, DdcReply& checked, std::vector<uint8_t>& raw)
{
    raw.assign(kMaxReply, 0);
    int n = 0;
    const int status = GetAB_I2CMessage(context, raw.data(), &n);
    if (status != 0)
        return status;
    // The 3 extra bytes are source, length and checksum, which n leaves out. This is where the
    // checksum gets verified, since GetAB_I2CMessage only stores it.
    if (!checkReply(raw.data(), static_cast<size_t>(n + 3), checked))
        return -1;
    return 0;
}

} // namespace

// The context owns the new EnableCable until ecClose deletes it. A transport that reports success
// yet yields no device is turned into -1, so a zero result guarantees a usable device pointer.
int ecOpen(VESAMonitorContext* context, int index)
{
    auto* cable = new EnableCable;
    const int status = pod::IOInitExTO(index, &cable->master, &cable->iterator, &cable->device, kAdapterCableProduct);
    if (status != 0 || !cable->device) {
        delete cable;
        context->device = nullptr;
        return status != 0 ? status : -1;
    }
    context->device = cable;
    return 0;
}

int16_t OpenEnableCable(VESAMonitorContext* context, int index)
{
    return static_cast<int16_t>(ecOpen(context, index));
}

// Closing twice is harmless through the same context, because the device word is cleared. The
// context is passed by value elsewhere, so copies taken earlier still hold the deleted pointer and
// must not be used again.
int ecClose(VESAMonitorContext* context)
{
    EnableCable* cable = cableOf(*context);
    if (!cable)
        return 0;
    // Must precede the USB close, as the command needs the device; its result is ignored so that
    // closing goes on regardless.
    ECSetUSBPassThroughMode(*context);
    pod::MacUSBCloseTO(cable->master, cable->device);
    delete cable;
    context->device = nullptr;
    return 0;
}

int CloseEnableCable(VESAMonitorContext* context) { return ecClose(context); }

int ECSetUSBPassThroughMode(VESAMonitorContext context) { return command(context, { 10, 0x00, 0xFF }); }

int ecTest(VESAMonitorContext context, uint16_t mode)
{
    command(context, { 10, static_cast<uint8_t>(mode >> 8), static_cast<uint8_t>(mode) });
    return 0;
}

int ecI2CStart(VESAMonitorContext context)
{
    uint8_t reply[6] = {};
    int n = 0;
    const int status = command(context, { 7 }, reply, &n);
    if (status != 0)
        return status;
    if (reply[1] != 0)
        return kAdapterRefused;
    return command(context, { 7 });
}

int ecI2CStop(VESAMonitorContext context) { return command(context, { 6 }); }

// A failed USB transfer and a missing acknowledge bit both come back as kNotAcknowledged, so
// callers can't tell them apart.
int ecI2CWriteByte(VESAMonitorContext context, uint8_t byte)
{
    uint8_t reply[6] = {};
    int n = 0;
    const int status = command(context, { 8, byte }, reply, &n);
    return status == 0 && (reply[1] & 1) ? 0 : kNotAcknowledged;
}

// The caller sets last on the final byte of a transfer, where an I2C reader withholds its
// acknowledge so that the sender lets go of the bus. *byte is written only on success.
int ecI2CReadByte(VESAMonitorContext context, uint8_t* byte, bool last)
{
    uint8_t reply[6] = {};
    int n = 0;
    const int status = command(context, { 9, static_cast<uint8_t>(last ? 1 : 0) }, reply, &n);
    if (status != 0)
        return status;
    if (reply[2] != 0)
        return kAdapterRefused;
    *byte = reply[1];
    return 0;
}

int ecGetStatus(VESAMonitorContext context, uint8_t* reply, int* length) { return command(context, { 0 }, reply, length); }

// Two kinds of unknown exist: a failed status command gives type 0 and returns -1, while unlisted
// letters give type -1 and still return 0.
int ecGetType(VESAMonitorContext context, int* type)
{
    uint8_t reply[6] = {};
    int n = 0;
    if (ecGetStatus(context, reply, &n) != 0) {
        *type = 0;
        return -1;
    }
    const std::string letters(reinterpret_cast<const char*>(reply + 3), 3);
    *type = letters == "EnC" ? 1 : letters == "ECM" ? 2 : letters == "eC2" ? 3 : letters == "EM2" ? 4 : -1;
    return 0;
}

int ecTakeFreqMeas(VESAMonitorContext context, uint32_t* result) { return measurement(context, { 1 }, result); }

int ecSetIntTime(VESAMonitorContext context, uint32_t time)
{
    uint8_t reply[6] = {};
    int n = 0;
    const int status = command(context,
        { 2, static_cast<uint8_t>(time >> 24), static_cast<uint8_t>(time >> 16), static_cast<uint8_t>(time >> 8),
            static_cast<uint8_t>(time) },
        reply, &n);
    // A transfer that succeeds but brings no bytes back is reported as a silent adapter, not as
    // success.
    return status == 0 && n == 0 ? kAdapterSilent : status;
}

int ecGetIntTime(VESAMonitorContext context, uint32_t* result) { return measurement(context, { 3 }, result); }
int ecTakePeriodMeas(VESAMonitorContext context, uint8_t count, uint32_t* result)
{
    return measurement(context, { 4, count }, result);
}
int ecTakeTransitionMeas(VESAMonitorContext context, uint8_t count, uint32_t* result)
{
    return measurement(context, { 5, count }, result);
}

// message[0] is the address byte, so length must be at least 1. Only a missing acknowledge of that
// byte is retried, up to three attempts in all; a failed start or a later data byte ends the
// message at once. Every path sends a stop, so the bus isn't left held.
int SendI2CMessage(VESAMonitorContext context, const uint8_t* message, int length)
{
    for (int attempt = 1;; ++attempt) {
        int status = ecI2CStart(context);
        if (status == 0)
            status = ecI2CWriteByte(context, message[0]);
        if (status == kNotAcknowledged) {
            ecI2CStop(context);
            if (attempt >= kAddressAttempts) {
                sleepMs(kWaitAfterRequestMs);
                return kNotAcknowledged;
            }
            continue;
        }
        if (status != 0) {
            ecI2CStop(context);
            return status;
        }
        break;
    }
    for (int i = 1; i < length; ++i) {
        const int status = ecI2CWriteByte(context, message[i]);
        if (status != 0) {
            ecI2CStop(context);
            return status;
        }
    }
    ecI2CStop(context);
    // Gives the monitor time to prepare its answer before a caller starts reading.
    sleepMs(kWaitAfterRequestMs);
    return 0;
}

// Fills buffer with source, length byte, payload and checksum, in that order. *n is set only after
// the last byte has arrived, so it stays 0 on any failure even if buffer is partly filled.
int GetAB_I2CMessage(VESAMonitorContext context, uint8_t* buffer, int* n)
{
    *n = 0;
    auto fail = [&](int status) {
        ecI2CStop(context);
        return status;
    };
    int status = ecI2CStart(context);
    if (status != 0)
        return fail(status);
    if ((status = ecI2CWriteByte(context, 0x6F)) != 0)
        return fail(status);
    uint8_t source = 0, lengthByte = 0;
    if ((status = ecI2CReadByte(context, &source, false)) != 0 || (status = ecI2CReadByte(context, &lengthByte, false)) != 0)
        return fail(status);
    // The top bit of the length byte is a flag: 0x88 means 8 payload bytes, stored at buffer[2] to
    // buffer[9] with the checksum at buffer[10].
    const int count = lengthByte & 0x7F;
    // A length that does not fit the reply buffer is a failed read, never a copy past its end.
    if (count + 4 > kMaxReply)
        return fail(-1);
    buffer[0] = source;
    buffer[1] = lengthByte;
    for (int i = 0; i < count; ++i)
        if ((status = ecI2CReadByte(context, &buffer[2 + i], false)) != 0)
            return fail(status);
    if ((status = ecI2CReadByte(context, &buffer[2 + count], true)) != 0)
        return fail(status);
    ecI2CStop(context);
    *n = count;
    return 0;
}

int GetI2CMessage(VESAMonitorContext context, uint8_t address, uint8_t* buffer, int count)
{
    int status = ecI2CStart(context);
    if (status == 0)
        status = ecI2CWriteByte(context, address);
    for (int i = 0; status == 0 && i < count; ++i)
        status = ecI2CReadByte(context, &buffer[i], i == count - 1);
    ecI2CStop(context);
    return status;
}

// One request and one reply, without a retry. A zero return means only that a valid reply came:
// when *resultCode is not 0, *maximum and *current have not been written here.
int LoGetVCPFeatureUtil(VESAMonitorContext context, int code, int* maximum, int* current, int* resultCode)
{
    const std::vector<uint8_t> request = makeGetVcpRequest(static_cast<uint8_t>(code));
    int status = SendI2CMessage(context, request.data(), static_cast<int>(request.size()));
    if (status != 0)
        return status;
    DdcReply checked;
    std::vector<uint8_t> raw;
    if ((status = readReply(context, checked, raw)) != 0)
        return status;
    int result = 0, max = 0, value = 0;
    if (!readGetVcpReply(checked, static_cast<uint8_t>(code), result, max, value))
        return -1;
    *resultCode = result;
    if (result == 0) {
        *maximum = max;
        *current = value;
    }
    return 0;
}

int LoGetVCPFeatureEx(VESAMonitorContext context, int code, int* maximum, int* current, int* resultCode)
{
    const int status = LoGetVCPFeatureUtil(context, code, maximum, current, resultCode);
    if (status == 0 && ecGetBiasReversed() && isBiasControl(code))
        *current = 255 - *current;
    return status;
}

// Tries a second time after a pause when the exchange fails. A reply with a nonzero result code is
// not a failure and isn't repeated.
int GetVCPFeatureEx(VESAMonitorContext context, int code, int* maximum, int* current, int* resultCode)
{
    if (LoGetVCPFeatureEx(context, code, maximum, current, resultCode) == 0)
        return 0;
    sleepMs(kWaitAfterRequestMs);
    return LoGetVCPFeatureEx(context, code, maximum, current, resultCode);
}

int GetVCPFeature(VESAMonitorContext context, int code, int* maximum, int* current)
{
    int result = 0;
    return GetVCPFeatureEx(context, code, maximum, current, &result);
}

int SetVCPFeature(VESAMonitorContext context, int code, int value)
{
    // Code 0x12 is contrast in MCCS; requests below 25 are raised to 25, so a caller asking for 0
    // sets 25.
    if (code == 0x12 && value < 25)
        value = 25;
    // On monitors with reversed bias the value is mirrored here and again when read, so callers
    // see one direction: 200 is sent as 55, and a 55 read back is returned as 200.
    if (ecGetBiasReversed() && isBiasControl(code))
        value = 255 - value;
    const std::vector<uint8_t> request = makeSetVcpRequest(static_cast<uint8_t>(code), static_cast<int16_t>(value));
    return SendI2CMessage(context, request.data(), static_cast<int>(request.size()));
}

int ResetVCPFeature(VESAMonitorContext context, int code)
{
    const std::vector<uint8_t> request = makeResetVcpRequest(static_cast<uint8_t>(code));
    const int status = SendI2CMessage(context, request.data(), static_cast<int>(request.size()));
    if (status != 0)
        sleepMs(kWaitAfterFailedResetMs);
    return status;
}

int SaveCurrentSetting(VESAMonitorContext context)
{
    const std::vector<uint8_t> request = makeSaveRequest();
    if (SendI2CMessage(context, request.data(), static_cast<int>(request.size())) != 0)
        return 1;
    std::vector<uint8_t> raw(kMaxReply);
    int n = 0;
    return GetAB_I2CMessage(context, raw.data(), &n);
}

int EnableOnScreenControls(VESAMonitorContext context, bool enable)
{
    const std::vector<uint8_t> request = makeOsdRequest(enable ? 3 : 0);
    const int status = SendI2CMessage(context, request.data(), static_cast<int>(request.size()));
    if (status != 0)
        return status;
    // The reply is taken off the bus for its transfer status only; its content and checksum aren't
    // examined.
    std::vector<uint8_t> raw(kMaxReply);
    int n = 0;
    return GetAB_I2CMessage(context, raw.data(), &n);
}

int GetTiming(VESAMonitorContext context, double* horizontal, double* vertical)
{
    const std::vector<uint8_t> request = makeTimingRequest();
    if (SendI2CMessage(context, request.data(), static_cast<int>(request.size())) != 0)
        return 1;
    DdcReply checked;
    std::vector<uint8_t> raw;
    const int status = readReply(context, checked, raw);
    if (status != 0)
        return status;
    // Bytes 2 to 5 of the payload are needed. Each pair is a count of hundredths, high byte first:
    // 0x17, 0x70 is 6000 and gives 60.0.
    if (checked.length < 6)
        return -1;
    *horizontal = static_cast<int16_t>((checked.payload[2] << 8) | checked.payload[3]) / 100.0;
    *vertical = static_cast<int16_t>((checked.payload[4] << 8) | checked.payload[5]) / 100.0;
    return 0;
}

// Collects the string in pieces, asking each time for the offset reached so far, until a piece
// without characters arrives. buffer and *length are touched only once all is read, so a failure
// midway leaves them unchanged. buffer must have room for up to 32768 bytes, and *length includes
// the two closing zeros.
int GetCapabilities(VESAMonitorContext context, uint8_t* buffer, int* length)
{
    std::vector<uint8_t> assembled(kCapabilitiesBuffer, 0);
    int offset = 0;
    for (;;) {
        const std::vector<uint8_t> request = makeCapabilitiesRequest(static_cast<uint16_t>(offset));
        if (SendI2CMessage(context, request.data(), static_cast<int>(request.size())) != 0)
            return 1;
        DdcReply checked;
        std::vector<uint8_t> raw;
        if (readReply(context, checked, raw) != 0 || checked.length == 0 || checked.payload[0] != kOpCapabilitiesReply
            || checked.length < 3)
            return -1;
        // The opcode and a two-byte offset precede the text: a payload of 35 bytes carries 32
        // characters.
        const int characters = checked.length - 3;
        if (characters == 0)
            break;
        // The read stops at the buffer's end, with room for the two closing zeros.
        if (offset + characters > kCapabilitiesBuffer - 2)
            return -1;
        std::memcpy(assembled.data() + offset, checked.payload + 3, static_cast<size_t>(characters));
        offset += characters;
    }
    assembled[offset] = 0;
    assembled[offset + 1] = 0;
    std::memcpy(buffer, assembled.data(), static_cast<size_t>(offset + 2));
    *length = offset + 2;
    return 0;
}

int GetEDIDBlock(VESAMonitorContext context, uint8_t offset, uint8_t* block128)
{
    if (!context.device)
        return -1;
    int status = ecI2CStart(context);
    if (status == 0)
        status = ecI2CWriteByte(context, 0xA0);
    if (status == 0)
        status = ecI2CWriteByte(context, offset);
    // Ends the write that set the EDID offset, on success or failure, before the separate read
    // transfer begins.
    ecI2CStop(context);
    if (status != 0)
        return status;
    if ((status = ecI2CStart(context)) == 0)
        status = ecI2CWriteByte(context, 0xA1);
    for (int i = 0; status == 0 && i < 128; ++i)
        status = ecI2CReadByte(context, &block128[i], false);
    // One byte beyond the block is read and dropped: it carries the last flag, so all 128 wanted
    // bytes are read the same way.
    uint8_t extra = 0;
    if (status == 0)
        status = ecI2CReadByte(context, &extra, true);
    ecI2CStop(context);
    if (status != 0)
        return status;
    // Bytes 1 to 7 must match the fixed EDID header; byte 0 is not tested. A block without that
    // header, such as an extension block, gives -1 although block128 is already filled.
    for (int i = 1; i <= 6; ++i)
        if (block128[i] != 0xFF)
            return -1;
    return block128[7] == 0x00 ? 0 : -1;
}

} // namespace meridel
