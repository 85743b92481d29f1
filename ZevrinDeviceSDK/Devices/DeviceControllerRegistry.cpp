// The registry's members of DeviceController: they make the instrument controllers, so they live in
// the controllers' library, above the base.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QString>

#include "ControllerSupport.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "PocketaDeviceController.h"
#include "RailvoDeviceController.h"
#include "SheetraDeviceController.h"
#include "SpectrelDeviceController.h"

namespace ZevrinDevice {

namespace {

// Held across creation and registration; nothing made inside asks the registry again.
std::mutex& registryMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

// Never emptied: the controllers live for the run.
std::map<std::string, DeviceController*>& registry()
{
    static auto* const map = new std::map<std::string, DeviceController*>;
    return *map;
}

} // namespace

DeviceController* DeviceController::controllerForDevice(const std::string& name)
{
    if (!isHandledDevice(name))
        return nullptr;
    DeviceController* made = nullptr;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        std::map<std::string, DeviceController*>& controllers = registry();
        const auto found = controllers.find(name);
        if (found != controllers.end())
            return found->second;
        made = createController(name);
        if (!made)
            return nullptr;
        controllers[name] = made;
        registerController(made);
    }
    // An instrument that was on the bus before its controller was made is taken on at once: its
    // arrival was announced to nobody. Outside the lock, as the controller tells its state.
    const auto deviceName = detail::makeString(name);
    const detail::Owned<ZVArrayRef> devices(
        ZVDeviceCenterCopyDevicesWithName(ZVDeviceCenterGetDistributedCenter(), deviceName.get()));
    const ZVIndex count = devices ? ZVArrayGetCount(devices.get()) : 0;
    for (ZVIndex i = 0; i < count && made->devicePath().empty(); ++i) {
        const ZVDeviceRef candidate
            = detail::as<ZVDeviceRef>(ZVDynamicCastHelper(ZVArrayGetValueAtIndex(devices.get(), i), "ZVDeviceRef"));
        if (candidate && ZVDeviceGetConnected(candidate) && ZVDeviceGetAvailable(candidate)
            && ZVDeviceGetEnabled(candidate))
            made->switchToDevice(detail::text(ZVDeviceGetPath(candidate)));
    }
    // Attached hardware whose plug-in process the daemon has not started yet: taking it asks for
    // the start, and its real record follows under the same path.
    for (ZVIndex i = 0; i < count && made->devicePath().empty(); ++i) {
        const ZVDeviceRef candidate
            = detail::as<ZVDeviceRef>(ZVDynamicCastHelper(ZVArrayGetValueAtIndex(devices.get(), i), "ZVDeviceRef"));
        if (candidate && ZVDeviceGetConnected(candidate) && ZVDeviceGetIsProxy(candidate))
            made->switchToDevice(detail::text(ZVDeviceGetPath(candidate)));
    }
    return made;
}

bool DeviceController::isHandledDevice(const std::string& name)
{
    if (name == kZVDeviceIdentifierPocketa)
        return Customization::isPrinterProfilingEdition();
    if (name == "lm3" || name == kZVDeviceIdentifierSpectrel || name == kZVDeviceIdentifierRailvo
        || name == kZVDeviceIdentifierSheetra)
        return true;
    Customization* edition = Customization::getInstance();
    Logger::getLogger(edition->applicationName() + QStringLiteral("Logger.txt"))
        ->error(VELQUOR_LOCATION, QStringLiteral("Unhandled device: %1").arg(QString::fromStdString(name)));
    return false;
}

void DeviceController::takeOnHandledDevices()
{
    // The daemon holds a plugged instrument as a proxy until a client asks for it: a controller
    // made only when a page wants it would leave the plug-in unstarted until then.
    std::vector<std::string> names { "lm3", kZVDeviceIdentifierSpectrel, kZVDeviceIdentifierRailvo,
        kZVDeviceIdentifierSheetra };
    if (Customization::isPrinterProfilingEdition())
        names.push_back(kZVDeviceIdentifierPocketa);
    for (const std::string& name : names)
        controllerForDevice(name);
}

DeviceController* DeviceController::createController(const std::string& name)
{
    if (name == kZVDeviceIdentifierSpectrel)
        return new SpectrelGen2DeviceController;
    if (name == kZVDeviceIdentifierRailvo)
        return new RailvoDeviceController;
    if (name == kZVDeviceIdentifierSheetra)
        return new SheetraDeviceController;
    if (name == "lm3")
        return new LM3DeviceController;
    if (name == kZVDeviceIdentifierPocketa)
        return new PocketaDeviceController;
    return nullptr;
}

void DeviceController::registerController(DeviceController* controller)
{
    // The base's constructor has registered it already; the center keeps one registration per
    // observer and name, so this confirms it.
    DeviceCenter& center = DeviceCenter::defaultCenter();
    center.registerDeviceObserver(static_cast<IDeviceObserver*>(controller), controller->deviceName());
    center.registerCommandResponseObserver(
        static_cast<ICommandResponseObserver*>(controller), controller->deviceName(), true);
}

} // namespace ZevrinDevice
