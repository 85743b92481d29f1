// The stand-in of a studio instrument maker's SDK: it opens the simulated instrument of its
// product in the hardware folder and reads the virtual scene's chart patch under the head through
// the printer model. Tests script it through SimulatedSDKControl.h. Built once per family.
#ifdef STUDIO_POCKETA
#include "PocketaSDK.h"
#define STUDIO_SDK(name) POCKETA_##name
#define STUDIO_SDK_INDEX int64_t
constexpr int kProduct = 0x3021;
constexpr const char* kFamily = "Pocketa";
#else
#include "AtelioxSDK.h"
#define STUDIO_SDK(name) ATELIOX_##name
#define STUDIO_SDK_INDEX int32_t
constexpr int kProduct = 0x3020;
constexpr const char* kFamily = "Ateliox";
#endif

#include <dirent.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "SimulatedSDKControl.h"
#include "ZevrinDevice/ZVHardware.h"

namespace {

constexpr int kVendor = 0x9E10;
constexpr int kNotConnected = 2;
constexpr int kNoData = 12;
constexpr int kInvalidArgument = 13;

struct Reading {
    Instruments::Spectrum36 spectrum {};
    Instruments::Vec3 lab {};
};

struct State {
    std::recursive_mutex mutex;
    std::map<std::string, std::string> options;
    std::vector<Reading> readings;
    std::string path; // the opened instrument's hardware path
    STUDIO_SDK(DeviceMessageHandler) handler = nullptr;
    void* context = nullptr;
    std::thread watcher;
    std::atomic<bool> watching { false };
};

State& state()
{
    static State* s = new State; // the SDK lives for the process
    return *s;
}

std::map<std::string, std::string> script()
{
    std::map<std::string, std::string> out;
    std::ifstream in(Instruments::simulatedSDKScriptPath(kFamily));
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            out[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return out;
}

std::string scripted(const std::map<std::string, std::string>& s, const std::string& key, const std::string& otherwise)
{
    auto found = s.find(key);
    return found == s.end() ? otherwise : found->second;
}

int scriptedError(const std::string& function)
{
    const auto s = script();
    return std::atoi(scripted(s, "error." + function, "0").c_str());
}

// The first simulated instrument of this product, by path.
std::string findInstrument()
{
    const char* folder = ZVHardwareSimulatedFolder();
    std::vector<std::string> paths;
    if (DIR* dir = folder && *folder ? ::opendir(folder) : nullptr) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_type != DT_REG)
                continue;
            std::ifstream file(std::string(folder) + "/" + entry->d_name, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            ZVHardwareDescriptor d {};
            if (text.size() <= kZVHardwareDescriptorMaxBytes && ZVHardwareDescriptorParse(text.data(), text.size(), &d)
                && d.vendor == kVendor && d.product == kProduct)
                paths.push_back(d.path);
        }
        ::closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths.empty() ? std::string() : paths.front();
}

void setError(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    state().options["LastErrorText"] = text;
}

void watch()
{
    auto last = script();
    while (state().watching) {
        ::poll(nullptr, 0, 20);
        const auto now = script();
        const bool moved = scripted(now, "position", "") != scripted(last, "position", "");
        const bool pressed = scripted(now, "button", "") != scripted(last, "button", "");
        last = now;
        STUDIO_SDK(DeviceMessageHandler) handler = nullptr;
        void* context = nullptr;
        {
            std::lock_guard<std::recursive_mutex> hold(state().mutex);
            handler = state().handler;
            context = state().context;
        }
        if (handler && moved)
            handler(2, "", context);
        if (handler && pressed)
            handler(0, "", context);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int STUDIO_SDK(IsConnected)(void)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    s.path = findInstrument();
    if (s.path.empty()) {
        s.options["LastErrorText"] = "no instrument connected";
        return kNotConnected;
    }
    return 0;
}

__attribute__((visibility("default"))) const char* STUDIO_SDK(GetOption)(const char* option)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    const std::string name = option ? option : "";
    const auto sc = script();
    std::string value;
    if (name == "KestrixDeviceIdentifier")
        value = scripted(sc, "identifier", s.path);
    else if (name == "SerialNumber")
        value = "SIM-" + s.path;
    else if (name == "SensorPosition")
        value = scripted(sc, "position", "Substrate");
    else if (name == "AvailableMeasurementModes")
        value = scripted(sc, "modes", "SingleReflectance;ScanningReflectance;SingleEmission");
    else if (name == "ChipId")
        value = "SIM-CHIP-1";
    else if (name == "VersionString")
        value = "1.0.0";
    else if (name == "Supplier")
        value = "Velquor simulation";
    else if (name == "IsPhoto" || name == "IsDesign")
        value = scripted(sc, name, name == "IsPhoto" ? "YES" : "NO");
    else
        value = s.options[name];
    // Kept per option so the text stays valid until the option changes.
    std::string& kept = s.options["\x01" + name];
    kept = value;
    return kept.c_str();
}

__attribute__((visibility("default"))) int STUDIO_SDK(SetOption)(const char* option, const char* value)
{
    if (!option || !value)
        return kInvalidArgument;
    const std::string name = option;
    const int error = name == "MeasurementMode" ? scriptedError("SetOption.MeasurementMode." + std::string(value)) : 0;
    if (error != 0) {
        setError(std::string("cannot select ") + value);
        return error;
    }
    State& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    if (name == "Reset") {
        s.readings.clear();
        return 0;
    }
    s.options[name] = value;
    return 0;
}

__attribute__((visibility("default"))) int STUDIO_SDK(AddDeviceMessageHandler)(
    STUDIO_SDK(DeviceMessageHandler) handler, void* context)
{
    State& s = state();
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        s.handler = handler;
        s.context = context;
    }
    if (!s.watching.exchange(true))
        s.watcher = std::thread(&watch);
    return 0;
}

