// A simulated instrument: the state of one device, its command handling as a device plug-in does
// it, what it measures in the virtual scene, and a test interface. It knows the framework only
// through plain values and InstrumentSink, so one adapter glues every family onto the hub or the
// daemon.
#ifndef VELQUOR_INSTRUMENTS_SIMULATEDINSTRUMENT_H
#define VELQUOR_INSTRUMENTS_SIMULATEDINSTRUMENT_H

#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "ZevrinDevice/ZVMeasurement.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Instruments {

// A value as the framework carries it in attributes and coded data.
struct SimValue {
    enum class Kind { Text, Number, Array, Dictionary };
    Kind kind = Kind::Text;
    std::string text;
    double number = 0;
    std::vector<SimValue> items;
    std::vector<std::pair<std::string, SimValue>> entries;

    static SimValue ofText(std::string text);
    static SimValue ofNumber(double number);
    static SimValue ofArray(std::vector<SimValue> items);
    static SimValue ofDictionary(std::vector<std::pair<std::string, SimValue>> entries);
    // A dictionary's value for key; null when absent or not a dictionary.
    const SimValue* find(const std::string& key) const;
    bool operator==(const SimValue& other) const;
    bool operator!=(const SimValue& other) const { return !(*this == other); }
};

using SimArguments = std::vector<std::pair<std::string, std::string>>;

struct SimCommand {
    std::string name;
    std::string deviceName;
    std::string devicePath;
    SimArguments arguments; // in the order sent
    std::vector<uint8_t> data;
    std::string sender; // the process identifier of the sender's receipt
    // The adapter's own handle of the framework command, handed back with the response.
    uint64_t handle = 0;
    // Made by the instrument itself ("BeginMeasure", "BeginCalibrate", a button's "Measure"): its
    // receipt is the instrument's own and matches no command of a program.
    bool madeByInstrument = false;

    // The argument's value; null when absent.
    const std::string* argument(const std::string& key) const;
};

// A retained measurement set of the framework.
class SimMeasurementSet {
public:
    SimMeasurementSet();
    ~SimMeasurementSet();
    SimMeasurementSet(const SimMeasurementSet& other);
    SimMeasurementSet& operator=(const SimMeasurementSet& other);
    ZVMeasurementSetRef get() const { return m_set; }
    // Takes over the measurement (it is released here).
    bool add(ZVMeasurementRef measurement);
    long count() const;

private:
    ZVMeasurementSetRef m_set = nullptr;
};

struct SimResponse {
    SimCommand command; // the command answered
    int code = 0;
    std::string message;
    std::optional<SimMeasurementSet> measurements;
    std::vector<uint8_t> data; // raw bytes
    std::optional<SimValue> codedData; // to be coder-encoded into the response's data
};

// The device record as its status post carries it.
struct SimDeviceRecord {
    std::string name;
    std::string path;
    std::string serialNumber;
    std::string serviceVersion;
    std::string mode;
    std::vector<std::string> modes;
    int calibrationStatus = 0; // 1 calibrated, 0 not, -1 the last calibration failed
    bool softwareMeasureAvailable = true;
    bool connected = true;
    bool available = true;
    bool enabled = true;
    std::string lockHolder;
    std::vector<std::pair<std::string, SimValue>> attributes;
    // What this post changed: 1 calibration status, 4 mode, 8 mode list, 0x100 software-measurement
    // flag, 0x400 attributes.
    uint32_t changes = 0;

    const SimValue* attribute(const std::string& key) const;
    void setAttribute(const std::string& key, SimValue value);
    void removeAttribute(const std::string& key);
};

enum : uint32_t {
    kChangeCalibration = 0x1,
    kChangeMode = 0x4,
    kChangeModes = 0x8,
    kChangeSoftwareMeasurement = 0x100,
    kChangeAttributes = 0x400,
};

// Where the instrument's posts go: the adapter turns them into the framework's status, close and
// response posts.
class InstrumentSink {
public:
    virtual ~InstrumentSink() = default;
    // The first post of a path makes the device appear; later posts change it.
    virtual void postStatus(const SimDeviceRecord& record) = 0;
    virtual void postClose(const std::string& devicePath) = 0;
    virtual void postResponse(const SimResponse& response) = 0;
    // One pass of the run loop, where a plug-in runs one in the middle of a command.
    virtual void pump() { }
};

// The next answer of a program command, as a test wants it.
struct SimScript {
    enum class Kind { FailWithCode, EmptySet, Late, NoAnswer };
    Kind kind = Kind::FailWithCode;
    int code = 0;
    double delaySeconds = 0; // for Late, scaled by VELQUOR_PACING
};

