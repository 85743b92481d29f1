#include "LowLevel/USBDevice.h"

#include "Utilities/SkarnellException.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

constexpr std::int64_t kNoDevice = 0x1001;
constexpr std::int64_t kNotOpen = 0x1002;
constexpr std::int64_t kSetupFailed = 0x1003;
constexpr std::int64_t kDeviceIoFailed = 0x1004;
constexpr std::int64_t kWriteFailed = 0x1006;
constexpr std::int64_t kAbortFailed = 0x1007;
constexpr std::int64_t kClearStallFailed = 0x100A;
constexpr std::size_t kMaxPathCharacters = 4095;
constexpr std::size_t kReplyReadSize = 131072;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

const char* requestName(int request)
{
    switch (request) {
    case 0x80:
        return "Measure";
    case 0x81:
        return "ReadFlash";
    case 0x82:
        return "WriteFlash";
    case 0x83:
        return "EraseFlash";
    case 0x85:
        return "GetVersionString";
    case 0x86:
        return "GetFirmwareParameter";
    case 0x87:
        return "GetDeviceStatus";
    case 0x88:
        return "RAMDownload";
    case 0x89:
        return "FirmwareUpdate";
    case 0x8A:
        return "GetChipID";
    case 0x8D:
        return "SetIndicatorLED";
    case 0x8E:
        return "SimulateEvent";
    case 0x8F:
        return "GetInitializationParameter";
    default:
        return "unknwonCommand";
    }
}

unsigned low32(std::uint64_t value)
{
    return static_cast<unsigned>(value & 0xFFFFFFFFu);
}

} // namespace

USBDevice::USBDevice()
    : Loggable("Skarnell.LowLevel.USBDevice")
{
}

USBDevice::~USBDevice() = default;

std::shared_ptr<USBDevice> USBDevice::Instance(long vendorId, long productId)
{
    return std::make_shared<USBDevice_Linux>(vendorId, productId);
}

std::int16_t USBDevice::GetNumberOfDevices(long vendorId, long productId)
{
    return USBDevice_Linux::GetNumberOfDevices(vendorId, productId);
}

std::string USBDevice::GetErrorDescription(IOReturnCode code)
{
    switch (code) {
    case kIOReturnSuccess:
        return "no error";
    case kIOReturnError:
        return "general error";
    case kIOReturnBadArgument:
        return "invalid argument";
    case kIOReturnExclusiveAccess:
        return "device already open by other process";
    case kIOReturnTimeout:
        return "I/O Timeout";
    case kIOReturnOverrun:
        return "data overrun";
    case kIOReturnAborted:
        return "transaction aborted";
    case kIOReturnNotResponding:
        return "device not responding";
    case kIOUSBPipeStalled:
        return "Pipe has stalled, error needs to be cleared";
    case kIOUSBTransactionTimeout:
        return "transaction timed out";
    case kIOUSBNoAsyncPortErr:
        return "no async port has been opened for interface";
    default:
        return format("Unknown USB error: 0x%08X - system: 0x%02X sub: 0x%03X code: 0x%03X", code, code >> 26,
            (code >> 14) & 0xFFF, code & 0x3FFF);
    }
}

USBDevice_Linux::USBDevice_Linux(long vendorId, long productId)
    : mVendorId(vendorId)
    , mProductId(productId)
    , mBackend(UsbBackend::Current())
{
}

USBDevice_Linux::~USBDevice_Linux()
{
    try {
        Close();
    } catch (...) {
    }
}

std::int16_t USBDevice_Linux::GetNumberOfDevices(long vendorId, long productId)
{
    const std::size_t count = UsbBackend::Current()->Devices(vendorId, productId).size();
    // The count goes to the USB layer's call-logging channel.
    Korvath::Utilities::Logging::ChannelLog log("Tarrok.LowLevel.USBDevice");
    log.Log(1,
        format("Found %d device%s with VendorID 0x%04X and ProductID 0x%04X", static_cast<int>(count),
            count > 1 ? "s" : "", static_cast<unsigned>(vendorId), static_cast<unsigned>(productId)));
    return static_cast<std::int16_t>(count);
}

