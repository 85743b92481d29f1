#include "DevicePlugins/Base/Wrappers.h"

#include "ZevrinDevice/ZVArray.h"

namespace ZevrinDevice {

namespace {

// A framework string of the text for the length of one call.
class Temp {
public:
    explicit Temp(const std::string& text)
        : mString(ZVStringCreateWithCString(text.c_str()))
    {
    }
    ~Temp() { ZVRelease(mString); }
    Temp(const Temp&) = delete;
    Temp& operator=(const Temp&) = delete;
    operator ZVStringRef() const { return mString; }

private:
    ZVStringRef mString;
};

ZVStringRef key(const std::string& text)
{
    return ZVConstStringCreateWithCString(text.c_str());
}

const char* textOf(ZVTypeRef value)
{
    return stringText(static_cast<ZVStringRef>(__ZVDynamicCastHelper(value, "ZVStringRef")));
}

Receipt receiptOf(ZVReceiptRef handle)
{
    Receipt r;
    r.mObject.assignBorrowed(handle);
    return r;
}

} // namespace

const char* stringText(ZVStringRef string)
{
    const char* text = string ? ZVStringGetCString(string) : nullptr;
    return text ? text : "";
}

// ---------------------------------------------------------------- Device

Device::Device(ZVDeviceRef device)
    : mObject((ZVDeviceRef)ZVRetain(device), false)
{
}

Device::Device(ZVDeviceRef device, bool)
    : mObject(device, false)
{
}

const char* Device::mode() const
{
    return stringText(ZVDeviceGetMode(handle()));
}

void Device::modes(std::vector<std::string>& out) const
{
    ZVArrayRef array = ZVDeviceGetModes(handle());
    if (!array)
        return;
    for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i) {
        auto s = static_cast<ZVStringRef>(__ZVDynamicCastHelper(ZVArrayGetValueAtIndex(array, i), "ZVStringRef"));
        if (s)
            out.emplace_back(stringText(s));
    }
}

const char* Device::serialNumber() const
{
    return stringText(ZVDeviceGetSerialNumber(handle()));
}

const char* Device::path() const
{
    return stringText(ZVDeviceGetPath(handle()));
}

const char* Device::serviceVersion() const
{
    return stringText(ZVDeviceGetServiceVersion(handle()));
}

const char* Device::attributeForKey(const std::string& k) const
{
    return stringText(ZVDeviceGetAttributeForKeyAsString(handle(), key(k)));
}

Receipt Device::sendCommand(const Command& command) const
{
    ZVReceiptRef r = ZVDeviceSendCommand(handle(), command.handle());
    return receiptOf(r);
}

Receipt Device::sendCalibrateCommand() const
{
    ZVReceiptRef r = ZVDeviceSendCalibrateCommand(handle());
    return receiptOf(r);
}

Receipt Device::sendStatusCommand() const
{
    ZVReceiptRef r = ZVDeviceSendStatusCommand(handle());
    return receiptOf(r);
}

Receipt Device::sendMeasureCommand() const
{
    ZVReceiptRef r = ZVDeviceSendMeasureCommand(handle());
    return receiptOf(r);
}

Receipt Device::sendEnableCommand(bool enable) const
{
    ZVReceiptRef r = ZVDeviceSendEnableCommand(handle(), enable);
    return receiptOf(r);
}

Receipt Device::sendSetModeCommand(const std::string& mode) const
{
    Temp m(mode);
    ZVReceiptRef r = ZVDeviceSendSetModeCommand(handle(), m);
    return receiptOf(r);
}

// ---------------------------------------------------------------- MutableDevice

MutableDevice::MutableDevice()
    : Device(ZVDeviceCreate(), true)
{
    ZVDeviceSetIsProxy(handle(), false);
    ZVDeviceSetEnabled(handle(), true);
    ZVDeviceSetAvailable(handle(), true);
    ZVDeviceSetConnected(handle(), true);
}

void MutableDevice::setAvailable(bool available)
{
    ZVDeviceSetAvailable(handle(), available);
}

void MutableDevice::setConnected(bool connected)
{
    ZVDeviceSetConnected(handle(), connected);
}

void MutableDevice::setName(const std::string& name)
{
    ZVDeviceSetName(handle(), Temp(name));
}

