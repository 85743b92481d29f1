#include "DevicePluginHandler.h"

#include <algorithm>

#include "DevicePluginInstance.h"
#include "DeviceServiceManager.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

namespace {

ZVTypeRef entryValue(ZVDictionaryRef entry, const char* key, ZVTypeID type)
{
    ZVStringRef k = ZVStringCreateWithCString(key);
    ZVTypeRef value = ZVDictionaryGetObjectForKey(entry, k);
    ZVRelease(k);
    return value && ZVGetTypeID(value) == type ? value : nullptr;
}

ZVStringRef copyOrNull(ZVTypeRef string)
{
    return string ? static_cast<ZVStringRef>(ZVRetain(string)) : nullptr;
}

} // namespace

DevicePluginHandler::DevicePluginHandler(DeviceServiceManager* manager, ZVLibraryRef library, int32_t vendor,
    int32_t product, ZVStringRef deviceClass, ZVDictionaryRef entry)
    : mVendorID(vendor)
    , mProductID(product)
    , mDeviceClass(copyOrNull(deviceClass))
    , mLibrary(static_cast<ZVLibraryRef>(ZVRetain(library)))
    , mDelegate(manager)
{
    auto handles
        = static_cast<ZVNumberRef>(entryValue(entry, "ZVDevicePluginHandlesDisconnection", ZVNumberGetTypeID()));
    mHandlesDisconnection = handles && ZVNumberGetInteger(handles) == 1;
    mDeviceName = copyOrNull(entryValue(entry, "ZVPluginDeviceName", ZVStringGetTypeID()));
    mDisplayName = copyOrNull(entryValue(entry, "ZVPluginDeviceDisplayName", ZVStringGetTypeID()));
}

DevicePluginHandler::~DevicePluginHandler()
{
    ZVRelease(mLibrary);
    ZVRelease(mDeviceClass);
    ZVRelease(mDeviceName);
    ZVRelease(mDisplayName);
    mVendorID = mProductID = -1;
}

const char* DevicePluginHandler::deviceName() const
{
    const char* name = ZVStringGetCString(mDeviceName);
    return name ? name : "";
}

bool DevicePluginHandler::canHandleHardware(ZVHardwareDeviceRef hardware) const
{
    const int vendor = ZVHardwareDeviceGetVendorID(hardware);
    const int product = ZVHardwareDeviceGetProductID(hardware);
    if (mVendorID > 0 || mProductID > 0)
        return vendor == mVendorID && product == mProductID;
    return ZVEqual(ZVHardwareDeviceGetDeviceClass(hardware), mDeviceClass) && vendor == mVendorID
        && product == mProductID;
}

DevicePluginInstance* DevicePluginHandler::getInstanceForPath(const char* path)
{
    if (!path)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    for (DevicePluginInstance* instance : mInstances) {
        const char* current = ZVStringGetCString(ZVHardwareDeviceGetPath(instance->hardware()));
        if (current && std::string(current) == path)
            return instance;
    }
    return nullptr;
}

DevicePluginInstance* DevicePluginHandler::getInstanceForHardware(ZVHardwareDeviceRef hardware)
{
    return getInstanceForPath(ZVStringGetCString(ZVHardwareDeviceGetPath(hardware)));
}

size_t DevicePluginHandler::numberOfInstances() const
{
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    return mInstances.size();
}

bool DevicePluginHandler::verifyIsSpectrelAndConnectedToRailvo(ZVHardwareDeviceRef hardware)
{
    if (ZVHardwareDeviceGetVendorID(hardware) != kZevrinUsbVendorId
        || ZVHardwareDeviceGetProductID(hardware) != kZevrinSpectrelProductId)
        return false;
    ZVHardwareDeviceRef sibling = ZVHardwareDeviceCopyFirstSiblingWithInfo(
        mDelegate->hardwareManager(), hardware, kZevrinUsbVendorId, kZevrinRailvoProductId);
    if (!sibling)
        return false;
    ZVLogInfo("[DevicePluginHandler] - Cannot use this device since it is connnected to the Railvo\n");
    ZVRelease(sibling);
    return true;
}

bool DevicePluginHandler::handleHardwareAttached(ZVHardwareDeviceRef hardware)
{
    ZVLogRuntime("%s\n", "bool DevicePluginHandler::handleHardwareAttached(const ZVHardwareDeviceRef &)");
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    DevicePluginInstance* instance = getInstanceForHardware(hardware);
    if (mHandlesDisconnection && instance) {
        ZVLogInfo("[DevicePluginHandler] - Found a plugin instance {%s} that is already handling this device {%s}\n",
            instance->hardwarePath(), deviceName());
        instance->updateHardwareDevice(hardware);
        ZVLogDebug("[DevicePluginHandler::handleHardwareAttached] - device handles its own connection, so bailing out "
                   "with true\n");
        return true;
    }
    if (verifyIsSpectrelAndConnectedToRailvo(hardware)) {
        ZVLogDebug("[DevicePluginHandler::handleHardwareAttached] - device is an spectrel that's connected to an "
                   "railvo, so bailing out with false\n");
        return false;
    }
    if (instance) {
        ZVLogDebug("[DevicePluginHandler::handleHardwareAttached] - already had a valid instance, will reuse\n");
    } else {
        ZVLogDebug("[DevicePluginHandler::handleHardwareAttached] - no valid instance, will call "
                   "createAndStoreGhostPluginInstanceForHardware to create one\n");
        instance = createAndStoreGhostPluginInstanceForHardware(hardware);
        if (!instance)
            return false;
    }
    ZVLogDebug("[DevicePluginHandler::handleHardwareAttached] - Instance was valid, so posting the device status for "
               "it\n");
    instance->postDeviceStatus();
    instance->showConnectNotification();
    return true;
}

