// The USB transport of the colorimeter pods and the DDC/CI adapter cable: a device found by vendor
// and product id, opened, sent command frames as vendor control requests (one byte per request)
// and read back from the last request's data stage. Everything reaches USB through the UsbBackend
// seam: libusb-1.0 in the product, the simulated pods under simulation and in tests.
#ifndef MERIDEL_POD_USBTRANSPORT_H
#define MERIDEL_POD_USBTRANSPORT_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meridel::pod {

// The library's USB identity; both 0 until set, so nothing matches.
extern uint32_t gVendorID;
extern uint32_t gProductID;
void mdSetProductInfo(uint32_t vendor, uint32_t product);

// libusb's own codes, which a backend answers with (negative) and the transport passes on.
enum UsbError { kUsbBusy = -6, kUsbNoDevice = -4, kUsbAccess = -3, kUsbTimeout = -7, kUsbPipe = -9 };

struct UsbDeviceInfo {
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint8_t bus = 0;
    std::vector<uint8_t> ports; // the port chain from the root hub
    std::string sysfsName; // "B-P1.P2"
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    virtual std::vector<UsbDeviceInfo> devices() = 0;
    // A handle (> 0) or a negative code.
    virtual int open(const UsbDeviceInfo& device) = 0;
    virtual int claimInterface(int handle, int interfaceNumber) = 0;
    virtual void releaseInterface(int handle, int interfaceNumber) = 0;
    virtual void close(int handle) = 0;
    // Bytes transferred or a negative code; timeoutMs 0 waits without limit.
    virtual int control(int handle, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
        uint8_t* data, uint16_t length, unsigned timeoutMs)
        = 0;
    // The device's sysfs path (or its sysfs name when it has no other).
    virtual std::string devicePath(const UsbDeviceInfo& device) = 0;
};

// The backend in use: the installed one, else the simulated one when the simulation registered
// it, else libusb-1.0.
UsbBackend& usbBackend();
void installUsbBackend(std::shared_ptr<UsbBackend> backend);
void setSimulatedUsbBackendFactory(std::shared_ptr<UsbBackend> (*factory)());
// The waits between busy attempts; tests record them instead.
void setPodSleeper(std::function<void(unsigned milliseconds)> sleeper);
// A fixed wait of the pod layers through the sleeper above.
void podSleepMs(unsigned milliseconds);

// An open device: what the plain form hands back as its device interface.
struct UsbDeviceInterface {
    int handle = 0;
    UsbDeviceInfo info;
};
using UsbMasterPort = uint32_t; // non-zero while the process-wide USB context is held
using UsbIterator = uint32_t;

int MacUSBOpen(UsbIterator* iterator, UsbMasterPort* masterPort, uint32_t productId);
UsbDeviceInterface* MacUSBOpenDevice(UsbIterator iterator, UsbMasterPort masterPort, uint32_t productId, int index);
UsbDeviceInterface* MacUSBOpenDeviceTO(UsbIterator iterator, UsbMasterPort masterPort, uint32_t productId, int index);
int IOInitEx(int index, UsbMasterPort* masterPort, UsbIterator* iterator, UsbDeviceInterface** device, uint32_t productId);
int IOInitExTO(int index, UsbMasterPort* masterPort, UsbIterator* iterator, UsbDeviceInterface** device, uint32_t productId);
int mdSendGetUSBData(UsbDeviceInterface* device, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
int mdSendGetUSBDataTO(UsbDeviceInterface* device, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
int IOSendGetDataEx(UsbDeviceInterface* device, int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
int IOSendGetDataExTO(UsbDeviceInterface* device, int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
int MacUSBClose(UsbMasterPort masterPort, UsbDeviceInterface* device);
int MacUSBCloseTO(UsbMasterPort masterPort, UsbDeviceInterface* device);
// True from system version word 0x1004 on (DeviceBlockTransport.h).
bool isIOUSBDeviceInterface182();
int VendorRequest(UsbDeviceInterface* device, uint8_t request, uint16_t value, uint16_t index, uint8_t data[8]);
int VendorRequestTO(UsbDeviceInterface* device, uint8_t request, uint16_t value, uint16_t index, uint8_t data[8]);
// The firmware download request into the device's memory. Nothing in the library calls it and
// it is not exported: no code path downloads into a device.
int AnchorWrite(UsbDeviceInterface* device, uint16_t address, uint16_t count, const uint8_t* data);
// The sysfs path of an open device ("B-P1.P2" form under simulation).
std::string IODevicePath(const UsbDeviceInterface* device);

} // namespace meridel::pod

#endif