std::string USBDevice_Linux::handleText(const void* pointer) const
{
    return format("0x%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(pointer));
}

void USBDevice_Linux::requireOpen(const char*) const
{
    if (!mInterface)
        SKARNELL_THROW(kNotOpen, "Device not open");
}

void USBDevice_Linux::dump(const Byte* data, std::size_t length) const
{
    if (!IsLoggingBound())
        return;
    std::string text;
    text.reserve(length * 3);
    char hex[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X ", data[i]);
        text += hex;
    }
    Log(0, text);
}

void USBDevice_Linux::Open(std::int16_t index)
{
    if (mInterface || mDeviceInterface)
        Close();
    const std::vector<UsbDeviceEntry> devices = mBackend->Devices(mVendorId, mProductId);
    std::uint16_t number = 0;
    for (const UsbDeviceEntry& entry : devices) {
        if (number == static_cast<std::uint16_t>(index)) {
            mDevicePath = entry.path.substr(0, kMaxPathCharacters);
            DealWithDevice(entry.path);
            Log(1, "Device opened: " + handleText(mInterface));
            break;
        }
        ++number;
    }
    if (mInterface)
        return;
    if (devices.empty() || index == 0)
        SKARNELL_THROW(kNoDevice, "No devices connected");
    SKARNELL_THROW(kNoDevice, "No device connected?!");
}

void USBDevice_Linux::DealWithDevice(const std::string& path)
{
    try {
        std::unique_ptr<UsbHandle> handle;
        long vendor = 0;
        long product = 0;
        const IOReturnCode opened = mBackend->Open(path, handle, vendor, product);
        if (opened != kIOReturnSuccess || !handle)
            SKARNELL_THROW(kSetupFailed, "Unable to open device (" + GetErrorDescription(opened) + ")");
        mDeviceInterface = std::move(handle);
        if (vendor != mVendorId || product != mProductId)
            SKARNELL_THROW(kSetupFailed, "Found unwanted device");
        ConfigureDevice();
        DealWithInterface();
    } catch (...) {
        if (mDeviceInterface) {
            mDeviceInterface->Close();
            mDeviceInterface.reset();
        }
        mInterface = nullptr;
        throw;
    }
}

void USBDevice_Linux::ConfigureDevice()
{
    if (!IsRunningUsbBugFreeOSVersion())
        return;
    const IOReturnCode result = mDeviceInterface->SetFirstConfiguration();
    if (result != kIOReturnSuccess)
        SKARNELL_THROW(kSetupFailed, "Unable to set the configuration (" + GetErrorDescription(result) + ")");
    Log(1, "SetConfiguration on device " + handleText(mDeviceInterface.get()));
}

void USBDevice_Linux::DealWithInterface()
{
    const IOReturnCode result = mDeviceInterface->ClaimInterface();
    if (result == kIOReturnSuccess) {
        mInterface = mDeviceInterface.get();
        return;
    }
    Close();
    if (result == kIOReturnExclusiveAccess)
        SKARNELL_THROW(kSetupFailed, "Device already open by other process");
    SKARNELL_THROW(kSetupFailed, "Unable to open interface (" + GetErrorDescription(result) + ")");
}

void USBDevice_Linux::GetDevicePath(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t length = std::min(room, mDevicePath.size());
    std::memcpy(buffer, mDevicePath.data(), length);
    buffer[length] = '\0';
}

void USBDevice_Linux::Close()
{
    if (mInterface) {
        for (Byte pipe : { Byte(1), Byte(2), Byte(3) }) {
            try {
                Abort(pipe);
            } catch (...) {
            }
        }
        UsbHandle* closed = mInterface;
        mInterface = nullptr;
        Log(1, "Device closed: " + handleText(closed));
    }
    if (mDeviceInterface) {
        mDeviceInterface->Close();
        mDeviceInterface.reset();
    }
}

void USBDevice_Linux::DeviceIo(
    std::int16_t request, unsigned long value, unsigned long index, char deviceToHost, ByteVector& data)
{
    requireOpen("DeviceIo");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::uint8_t type = deviceToHost ? 0xC0 : 0x40;
    const std::uint8_t code = static_cast<std::uint8_t>(request & 0xFF);
    const std::uint16_t length = static_cast<std::uint16_t>(data.size() & 0xFFFF);
    std::string line = std::string("ControlRequest '") + requestName(code) + "' (" + format("0x%02X", code);
    if (!deviceToHost && !data.empty()) {
        line += format(" '0x%02X", data[0]);
        for (std::size_t i = 1; i < data.size(); ++i)
            line += format(" %02X", data[i]);
        line += "'";
    }
    line += format(", %ld)", static_cast<long>(data.size()));
    Log(1, line);
    std::size_t transferred = 0;
    const IOReturnCode result = mInterface->Control(type, code, static_cast<std::uint16_t>(value & 0xFFFF),
        static_cast<std::uint16_t>(index & 0xFFFF), data.empty() ? nullptr : data.data(), length, 0, transferred);
    std::string second = "\terr: " + GetErrorDescription(result);
    if (deviceToHost && !data.empty()) {
        second += format(" - '0x%02X", data[0]);
        for (std::size_t i = 1; i < data.size(); ++i)
            second += format(" %02X", data[i]);
        second += "'";
    }
    Log(1, second);
    if (result != kIOReturnSuccess)
        SKARNELL_THROW(kDeviceIoFailed, "Device IO failed (" + GetErrorDescription(result) + ")");
}

void USBDevice_Linux::Abort(Byte pipe)
{
    requireOpen("Abort");
    const IOReturnCode result = mInterface->AbortPipe(pipe);
    Log(1, format("Abort pipe %d", pipe));
    if (result != kIOReturnSuccess)
        SKARNELL_THROW(kAbortFailed, "Device abort failed");
    ResetDataToggleBitOnDevice(pipe);
}

void USBDevice_Linux::ResetDataToggleBitOnDevice(std::int16_t pipe)
{
    requireOpen("ResetDataToggleBitOnDevice");
    const IOReturnCode result = mInterface->ClearHalt(pipe & 0xFF);
    Log(1, "ClearPipeStallBothEnds: " + handleText(mInterface) + format(" (%d)", pipe));
    if (result != kIOReturnSuccess)
        SKARNELL_THROW(kClearStallFailed, "ClearPipeStallBothEnds");
}

unsigned long USBDevice_Linux::ReadX(Byte pipe, ByteVector& buffer, const USBTimeoutType& timeouts)
{
    requireOpen("ReadX");
    Log(1, format("Start read %ld bytes on pipe %d...", static_cast<long>(buffer.size()), pipe));
    std::size_t transferred = 0;
    IOReturnCode result;
    if (pipe == 3)
        result = mInterface->InterruptRead(pipe, buffer.data(), buffer.size(), transferred);
    else
        result = mInterface->Bulk(pipe, buffer.data(), buffer.size(), low32(timeouts.completion), transferred);
    Log(1,
        format("\terr: %s - %ld bytes read with timeout %ld/%ld", GetErrorDescription(result).c_str(),
            static_cast<long>(transferred), static_cast<long>(low32(timeouts.noData)),
            static_cast<long>(low32(timeouts.completion))));
    dump(buffer.data(), buffer.size());
    return transferred;
}

void USBDevice_Linux::Read(Byte pipe, ByteVector& buffer, const USBTimeoutType& timeouts)
{
    ReadX(pipe, buffer, timeouts);
}

void USBDevice_Linux::ReadUnknownSize(
    Byte pipe, std::list<ByteVector>& chunks, std::size_t chunkSize, const USBTimeoutType& timeouts)
{
    requireOpen("ReadUnknownSize");
    chunks.clear();
    for (;;) {
        ByteVector chunk(chunkSize);
        Log(1, format("Read %ld bytes...", static_cast<long>(chunkSize)));
        std::size_t transferred = 0;
        const IOReturnCode result
            = mInterface->Bulk(pipe, chunk.data(), chunk.size(), low32(timeouts.completion), transferred);
        Log(1,
            format("\terr: %s - %ld bytes read with timeout %ld/%ld", GetErrorDescription(result).c_str(),
                static_cast<long>(transferred), static_cast<long>(low32(timeouts.noData)),
                static_cast<long>(low32(timeouts.completion))));
        chunk.resize(transferred);
        chunks.push_back(std::move(chunk));
        if (result != kIOReturnSuccess || transferred < chunkSize || chunkSize == 0)
            break;
    }
    for (const ByteVector& chunk : chunks)
        dump(chunk.data(), chunk.size());
}

void USBDevice_Linux::Write(Byte pipe, const ByteVector& data, const USBTimeoutType& timeouts)
{
    requireOpen("Write");
    Log(1, format("Write %ld bytes...", static_cast<long>(data.size())));
    ByteVector copy(data);
    std::size_t transferred = 0;
    const IOReturnCode result
        = mInterface->Bulk(pipe, copy.data(), copy.size(), low32(timeouts.completion), transferred);
    Log(1, "\terr: " + GetErrorDescription(result));
    if (result != kIOReturnSuccess)
        SKARNELL_THROW(kWriteFailed, "Device write failed (" + GetErrorDescription(result) + ")");
    dump(data.data(), data.size());
}

bool USBDevice_Linux::CmdType1(
    ByteVector request, unsigned long length, ByteVector& reply, unsigned long& count, const USBTimeoutType& timeouts)
{
    requireOpen("CmdType1");
    std::this_thread::sleep_for(std::chrono::microseconds(5000));
    std::size_t announced = 0;
    mInterface->Control(0x40, 0x97, static_cast<std::uint16_t>((length >> 16) & 0xFFFF),
        static_cast<std::uint16_t>(length & 0xFFFF), nullptr, 0, low32(timeouts.completion), announced);
    Write(2, request, timeouts);
    ByteVector received(kReplyReadSize);
    count = ReadX(1, received, timeouts);
    if (count == 0 || count == kReplyReadSize)
        return false;
    std::size_t copied = count;
    if (copied > reply.size()) {
        // Longer than the command's reply buffer: the excess is dropped.
        Log(1, format("Reply of %ld bytes cut to %ld", static_cast<long>(count), static_cast<long>(reply.size())));
        copied = reply.size();
        count = copied;
    }
    std::memcpy(reply.data(), received.data(), copied);
    return true;
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