DevicePluginInstance* DevicePluginHandler::createAndStoreGhostPluginInstanceForHardware(ZVHardwareDeviceRef hardware)
{
    ZVLogDebug("[DevicePluginHandler::createAndStoreGhostPluginInstanceForHardware] - Creating a new device plugin "
               "instance for the hardware\n");
    auto* instance = new DevicePluginInstance(mDelegate, hardware, mLibrary, mDeviceName, mDisplayName);
    if (!instance->isValid()) {
        ZVLogInfo("[DevicePluginHandler::createAndStoreGhostPluginInstanceForHardware] - DevicePluginInstance is not "
                  "valid, probably because we could not get a path for the device\n");
        delete instance;
        return nullptr;
    }
    ZVLogDebug("[DevicePluginHandler::createAndStoreGhostPluginInstanceForHardware] - The instance was valid, so "
               "adding it to our list of instances\n");
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    mInstances.push_back(instance);
    return instance;
}

void DevicePluginHandler::handleHardwareDetached(ZVHardwareDeviceRef hardware)
{
    ZVLogDebug("DevicePluginHandler::handleHardwareDetached - {%s} - %s\n",
        ZVStringGetCString(ZVHardwareDeviceGetPath(hardware)), ZVStringGetCString(ZVHardwareDeviceGetName(hardware)));
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    DevicePluginInstance* instance = getInstanceForHardware(hardware);
    if (!instance)
        return;
    if (mHandlesDisconnection && instance->processIdentifier() != 0) {
        ZVLogDebug("DevicePluginHandler::handleHardwareDetached - this plugin handles its own disconections\n");
        return;
    }
    instance->hardwareWasDetached();
    instanceWasSomehowRemovedSoDeleteIt(instance);
}

bool DevicePluginHandler::handleHardwarePluginSocketWithHardwarePathDisconnected(
    ZVHardwareManagerRef manager, const char* path)
{
    ZVLogDebug("DevicePluginHandler::handleHardwarePluginSocketWithHardwarePathDisconnected - %s\n", path);
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    DevicePluginInstance* instance = getInstanceForPath(path);
    if (!instance)
        return false;
    ZVStringRef p = ZVStringCreateWithCString(path);
    const bool attached = ZVHardwareManagerGetDeviceWithPath(manager, p) != nullptr;
    ZVRelease(p);
    if (attached && instance->processIdentifier() == 0) {
        instance->sendStatusIfProxy();
        return false;
    }
    instance->hardwareWasDetached();
    instanceWasSomehowRemovedSoDeleteIt(instance);
    return true;
}

void DevicePluginHandler::instanceWasSomehowRemovedSoDeleteIt(DevicePluginInstance* instance)
{
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    ZVLogInfo("[DevicePluginHandler] - instanceWasSomehowRemovedSoDeleteIt {%s}\n", instance->hardwarePath());
    instance->showDisconnectNotification();
    auto it = std::find(mInstances.begin(), mInstances.end(), instance);
    if (it != mInstances.end()) {
        mInstances.erase(it);
        delete instance;
    }
}

void DevicePluginHandler::killAllHardwareNow()
{
    ZVLogInfo("[DevicePluginHandler] - killAllHardwareNow %s\n", deviceName());
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    std::vector<DevicePluginInstance*> instances;
    instances.swap(mInstances);
    for (DevicePluginInstance* instance : instances)
        instance->forceShutDownOfPluginInstance();
    for (DevicePluginInstance* instance : instances)
        delete instance;
}

void DevicePluginHandler::handleCommand(ZVDeviceCommandRef command)
{
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    // A copy: a launch may run the loop's callbacks only through this handler, but stay safe.
    const std::vector<DevicePluginInstance*> instances = mInstances;
    for (DevicePluginInstance* instance : instances)
        instance->processCommandIfNeeded(command);
}

void DevicePluginHandler::makeProxyInstancesSendStatus()
{
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    const std::vector<DevicePluginInstance*> instances = mInstances;
    for (DevicePluginInstance* instance : instances)
        instance->sendStatusIfProxy();
}

void DevicePluginHandler::removeClientFromInstances(const char* uid)
{
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    const std::vector<DevicePluginInstance*> instances = mInstances;
    for (DevicePluginInstance* instance : instances)
        instance->removeClient(uid);
}

void DevicePluginHandler::updateInstancesNeedingUnproxy()
{
    std::lock_guard<std::recursive_mutex> lock(mInstancesLock);
    const std::vector<DevicePluginInstance*> instances = mInstances;
    for (DevicePluginInstance* instance : instances)
        instance->unproxyIfNeeded();
}
