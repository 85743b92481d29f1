/*
 * Finds a USB device by its ids, opens it, claims interface 0 and carries command frames to it.
 * IOInitEx takes a master port through MacUSBOpen, then openDevice lists, sorts, opens and claims;
 * the UsbDeviceInterface it returns goes to the send calls and finally to MacUSBClose, which
 * deletes it. Each operation asks usbBackend() again, and a handle means something only to the
 * backend that issued it, so backends have to be switched while no device is open. The ids,
 * backends, sleeper and port count are shared by the whole process.
 */
#include "UsbTransport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include <libudev.h>
#include <libusb.h>

namespace meridel::pod {

uint32_t gVendorID = 0;
uint32_t gProductID = 0;

namespace {

constexpr int kBusyAttempts = 5;
constexpr unsigned kBusyWaitMs = 1000;
constexpr unsigned kLongTimeoutMs = 65535;
// Request type bits: 0xC2 is device to host, vendor, addressed to an endpoint; 0x40 below is host
// to device, vendor, addressed to the device.
constexpr uint8_t kVendorInFromEndpoint = 0xC2;
constexpr uint8_t kVendorOutToDevice = 0x40;
constexpr uint8_t kAnchorLoad = 0xA0;
// An 8-byte reply less its two leading bytes.
constexpr int kMaxPayload = 6;

// One libusb context per process, held while any master port is.
class LibusbBackend : public UsbBackend {
public:
    ~LibusbBackend() override
    {
        if (m_context)
            libusb_exit(m_context);
    }

    std::vector<UsbDeviceInfo> devices() override
    {
        std::vector<UsbDeviceInfo> out;
        if (!context())
            return out;
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(m_context, &list);
        // On an error n is negative and list stays null, so the loop is skipped and the result is
        // empty.
        for (ssize_t i = 0; i < n; ++i) {
            libusb_device_descriptor d {};
            if (libusb_get_device_descriptor(list[i], &d) != 0)
                continue;
            UsbDeviceInfo info;
            info.vendor = d.idVendor;
            info.product = d.idProduct;
            info.bus = libusb_get_bus_number(list[i]);
            // USB allows at most seven ports in a chain, so eight entries are enough.
            uint8_t ports[8];
            const int depth = libusb_get_port_numbers(list[i], ports, sizeof ports);
            if (depth > 0)
                info.ports.assign(ports, ports + depth);
            // Bus 1 with ports 2 and 4 becomes "1-2.4", the name sysfs uses and devicePath looks
            // up.
            info.sysfsName = std::to_string(info.bus) + "-";
            for (size_t p = 0; p < info.ports.size(); ++p)
                info.sysfsName += (p ? "." : "") + std::to_string(info.ports[p]);
            out.push_back(info);
        }
        // The 1 also drops the list's reference to each device; the infos hold copied values and
        // outlive it.
        if (list)
            libusb_free_device_list(list, 1);
        return out;
    }

    // Lists the bus again and finds the device by bus and port chain, since an info keeps no
    // libusb pointer. A device unplugged in between gives kUsbNoDevice.
    int open(const UsbDeviceInfo& wanted) override
    {
        if (!context())
            return kUsbNoDevice;
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(m_context, &list);
        int result = kUsbNoDevice;
        for (ssize_t i = 0; i < n; ++i) {
            uint8_t ports[8];
            const int depth = libusb_get_port_numbers(list[i], ports, sizeof ports);
            // The lengths must be compared before std::equal, which reads as many entries from
            // wanted.ports as the chain has.
            if (libusb_get_bus_number(list[i]) != wanted.bus || depth != static_cast<int>(wanted.ports.size())
                || !std::equal(ports, ports + std::max(depth, 0), wanted.ports.begin()))
                continue;
            libusb_device_handle* handle = nullptr;
            result = libusb_open(list[i], &handle);
            if (result == 0) {
                // Lets libusb detach a kernel driver when the interface is claimed and attach it
                // again on release; without it, a bound driver makes the claim answer busy.
                libusb_set_auto_detach_kernel_driver(handle, 1);
                m_handles.push_back(handle);
                // Handles are positions counted from 1, so 0 can never be one and openDevice can
                // treat 0 and below as failure.
                result = static_cast<int>(m_handles.size());
            }
            break;
        }
        if (list)
            libusb_free_device_list(list, 1);
        return result;
    }