void MutableDevice::setSerialNumber(const std::string& serialNumber)
{
    ZVDeviceSetSerialNumber(handle(), Temp(serialNumber));
}

void MutableDevice::setCalibrationStatus(int status)
{
    ZVDeviceSetCalibrationStatus(handle(), status);
}

void MutableDevice::setSoftwareMeasurementAvailable(bool available)
{
    ZVDeviceSetSoftwareMeasurementAvailable(handle(), available);
}

void MutableDevice::setMode(const std::string& mode)
{
    ZVDeviceSetMode(handle(), Temp(mode));
}

void MutableDevice::setModes(const std::vector<std::string>& modes)
{
    ZVMutableArrayRef array = ZVArrayCreate();
    for (const std::string& m : modes)
        ZVArrayAppendValue(array, Temp(m));
    ZVDeviceSetModes(handle(), array);
    ZVRelease(array);
}

void MutableDevice::setServiceVersion(const std::string& version)
{
    ZVDeviceSetServiceVersion(handle(), Temp(version));
}

void MutableDevice::setLockHolder(const std::string& holder)
{
    if (holder.empty())
        ZVDeviceSetLockHolder(handle(), nullptr);
    else
        ZVDeviceSetLockHolder(handle(), Temp(holder));
}

const char* MutableDevice::lockHolder() const
{
    return stringText(ZVDeviceGetLockHolder(handle()));
}

void MutableDevice::setAttributeForKey(const std::string& value, const std::string& k)
{
    ZVDeviceSetAttributeForKey(handle(), key(k), Temp(value));
}

void MutableDevice::clearAttributes()
{
    ZVDeviceClearAttributes(handle());
}

void MutableDevice::postStatus()
{
    ZVDevicePostStatus(handle());
}

void MutableDevice::clearForDeparture()
{
    setAvailable(false);
    setConnected(false);
}

void MutableDevice::postClose()
{
    setAvailable(false);
    setConnected(false);
    ZVDevicePostClose(handle());
}

// ---------------------------------------------------------------- Receipt

Receipt::Receipt()
{
    ZVReceiptRef r = ZVReceiptCreate(Temp(""));
    ZVRetain(r);
    mObject.adopt(r, true);
}

const char* Receipt::context() const
{
    return stringText(ZVReceiptGetContext(handle()));
}

const char* Receipt::source() const
{
    return stringText(ZVReceiptGetSource(handle()));
}

const char* Receipt::ticket() const
{
    return stringText(ZVReceiptGetTicket(handle()));
}

const char* Receipt::processIdentifier() const
{
    return stringText(ZVReceiptGetProcessIdentifier(handle()));
}

// ---------------------------------------------------------------- Data

Data* Data::createDataWithBytes(const void* bytes, uint32_t length)
{
    ZVMutableDataRef d = ZVDataCreateWithBytes(bytes, ZVIndex(length));
    if (!d)
        return nullptr;
    ZVRetain(d);
    auto* out = new Data;
    out->mObject.adopt(d, true);
    return out;
}

Data Data::dataWithBytes(const void* bytes, uint32_t length)
{
    Data out;
    ZVMutableDataRef d = ZVDataCreateWithBytes(bytes, ZVIndex(length));
    ZVRetain(d);
    out.mObject.adopt(d, true);
    return out;
}

const void* Data::bytes() const
{
    return ZVDataGetBytes(handle());
}

uint32_t Data::length() const
{
    return uint32_t(ZVDataGetLength(handle()));
}

void Data::appendBytes(const void* bytes, uint32_t length)
{
    ZVDataAppendBytes(static_cast<ZVMutableDataRef>(const_cast<void*>(static_cast<const void*>(handle()))), bytes,
        ZVIndex(length));
}

// ---------------------------------------------------------------- Command

Command::Command(const std::string& name)
    : mObject(ZVDeviceCommandCreate(Temp(name)), false)
{
}

Command::Command(ZVDeviceCommandRef command)
    : mObject((ZVDeviceCommandRef)ZVRetain(command), false)
{
}

const char* Command::name() const
{
    return stringText(ZVDeviceCommandGetCommandName(handle()));
}

void Command::setName(const std::string& name)
{
    ZVDeviceCommandSetCommandName(handle(), Temp(name));
}