__attribute__((visibility("default"))) int STUDIO_SDK(RemoveDeviceMessageHandler)(STUDIO_SDK(DeviceMessageHandler))
{
    State& s = state();
    {
        std::lock_guard<std::recursive_mutex> hold(s.mutex);
        s.handler = nullptr;
        s.context = nullptr;
    }
    if (s.watching.exchange(false) && s.watcher.joinable()) {
        if (s.watcher.get_id() == std::this_thread::get_id())
            s.watcher.detach();
        else
            s.watcher.join();
    }
    return 0;
}

__attribute__((visibility("default"))) int STUDIO_SDK(Calibrate)(void)
{
    std::string mode;
    {
        std::lock_guard<std::recursive_mutex> hold(state().mutex);
        mode = state().options["MeasurementMode"];
    }
    int error = scriptedError("Calibrate." + mode);
    if (error == 0)
        error = scriptedError("Calibrate");
    if (error != 0)
        setError("calibration of " + mode + " failed");
    return error;
}

__attribute__((visibility("default"))) int STUDIO_SDK(TriggerMeasurement)(void)
{
    if (const int error = scriptedError("TriggerMeasurement")) {
        setError("measurement failed");
        return error;
    }
    const auto sc = script();
    const int samples = std::atoi(scripted(sc, "samples", "1").c_str());
    int page = 1, row = 0, column = 0;
    std::sscanf(scripted(sc, "patch", "1,0,0").c_str(), "%d,%d,%d", &page, &row, &column);
    Instruments::Scene scene;
    std::string why;
    if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, why)) {
        setError("no virtual scene: " + why);
        return kNoData;
    }
    const Instruments::SceneChart* chart = scene.chart();
    Instruments::SceneChart paperChart;
    Instruments::ScenePatch paper;
    paperChart.colorSpace = chart ? chart->colorSpace : "CMYK";
    paper.values.assign(chart && !chart->patches.empty() ? chart->patches.front().values.size() : 4,
        paperChart.colorSpace == "RGB" ? 100.0 : 0.0);
    Instruments::VirtualPrinter printer;
    std::vector<Reading> readings;
    for (int i = 0; i < samples; ++i) {
        const Instruments::ScenePatch* patch = nullptr;
        if (chart) {
            for (const Instruments::ScenePatch& p : chart->patches)
                if (p.page == page && p.row == row && p.column == column + i)
                    patch = &p;
        }
        Instruments::PatchReading reading;
        if (!printer.measure(scene, patch ? *chart : paperChart, patch ? *patch : paper, Instruments::Illumination::M0,
                reading, why)) {
            setError("the printer model failed: " + why);
            return kNoData;
        }
        readings.push_back({ reading.reflectance, reading.lab });
    }
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    state().readings = std::move(readings);
    return 0;
}

__attribute__((visibility("default"))) STUDIO_SDK_INDEX STUDIO_SDK(GetNumberOfAvailableSamples)(void)
{
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    return STUDIO_SDK_INDEX(state().readings.size());
}

__attribute__((visibility("default"))) int STUDIO_SDK(GetSpectrum)(float spectrum[36], STUDIO_SDK_INDEX index)
{
    if (const int error = scriptedError("GetSpectrum"))
        return error;
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    if (!spectrum || index < 0 || size_t(index) >= state().readings.size())
        return kInvalidArgument;
    for (int i = 0; i < 36; ++i)
        spectrum[i] = float(state().readings[size_t(index)].spectrum[size_t(i)]);
    return 0;
}

__attribute__((visibility("default"))) int STUDIO_SDK(GetTriStimulus)(float values[3], STUDIO_SDK_INDEX index)
{
    if (const int error = scriptedError("GetTriStimulus"))
        return error;
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    if (!values || index < 0 || size_t(index) >= state().readings.size())
        return kInvalidArgument;
    for (int i = 0; i < 3; ++i)
        values[i] = float(state().readings[size_t(index)].lab[size_t(i)]);
    return 0;
}

__attribute__((visibility("default"))) int STUDIO_SDK(GetSensorPosition)(void)
{
    return std::atoi(scripted(script(), "positionCode", "0").c_str());
}

} // extern "C"