    int claimInterface(int handle, int interfaceNumber) override
    {
        libusb_device_handle* h = at(handle);
        return h ? libusb_claim_interface(h, interfaceNumber) : kUsbNoDevice;
    }

    void releaseInterface(int handle, int interfaceNumber) override
    {
        if (libusb_device_handle* h = at(handle))
            libusb_release_interface(h, interfaceNumber);
    }

    void close(int handle) override
    {
        if (libusb_device_handle* h = at(handle)) {
            libusb_close(h);
            // The slot is emptied, not erased: erasing would shift the handles after it. Slots are
            // not reused, so an old handle cannot reach a device opened later.
            m_handles[static_cast<size_t>(handle - 1)] = nullptr;
        }
    }

    int control(int handle, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
        uint16_t length, unsigned timeoutMs) override
    {
        libusb_device_handle* h = at(handle);
        return h ? libusb_control_transfer(h, requestType, request, value, index, data, length, timeoutMs) : kUsbNoDevice;
    }

    std::string devicePath(const UsbDeviceInfo& device) override
    {
        std::string path = device.sysfsName;
        if (udev* u = udev_new()) {
            if (udev_device* d = udev_device_new_from_subsystem_sysname(u, "usb", device.sysfsName.c_str())) {
                // The string belongs to the udev device, so it is copied before the unref. Without
                // a udev entry, the sysfs name stands.
                if (const char* sys = udev_device_get_syspath(d))
                    path = sys;
                udev_device_unref(d);
            }
            udev_unref(u);
        }
        return path;
    }

private:
    // Created on first use and then kept; a failed init leaves null, so the next call tries again.
    libusb_context* context()
    {
        if (!m_context && libusb_init(&m_context) != 0)
            m_context = nullptr;
        return m_context;
    }
    // Null for a handle out of range or already closed, which the callers above turn into
    // kUsbNoDevice or no action.
    libusb_device_handle* at(int handle)
    {
        return handle >= 1 && static_cast<size_t>(handle) <= m_handles.size() ? m_handles[static_cast<size_t>(handle - 1)]
                                                                                : nullptr;
    }
    libusb_context* m_context = nullptr;
    std::vector<libusb_device_handle*> m_handles;
};

std::shared_ptr<UsbBackend> installed;
std::shared_ptr<UsbBackend> simulated;
std::shared_ptr<UsbBackend> (*simulatedFactory)() = nullptr;
std::shared_ptr<UsbBackend> real;
// Raised by MacUSBOpen and lowered by closeDevice, which keeps it from going below zero.
int masterPorts = 0;

// A function-local static exists from its first use, so a sleeper can be set even during static
// initialisation.
std::function<void(unsigned)>& podSleeper()
{
    static std::function<void(unsigned)> sleeper = [](unsigned ms) {
        // Nanoseconds must stay below one second, hence the split: 1500 ms is 1 s and 500000000
        // ns. On a signal, nanosleep writes the rest back into wait, so the loop sleeps only what
        // is left.
        timespec wait { static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L };
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    };
    return sleeper;
}

// Orders by bus, then port by port: chain 1, 4 comes before chain 2, and chain 1 before both. An
// index thus names the same socket however the system lists the devices, as long as the same
// devices are plugged in.
bool chainBefore(const UsbDeviceInfo& a, const UsbDeviceInfo& b)
{
    if (a.bus != b.bus)
        return a.bus < b.bus;
    return a.ports < b.ports;
}

UsbDeviceInterface* openDevice(uint32_t productId, int index)
{
    if (index < 0)
        return nullptr;
    UsbBackend& backend = usbBackend();
    std::vector<UsbDeviceInfo> matching;
    for (const UsbDeviceInfo& d : backend.devices())
        if (d.vendor == gVendorID && d.product == productId)
            matching.push_back(d);
    std::sort(matching.begin(), matching.end(), chainBefore);
    if (static_cast<size_t>(index) >= matching.size())
        return nullptr;
    const UsbDeviceInfo& candidate = matching[static_cast<size_t>(index)];
    if (candidate.vendor != gVendorID)
        return nullptr;
    const int handle = backend.open(candidate);
    if (handle <= 0)
        return nullptr;
    // Another client holding the device answers busy: wait and try again, a few times.
    int claimed = kUsbBusy;
    // Five tries with a pause only between them, so a device that stays busy costs four waits of
    // 1000 ms. Any other answer ends the loop at once.
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        claimed = backend.claimInterface(handle, 0);
        if (claimed != kUsbBusy)
            break;
        if (attempt + 1 < kBusyAttempts)
            podSleeper()(kBusyWaitMs);
    }
    if (claimed != 0) {
        // No one else knows this handle yet, so it has to be closed here.
        backend.close(handle);
        return nullptr;
    }
    // Owned by the caller until closeDevice deletes it.
    auto* device = new UsbDeviceInterface;
    device->handle = handle;
    device->info = candidate;
    return device;
}

// Sends frame byte i as the request code, with i as value and the first byte minus i as index.
// Frame 0x12, 0x05 becomes request 0x12, value 0, index 0x12, then request 0x05, value 1, index
// 0x11. reply needs room for six bytes.
int exchange(UsbDeviceInterface* device, const uint8_t* frame, int length, uint8_t* reply, int* replyLength,
    unsigned timeoutMs)
{
    if (length < 2 || length > 6 || !device || !frame)
        return -1;
    uint8_t buffer[8] = {};
    UsbBackend& backend = usbBackend();
    for (int i = 0; i < length; ++i) {
        // The first byte is taken as signed: 0x80 is -128, which goes out as index 0xFF80.
        const int index = static_cast<int8_t>(frame[0]) - i;
        const int r = backend.control(device->handle, kVendorInFromEndpoint, frame[i], static_cast<uint16_t>(i),
            static_cast<uint16_t>(index), buffer, sizeof buffer, timeoutMs);
        // The first failing byte abandons the rest of the frame and leaves reply and replyLength
        // as they were.
        if (r < 0)
            return static_cast<int16_t>(r);
    }
    // Byte 1 of the last answer is the payload length and the payload starts at byte 2. A length
    // of 9 is cut to 6, which keeps the copy inside the buffer.
    const int n = std::min<int>(buffer[1], kMaxPayload);
    if (reply)
        std::memcpy(reply, buffer + 2, static_cast<size_t>(n));
    if (replyLength)
        *replyLength = n;
    return 0;
}

int closeDevice(UsbMasterPort masterPort, UsbDeviceInterface* device)
{
    // With port 0 nothing happens, not even for a device that is passed along. With a port but no
    // device, only the count drops, which is how IOInitEx undoes a failed open.
    if (masterPort == 0)
        return 0;
    if (device) {
        usbBackend().releaseInterface(device->handle, 0);
        usbBackend().close(device->handle);
        delete device;
    }
    if (masterPorts > 0)
        --masterPorts;
    return 0;
}

} // namespace