// Where the sensor sits.
struct SensorPlacement {
    // Booth: at a sheet of paper in the viewing booth, reading the light it sends back. Away: turned
    // away from every screen, it sees none of their light.
    enum class Target { Display, Patch, Ambient, Booth, Away };
    Target target = Target::Display;
    // At the display from a distance (a projection screen), aimed at this point (fractions of the
    // screen) and reading a disc of aimRadius around it; unset, it rests on the patch it measures.
    std::optional<std::array<double, 2>> aim;
    double aimRadius = 0.05;
    // The booth paper's flat reflectance, 0..1.
    double paperReflectance = 0.9;
    // kSensorDisplay: the display the scene says the instrument rests on.
    static constexpr int kSensorDisplay = -1;
    int display = kSensorDisplay;
    int page = 1, row = 0, column = 0;
    std::string chart; // empty: the chart placed last
};

class SimulatedInstrument {
public:
    SimulatedInstrument(std::string name, std::string devicePath, InstrumentSink* sink);
    virtual ~SimulatedInstrument();
    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;

    const std::string& name() const { return m_record.name; }
    const std::string& devicePath() const { return m_record.path; }
    const SimDeviceRecord& record() const { return m_record; }
    bool plugged() const { return m_plugged; }

    // A command the framework delivers for this device name. Commands for another device path are
    // ignored, as is everything while unplugged.
    void handleCommand(const SimCommand& command);
    // Delivers late answers that are due; the adapter calls it with each pass.
    void tick();

    // The scene the instrument measures: the scene file (default path when empty), or a scene a
    // test fixes.
    void useSceneFile(const std::string& path);
    void useScene(const Scene& scene);

    // Test interface.
    void plug();
    void unplug();
    void setAttribute(const std::string& key, SimValue value);
    // The record no longer carries the attribute.
    void removeAttribute(const std::string& key);
    void setMode(const std::string& mode);
    void setModes(std::vector<std::string> modes);
    void setCalibrationStatus(int status);
    void setSoftwareMeasurementAvailable(bool available);
    void setAutoCalibratesOnButtonPress(bool on);
    void pressMeasureButton();
    void pressCalibrateButton();
    void scriptNextAnswer(SimScript script);
    const std::vector<SimCommand>& receivedCommands() const { return m_received; }
    void clearReceivedCommands() { m_received.clear(); }
    void placeSensor(SensorPlacement placement) { m_placement = std::move(placement); }
    const SensorPlacement& placement() const { return m_placement; }
    // A change of mode by hand is on its way.
    bool modeChangeWaiting() const { return m_handTurn.has_value(); }
    // The reflective readings after the next n carry Lab only, as a faulty reply would; -1: every
    // reading has its spectrum again.
    void omitSpectraAfter(int readings) { m_readingsWithSpectrum = readings; }
    // The reflective readings after the next n name this illumination instead of their own, as a
    // faulty reply would; -1: every reading names its own again.
    void misnameIlluminationAfter(int readings, std::string name = std::string())
    {
        m_readingsWithOwnIllumination = readings;
        m_strayIllumination = std::move(name);
    }

    // The user's hand: on, the instrument does what the measuring page asks of it (the scene's ask
    // for its device name) a moment later, as a user would: the hand-held goes onto the row and its
    // button is pressed, the sheet goes onto the table or into the reader, the table's head goes to
    // the corner patch and its button is pressed. An ask that stood before the instrument first
    // looked is not followed, nor one for a chart the scene does not hold under the name asked
    // (or one that names no chart). On unless VELQUOR_SIMULATED_HAND is "0", "off", "no" or "false": then
    // only the test interface places the instrument and presses its buttons.
    void setFollowsAsks(bool on);
    bool followsAsks() const { return m_followsAsks; }
    // Whether the hand has an ask it is about to do.
    bool handHasAskDue() const { return m_dueAsk.has_value(); }
    // How long the hand takes from an ask to doing it, before the pacing.
    static constexpr double kHandSeconds = 1;

    // The lock timeout a plug-in uses: 30 s without a command from the holder, scaled by the pacing
    // factor like every simulated wait.
    static constexpr double kLockTimeoutSeconds = 30;

protected:
    // What a family supplies; the base versions are a plug-in base's.
    virtual bool canMeasureIfNotCalibrated() const { return false; }
    // Whether the calibration the instrument holds lets it measure in its current mode.
    virtual bool isCalibratedForMeasuring() const { return m_record.calibrationStatus == 1; }
    virtual int calibrate(const SimCommand& command);
    // 0 with measurements in set, or an error code.
    virtual int measure(const SimCommand& command, SimMeasurementSet& set);
    virtual int changeMode(const std::string& mode);
    // The family posts its own responses (one per row).
    virtual bool wantsAdvancedMeasurement(const SimCommand&) const { return false; }
    virtual void advancedMeasure(const SimCommand&) { }
    // Commands and "SetAttribute" keys of the family; false for unknown (answered 15).
    virtual bool processCommand(const SimCommand& command, SimResponse& response);
    virtual void clearCalibration() { }
    // What the hand does for an ask of this instrument once it is due; the base does nothing.
    virtual void followAsk(const SceneAsk&) { }

