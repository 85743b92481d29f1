// One plug-in info entry of one bundle: the hardware it claims and an instance per attached device.
#ifndef ZEVRINDEVICEDAEMON_DEVICEPLUGINHANDLER_H
#define ZEVRINDEVICEDAEMON_DEVICEPLUGINHANDLER_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVLibrary.h"

class DevicePluginInstance;
class DeviceServiceManager;

// The vendor id of the simulated families' hardware, and the two products of the refused pairing.
constexpr int kZevrinUsbVendorId = 0x9E10;
constexpr int kZevrinSpectrelProductId = 0x2000;
constexpr int kZevrinRailvoProductId = 0x2004;

class IDevicePluginHandler {
public:
    virtual ~IDevicePluginHandler() = default;
    virtual void devicePluginHandlerFailedToLaunchInstanceForDevice(ZVHardwareDeviceRef hardware) = 0;
};

class DevicePluginHandler {
public:
    DevicePluginHandler(DeviceServiceManager* manager, ZVLibraryRef library, int32_t vendor, int32_t product,
        ZVStringRef deviceClass, ZVDictionaryRef entry);
    virtual ~DevicePluginHandler();

    bool canHandleHardware(ZVHardwareDeviceRef hardware) const;
    bool handleHardwareAttached(ZVHardwareDeviceRef hardware);
    void handleHardwareDetached(ZVHardwareDeviceRef hardware);
    bool handleHardwarePluginSocketWithHardwarePathDisconnected(ZVHardwareManagerRef manager, const char* path);
    void handleCommand(ZVDeviceCommandRef command);
    void makeProxyInstancesSendStatus();
    void removeClientFromInstances(const char* uid);
    void killAllHardwareNow();
    void updateInstancesNeedingUnproxy();
    DevicePluginInstance* getInstanceForPath(const char* path);
    size_t numberOfInstances() const;

    ZVLibraryRef library() const { return mLibrary; }
    const char* deviceName() const;
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }

private:
    DevicePluginInstance* getInstanceForHardware(ZVHardwareDeviceRef hardware);
    bool verifyIsSpectrelAndConnectedToRailvo(ZVHardwareDeviceRef hardware);
    DevicePluginInstance* createAndStoreGhostPluginInstanceForHardware(ZVHardwareDeviceRef hardware);
    void instanceWasSomehowRemovedSoDeleteIt(DevicePluginInstance* instance);

    int32_t mVendorID;
    int32_t mProductID;
    bool mHandlesDisconnection = false;
    ZVStringRef mDeviceClass;
    ZVLibraryRef mLibrary;
    ZVStringRef mDeviceName = nullptr;
    ZVStringRef mDisplayName = nullptr;
    mutable std::recursive_mutex mInstancesLock;
    std::vector<DevicePluginInstance*> mInstances;
    bool mEnabled = true;
    DeviceServiceManager* mDelegate;
};

#endif
