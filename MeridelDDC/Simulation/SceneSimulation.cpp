/*
 * Turns the scene file into simulated monitors and hands them to the library as Backends.
 * fillSceneBackends is registered as the simulation provider during static initialisation; when
 * called, it reads the scene, builds a sysfs tree and attaches a bus for each listed display that
 * asks for DDC. From then on the scene is the shared state: values a monitor stores and ramps the
 * library loads are written into it, and ramps are read back from the file on each request. The
 * list of outputs stays as it was when the backends were filled.
 */
#include "SceneSimulation.h"

#include "Diagnostics.h"
#include "SimulatedDdcMonitor.h"
#include "SimulatedI2CBus.h"

#include <Instruments/VirtualScene.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace meridel::sim {

namespace {

// The first entry with the key wins. A missing control and an empty one both come back as an empty
// string, which the callers take as not set.
std::string controlValue(const Instruments::SceneDisplay& display, const std::string& key)
{
    for (const auto& entry : display.controls)
        if (entry.first == key)
            return entry.second;
    return std::string();
}

// Takes decimal digits only, so a sign or a space fails. The limit of six characters caps the
// result at 999999, which keeps v from overflowing. On failure value keeps what it had.
bool parseValue(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 6)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// Reached through a monitor's onStored. The lambda answers false when the control already holds
// this text and true when it changed or added one, which tells the writer a repeat from a real
// change.
void storeInScene(int number, int code, int value)
{
    Instruments::SceneWriter writer;
    writer.updateWhenChanged([&](Instruments::Scene& scene) {
        Instruments::SceneDisplay& display = scene.displayForUpdate(number);
        const std::string key = sceneControlKey(code);
        const std::string text = std::to_string(value);
        for (auto& entry : display.controls)
            if (entry.first == key) {
                if (entry.second == text)
                    return false;
                entry.second = text;
                return true;
            }
        display.controls.emplace_back(key, text);
        return true;
    });
}

// class/drm/card0-<output>/ddc -> i2c-<bus> and bus/i2c/devices/i2c-<bus>/name, as the kernel shows them.
bool writeSysfs(const std::string& root, const std::string& output, int bus)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path connector = fs::path(root) / "class/drm" / ("card0-" + output);
    const fs::path device = fs::path(root) / "bus/i2c/devices" / ("i2c-" + std::to_string(bus));
    fs::create_directories(connector, error);
    fs::create_directories(device, error);
    std::ofstream(device / "name") << "Simulated DDC/CI bus\n";
    // create_symlink fails on a name that exists, so an earlier link has to go first. The target
    // is relative to the connector's folder: three levels up from class/drm/card0-X is root.
    fs::remove(connector / "ddc", error);
    fs::create_symlink("../../../bus/i2c/devices/i2c-" + std::to_string(bus), connector / "ddc", error);
    // Each filesystem call resets error, so this reports on the last step, the link.
    return !error;
}

// The display's loaded ramp lives in the scene, where the simulated instruments apply it.
bool setSceneTransfer(uint32_t number, const float* red, const float* green, const float* blue, int count)
{
    // A ramp needs at least its two end points; anything shorter is refused before a writer is
    // made.
    if (count < 2)
        return false;
    Instruments::SceneWriter writer;
    const bool ok = writer.update([&](Instruments::Scene& scene) {
        auto& ramp = scene.displayForUpdate(static_cast<int>(number)).ramp;
        const float* channels[3] = { red, green, blue };
        for (int c = 0; c < 3; ++c)
            ramp[c].assign(channels[c], channels[c] + count);
    });
    if (!ok)
        mdLog(kLogError, "Simulated monitors: the scene took no ramp for display %u\n", number);
    return ok;
}

// Returns the number of entries filled in every channel, or -1 when the scene cannot be read or
// lacks the display. Reading the file anew lets a ramp written since the last call show up.
int getSceneTransfer(uint32_t number, float* red, float* green, float* blue, int capacity)
{
    const std::string path = Instruments::sceneFilePath();
    Instruments::Scene scene;
    std::string error;
    if (path.empty() || !Instruments::readSceneFile(path, scene, error))
        return -1;
    const Instruments::SceneDisplay* display = scene.display(static_cast<int>(number));
    if (!display)
        return -1;
    float* channels[3] = { red, green, blue };
    int filled = capacity;
    for (int c = 0; c < 3; ++c) {
        const std::vector<double>& ramp = display->ramp[c];
        // No ramp loaded: the identity.
        const int n = ramp.empty() ? capacity : std::min<int>(capacity, static_cast<int>(ramp.size()));
        // Entry i of the identity is i / (capacity - 1): with a capacity of 256, entry 0 is 0 and
        // entry 255 is 1. The max keeps a capacity of 1 from dividing by zero.
        for (int i = 0; i < n; ++i)
            channels[c][i] = ramp.empty() ? static_cast<float>(i / double(std::max(capacity - 1, 1)))
                                          : static_cast<float>(ramp[static_cast<size_t>(i)]);
        // The shortest channel sets the result: ramps of 256, 256 and 128 entries with a capacity
        // of 256 return 128.
        filled = std::min(filled, n);
    }
    return filled;
}

} // namespace