    // Posts the record with these change bits.
    void announce(uint32_t changes = 0);
    // After a command: an unchanged record is not posted again (it would only travel ahead of the
    // command's answer); a status request always posts.
    void announceChanges(bool statusAsked);
    // Sends an answer through the scripts (fail, empty set, late, none) unless unscripted is set.
    void respond(SimResponse response, bool scripted = true);
    // Sends an answer after that many seconds (scaled by the pacing), when a tick finds it due.
    void respondAfter(SimResponse response, double seconds);
    // The mode changes by hand after that many seconds (scaled by the pacing), when a tick finds it
    // due; a later call replaces a change still waiting.
    void changeModeAfter(std::string mode, double seconds);
    void cancelModeChange() { m_handTurn.reset(); }
    // A command the instrument makes for itself, addressed to its device.
    SimCommand ownCommand(const std::string& name, bool hardware) const;
    // The current scene (the file re-read when it changed).
    const Scene& scene();
    InstrumentSink* sink() const { return m_sink; }
    SimDeviceRecord& mutableRecord() { return m_record; }
    bool autoCalibratesOnButtonPress() const { return m_autoCalibrates; }

    // Measurements the families share.
    static Illumination illuminationOfMode(double attributeValue);
    bool addReflective(SimMeasurementSet& set, const SceneChart* chart, const ScenePatch* patch,
        const std::vector<Illumination>& conditions, std::string& error,
        const std::vector<std::pair<std::string, std::string>>& extraAttributes = {});
    bool addEmissive(SimMeasurementSet& set, bool withSpectrum, std::string& error);
    // With the spectrum, a spectrum whose illuminance and chromaticity are the light's.
    bool addAmbient(SimMeasurementSet& set, std::string& error, bool withSpectrum = false);
    // The patch the sensor sits on; null when there is none (out gives the chart, when any).
    const ScenePatch* placedPatch(const SceneChart*& chart);

    DisplayColorimeter m_colorimeter;
    VirtualPrinter m_printer;

private:
    void dispatch(const SimCommand& command, SimResponse& response, bool& answered);
    bool refusedByLock(const SimCommand& command);
    void deliver(const SimResponse& response);

    InstrumentSink* m_sink;
    SimDeviceRecord m_record;
    SimDeviceRecord m_posted;
    bool m_hasPosted = false;
    bool m_plugged = false;
    bool m_autoCalibrates = true;
    // Posted as given: a test may spell the flag as a real instrument never would.
    std::string m_autoCalibratesText = "true";
    std::vector<SimCommand> m_received;
    std::deque<SimScript> m_scripts;
    struct Late {
        std::chrono::steady_clock::time_point due;
        SimResponse response;
    };
    std::vector<Late> m_late;
    struct HandTurn {
        std::chrono::steady_clock::time_point due;
        std::string mode;
    };
    std::optional<HandTurn> m_handTurn;
    std::chrono::steady_clock::time_point m_lockActivity;
    SensorPlacement m_placement;
    int m_readingsWithSpectrum = -1;
    int m_readingsWithOwnIllumination = -1;
    std::string m_strayIllumination;
    void lookAtAsks(std::chrono::steady_clock::time_point now);
    // Whether the scene holds the chart the ask names (asks of the light need none); logs when not.
    bool holdsAskedChart(const SceneAsk& ask);
    void markAsksSeen();
    bool m_followsAsks = true;
    // The number of the last ask seen; unset before the first look.
    std::optional<uint64_t> m_askSeen;
    struct DueAsk {
        std::chrono::steady_clock::time_point due;
        SceneAsk ask;
    };
    std::optional<DueAsk> m_dueAsk;
    std::unique_ptr<SceneReader> m_reader;
    std::optional<Scene> m_fixedScene;
    Scene m_emptyScene;
};

// Pacing factor of the simulated waits: VELQUOR_PACING, 1 when unset or invalid.
double pacingFactor();
// Whether the simulated instruments follow the measuring pages' asks: VELQUOR_SIMULATED_HAND is not
// "0", "off", "no" or "false" (any letter case).
bool simulatedHandEnabled();
// Whether the simulated hand-held wears its UV-cut filter: VELQUOR_SIMULATED_UV_CUT_FILTER is "1",
// "on", "yes" or "true" (any letter case). Then its single modes measure M2, else M0; read when it is
// made and on each reset of its attributes.
bool simulatedUvCutFilterFitted();

} // namespace Instruments

#endif