void mdSetProductInfo(uint32_t vendor, uint32_t product)
{
    gVendorID = vendor;
    gProductID = product;
}

UsbBackend& usbBackend()
{
    if (installed)
        return *installed;
    // The factory runs at first need and its backend is kept; if it returns null, libusb is used
    // and the factory is asked again next time.
    if (!simulated && simulatedFactory)
        simulated = simulatedFactory();
    if (simulated)
        return *simulated;
    if (!real)
        real = std::make_shared<LibusbBackend>();
    return *real;
}

// A null pointer removes the installed backend and brings back the simulated or real one.
void installUsbBackend(std::shared_ptr<UsbBackend> backend) { installed = std::move(backend); }

void setSimulatedUsbBackendFactory(std::shared_ptr<UsbBackend> (*factory)())
{
    simulatedFactory = factory;
    // Drops the old simulation, so the next usbBackend() call builds one from the new factory.
    simulated.reset();
}

void setPodSleeper(std::function<void(unsigned)> sleeper)
{
    // An empty function restores the real wait.
    podSleeper() = sleeper ? std::move(sleeper) : [](unsigned ms) {
        timespec wait { static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L };
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    };
}

void podSleepMs(unsigned milliseconds)
{
    podSleeper()(milliseconds);
}

// Touches no hardware: it counts the port and hands out 1 for both values, the non-zero port that
// closeDevice requires. The product id is not used until a device is opened.
int MacUSBOpen(UsbIterator* iterator, UsbMasterPort* masterPort, uint32_t)
{
    if (!masterPort || !iterator)
        return -1;
    ++masterPorts;
    *masterPort = 1;
    *iterator = 1;
    return 0;
}