// Keeps the low byte and prints two upper-case hex digits. Loading and storing both build their
// keys here, so a stored value is found again.
std::string sceneControlKey(int code)
{
    char key[16];
    std::snprintf(key, sizeof key, "vcp:%02X", code & 0xFF);
    return key;
}

bool fillSceneBackends(Backends& out)
{
    if (!Instruments::simulationEnabled())
        return false;
    const std::string path = Instruments::sceneFilePath();
    Instruments::Scene scene;
    std::string error;
    if (path.empty() || !Instruments::readSceneFile(path, scene, error)) {
        mdLog(kLogWarn, "Simulated monitors: no scene (%s)\n", error.c_str());
        return false;
    }
    const std::string root = Instruments::sceneFolder() + "/DdcSysfs";
    std::error_code ignored;
    // The tree is rebuilt from nothing, so links from an earlier scene cannot point to outputs
    // that are gone.
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root, ignored);

    std::vector<DesktopOutput> outputs;
    for (int number = 0;; ++number) {
        // The first number that is absent or has no identity ends the list, even if displays with
        // higher numbers exist.
        const Instruments::SceneDisplay* display = scene.display(number);
        if (!display || !display->identity)
            break;
        DesktopOutput output;
        const std::string& named = display->identity->output;
        output.name = named.empty() || named == Instruments::SceneIdentity::kPrimaryOutput
            ? "VIRTUAL-" + std::to_string(number + 1)
            : named;
        output.x = 1920 * number;
        output.width = 1920;
        output.height = 1080;
        output.edid = Instruments::makeEdid(*display->identity);
        output.primary = number == 0;
        if (controlValue(*display, "ddc") == "1") {
            const int bus = kFirstSceneBus + number;
            auto monitor = std::make_shared<SimulatedDdcMonitor>();
            // Values from the scene replace the monitor's defaults, clipped to the feature's
            // maximum: 150 with a maximum of 100 becomes 100. A missing or unreadable value leaves
            // the default.
            for (auto& feature : monitor->features) {
                int value = 0;
                if (parseValue(controlValue(*display, sceneControlKey(feature.first)), value))
                    feature.second.current = std::min(value, feature.second.maximum);
            }
            // The head is cut off by length alone, so typicalCapabilities() has to begin with
            // exactly the text measured here.
            monitor->capabilities = "(prot(monitor)type(lcd)model(" + display->identity->name + ")"
                + monitor->typicalCapabilities().substr(std::string("(prot(monitor)type(lcd)model(Simulated)").size());
            // A scene may shape its monitor: its own capabilities string, and features it lacks.
            const std::string capabilities = controlValue(*display, "ddc:caps");
            if (!capabilities.empty())
                monitor->capabilities = capabilities;
            // Codes are hexadecimal and separated by white space: a control of 10 12 removes
            // features 0x10 and 0x12.
            std::istringstream lacking(controlValue(*display, "ddc:drop"));
            for (std::string code; lacking >> code;)
                monitor->features.erase(static_cast<int>(std::strtol(code.c_str(), nullptr, 16)));
            // number is captured by value because the callback outlives this pass of the loop.
            monitor->onStored = [number](int code, int value) { storeInScene(number, code, value); };
            auto i2c = std::make_shared<SimulatedI2CBus>("Simulated DDC/CI bus");
            i2c->attach(0x37, monitor);
            // DDC/CI answers at 0x37 and the EDID at 0x50. output must still be whole here; it is
            // moved into the list after the bus is set up.
            i2c->attach(0x50, std::make_shared<SimulatedEdidEeprom>(output.edid));
            SimulatedI2cDev::attachBus(bus, i2c);
            writeSysfs(root, output.name, bus);
        }
        outputs.push_back(std::move(output));
    }
    out.syscalls = &SimulatedI2cDev::syscalls();
    out.sysfsRoot = root;
    out.devRoot = "/dev";
    out.outputs = [outputs]() { return outputs; };
    out.setTransfer = setSceneTransfer;
    out.getTransfer = getSceneTransfer;
    return true;
}

namespace {
// The library (whole-archived into the shared object) asks for the simulation through this.
const bool registered = (setSimulationProvider(&fillSceneBackends), true);
} // namespace

} // namespace meridel::sim
