// The program's view of the device services: observers of devices and of command responses, and the
// devices the services have reported, one Device per hardware path.
#ifndef ZEVRINDEVICESDK_DEVICECENTER_H
#define ZEVRINDEVICESDK_DEVICECENTER_H

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommandResponse.h"
#include "Device.h"
#include "Type.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVLog.h"

namespace ZevrinDevice {

// The destructors may throw: the device controllers' must (a controller is never to be destroyed).
class IDeviceObserver {
public:
    virtual ~IDeviceObserver() noexcept(false) = default;
    // kind 2: the device went away; 3: it changed (its changesSinceLastUpdate say how).
    virtual void deviceDidChange(const Device& device, int kind) = 0;
};

class ICommandResponseObserver {
public:
    virtual ~ICommandResponseObserver() noexcept(false) = default;
    virtual void commandDidRespond(const CommandResponse& response) = 0;
};

namespace detail {

// A standard exception other than ours leaves its own line; ours wrote its line when it was made.
inline void logDroppedException(const std::exception& error)
{
    static const ZVLogRef log = ZVLogCreate("ZevrinDeviceSDK");
    ZVLogWithLevel(log, ZVLogGetLevel(), "Exception in device observer: %s", error.what());
}

// The framework's callbacks: nothing an observer throws crosses into the framework's pass.
inline void deviceCallback(void* observer, ZVDeviceRef device, ZVDeviceNotificationKind kind)
{
    if (!observer || !device)
        return;
    try {
        static_cast<IDeviceObserver*>(observer)->deviceDidChange(Device(device, false), kind);
    } catch (const DeviceException&) {
    } catch (const std::exception& error) {
        logDroppedException(error);
    }
}

inline void responseCallback(void* observer, ZVDeviceCommandResponseRef response)
{
    if (!observer || !response)
        return;
    try {
        static_cast<ICommandResponseObserver*>(observer)->commandDidRespond(CommandResponse(response, false));
    } catch (const DeviceException&) {
    } catch (const std::exception& error) {
        logDroppedException(error);
    }
}

// An empty name stands for every device.
inline Owned<ZVStringRef> deviceName(const std::string& name)
{
    return name.empty() ? Owned<ZVStringRef>() : makeString(name);
}

} // namespace detail

class DeviceCenter : public Type, private IDeviceObserver {
public:
    // Made on first use and kept for the run; its own observer comes before every other.
    static DeviceCenter& defaultCenter()
    {
        static DeviceCenter* center = new DeviceCenter(ZVDeviceCenterGetDistributedCenter());
        return *center;
    }

    void registerDeviceObserver(IDeviceObserver* observer, const std::string& name)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!observer)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        const auto filter = detail::deviceName(name);
        ZVDeviceCenterRegisterDeviceObserver(center(), observer, filter.get(), &detail::deviceCallback);
    }

    void unregisterDeviceObserver(IDeviceObserver* observer, const std::string& name)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!observer)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        const auto filter = detail::deviceName(name);
        ZVDeviceCenterUnregisterDeviceObserver(center(), observer, filter.get());
    }

    void registerCommandResponseObserver(ICommandResponseObserver* observer, const std::string& name, bool flag)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!observer)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        const auto filter = detail::deviceName(name);
        ZVDeviceCenterRegisterCommandResponseObserver(
            center(), observer, filter.get(), &detail::responseCallback, flag);
    }

    void unregisterCommandResponseObserver(ICommandResponseObserver* observer, const std::string& name)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!observer)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        const auto filter = detail::deviceName(name);
        ZVDeviceCenterUnregisterCommandResponseObserver(center(), observer, filter.get());
    }

    // The center's Device for the path, or null; valid until that device goes away, so look it up
    // again each time.
    const Device* deviceByPath(const std::string& path) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const auto found = m_byPath.find(path);
        return found == m_byPath.end() ? nullptr : found->second;
    }

    // Forgets the cache and registers it again, for tests that reset the framework's center.
    void resetForTests()
    {
        m_byPath.clear();
        m_devices.clear();
        registerDeviceObserver(this, std::string());
    }

private:
    explicit DeviceCenter(ZVDeviceCenterRef center)
        : Type(center, false)
    {
        registerDeviceObserver(this, std::string());
        // The devices already on the bus were announced before this cache listened.
        const detail::Owned<ZVArrayRef> present(ZVDeviceCenterCopyDevicesWithName(center, nullptr));
        const ZVIndex count = present ? ZVArrayGetCount(present.get()) : 0;
        for (ZVIndex i = 0; i < count; ++i) {
            const ZVTypeRef element = ZVDynamicCastHelper(ZVArrayGetValueAtIndex(present.get(), i), "ZVDeviceRef");
            if (const ZVDeviceRef device = detail::as<ZVDeviceRef>(element))
                deviceDidChange(Device(device, false), kZVDeviceNotificationAppeared);
        }
    }

    ZVDeviceCenterRef center() const { return detail::as<ZVDeviceCenterRef>(typeRef()); }

    // Runs inside the framework's pass, before the controllers' observers of the same notification.
    void deviceDidChange(const Device& device, int kind) override
    {
        const std::string path = device.path();
        auto found = m_byPath.find(path);
        if (found == m_byPath.end()) {
            m_devices.push_back(std::make_unique<Device>(device.typeRef(), false));
            found = m_byPath.emplace(path, m_devices.back().get()).first;
        }
        if (kind == kZVDeviceNotificationDisappeared) {
            const Device* gone = found->second;
            m_byPath.erase(found);
            for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
                if (it->get() == gone) {
                    m_devices.erase(it);
                    break;
                }
            }
        }
    }

    std::vector<std::unique_ptr<Device>> m_devices;
    std::map<std::string, Device*> m_byPath;
};

} // namespace ZevrinDevice

#endif
