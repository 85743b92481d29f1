// The seam below the USB transport: the handful of USB calls it needs. LibusbBackend maps them to
// libusb-1.0; SimulatedUsbBackend carries them to simulated instruments in the process.
#ifndef SKARNELL_LOWLEVEL_USBBACKEND_H
#define SKARNELL_LOWLEVEL_USBBACKEND_H

#include "LowLevel/UsbTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

// One opened device with its interface 0. Pipes: 1 bulk IN, 2 bulk OUT, 3 interrupt IN.
class UsbHandle {
public:
    virtual ~UsbHandle();
    virtual IOReturnCode SetFirstConfiguration() = 0;
    virtual IOReturnCode ClaimInterface() = 0;
    virtual IOReturnCode Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
        std::uint16_t index, Byte* data, std::uint16_t length, unsigned timeoutMs, std::size_t& transferred)
        = 0;
    virtual IOReturnCode Bulk(int pipe, Byte* data, std::size_t length, unsigned timeoutMs, std::size_t& transferred)
        = 0;
    // Waits without a time-out until data arrive, the pipe is aborted or the transfer fails.
    virtual IOReturnCode InterruptRead(int pipe, Byte* data, std::size_t length, std::size_t& transferred) = 0;
    virtual IOReturnCode AbortPipe(int pipe) = 0;
    virtual IOReturnCode ClearHalt(int pipe) = 0;
    // Releases the interface and closes the device; safe to call twice.
    virtual void Close() = 0;
};

struct UsbDeviceEntry {
    std::string path; // sysfs form "3-1.2"
    long vendor;
    long product;
};

class UsbBackend {
public:
    using ArrivalCallback = std::function<void()>;

    virtual ~UsbBackend();
    // The attached devices with these ids, in bus order.
    virtual std::vector<UsbDeviceEntry> Devices(long vendor, long product) = 0;
    virtual IOReturnCode Open(const std::string& path, std::unique_ptr<UsbHandle>& handle, long& vendor, long& product)
        = 0;

    virtual bool HasHotplug() = 0;
    // Calls callback (on the thread in HandleEvents) once for each device with these ids attached
    // from now on; 0 when registering failed.
    virtual int RegisterArrival(long vendor, long product, ArrivalCallback callback) = 0;
    virtual void DeregisterArrival(int id) = 0;
    virtual void HandleEvents(int timeoutMs) = 0;
    virtual void InterruptEventHandler() = 0;
    // Whether the device at path tells its identifier (the path); only a simulated one may not.
    virtual bool IdentifierReadable(const std::string& path)
    {
        (void)path;
        return true;
    }

    // The backend of the process: the one a test set, else the simulated one with
    // VELQUOR_SIMULATION=1, else libusb.
    static std::shared_ptr<UsbBackend> Current();
    static void SetCurrent(std::shared_ptr<UsbBackend> backend);
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
