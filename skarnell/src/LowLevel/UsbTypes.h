// Types shared by the USB transport, its backends and the instrument protocol.
#ifndef SKARNELL_LOWLEVEL_USBTYPES_H
#define SKARNELL_LOWLEVEL_USBTYPES_H

#include <cstdint>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

using Byte = std::uint8_t;
using ByteVector = std::vector<Byte>;

// The no-data and the completion time-out in milliseconds; the platform calls take the low 32 bits.
struct USBTimeoutType {
    std::uint64_t noData;
    std::uint64_t completion;
};

// Every exchange and event read waits this long: until the instrument answers or the transfer fails.
constexpr USBTimeoutType kNoTimeout { 4294967295ull, 4294967295ull };

// Transport return codes; their numbers are the keys of USBDevice::GetErrorDescription.
using IOReturnCode = std::uint32_t;
constexpr IOReturnCode kIOReturnSuccess = 0;
constexpr IOReturnCode kIOReturnError = 0xE00002BC;
constexpr IOReturnCode kIOReturnBadArgument = 0xE00002C2;
constexpr IOReturnCode kIOReturnExclusiveAccess = 0xE00002C5;
constexpr IOReturnCode kIOReturnTimeout = 0xE00002D6;
constexpr IOReturnCode kIOReturnOverrun = 0xE00002E8;
constexpr IOReturnCode kIOReturnAborted = 0xE00002EB;
constexpr IOReturnCode kIOReturnNotResponding = 0xE00002ED;
constexpr IOReturnCode kIOUSBPipeStalled = 0xE000404F;
constexpr IOReturnCode kIOUSBTransactionTimeout = 0xE0004051;
constexpr IOReturnCode kIOUSBNoAsyncPortErr = 0xE000405F;

// The maker's vendor id (a build setting) and the instrument's product id.
constexpr long kSkarnellVendorId = SKARNELL_USB_VENDOR_ID;
constexpr long kSkarnellProductId = 0x6001;

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
