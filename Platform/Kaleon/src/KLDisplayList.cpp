// The display list: the host's display registry, in its order, with the identity the registry
// holds and what the Qt screen of each display tells.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QThread>

#include <cmath>
#include <memory>
#include <vector>

#include "Host/HostDisplays.h"
#include "Internal.h"

using kaleon::setStatus;

struct _ZVDisplayInfo : kaleon::Counted {
    std::string name;
    std::string deviceName;
    std::string hardwareId;
    std::string manufacturer;
    std::string serial;
    int id = 0;
    bool primary = false;
    bool apple = false;
    int refreshRate = 0;
};

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

template <typename R, typename Get> R field(ZVDisplayInfoRef display, KLStatus* status, R fallback, Get&& get)
{
    if (!display) {
        setStatus(status, KL_INVALID_HANDLE);
        return fallback;
    }
    return kaleon::guarded<R>(status, fallback, [&] {
        setStatus(status, KL_SUCCESS);
        return get(*display);
    });
}

} // namespace

extern "C" {

KL_API ZVDisplayInfoRef* ZVGetDisplayList(unsigned long* count, KLStatus* status, int /*activeOnly*/)
{
    KL_ENTRY(status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    *count = 0;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Screens belong to the GUI thread.
    if (!app || QThread::currentThread() != app->thread()) {
        setStatus(status, KL_NO_DISPLAYS_FOUND);
        return nullptr;
    }
    return kaleon::guarded<ZVDisplayInfoRef*>(status, nullptr, [&]() -> ZVDisplayInfoRef* {
        const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
        if (displays.empty()) {
            setStatus(status, KL_NO_DISPLAYS_FOUND);
            return nullptr;
        }
        std::vector<std::unique_ptr<_ZVDisplayInfo>> made;
        std::vector<QRect> shown;
        bool mirrored = false;
        for (size_t i = 0; i < displays.size(); ++i) {
            auto info = std::make_unique<_ZVDisplayInfo>();
            info->deviceName = utf8(displays[i].outputName);
            info->id = int(i);
            info->primary = displays[i].primary;
            // The registry's identity (the EDID's, or the scene's for a simulated display) first;
            // what Qt read from the monitor when the registry has none.
            const Host::HostDisplay& display = displays[i];
            const QScreen* screen = Host::hostScreenForDisplay(display);
            const auto either
                = [](const QString& registry, const QString& qt) { return registry.isEmpty() ? qt : registry; };
            const QString model = either(display.name, screen ? screen->model() : QString());
            const QString manufacturer = either(display.manufacturerCode, screen ? screen->manufacturer() : QString());
            const QString serial = either(display.serialText, screen ? screen->serialNumber() : QString());
            info->name = utf8(model);
            info->manufacturer = utf8(manufacturer);
            info->hardwareId = utf8(manufacturer.isEmpty() ? model : manufacturer + ":" + model);
            info->serial = utf8(serial);
            info->apple = manufacturer.compare(QLatin1String("Apple"), Qt::CaseInsensitive) == 0
                || manufacturer.compare(QLatin1String("APP"), Qt::CaseInsensitive) == 0;
            if (screen) {
                for (const QRect& other : shown)
                    mirrored = mirrored || other == screen->geometry();
                shown.push_back(screen->geometry());
                info->refreshRate = int(std::lround(screen->refreshRate()));
            }
            made.push_back(std::move(info));
        }
        auto* list = new ZVDisplayInfoRef[made.size()];
        for (size_t i = 0; i < made.size(); ++i)
            list[i] = made[i].release();
        *count = made.size();
        setStatus(status, mirrored ? KL_CLONE_MODE_ERROR : KL_SUCCESS);
        return list;
    });
}

KL_API void ZVDisplayInfoListRelease(ZVDisplayInfoRef* list, unsigned long count)
{
    if (!list)
        return;
    for (unsigned long i = 0; i < count; ++i)
        delete list[i];
    delete[] list;
}

KL_API ZVUniStringRef ZVDisplayInfoGetName(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return field<ZVUniStringRef>(
        display, status, nullptr, [](const _ZVDisplayInfo& d) { return kaleon::makeString(d.name); });
}

KL_API ZVUniStringRef ZVDisplayInfoGetDeviceName(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return field<ZVUniStringRef>(
        display, status, nullptr, [](const _ZVDisplayInfo& d) { return kaleon::makeString(d.deviceName); });
}

KL_API ZVUniStringRef ZVDisplayInfoGetHardwareId(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return field<ZVUniStringRef>(
        display, status, nullptr, [](const _ZVDisplayInfo& d) { return kaleon::makeString(d.hardwareId); });
}

KL_API ZVUniStringRef ZVDisplayInfoGetManufacturerId(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return field<ZVUniStringRef>(
        display, status, nullptr, [](const _ZVDisplayInfo& d) { return kaleon::makeString(d.manufacturer); });
}

KL_API ZVUniStringRef ZVDisplayInfoGetSerialNumber(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return field<ZVUniStringRef>(
        display, status, nullptr, [](const _ZVDisplayInfo& d) { return kaleon::makeString(d.serial); });
}

KL_API int ZVDisplayInfoGetDisplayId(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return field<int>(display, status, -1, [](const _ZVDisplayInfo& d) { return d.id; });
}

KL_API bool ZVDisplayInfoGetIsPrimary(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, false);
    return field<bool>(display, status, false, [](const _ZVDisplayInfo& d) { return d.primary; });
}

KL_API bool ZVDisplayInfoGetIsAppleDisplay(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, false);
    return field<bool>(display, status, false, [](const _ZVDisplayInfo& d) { return d.apple; });
}

KL_API bool ZVDisplayInfoGetIsIMac4KOrAbove(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, false);
    return field<bool>(display, status, false, [](const _ZVDisplayInfo&) { return false; });
}

KL_API int ZVDisplayInfoGetRefreshRate(ZVDisplayInfoRef display, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return field<int>(display, status, 0, [](const _ZVDisplayInfo& d) { return d.refreshRate; });
}
}
