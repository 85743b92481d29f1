#include "Host/HostScene.h"

#include "Instruments/VirtualScene.h"

#include <algorithm>
#include <array>

namespace Host {

namespace {

template <typename Change> bool change(Change&& apply)
{
    Instruments::SceneWriter writer;
    return writer.update(std::forward<Change>(apply));
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::vector<double> clampedRamp(const QVector<double>& values)
{
    std::vector<double> out;
    out.reserve(size_t(values.size()));
    for (double v : values)
        out.push_back(std::clamp(v, 0.0, 1.0));
    return out;
}

Instruments::SceneAsk::Action sceneAction(SceneAskPlace::Action action)
{
    using A = Instruments::SceneAsk::Action;
    switch (action) {
    case SceneAskPlace::Action::Row:
        return A::Row;
    case SceneAskPlace::Action::Sheet:
        return A::Sheet;
    case SceneAskPlace::Action::Corner:
        return A::Corner;
    case SceneAskPlace::Action::Ambient:
        return A::Ambient;
    case SceneAskPlace::Action::Booth:
        return A::Booth;
    case SceneAskPlace::Action::Patch:
        return A::Patch;
    }
    return A::None;
}

} // namespace

bool HostScene::simulationEnabled()
{
    return Instruments::simulationEnabled();
}

QString HostScene::sceneFilePath()
{
    return QString::fromStdString(Instruments::sceneFilePath());
}

bool HostScene::setDisplayProfile(int display, const QString& profilePath, double luminance)
{
    return change([&](Instruments::Scene& s) {
        Instruments::SceneDisplay& d = s.displayForUpdate(display);
        d.profilePath = utf8(profilePath);
        d.luminance = luminance;
    });
}

bool HostScene::setShownColor(int display, double red, double green, double blue)
{
    // The patch window paints the same colour several times per patch; only a new one is written.
    Instruments::SceneWriter writer;
    return writer.updateWhenChanged([&](Instruments::Scene& s) {
        const std::array<double, 3> shown
            = { std::clamp(red, 0.0, 1.0), std::clamp(green, 0.0, 1.0), std::clamp(blue, 0.0, 1.0) };
        const Instruments::SceneDisplay* known = s.display(display);
        if (known && known->shown == shown && s.sensorDisplay == display)
            return false;
        s.displayForUpdate(display).shown = shown;
        // The user rests the instrument on the display that shows the patches.
        s.sensorDisplay = display;
        return true;
    });
}

bool HostScene::setShownArea(int display, double left, double top, double width, double height)
{
    Instruments::SceneWriter writer;
    return writer.updateWhenChanged([&](Instruments::Scene& s) {
        const double x = std::clamp(left, 0.0, 1.0);
        const double y = std::clamp(top, 0.0, 1.0);
        const std::array<double, 4> area = { x, y, std::clamp(width, 0.0, 1.0 - x), std::clamp(height, 0.0, 1.0 - y) };
        const Instruments::SceneDisplay* known = s.display(display);
        if (known && known->shownArea == area)
            return false;
        s.displayForUpdate(display).shownArea = area;
        return true;
    });
}

bool HostScene::setGammaRamp(
    int display, const QVector<double>& red, const QVector<double>& green, const QVector<double>& blue)
{
    return change([&](Instruments::Scene& s) {
        s.displayForUpdate(display).ramp = { clampedRamp(red), clampedRamp(green), clampedRamp(blue) };
    });
}

bool HostScene::setMonitorControl(int display, const QString& key, const QString& value)
{
    return change([&](Instruments::Scene& s) {
        auto& controls = s.displayForUpdate(display).controls;
        const std::string k = utf8(key);
        for (auto& [name, v] : controls)
            if (name == k) {
                v = utf8(value);
                return;
            }
        controls.emplace_back(k, utf8(value));
    });
}

bool HostScene::setAmbientLight(double lux, double x, double y)
{
    return change([&](Instruments::Scene& s) {
        s.ambient.illuminance = lux;
        s.ambient.x = x;
        s.ambient.y = y;
    });
}

bool HostScene::setBoothLight(double lux, double x, double y)
{
    return change([&](Instruments::Scene& s) {
        s.booth.illuminance = lux;
        s.booth.x = x;
        s.booth.y = y;
    });
}

bool HostScene::setPrinterProfile(const QString& colorSpace, const QString& profilePath)
{
    return change([&](Instruments::Scene& s) {
        if (profilePath.isEmpty())
            s.printerProfiles.erase(utf8(colorSpace));
        else
            s.printerProfiles[utf8(colorSpace)] = utf8(profilePath);
    });
}

bool HostScene::placeChart(const QString& name, const QString& colorSpace, const QVector<ScenePatchPlace>& patches)
{
    Instruments::SceneChart chart;
    chart.name = utf8(name);
    chart.colorSpace = utf8(colorSpace);
    chart.patches.reserve(size_t(patches.size()));
    for (const ScenePatchPlace& p : patches)
        chart.patches.push_back({ p.page, p.row, p.column, std::vector<double>(p.values.begin(), p.values.end()) });
    return change([&](Instruments::Scene& s) { s.placeChart(std::move(chart)); });
}

bool HostScene::ask(const QString& instrument, const SceneAskPlace& place, bool* chartHeld)
{
    const bool light = place.action == SceneAskPlace::Action::Ambient || place.action == SceneAskPlace::Action::Booth;
    std::vector<Instruments::ScenePatch> laid;
    laid.reserve(size_t(place.sheet.size()));
    for (const ScenePatchPlace& p : place.sheet)
        laid.push_back({ p.page, p.row, p.column, std::vector<double>(p.values.begin(), p.values.end()) });
    bool held = light;
    const bool written = change([&](Instruments::Scene& s) {
        Instruments::SceneAsk ask;
        ask.number = s.ask ? s.ask->number + 1 : 1;
        ask.instrument = utf8(instrument);
        ask.action = sceneAction(place.action);
        ask.page = place.page;
        // The sheet is found by what is printed on it; its chart's name only says which one it is.
        if (!light) {
            const Instruments::SceneChart* printed = s.sheetOf(laid, ask.page);
            ask.chart = printed ? printed->name : std::string();
            // The instruments follow no ask that names no chart.
            held = !ask.chart.empty();
        }
        ask.row = place.row;
        ask.x = place.x;
        ask.y = place.y;
        ask.column = place.column;
        s.ask = std::move(ask);
    });
    if (chartHeld)
        *chartHeld = written && held;
    return written;
}

bool HostScene::withdrawAsk(const QString& instrument)
{
    Instruments::SceneWriter writer;
    return writer.updateWhenChanged([&](Instruments::Scene& s) {
        if (!s.ask || s.ask->instrument != utf8(instrument) || s.ask->action == Instruments::SceneAsk::Action::None)
            return false;
        s.ask->action = Instruments::SceneAsk::Action::None;
        return true;
    });
}

} // namespace Host
