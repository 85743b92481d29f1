#include "Host/HostDisplays.h"

#include "Host/Edid.h"
#include "Host/XrandrOutputs.h"
#include "Instruments/VirtualScene.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <memory>

namespace Host {

namespace {

QMutex s_testMutex;
std::optional<std::vector<HostDisplay>> s_testDisplays;

void fillFromEdid(HostDisplay& display)
{
    const Edid edid = Edid::parse(display.edid);
    if (!edid.isValid())
        return;
    display.name = edid.monitorName();
    display.manufacturerCode = edid.manufacturerCode();
    display.productCode = edid.productCode();
    display.serialText = edid.serialText();
}

// The scene file is read again only when it changed.
QMutex s_sceneMutex;
std::unique_ptr<Instruments::SceneReader> s_sceneReader;

// The identities of the scene's displays 0, 1, ... up to the first display without one.
std::vector<Instruments::SceneIdentity> sceneIdentities()
{
    const std::string path = Instruments::sceneFilePath();
    if (path.empty())
        return {};
    QMutexLocker locker(&s_sceneMutex);
    if (!s_sceneReader || s_sceneReader->path() != path)
        s_sceneReader = std::make_unique<Instruments::SceneReader>(path);
    s_sceneReader->refresh();
    std::vector<Instruments::SceneIdentity> identities;
    for (int number = 0;; ++number) {
        const Instruments::SceneDisplay* d = s_sceneReader->scene().display(number);
        if (!d || !d->identity)
            return identities;
        identities.push_back(*d->identity);
    }
}

// The scene's displays in front of the outputs, each taking the place of the output it stands on.
std::vector<HostDisplay> withSceneDisplays(
    std::vector<HostDisplay> outputs, const std::vector<Instruments::SceneIdentity>& identities)
{
    if (identities.empty())
        return outputs;
    std::vector<HostDisplay> displays;
    bool primaryTaken = false;
    for (const Instruments::SceneIdentity& id : identities) {
        HostDisplay made;
        const std::vector<uint8_t> edid = Instruments::makeEdid(id);
        made.edid = QByteArray(reinterpret_cast<const char*>(edid.data()), int(edid.size()));
        made.name = QString::fromStdString(id.name);
        made.manufacturerCode = QString::fromStdString(id.manufacturer);
        made.productCode = id.productCode;
        made.serialText = QString::fromStdString(id.serialText);
        made.simulated = true;
        if (id.output == Instruments::SceneIdentity::kPrimaryOutput && !primaryTaken) {
            // Without a primary output (Xvfb sets none) the first output is the one Qt calls primary.
            primaryTaken = made.primary = true;
            auto primary = std::find_if(outputs.begin(), outputs.end(), [](const HostDisplay& o) { return o.primary; });
            if (primary == outputs.end())
                primary = outputs.begin();
            if (primary != outputs.end()) {
                made.outputName = primary->outputName;
                outputs.erase(primary);
            } else {
                made.withoutOutput = true;
            }
        } else if (id.output.empty() || id.output == Instruments::SceneIdentity::kPrimaryOutput) {
            made.withoutOutput = true;
        } else {
            made.outputName = QString::fromStdString(id.output);
            const auto standsOn = std::find_if(
                outputs.begin(), outputs.end(), [&](const HostDisplay& o) { return o.outputName == made.outputName; });
            if (standsOn != outputs.end()) {
                made.primary = standsOn->primary && !primaryTaken;
                primaryTaken = primaryTaken || made.primary;
                outputs.erase(standsOn);
            }
        }
        displays.push_back(std::move(made));
    }
    for (HostDisplay& o : outputs) {
        o.primary = o.primary && !primaryTaken;
        displays.push_back(std::move(o));
    }
    return displays;
}

bool onGuiThread(const QGuiApplication* app)
{
    return app && QThread::currentThread() == app->thread();
}

std::vector<HostDisplay> qtScreenDisplays()
{
    std::vector<HostDisplay> displays;
    for (const QScreen* screen : QGuiApplication::screens())
        displays.push_back({ screen->name(), {}, screen == QGuiApplication::primaryScreen() });
    return primaryFirst(std::move(displays));
}

std::vector<HostDisplay> systemDisplays()
{
    {
        QMutexLocker locker(&s_testMutex);
        if (s_testDisplays)
            return *s_testDisplays;
    }
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // On another Qt platform the X server, if any, is not where the program's windows are.
    if (!app || QGuiApplication::platformName() == QLatin1String("xcb")) {
        std::vector<HostDisplay> displays = xrandrDisplays();
        if (!displays.empty())
            return displays;
    }
    if (onGuiThread(app))
        return qtScreenDisplays();
    return {};
}

} // namespace

QString HostDisplay::edidMd5() const
{
    if (edid.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(edid, QCryptographicHash::Md5).toHex());
}

std::vector<HostDisplay> primaryFirst(std::vector<HostDisplay> displays)
{
    std::stable_partition(displays.begin(), displays.end(), [](const HostDisplay& d) { return d.primary; });
    return displays;
}

std::vector<HostDisplay> xrandrDisplays(const char* displayName)
{
    std::vector<HostDisplay> displays;
    for (const XrandrOutput& output : xrandrOutputsRaw(displayName)) {
        HostDisplay entry;
        entry.outputName = QString::fromStdString(output.name);
        entry.edid = QByteArray(reinterpret_cast<const char*>(output.edid.data()), int(output.edid.size()));
        entry.primary = output.primary;
        fillFromEdid(entry);
        displays.push_back(std::move(entry));
    }
    return displays;
}

std::vector<HostDisplay> hostDisplays()
{
    std::vector<HostDisplay> outputs = systemDisplays();
    if (!Instruments::simulationEnabled())
        return outputs;
    return withSceneDisplays(std::move(outputs), sceneIdentities());
}

QScreen* hostScreenForDisplay(const HostDisplay& display)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (display.withoutOutput || !onGuiThread(app))
        return nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == display.outputName)
            return screen;
    }
    return nullptr;
}

void setHostDisplaysForTests(std::optional<std::vector<HostDisplay>> displays)
{
    QMutexLocker locker(&s_testMutex);
    s_testDisplays = std::move(displays);
}

} // namespace Host
