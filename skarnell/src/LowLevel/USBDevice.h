// The driver's USB connection to one instrument, and its implementation on the backend seam.
#ifndef SKARNELL_LOWLEVEL_USBDEVICE_H
#define SKARNELL_LOWLEVEL_USBDEVICE_H

#include "LowLevel/UsbBackend.h"
#include "Utilities/Logging/Loggable.h"

#include <list>
#include <memory>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

class USBDevice : public Korvath::Utilities::Logging::Loggable {
public:
    USBDevice();
    ~USBDevice() override;

    virtual void Open(std::int16_t index) = 0;
    virtual void GetDevicePath(char* buffer, int size) = 0;
    virtual void Close() = 0;
    virtual void DeviceIo(
        std::int16_t request, unsigned long value, unsigned long index, char deviceToHost, ByteVector& data)
        = 0;
    virtual void Abort(Byte pipe) = 0;
    virtual void Read(Byte pipe, ByteVector& buffer, const USBTimeoutType& timeouts) = 0;
    virtual void ReadUnknownSize(
        Byte pipe, std::list<ByteVector>& chunks, std::size_t chunkSize, const USBTimeoutType& timeouts)
        = 0;
    virtual void Write(Byte pipe, const ByteVector& data, const USBTimeoutType& timeouts) = 0;
    virtual bool CmdType1(ByteVector request, unsigned long length, ByteVector& reply, unsigned long& count,
        const USBTimeoutType& timeouts)
        = 0;

    static std::shared_ptr<USBDevice> Instance(long vendorId, long productId);
    static std::int16_t GetNumberOfDevices(long vendorId, long productId);
    static std::string GetErrorDescription(IOReturnCode code);
};

class USBDevice_Linux : public USBDevice {
public:
    USBDevice_Linux(long vendorId, long productId);
    ~USBDevice_Linux() override;

    void Open(std::int16_t index) override;
    void GetDevicePath(char* buffer, int size) override;
    void Close() override;
    void DeviceIo(
        std::int16_t request, unsigned long value, unsigned long index, char deviceToHost, ByteVector& data) override;
    void Abort(Byte pipe) override;
    void Read(Byte pipe, ByteVector& buffer, const USBTimeoutType& timeouts) override;
    void ReadUnknownSize(
        Byte pipe, std::list<ByteVector>& chunks, std::size_t chunkSize, const USBTimeoutType& timeouts) override;
    void Write(Byte pipe, const ByteVector& data, const USBTimeoutType& timeouts) override;
    bool CmdType1(ByteVector request, unsigned long length, ByteVector& reply, unsigned long& count,
        const USBTimeoutType& timeouts) override;
    virtual unsigned long ReadX(Byte pipe, ByteVector& buffer, const USBTimeoutType& timeouts);

    void ResetDataToggleBitOnDevice(std::int16_t pipe);
    static std::int16_t GetNumberOfDevices(long vendorId, long productId);
    // No system-version probe on Linux: the device is configured and stalls are cleared with the
    // platform call.
    static bool IsRunningUsbBugFreeOSVersion() { return true; }
    bool IsOpen() const { return mInterface != nullptr; }

private:
    void requireOpen(const char* operation) const;
    void DealWithDevice(const std::string& path);
    void ConfigureDevice();
    void DealWithInterface();
    void dump(const Byte* data, std::size_t length) const;
    std::string handleText(const void* pointer) const;

    long mVendorId;
    long mProductId;
    std::shared_ptr<UsbBackend> mBackend;
    std::unique_ptr<UsbHandle> mDeviceInterface; // the opened device
    UsbHandle* mInterface = nullptr; // its claimed interface 0: open exactly when set
    std::string mDevicePath;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