const char* Command::argumentForKey(const std::string& k) const
{
    return textOf(ZVDeviceCommandGetArgument(handle(), key(k)));
}

void Command::setArgumentForKey(const std::string& value, const std::string& k)
{
    ZVDeviceCommandSetArgument(handle(), key(k), Temp(value));
}

void Command::setDeviceName(const std::string& name)
{
    Temp n(name);
    ZVDeviceCommandSetDeviceName(handle(), n);
    ZVDeviceCommandSetArgument(handle(), key("Device"), n);
}

void Command::setDevicePath(ZVStringRef path)
{
    ZVDeviceCommandSetDevicePath(handle(), path);
}

const char* Command::devicePath() const
{
    return stringText(ZVDeviceCommandGetDevicePath(handle()));
}

void Command::data(Data& out) const
{
    out.mObject.assignBorrowed(ZVDeviceCommandGetData(handle()));
}

void Command::receipt(Receipt& out) const
{
    out.mObject.assignBorrowed(ZVDeviceCommandGetReceipt(handle()));
}

// ---------------------------------------------------------------- Measurements

ColorRepresentation::ColorRepresentation()
    : mObject(ZVMeasurementColorCreate(), false)
{
}

const char* ColorRepresentation::colorSpace() const
{
    return stringText(ZVMeasurementColorGetColorSpace(handle()));
}

void ColorRepresentation::setColorSpace(const std::string& space)
{
    ZVMeasurementColorSetColorSpace(handle(), Temp(space));
}

const char* ColorRepresentation::attributeForKey(const std::string& k) const
{
    return textOf(ZVMeasurementColorGetAttribute(handle(), key(k)));
}

void ColorRepresentation::setAttributeForKey(const std::string& value, const std::string& k)
{
    ZVMeasurementColorSetAttribute(handle(), key(k), Temp(value));
}

void ColorRepresentation::values(std::vector<double>& out) const
{
    ZVArrayRef array = ZVMeasurementColorCopyValues(handle());
    for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i)
        out.push_back(ZVStringGetDoubleValue(
            static_cast<ZVStringRef>(__ZVDynamicCastHelper(ZVArrayGetValueAtIndex(array, i), "ZVStringRef"))));
    ZVRelease(array);
}

void ColorRepresentation::setValueList(const std::vector<double>& values)
{
    ZVMutableArrayRef array = ZVArrayCreate();
    if (!array)
        return;
    for (double v : values) {
        ZVStringRef s = ZVStringCreateWithDouble(v);
        ZVArrayAppendValue(array, s);
        ZVRelease(s);
    }
    ZVMeasurementColorSetValues(handle(), array);
    ZVRelease(array);
}

Measurement::Measurement()
    : mObject(ZVMeasurementCreate(), false)
{
}

const char* Measurement::mode() const
{
    return stringText(ZVMeasurementGetMode(handle()));
}

void Measurement::setMode(const std::string& mode)
{
    ZVMeasurementSetMode(handle(), Temp(mode));
}

void Measurement::addColorRepresentation(const ColorRepresentation& color)
{
    ZVMeasurementAddColor(handle(), color.handle());
}

void Measurement::colorRepresentationAtIndex(unsigned index, ColorRepresentation& out) const
{
    out.mObject.assignBorrowed(ZVMeasurementGetColorAtIndex(handle(), ZVIndex(index)));
}

void Measurement::colorRepsentationForColorSpace(const std::string& space, ColorRepresentation& out) const
{
    out.mObject.assignBorrowed(ZVMeasurementGetColorForColorSpace(handle(), Temp(space)));
}

void MeasurementSet::measurementAtIndex(unsigned index, Measurement& out) const
{
    out.mObject.assignBorrowed(ZVMeasurementSetGetMeasurementAtIndex(handle(), ZVIndex(index)));
}

MutableMeasurementSet::MutableMeasurementSet()
{
    mObject.adopt(ZVMeasurementSetCreate(), false);
}

void MutableMeasurementSet::addMeasurement(const Measurement& measurement)
{
    ZVMeasurementSetAddMeasurement(handle(), measurement.handle());
}

// ---------------------------------------------------------------- MutableResponse

