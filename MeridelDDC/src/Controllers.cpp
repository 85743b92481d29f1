/*
 * Reads and writes monitor controls as DDC/CI messages, over an i2c-dev bus or an adapter cable.
 * The base class keeps a per-control offset and a code remapping, both cleared by its OpenDevice,
 * and fills control tables through the virtual GetVCPFeatureEx, so a derived class supplies just
 * the transport. On the i2c-dev path a read goes from GetVCPFeatureEx (retries) through
 * LoGetVCPFeatureEx (offset, bias) to LoGetVCPFeatureUtil (one exchange), and a write is read back
 * to confirm it. The bus path must be set before OpenDevice, which must succeed before messages
 * can pass. The fixed sleeps between messages are part of the protocol.
 */
#include "Controllers.h"

#include "AdapterCable.h"
#include "Backends.h"
#include "Diagnostics.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

namespace meridel {

namespace {

// Bytes read for each reply kind (what the monitor sends at most).
constexpr int kGetVcpReadBytes = 11;
constexpr int kCapabilitiesReadBytes = 39;
// Also the limit GetAB_I2CMessage puts on one read; the reply buffers are sized by it, so the two
// must change together.
constexpr int kFallbackReadBytes = 128;

// MCCS minimum waits.
constexpr unsigned kWaitAfterVcpWriteMs = 40;
// Used twice in a VCP read, between request and reply and again after a good reply, so one
// successful read sleeps at least 120 ms.
constexpr unsigned kWaitAroundVcpReadMs = 60;
constexpr unsigned kWaitAroundCapabilitiesMs = 50;
constexpr unsigned kWaitAfterSaveMs = 200;
constexpr unsigned kWaitBeforeOsdReplyMs = 100;
constexpr unsigned kWaitAfterOsdReplyMs = 50;
constexpr unsigned kWaitBetweenControlReadsMs = 100;

constexpr int kGetVcpAttempts = 5;
// Grows by half after each failed attempt: 15000, 22500, 33750, 50625 and 75937 microseconds,
// about 198 ms over five failures, on top of the waits inside the attempts.
constexpr uint64_t kFirstRetryDelayUs = 15000;
constexpr int kSetVcpAttempts = 3;
constexpr int kControlReadAttempts = 4;
constexpr int kCapabilitiesBufferSize = 4096;
// The 52nd reply that still carries characters ends the read with an error, so a monitor that
// never sends the empty closing reply cannot hold the loop.
constexpr int kMaxCapabilitiesReplies = 52;

// The elements of these three lists are single bytes, so sizeof serves as the count passed to
// fillControls. A wider element type would make that count too large.
const uint8_t kPhotometryCodes[] = { 0x10, 0x12, 0x16, 0x18, 0x1A, 0x6C, 0x6E, 0x70, 0x54 };
const uint8_t kGeometryCodes[] = { 0x20, 0x30, 0x22, 0x32, 0x26, 0x24, 0x40, 0x41, 0x42, 0x43, 0x44 };
const uint8_t kImageCodes[] = { 0x38, 0x39, 0x28, 0x29, 0x3A, 0x3C, 0x46, 0x48, 0x4A, 0x4C, 0x56 };

// The lines that tell the user why a monitor is not driven go to the display report as well.
void logBoth(LogLevel level, const std::string& text)
{
    for (const std::string& file : { mdDiagnosticsFile(), monDiagnosticsFile() })
        if (!file.empty())
            LogMessageFunc(file.c_str(), text.c_str(), level);
}

// Hands all messages to the kernel as one combined transaction, with no stop condition between
// them. A negative result means failure, with the reason in errno.
int transfer(int fd, i2c_msg* messages, int count)
{
    i2c_rdwr_ioctl_data data {};
    data.msgs = messages;
    data.nmsgs = static_cast<__u32>(count);
    return i2cDevSyscalls().ioctl(fd, I2C_RDWR, &data);
}

} // namespace

// The caller owns the returned descriptor and must close it through the same syscall table. Every
// failure returns -1 with errno telling why.
int openI2cBus(const std::string& path)
{
    const I2cDevSyscalls& sys = i2cDevSyscalls();
    const int fd = sys.open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    unsigned long functions = 0;
    if (sys.ioctl(fd, I2C_FUNCS, &functions) < 0) {
        // close may overwrite errno, so the reason for the failed query is saved first and put
        // back for the caller.
        const int error = errno;
        sys.close(fd);
        errno = error;
        return -1;
    }
    // I2C_RDWR needs an adapter that takes raw I2C messages; one that offers just SMBus commands
    // is turned down here instead of failing on the first transfer.
    if (!(functions & I2C_FUNC_I2C)) {
        sys.close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// The offset write and the read travel in one transaction, so no other bus user can move the
// EEPROM's read position in between. The caller's block is written only on success.
bool readEdidAt50(int fd, uint8_t* block128)
{
    uint8_t offset = 0;
    uint8_t buffer[128] = {};
    i2c_msg messages[2] = { { kEdidI2cAddress, 0, 1, &offset }, { kEdidI2cAddress, I2C_M_RD, 128, buffer } };
    if (transfer(fd, messages, 2) < 0)
        return false;
    std::memcpy(block128, buffer, 128);
    return true;
}

// ---- CDigitalController ----

CDigitalController::CDigitalController()
{
    // In a constructor this virtual call runs the base version, even when a derived object is
    // being built.
    InitLocalData();
}

const char* CDigitalController::GetControllerType() { return "<<Base Class>>"; }

// Opening resets the offsets and the remapping, so SetDMCOffset and SetMappedControl have to be
// called after it, not before.
bool CDigitalController::OpenDevice(VESAMonitorContext*, int)
{
    InitLocalData();
    return true;
}

bool CDigitalController::CloseDevice(VESAMonitorContext*, int) { return true; }
int CDigitalController::SetVCPFeature(VESAMonitorContext, DMC_CONTROL, int) { return 1; }
int CDigitalController::GetVCPFeatureEx(VESAMonitorContext, DMC_CONTROL, int*, int*, int*) { return 1; }

bool CDigitalController::FindPhotometry(VESAMonitorContext context, DigitalMonitorMCCS& table)
{
    return FindDDCPhotometry(context, table);
}
bool CDigitalController::FindGeometry(VESAMonitorContext context, DigitalMonitorMCCS& table)
{
    return FindDDCGeometry(context, table);
}
bool CDigitalController::FindImage(VESAMonitorContext context, DigitalMonitorMCCS& table)
{
    return FindDDCImage(context, table);
}

int CDigitalController::GetEDIDBlock(VESAMonitorContext, int, uint8_t*) { return 0; }
void CDigitalController::SetMonitorObject(CVesaMonitor* monitor) { m_monitor = monitor; }
int CDigitalController::GetCapabilities(VESAMonitorContext, uint8_t*, int*) { return -1; }
bool CDigitalController::IsDigitallyEnabled() { return true; }

// The remapping starts as the identity: each code from 0 to 255 maps to itself until
// SetMappedControl changes it.
bool CDigitalController::InitLocalData()
{
    m_offsets.fill(0);
    for (int i = 0; i < 256; ++i)
        m_mapped[i] = i;
    m_lutDepth = 0;
    m_lutChannels = 0;
    return true;
}

// Reads the listed codes one after another, each into its own place in the table. It returns true
// even if reads failed; whether a control is usable shows in the valid field of its record.
bool CDigitalController::fillControls(VESAMonitorContext context, DigitalMonitorMCCS& table, const uint8_t* codes,
    int count)
{
    for (int i = 0; i < count; ++i) {
        // A negative place means the code has no record, and using it as an index would write
        // outside the table.
        const DMC_CONTROL_INDEX place = DMC_GetIndexForControl(codes[i]);
        if (place >= 0)
            DDC_GetControl(context, codes[i], table.mccs[place]);
    }
    return true;
}

bool CDigitalController::FindDDCPhotometry(VESAMonitorContext context, DigitalMonitorMCCS& table)
{
    return fillControls(context, table, kPhotometryCodes, sizeof kPhotometryCodes);
}
bool CDigitalController::FindDDCGeometry(VESAMonitorContext context, DigitalMonitorMCCS& table)
{
    return fillControls(context, table, kGeometryCodes, sizeof kGeometryCodes);
}
bool CDigitalController::FindDDCImage(VESAMonitorContext context, DigitalMonitorMCCS& table)
{
    return fillControls(context, table, kImageCodes, sizeof kImageCodes);
}

// Asks up to four times while the monitor answers but the record stays invalid, for example with a
// maximum of 0. The return value is true in either case, so callers must look at out.valid.
bool CDigitalController::DDC_GetControl(VESAMonitorContext context, DMC_CONTROL control, DigitalMonitorControl& out)
{
    for (int attempt = 0; attempt < kControlReadAttempts; ++attempt) {
        int maximum = 0, current = 0, result = 0;
        const int status = GetVCPFeatureEx(context, control, &maximum, &current, &result);
        fillControlRecord(out, control, maximum, current, status == 0, result);
        if (out.valid)
            return true;
        sleepMs(kWaitBetweenControlReadsMs);
        // A nonzero status means the exchange itself failed. The i2c-dev controller has already
        // made its five attempts by then, so asking again would only multiply the delay.
        if (status != 0)
            break;
    }
    return true;
}

bool CDigitalController::IsSoftwareDDC() { return false; }
// Offsets are kept under the caller's control code, not the remapped one. Codes outside 0..255 are
// ignored here and read back as offset 0.
void CDigitalController::SetDMCOffset(DMC_CONTROL control, int16_t value)
{
    if (control >= 0 && control < 256)
        m_offsets[control] = value;
}
int16_t CDigitalController::GetDMCOffset(DMC_CONTROL control)
{
    return control >= 0 && control < 256 ? m_offsets[control] : 0;
}
// A code outside the table comes back unchanged, so callers need no range check of their own.
DMC_CONTROL CDigitalController::GetMappedControl(DMC_CONTROL control)
{
    return control >= 0 && control < 256 ? m_mapped[control] : control;
}
// Both codes must lie in 0..255; otherwise the old mapping stays and nothing is reported.
void CDigitalController::SetMappedControl(DMC_CONTROL control, DMC_CONTROL mapped)
{
    if (control >= 0 && control < 256 && mapped >= 0 && mapped < 256)
        m_mapped[control] = mapped;
}
bool CDigitalController::SaveMonitorSettings(VESAMonitorContext) { return true; }
bool CDigitalController::EnableOnScreenControls(VESAMonitorContext, bool) { return true; }
bool CDigitalController::CanProbeForBrightness() { return false; }
bool CDigitalController::CanProbeForContrast() { return false; }
bool CDigitalController::DefaultBrightnessEnabledValue() { return true; }
bool CDigitalController::DefaultContrastEnabledValue() { return true; }
void CDigitalController::SetInternalLUTDepth(int32_t depth) { m_lutDepth = depth; }
void CDigitalController::SetInternalLUTChannels(int32_t channels) { m_lutChannels = channels; }
int32_t CDigitalController::GetInternalLUTDepth() { return m_lutDepth; }
int32_t CDigitalController::GetInternalLUTChannels() { return m_lutChannels; }
int CDigitalController::SupportsDDC(VESAMonitorContext) { return 0; }
bool CDigitalController::SupportsDisplayHardwareLUT(VESAMonitorContext) { return false; }
bool CDigitalController::GetDisplayHardwareLUT(uint16_t*, uint16_t*, uint16_t*, int) { return false; }
bool CDigitalController::SetDisplayHardwareLUT(const uint16_t*, const uint16_t*, const uint16_t*, int)
{
    return false;
}

// ---- CMCCSController ----

int CMCCSController::SupportsDDC(VESAMonitorContext) { return 1; }

bool CMCCSController::SupportsDisplayHardwareLUT(VESAMonitorContext context)
{
    if (!m_lutProbed) {
        int maximum = 0, current = 0, result = 0;
        GetVCPFeatureEx(context, 0x73, &maximum, &current, &result);
        m_lutProbed = true;
        m_lutSupported = false;
    }
    return m_lutSupported;
}

// ---- CMacDDCCIController ----

CMacDDCCIController::CMacDDCCIController(CVesaMonitor* monitor)
{
    m_monitor = monitor;
}

CMacDDCCIController::~CMacDDCCIController()
{
    // Inside a destructor the call resolves to this class's CloseDevice, which does nothing but
    // return 1 if the bus was never opened.
    CloseDevice(VESAMonitorContext {}, 0);
}

const char* CMacDDCCIController::GetControllerType() { return "DDC/CI Interface (i2c-dev)"; }

void CMacDDCCIController::logErrno(const char* what, int error)
{
    char line[512];
    std::snprintf(line, sizeof line, "%s %s: errno %d (%s)\n", what, m_busPath.c_str(), error, std::strerror(error));
    logBoth(kLogError, line);
}

// This overload, with the context passed by value, is the one that opens the bus. Calling it while
// open succeeds and keeps the descriptor.
bool CMacDDCCIController::OpenDevice(VESAMonitorContext context, int index)
{
    mdLog(kLogMessage, "Attempting to Open DDC/CI connectivity for device\n");
    // Runs before the check for an open bus, so a repeated open also clears the offsets and the
    // remapping.
    if (!CDigitalController::OpenDevice(&context, index))
        return false;
    if (m_opened)
        return true;
    if (m_busPath.empty()) {
        mdLog(kLogWarn, "No I2C bus known for the display\n");
        return false;
    }
    const int fd = openI2cBus(m_busPath);
    if (fd < 0) {
        // Logging can change errno, and the value is needed again below to recognise a permission
        // problem.
        const int error = errno;
        logErrno("Could not open DDC Channel", error);
        if (error == EACCES)
            logBoth(kLogError, "DDC/CI: no access to " + m_busPath + " (add the user to group i2c)\n");
        return false;
    }
    m_fd = fd;
    mdLog(kLogMessage, "Opened DDC Channel successfully\n");
    m_opened = true;
    return true;
}

// Returns 0 when it closed the bus and 1 when there was nothing to close. Clearing m_opened keeps
// a second call from closing a descriptor number that may since belong to something else.
int CMacDDCCIController::CloseDevice(VESAMonitorContext, int)
{
    if (!m_opened)
        return 1;
    i2cDevSyscalls().close(m_fd);
    m_fd = -1;
    m_opened = false;
    return 0;
}

// The first byte of message is the 8-bit write address and the rest is the payload, so fewer than
// two bytes leave nothing to send and give -1.
int CMacDDCCIController::SendI2CMessage(const uint8_t* message, int length)
{
    if (!m_opened) {
        mdLog(kLogError, "Communications Error Sending I2C Message: service is nil\n");
        return -1;
    }
    if (length < 2)
        return -1;
    std::vector<uint8_t> bytes(message + 1, message + length);
    // The kernel takes a 7-bit address and puts it on the wire itself: 0x6E shifted right gives
    // 0x37, and the address byte is left out of the data.
    i2c_msg write { static_cast<__u16>(message[0] >> 1), 0, static_cast<__u16>(bytes.size()), bytes.data() };
    if (transfer(m_fd, &write, 1) < 0) {
        logErrno("Communications Error Sending I2C Message", errno);
        return -1;
    }
    return 0;
}

// Accepts a readCount of 1 to 128. On failure length is 0 and buffer is untouched, which callers
// use to tell a failed read from a malformed reply.
int CMacDDCCIController::GetAB_I2CMessage(uint8_t* buffer, int* length, int readCount)
{
    *length = 0;
    if (!m_opened || readCount <= 0 || readCount > kFallbackReadBytes)
        return -1;
    uint8_t reply[kFallbackReadBytes] = {};
    i2c_msg read { kDdcI2cAddress, I2C_M_RD, static_cast<__u16>(readCount), reply };
    if (transfer(m_fd, &read, 1) < 0) {
        logErrno("Communications Error Reading I2C Message", errno);
        return -1;
    }
    // An I2C master clocks in as many bytes as it asked for, so the count reported is the
    // requested one. The length of the message itself is found later by checkReply.
    std::memcpy(buffer, reply, static_cast<size_t>(readCount));
    *length = readCount;
    return 0;
}

// One request and one reply, without retry or offset. Returns 0 for any well-formed reply, even
// one in which the monitor refuses the code; that refusal shows in resultCode, and maximum and
// current then keep what the caller put there.
int CMacDDCCIController::LoGetVCPFeatureUtil(VESAMonitorContext*, DMC_CONTROL control, int* maximum, int* current,
    int* resultCode, int)
{
    const char* name = DM_ReturnStringNameFromControl(control);
    const uint8_t code = static_cast<uint8_t>(GetMappedControl(control));
    const std::vector<uint8_t> request = makeGetVcpRequest(code);
    int error = SendI2CMessage(request.data(), static_cast<int>(request.size()));
    if (error != 0) {
        mdLog(kLogError, "LoGetVCPFeatureUtil(%s): SendI2CMessage failure - err=(%d,0x%x), sMax=%d, sCurrent=%d, sStatus=%d\n",
            name, error, error, *maximum, *current, *resultCode);
        return -1;
    }
    // The monitor needs time to prepare its answer; reading at once may fetch an empty or stale
    // reply.
    sleepMs(kWaitAroundVcpReadMs);
    uint8_t reply[kFallbackReadBytes] = {};
    int received = 0;
    error = GetAB_I2CMessage(reply, &received, kGetVcpReadBytes);
    DdcReply checked;
    int result = 0, max = 0, value = 0;
    // The reply must pass the frame check and also answer the code that was sent, so a late reply
    // to another request is not taken for this one.
    if (error == 0
        && !(checkReply(reply, static_cast<size_t>(received), checked) && readGetVcpReply(checked, code, result, max, value)))
        error = -1;
    if (error != 0) {
        mdLog(kLogError, "GetVCPFeatureUtil(%s): GetAB_I2CMessage failure - err=(%d,0x%x), sMax=%d, sCurrent=%d, sStatus=%d\n",
            name, error, error, *maximum, *current, *resultCode);
        // Bytes are present here only if the transfer worked and the content was rejected, which
        // is when a dump helps.
        if (received > 0)
            mdDump(kLogError, reply, static_cast<size_t>(received));
        return -1;
    }
    sleepMs(kWaitAroundVcpReadMs);
    *resultCode = result;
    // A monitor that refuses the code sends no values worth keeping.
    if (result == 0) {
        *maximum = max;
        *current = value;
    }
    mdLog(kLogMessage, "GetVCPFeatureUtil(%s): GetAB_I2CMessage success - err=(%d,0x%x), sMax=%d, sCurrent=%d, sStatus=%d\n",
        name, 0, 0, *maximum, *current, *resultCode);
    return 0;
}

int CMacDDCCIController::LoGetVCPFeatureEx(VESAMonitorContext* context, DMC_CONTROL control, int* maximum,
    int* current, int* resultCode, int delay)
{
    if (!m_opened)
        return -1;
    const int status = LoGetVCPFeatureUtil(context, control, maximum, current, resultCode, delay);
    const int offset = GetDMCOffset(control);
    *current += offset;
    *maximum += offset;
    // Reversed bias controls are mirrored within 0..255, so a reading of 100 becomes 155. The
    // maximum is not mirrored.
    if (ecGetBiasReversed() && isBiasControl(control))
        *current = 255 - *current;
    return status;
}

// Makes up to five attempts and writes the outputs only on success, so after -1 they still hold
// the caller's values.
int CMacDDCCIController::GetVCPFeatureEx(VESAMonitorContext context, DMC_CONTROL control, int* maximum, int* current,
    int* resultCode)
{
    if (!m_opened)
        return -1;
    const char* name = DM_ReturnStringNameFromControl(control);
    uint64_t delay = kFirstRetryDelayUs;
    for (int attempt = 0; attempt < kGetVcpAttempts; ++attempt) {
        int max = 0, value = 0, result = 0;
        const int status = LoGetVCPFeatureEx(&context, control, &max, &value, &result, 0);
        // A current value above the maximum is treated as a garbled reply and read again. A
        // refused code normally leaves both at 0, passes this test and returns 0 without retries,
        // so callers must check resultCode too.
        if (status == 0 && value <= max) {
            *maximum = max;
            *current = value;
            *resultCode = result;
            mdLog(kLogMessage, "\nGetVCP Feature (%s) Success: Max:%d Current:%d Status:%d \n", name, max, value, result);
            return 0;
        }
        mdLog(kLogError, "GetVCP Feature (%s) Failed(%d), waiting %.1fms...\n", name, attempt, delay / 1000.0);
        sleepUs(delay);
        delay = static_cast<uint64_t>(delay * 1.5);
    }
    mdLog(kLogError, "GetFeatureFailed \n\n");
    return -1;
}

// Sends one write without checking its effect; DDC/CI gives no reply to a set request, so
// SetVCPFeature reads the value back.
int CMacDDCCIController::SetVCPFeatureUtil(VESAMonitorContext, DMC_CONTROL control, int value)
{
    if (!m_opened)
        return -1;
    const char* name = DM_ReturnStringNameFromControl(control);
    // The opposite of the read path, which adds the offset: with offset 5, a value of 50 is sent
    // as 45 and a reading of 45 is reported as 50.
    int send = value - GetDMCOffset(control);
    const int code = GetMappedControl(control);
    if (ecGetBiasReversed() && isBiasControl(code))
        send = 255 - send;
    const std::vector<uint8_t> request = makeSetVcpRequest(static_cast<uint8_t>(code), static_cast<int16_t>(send));
    const int error = SendI2CMessage(request.data(), static_cast<int>(request.size()));
    if (error != 0)
        mdLog(kLogError, "SetVCPFeature(%s): SendI2CMessage failure - err=(%d,0x%x), sSetVal=%d,\n", name, error, error, send);
    else
        mdLog(kLogMessage, "SetVCPFeature(%s): SendI2CMessage success - sSetVal=%d,\n", name, send);
    sleepMs(kWaitAfterVcpWriteMs);
    return error;
}

// Writes and reads back up to three times, succeeding once the monitor reports the requested
// value. A failed transfer ends it at once. If a monitor holds a control at 100 when asked for
// 120, three writes are made and the result is -1.
int CMacDDCCIController::SetVCPFeature(VESAMonitorContext context, DMC_CONTROL control, int value)
{
    const char* name = DM_ReturnStringNameFromControl(control);
    for (int attempt = 0; attempt < kSetVcpAttempts; ++attempt) {
        if (SetVCPFeatureUtil(context, control, value) != 0) {
            mdLog(kLogMessage, "SetVCPFeature(%s): SetVCPFeatureUtil failure\n", name);
            return -1;
        }
        int maximum = 0, current = 0, result = 0;
        if (GetVCPFeatureEx(context, control, &maximum, &current, &result) != 0) {
            mdLog(kLogMessage, "SetVCPFeature(%s): GetVCPFeatureEx failure\n", name);
            return -1;
        }
        if (current == value)
            return 0;
        mdLog(kLogMessage, "SetVCPFeature(%s): GetVCPFeatureEx retrying...\n", name);
    }
    mdLog(kLogMessage, "SetVCPFeature(%s): SetVCPFeatureUtil failure, tried three times...\n", name);
    return -1;
}

// The offset argument is not looked at: the result is the first 128 bytes of the EDID.
int CMacDDCCIController::GetEDIDBlock(VESAMonitorContext, int, uint8_t* block128)
{
    if (!m_opened)
        return -1;
    if (!readEdidAt50(m_fd, block128)) {
        logErrno("EDID Communications Error", errno);
        return -1;
    }
    return 0;
}

// Collects the string piece by piece, asking each time for the offset reached so far, until a
// reply has no characters. Pieces of 32, 32 and 6 characters move the offset to 32, 64 and 70; the
// empty reply at 70 ends the read with length 72. The caller's buffer must have room for up to
// 4097 bytes and is written only on success.
int CMacDDCCIController::GetCapabilities(VESAMonitorContext, uint8_t* buffer, int* length)
{
    if (!m_opened)
        return -1;
    std::vector<uint8_t> assembled(kCapabilitiesBufferSize + 2, 0);
    int offset = 0, replies = 0;
    while (offset <= kCapabilitiesBufferSize) {
        const std::vector<uint8_t> request = makeCapabilitiesRequest(static_cast<uint16_t>(offset));
        const int sent = SendI2CMessage(request.data(), static_cast<int>(request.size()));
        sleepMs(kWaitAroundCapabilitiesMs);
        if (sent < 0)
            return -1;
        uint8_t reply[kFallbackReadBytes] = {};
        int received = 0;
        const int read = GetAB_I2CMessage(reply, &received, kCapabilitiesReadBytes);
        sleepMs(kWaitAroundCapabilitiesMs);
        DdcReply checked;
        if (read != 0 || !checkReply(reply, static_cast<size_t>(received), checked) || checked.length < 3
            || checked.payload[0] != kOpCapabilitiesReply) {
            mdLog(kLogError, "Error Getting Capabilities string - bad reply at offset %d\n", offset);
            return -1;
        }
        // The payload opens with the opcode and a two-byte offset; the text starts after these
        // three bytes. The length test above keeps this from going negative.
        const int characters = checked.length - 3;
        if (characters == 0) {
            // The reported length includes the two zero bytes put after the text.
            const int reported = offset + 2;
            assembled[offset] = 0;
            assembled[offset + 1] = 0;
            std::memcpy(buffer, assembled.data(), static_cast<size_t>(reported));
            *length = reported;
            mdLog(kLogError, "Got Capabilities String: \n");
            mdDump(kLogError, assembled.data(), static_cast<size_t>(reported));
            return 0;
        }
        if (++replies >= kMaxCapabilitiesReplies) {
            mdLog(kLogError, "Error Getting Capabilities string - giving up trying\n");
            return -1;
        }
        // Keeps the text to 4095 characters at most, so the closing zeros always fit in the
        // assembled buffer. Breaking out leads to the dump of what was collected, then to -1.
        if (offset + characters > kCapabilitiesBufferSize - 1) {
            mdLog(kLogError, "Capabilities String obout to overrun: usOffset: %d > %d\n", offset, kCapabilitiesBufferSize);
            break;
        }
        std::memcpy(assembled.data() + offset, checked.payload + 3, static_cast<size_t>(characters));
        offset += characters;
    }
    mdLog(kLogError, "Capabilities String too long to parse: usOffset: %d > %d\n", offset, kCapabilitiesBufferSize);
    mdLog(kLogError, "Caps String: \n");
    // The text is logged in pieces of 40 characters; the precision in the format bounds each one,
    // as the pieces have no terminator of their own.
    for (int at = 0; at < offset; at += 40) {
        const int n = offset - at < 40 ? offset - at : 40;
        mdLog(kLogError, "        [%.*s]\n", n, reinterpret_cast<const char*>(assembled.data() + at));
    }
    mdLog(kLogError, "\n");
    return -1;
}

bool CMacDDCCIController::IsSoftwareDDC() { return true; }

// There is no reply to a save request, so true means that the message was sent, not that the
// monitor stored anything.
bool CMacDDCCIController::SaveMonitorSettings(VESAMonitorContext)
{
    const std::vector<uint8_t> request = makeSaveRequest();
    if (SendI2CMessage(request.data(), static_cast<int>(request.size())) != 0)
        return false;
    // Gives the monitor time to write its settings before the next message reaches it.
    sleepMs(kWaitAfterSaveMs);
    return true;
}

// Sends 0 to enable and 3 to disable. True means that the request went out and a reply could be
// read; the reply's content is not examined.
bool CMacDDCCIController::EnableOnScreenControls(VESAMonitorContext, bool enable)
{
    const std::vector<uint8_t> request = makeOsdRequest(enable ? 0 : 3);
    if (SendI2CMessage(request.data(), static_cast<int>(request.size())) != 0)
        return false;
    sleepMs(kWaitBeforeOsdReplyMs);
    uint8_t reply[kFallbackReadBytes];
    int received = 0;
    if (GetAB_I2CMessage(reply, &received, kFallbackReadBytes) != 0)
        return false;
    sleepMs(kWaitAfterOsdReplyMs);
    return true;
}

// Tries a single exchange with code 0x10, below the retry layer, and returns 1 if a well-formed
// reply arrives and 4 if not. A monitor that refuses the code still counts as speaking DDC/CI.
int CMacDDCCIController::SupportsDDC(VESAMonitorContext context)
{
    int maximum = 0, current = 0, result = 0;
    return LoGetVCPFeatureUtil(&context, 0x10, &maximum, &current, &result, 1000) == 0 ? 1 : 4;
}

// ---- CEnableCableController ----

CEnableCableController::CEnableCableController(CVesaMonitor* monitor)
{
    m_monitor = monitor;
}

CEnableCableController::~CEnableCableController()
{
    // m_context is set only by a successful OpenDevice and cleared by CloseDevice, so a cable
    // already closed is not closed again.
    if (m_context && m_context->device)
        CloseDevice(m_context, 0);
}

const char* CEnableCableController::GetControllerType() { return "Enable Cable Interface"; }

// Keeps the caller's context pointer, not a copy, so the context must stay alive until CloseDevice
// or the destructor has run.
bool CEnableCableController::OpenDevice(VESAMonitorContext* context, int index)
{
    CDigitalController::OpenDevice(context, index);
    if (OpenEnableCable(context, index) != 0)
        return false;
    m_context = context;
    return true;
}

// The context must not be null: its device is cleared here so that later users of the same context
// see the cable as closed.
bool CEnableCableController::CloseDevice(VESAMonitorContext* context, int)
{
    ecClose(context);
    context->device = nullptr;
    m_context = nullptr;
    return true;
}

int CEnableCableController::SetVCPFeature(VESAMonitorContext context, DMC_CONTROL control, int value)
{
    // The qualified name is needed: inside the class, plain SetVCPFeature would find this method
    // instead of the cable function. The other forwarding methods below do the same where names
    // match.
    return meridel::SetVCPFeature(context, GetMappedControl(control), value - GetDMCOffset(control));
}

int CEnableCableController::GetVCPFeatureEx(VESAMonitorContext context, DMC_CONTROL control, int* maximum,
    int* current, int* resultCode)
{
    const int status = meridel::GetVCPFeatureEx(context, GetMappedControl(control), maximum, current, resultCode);
    // The offset is added only to values that were really read; after a failure the outputs stay
    // as the cable function left them.
    if (status == 0) {
        *current += GetDMCOffset(control);
        *maximum += GetDMCOffset(control);
    }
    return status;
}

int CEnableCableController::GetEDIDBlock(VESAMonitorContext context, int offset, uint8_t* block128)
{
    return meridel::GetEDIDBlock(context, static_cast<uint8_t>(offset), block128);
}

int CEnableCableController::GetCapabilities(VESAMonitorContext context, uint8_t* buffer, int* length)
{
    return meridel::GetCapabilities(context, buffer, length);
}

bool CEnableCableController::SaveMonitorSettings(VESAMonitorContext context)
{
    // The cable functions report success as 0, which is turned into true here and in
    // EnableOnScreenControls.
    return SaveCurrentSetting(context) == 0;
}

bool CEnableCableController::EnableOnScreenControls(VESAMonitorContext context, bool enable)
{
    return meridel::EnableOnScreenControls(context, enable) == 0;
}

// ---- CNullController ----

CNullController::CNullController(CVesaMonitor* monitor)
{
    m_monitor = monitor;
}
const char* CNullController::GetControllerType() { return "<<Null Controller>>"; }
// Everything else comes from the base class, whose VCP calls return 1, so table reads through this
// controller give invalid records without touching a bus.
bool CNullController::IsDigitallyEnabled() { return false; }
bool CNullController::DefaultBrightnessEnabledValue() { return false; }
bool CNullController::DefaultContrastEnabledValue() { return false; }

} // namespace meridel
