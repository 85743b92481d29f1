// The USB backend on libusb-1.0: one context per process, made on first use.
#ifndef SKARNELL_LOWLEVEL_LIBUSBBACKEND_H
#define SKARNELL_LOWLEVEL_LIBUSBBACKEND_H

#include "LowLevel/UsbBackend.h"

#include <map>
#include <mutex>

// Only pointers to the context appear here, so this declaration spares includers the libusb
// header.
struct libusb_context;

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

class LibusbBackend : public UsbBackend {
public:
    LibusbBackend();
    ~LibusbBackend() override;

    std::vector<UsbDeviceEntry> Devices(long vendor, long product) override;
    IOReturnCode Open(
        const std::string& path, std::unique_ptr<UsbHandle>& handle, long& vendor, long& product) override;
    bool HasHotplug() override;
    int RegisterArrival(long vendor, long product, ArrivalCallback callback) override;
    void DeregisterArrival(int id) override;
    void HandleEvents(int timeoutMs) override;
    void InterruptEventHandler() override;

    // libusb's result as a transport code.
    static IOReturnCode ToIOReturn(int libusbError);

private:
    libusb_context* context();

    // A once_flag cannot be reset: after one initialisation that returned normally, later calls
    // through it do nothing for the life of the object. It also makes the class non-copyable.
    std::once_flag mInitOnce;
    libusb_context* mContext = nullptr;
    std::mutex mCallbacksMutex;
    // The map and the vector hold raw pointers, so erasing an entry or destroying a container
    // frees no callback; the code that drops one must release it.
    std::map<int, ArrivalCallback*> mCallbacks;
    std::vector<ArrivalCallback*> mRetired;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