MutableResponse::MutableResponse(const Command& command)
    : mObject(ZVDeviceCommandResponseCreate(command.handle()), false)
{
}

void MutableResponse::setCode(int code)
{
    ZVDeviceCommandResponseSetCode(handle(), code);
}

int MutableResponse::code() const
{
    return ZVDeviceCommandResponseGetCode(handle());
}

void MutableResponse::setMessage(const std::string& message)
{
    ZVDeviceCommandResponseSetMessage(handle(), Temp(message));
}

void MutableResponse::setMeasurementSet(const MeasurementSet& set)
{
    ZVDeviceCommandResponseSetMeasurementSet(handle(), set.handle());
}

void MutableResponse::setData(ZVDataRef data)
{
    ZVDeviceCommandResponseSetData(handle(), data);
}

void MutableResponse::send()
{
    ZVDeviceCommandResponsePost(handle());
}

// ---------------------------------------------------------------- DeviceCenter

namespace {

void commandCallback(void* observer, ZVDeviceCommandRef handle)
{
    Command command(handle);
    static_cast<ICommandObserver*>(observer)->didReceiveCommand(command);
}

void deviceCallback(void* observer, ZVDeviceRef handle, ZVDeviceNotificationKind kind)
{
    if (!handle)
        return;
    Device* device = DeviceCenter::sharedDeviceCenter().deviceByName(stringText(ZVDeviceGetName(handle)));
    if (!device)
        return;
    auto* o = static_cast<IDeviceObserver*>(observer);
    if (kind == 1)
        o->deviceAppeared(device);
    else if (kind == 2)
        o->deviceDisappeared(device);
    else if (kind == 3)
        o->deviceChanged(device);
}

ZVStringRef filter(const std::string& name)
{
    return name.empty() ? nullptr : key(name);
}

} // namespace

DeviceCenter::DeviceCenter(ZVDeviceCenterRef center, bool flag)
    : mFlag(flag)
    , mCenter((ZVDeviceCenterRef)ZVRetain(center))
{
    (void)mFlag;
}

DeviceCenter::~DeviceCenter()
{
    for (auto& entry : mDevices)
        delete entry.second;
    ZVRelease(mCenter);
}

DeviceCenter& DeviceCenter::sharedDeviceCenter()
{
    // Never destroyed: the plug-in process ends without running destructors.
    static DeviceCenter* center = new DeviceCenter(ZVDeviceCenterGetDistributedCenter(), false);
    return *center;
}

void DeviceCenter::registerDeviceObserver(IDeviceObserver* observer, const std::string& name)
{
    ZVDeviceCenterRegisterDeviceObserver(mCenter, observer, filter(name), &deviceCallback);
}

void DeviceCenter::unregisterDeviceObserver(IDeviceObserver* observer, const std::string& name)
{
    ZVDeviceCenterUnregisterDeviceObserver(mCenter, observer, filter(name));
}

void DeviceCenter::registerCommandObserver(ICommandObserver* observer, const std::string& name)
{
    ZVDeviceCenterRegisterCommandObserver(mCenter, observer, filter(name), &commandCallback, true);
}

void DeviceCenter::unregisterCommandObserver(ICommandObserver* observer, const std::string& name)
{
    ZVDeviceCenterUnregisterCommandObserver(mCenter, observer, filter(name));
}

Device* DeviceCenter::deviceByName(const std::string& name)
{
    ZVDeviceRef found = ZVDeviceCenterGetDeviceByName(mCenter, Temp(name));
    auto cached = mDevices.find(name);
    if (cached != mDevices.end())
        return cached->second;
    if (!found)
        return nullptr;
    Device* device = new Device(found);
    mDevices.emplace(name, device);
    return device;
}

void DeviceCenter::registerSource(const std::string& name)
{
    ZVDeviceCenterRegisterSourceName(mCenter, Temp(name));
}

void DeviceCenter::registerSourceAsServer(ZVStringRef name)
{
    ZVDeviceCenterRegisterSourceNameAsServer(mCenter, name);
}

void DeviceCenter::postMessage(const std::string& name, const std::string& message)
{
    ZVDeviceCenterPostSimpleMessage(mCenter, Temp(name), Temp(message));
}

} // namespace ZevrinDevice
