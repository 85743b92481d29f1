// The plug-in side's thin classes over the framework's handles: devices, commands, responses,
// receipts, data, measurements and the device center. They hold no locks; an object belongs to the
// thread that made it.
#ifndef DEVICEPLUGINS_BASE_WRAPPERS_H
#define DEVICEPLUGINS_BASE_WRAPPERS_H

#include <map>
#include <string>
#include <vector>

#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVData.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVString.h"

namespace ZevrinDevice {

// Holds a handle: released once at the end, twice when it was created and then retained.
template <typename Handle> class Object {
public:
    Object() = default;
    Object(Handle handle, bool ownsTwo)
        : mOwnsTwo(ownsTwo)
        , mHandle(handle)
    {
    }
    Object(const Object& other)
        : mHandle((Handle)ZVRetain(other.mHandle))
    {
    }
    Object& operator=(const Object& other)
    {
        if (this == &other)
            return *this;
        drop();
        mHandle = (Handle)ZVRetain(other.mHandle);
        mOwnsTwo = false;
        return *this;
    }
    ~Object() { drop(); }

    Handle handle() const { return mHandle; }
    // Releases what is held and takes the handle as it comes.
    void adopt(Handle handle, bool ownsTwo)
    {
        drop();
        mHandle = handle;
        mOwnsTwo = ownsTwo;
    }
    // Releases what is held and keeps a borrowed handle retained.
    void assignBorrowed(Handle handle)
    {
        ZVRetain(handle);
        drop();
        mHandle = handle;
        mOwnsTwo = false;
    }

private:
    void drop()
    {
        if (mHandle) {
            ZVRelease(mHandle);
            if (mOwnsTwo)
                ZVRelease(mHandle);
        }
        mHandle = nullptr;
        mOwnsTwo = false;
    }

    bool mOwnsTwo = false;
    Handle mHandle = nullptr;
};

class Receipt;
class Command;
class Data;

// Text of a framework string; "" for null.
const char* stringText(ZVStringRef string);

class Device {
public:
    explicit Device(ZVDeviceRef device); // borrowed, retained
    const char* mode() const;
    void modes(std::vector<std::string>& out) const;
    const char* serialNumber() const;
    const char* path() const;
    const char* serviceVersion() const;
    const char* attributeForKey(const std::string& key) const;
    Receipt sendCommand(const Command& command) const;
    Receipt sendCalibrateCommand() const;
    Receipt sendStatusCommand() const;
    Receipt sendMeasureCommand() const;
    Receipt sendEnableCommand(bool enable) const;
    Receipt sendSetModeCommand(const std::string& mode) const;
    ZVDeviceRef handle() const { return mObject.handle(); }

protected:
    Device(ZVDeviceRef device, bool adopt);
    Object<ZVDeviceRef> mObject;
};

class MutableDevice : public Device {
public:
    MutableDevice();
    void setAvailable(bool available);
    void setConnected(bool connected);
    void setName(const std::string& name);
    void setSerialNumber(const std::string& serialNumber);
    void setCalibrationStatus(int status);
    void setSoftwareMeasurementAvailable(bool available);
    void setMode(const std::string& mode);
    void setModes(const std::vector<std::string>& modes);
    void setServiceVersion(const std::string& version);
    void setLockHolder(const std::string& holder);
    const char* lockHolder() const;
    void setAttributeForKey(const std::string& value, const std::string& key);
    void clearAttributes();
    void postStatus();
    void clearForDeparture();
    void postClose();
};

class Receipt {
public:
    Receipt();
    const char* context() const;
    const char* source() const;
    const char* ticket() const;
    const char* processIdentifier() const;
    ZVReceiptRef handle() const { return mObject.handle(); }
    Object<ZVReceiptRef> mObject;
};

class Data {
public:
    Data() = default;
    static Data* createDataWithBytes(const void* bytes, uint32_t length);
    static Data dataWithBytes(const void* bytes, uint32_t length);
    const void* bytes() const;
    uint32_t length() const;
    void appendBytes(const void* bytes, uint32_t length);
    ZVDataRef handle() const { return mObject.handle(); }
    Object<ZVDataRef> mObject;
};

class Command {
public:
    explicit Command(const std::string& name); // created, adopted
    explicit Command(ZVDeviceCommandRef command); // borrowed, retained
    const char* name() const;
    void setName(const std::string& name);
    const char* argumentForKey(const std::string& key) const;
    void setArgumentForKey(const std::string& value, const std::string& key);
    void setDeviceName(const std::string& name);
    void setDevicePath(ZVStringRef path);
    const char* devicePath() const;
    void data(Data& out) const;
    void receipt(Receipt& out) const;
    ZVDeviceCommandRef handle() const { return mObject.handle(); }

private:
    Object<ZVDeviceCommandRef> mObject;
};

class ColorRepresentation {
public:
    ColorRepresentation();
    const char* colorSpace() const;
    void setColorSpace(const std::string& space);
    const char* attributeForKey(const std::string& key) const;
    void setAttributeForKey(const std::string& value, const std::string& key);
    void values(std::vector<double>& out) const;
    template <typename Iterator> void setValues(Iterator first, Iterator last)
    {
        std::vector<double> v(first, last);
        setValueList(v);
    }
    ZVMeasurementColorRef handle() const { return mObject.handle(); }
    Object<ZVMeasurementColorRef> mObject;

private:
    void setValueList(const std::vector<double>& values);
};

class Measurement {
public:
    Measurement();
    const char* mode() const;
    void setMode(const std::string& mode);
    void addColorRepresentation(const ColorRepresentation& color);
    void colorRepresentationAtIndex(unsigned index, ColorRepresentation& out) const;
    void colorRepsentationForColorSpace(const std::string& space, ColorRepresentation& out) const;
    ZVMeasurementRef handle() const { return mObject.handle(); }
    Object<ZVMeasurementRef> mObject;
};

class MeasurementSet {
public:
    void measurementAtIndex(unsigned index, Measurement& out) const;
    ZVMeasurementSetRef handle() const { return mObject.handle(); }

protected:
    Object<ZVMeasurementSetRef> mObject;
};

class MutableMeasurementSet : public MeasurementSet {
public:
    MutableMeasurementSet();
    void addMeasurement(const Measurement& measurement);
};

class MutableResponse {
public:
    explicit MutableResponse(const Command& command);
    void setCode(int code);
    int code() const;
    void setMessage(const std::string& message);
    void setMeasurementSet(const MeasurementSet& set);
    void setData(ZVDataRef data);
    void send();
    ZVDeviceCommandResponseRef handle() const { return mObject.handle(); }

private:
    Object<ZVDeviceCommandResponseRef> mObject;
};

class ICommandObserver {
public:
    virtual ~ICommandObserver() = default;
    virtual void didReceiveCommand(Command& command) = 0;
};

class IDeviceObserver {
public:
    virtual ~IDeviceObserver() = default;
    virtual void deviceAppeared(Device* device) = 0;
    virtual void deviceDisappeared(Device* device) = 0;
    virtual void deviceChanged(Device* device) = 0;
};

class DeviceCenter {
public:
    DeviceCenter(ZVDeviceCenterRef center, bool flag);
    ~DeviceCenter();
    DeviceCenter(const DeviceCenter&) = delete;
    DeviceCenter& operator=(const DeviceCenter&) = delete;

    static DeviceCenter& sharedDeviceCenter();
    void registerDeviceObserver(IDeviceObserver* observer, const std::string& name = std::string());
    void unregisterDeviceObserver(IDeviceObserver* observer, const std::string& name = std::string());
    void registerCommandObserver(ICommandObserver* observer, const std::string& name = std::string());
    void unregisterCommandObserver(ICommandObserver* observer, const std::string& name = std::string());
    Device* deviceByName(const std::string& name);
    void registerSource(const std::string& name);
    void registerSourceAsServer(ZVStringRef name);
    void postMessage(const std::string& name, const std::string& message);
    ZVDeviceCenterRef handle() const { return mCenter; }

private:
    bool mFlag;
    ZVDeviceCenterRef mCenter;
    std::map<std::string, Device*> mDevices;
};

} // namespace ZevrinDevice

#endif