UsbDeviceInterface* MacUSBOpenDevice(UsbIterator, UsbMasterPort, uint32_t productId, int index)
{
    return openDevice(productId, index);
}

UsbDeviceInterface* MacUSBOpenDeviceTO(UsbIterator, UsbMasterPort, uint32_t productId, int index)
{
    return openDevice(productId, index);
}

int IOInitEx(int index, UsbMasterPort* masterPort, UsbIterator* iterator, UsbDeviceInterface** device, uint32_t productId)
{
    if (!device)
        return -1;
    *device = nullptr;
    const int status = MacUSBOpen(iterator, masterPort, productId);
    if (status != 0)
        return -1;
    *device = MacUSBOpenDevice(*iterator, *masterPort, productId, index);
    if (!*device) {
        // Gives the count back; with the port then set to 0, a later MacUSBClose does nothing, so
        // the count is not lowered twice.
        closeDevice(*masterPort, nullptr);
        *masterPort = 0;
        return -1;
    }
    return status;
}

int IOInitExTO(int index, UsbMasterPort* masterPort, UsbIterator* iterator, UsbDeviceInterface** device, uint32_t productId)
{
    return IOInitEx(index, masterPort, iterator, device, productId) == 0 ? 0 : -1;
}

// Waits without limit for each byte's request, so a device that does not answer blocks the caller.
int mdSendGetUSBData(UsbDeviceInterface* device, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return exchange(device, frame, length, reply, replyLength, 0);
}

// The limit holds per request, not per frame: six bytes at 65535 ms each may take over six
// minutes.
int mdSendGetUSBDataTO(UsbDeviceInterface* device, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return exchange(device, frame, length, reply, replyLength, kLongTimeoutMs);
}

int IOSendGetDataEx(UsbDeviceInterface* device, int, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return device ? mdSendGetUSBData(device, frame, length, reply, replyLength) : -1;
}

int IOSendGetDataExTO(UsbDeviceInterface* device, int, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return device ? mdSendGetUSBDataTO(device, frame, length, reply, replyLength) : -1;
}

int MacUSBClose(UsbMasterPort masterPort, UsbDeviceInterface* device) { return closeDevice(masterPort, device); }
int MacUSBCloseTO(UsbMasterPort masterPort, UsbDeviceInterface* device) { return closeDevice(masterPort, device); }


// One bare request with no frame around it: data must have room for eight bytes, and the result is
// the transferred count or a negative code, not 0 for success.
int VendorRequest(UsbDeviceInterface* device, uint8_t request, uint16_t value, uint16_t index, uint8_t data[8])
{
    return device ? usbBackend().control(device->handle, kVendorInFromEndpoint, request, value, index, data, 8, 0) : -1;
}

int VendorRequestTO(UsbDeviceInterface* device, uint8_t request, uint16_t value, uint16_t index, uint8_t data[8])
{
    return device ? usbBackend().control(device->handle, kVendorInFromEndpoint, request, value, index, data, 8, kLongTimeoutMs)
                  : -1;
}

int AnchorWrite(UsbDeviceInterface* device, uint16_t address, uint16_t count, const uint8_t* data)
{
    if (!device)
        return -1;
    // control takes a writable buffer, so the caller's const data is copied first; data must hold
    // count bytes.
    std::vector<uint8_t> copy(data, data + count);
    return usbBackend().control(device->handle, kVendorOutToDevice, kAnchorLoad, address, 0, copy.data(), count, 0);
}

// Uses the info stored when the device was opened; no device gives an empty string.
std::string IODevicePath(const UsbDeviceInterface* device)
{
    return device ? usbBackend().devicePath(device->info) : std::string();
}

} // namespace meridel::pod
