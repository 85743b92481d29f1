/*
 * Stands in for a measuring instrument: it takes client commands, posts status records and
 * responses to a sink, and computes readings from a scene. A command enters through handleCommand,
 * which runs tick, checks the lock, lets dispatch change the state and fill the response, then
 * posts a changed record and sends the answer through respond. Button presses take the same path
 * as commands of the instrument's own. Time passes only in tick, which sends late answers, turns
 * the mode, drops a stale lock and follows asks from the scene, so it has to be called regularly.
 * While unplugged, nothing but the closing notice reaches the sink.
 */
#include "Instruments/SimulatedInstrument.h"

#include "Instruments/SimulatorVocabulary.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <strings.h>
#include <unistd.h>

namespace Instruments {

namespace V = Vocabulary;

// Leaves kind at its default, so a text value depends on that default being the text kind, which
// setAttribute tests for.
SimValue SimValue::ofText(std::string text)
{
    SimValue v;
    v.text = std::move(text);
    return v;
}

SimValue SimValue::ofNumber(double number)
{
    SimValue v;
    v.kind = Kind::Number;
    v.number = number;
    return v;
}

SimValue SimValue::ofArray(std::vector<SimValue> items)
{
    SimValue v;
    v.kind = Kind::Array;
    v.items = std::move(items);
    return v;
}

SimValue SimValue::ofDictionary(std::vector<std::pair<std::string, SimValue>> entries)
{
    SimValue v;
    v.kind = Kind::Dictionary;
    v.entries = std::move(entries);
    return v;
}

// Linear search in insertion order: with duplicate keys the first entry wins. Gives null for a
// missing key and for a value that is not a dictionary. The pointer goes into entries and ends
// with any change that moves them.
const SimValue* SimValue::find(const std::string& key) const
{
    if (kind != Kind::Dictionary)
        return nullptr;
    for (const auto& [k, value] : entries)
        if (k == key)
            return &value;
    return nullptr;
}

// Compares all members whatever the kind, so a member the kind does not use must stay at its
// default. Dictionaries compare in order: {a, b} and {b, a} with the same values are unequal,
// which announceChanges would take for a changed record.
bool SimValue::operator==(const SimValue& o) const
{
    return kind == o.kind && text == o.text && number == o.number && items == o.items && entries == o.entries;
}

const std::string* SimCommand::argument(const std::string& key) const
{
    for (const auto& [k, value] : arguments)
        if (k == key)
            return &value;
    return nullptr;
}

SimMeasurementSet::SimMeasurementSet()
    : m_set(ZVMeasurementSetCreate())
{
}

SimMeasurementSet::~SimMeasurementSet()
{
    if (m_set)
        ZVRelease(m_set);
}

// Shares the underlying set instead of duplicating it: a measurement added through one copy shows
// in the others. Each object holds one reference and gives it back in its destructor.
SimMeasurementSet::SimMeasurementSet(const SimMeasurementSet& other)
    : m_set(other.m_set)
{
    if (m_set)
        ZVRetain(m_set);
}

SimMeasurementSet& SimMeasurementSet::operator=(const SimMeasurementSet& other)
{
    if (this != &other) {
        // Retaining before releasing also holds when two objects wrap the same set: its count goes
        // up by one and back down.
        if (other.m_set)
            ZVRetain(other.m_set);
        if (m_set)
            ZVRelease(m_set);
        m_set = other.m_set;
    }
    return *this;
}

// Takes over the caller's reference and releases it whether or not the set accepted the
// measurement, so the caller must not release it again. Null is answered with false, which lets
// the result of ZVMeasurementBuilderCopyMeasurement be passed straight in.
bool SimMeasurementSet::add(ZVMeasurementRef measurement)
{
    if (!measurement)
        return false;
    const bool added = ZVMeasurementSetAddMeasurement(m_set, measurement);
    ZVRelease(measurement);
    return added;
}

long SimMeasurementSet::count() const
{
    return m_set ? static_cast<long>(ZVMeasurementSetGetCount(m_set)) : 0;
}

const SimValue* SimDeviceRecord::attribute(const std::string& key) const
{
    for (const auto& [k, value] : attributes)
        if (k == key)
            return &value;
    return nullptr;
}

// Replaces the value in place when the key exists, so the order of attributes stays stable and
// sameRecord does not see a difference where only the order would have moved.
void SimDeviceRecord::setAttribute(const std::string& key, SimValue value)
{
    for (auto& [k, v] : attributes)
        if (k == key) {
            v = std::move(value);
            return;
        }
    attributes.emplace_back(key, std::move(value));
}

void SimDeviceRecord::removeAttribute(const std::string& key)
{
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                         [&key](const std::pair<std::string, SimValue>& entry) { return entry.first == key; }),
        attributes.end());
}

// Multiplier for the simulated delays and the lock timeout, read from the environment at each
// call. With "0.01" a delay of 2 seconds becomes 0.02; with "0" it is due at once.
double pacingFactor()
{
    const char* text = std::getenv("VELQUOR_PACING");
    if (!text)
        return 1;
    // Read in the C locale: strtod would stop at the '.' of "0.01" in a locale of decimal commas.
    double value = 1;
    const char* end = text + std::strlen(text);
    const auto read = std::from_chars(text, end, value);
    // The whole text must be a number from 0 to 100, otherwise the factor is 1. A value out of
    // range is not clamped: "101" gives 1, as do "2x", an empty text and "nan", which fails both
    // comparisons.
    return read.ec == std::errc() && read.ptr == end && value >= 0 && value <= 100 ? value : 1;
}

namespace {

// A switch of the environment: one of these words (any letter case) turns it; unset, it stays.
bool environmentSwitch(const char* name, bool unset, std::initializer_list<const char*> turning)
{
    const char* text = std::getenv(name);
    if (!text)
        return unset;
    for (const char* word : turning)
        if (strcasecmp(text, word) == 0)
            return !unset;
    // A word that is not in the list counts as if the variable were not set.
    return unset;
}

} // namespace

// On unless switched off: "OFF" gives false, while "2" or no variable at all gives true.
bool simulatedHandEnabled()
{
    return environmentSwitch("VELQUOR_SIMULATED_HAND", true, { "0", "off", "no", "false" });
}

// The opposite default to simulatedHandEnabled: "Yes" gives true, while an unknown word or no
// variable gives false.
bool simulatedUvCutFilterFitted()
{
    return environmentSwitch("VELQUOR_SIMULATED_UV_CUT_FILTER", false, { "1", "on", "yes", "true" });
}

SimulatedInstrument::SimulatedInstrument(std::string name, std::string devicePath, InstrumentSink* sink)
    : m_sink(sink)
    , m_followsAsks(simulatedHandEnabled())
{
    m_record.name = std::move(name);
    m_record.path = std::move(devicePath);
    // The last part of the path makes the serial number: "sim/usb/dev7" gives "SIM-dev7". Without
    // a slash rfind returns npos, npos + 1 wraps to 0 and the whole path is used. It reads
    // m_record.path because devicePath has just been moved from.
    m_record.serialNumber = "SIM-" + m_record.path.substr(m_record.path.rfind('/') + 1);
    m_record.serviceVersion = "1.0";
}

SimulatedInstrument::~SimulatedInstrument() = default;

void SimulatedInstrument::useSceneFile(const std::string& path)
{
    // A fixed scene takes precedence in scene(), so it has to go or the file would not be read.
    m_fixedScene.reset();
    m_reader = std::make_unique<SceneReader>(path);
}

void SimulatedInstrument::useScene(const Scene& scene)
{
    m_fixedScene = scene;
}

// Gives the fixed scene if there is one, else that of the reader, which is created on first use
// and refreshed at each call. Two calls can therefore see different contents, so code that needs
// one consistent state should take what it needs from a single call.
const Scene& SimulatedInstrument::scene()
{
    if (m_fixedScene)
        return *m_fixedScene;
    if (!m_reader)
        m_reader = std::make_unique<SceneReader>();
    m_reader->refresh();
    return m_reader->scene();
}

// Posts the full record with the given change bits and remembers it for announceChanges. While
// unplugged it does nothing, but the setters have already changed m_record, so plug posts the
// accumulated state. The attributes stamped below are written anew each time: removing one of them
// lasts only until the next post.
void SimulatedInstrument::announce(uint32_t changes)
{
    if (!m_plugged || !m_sink)
        return;
    // What the plug-in base puts on every record it posts.
    m_record.setAttribute(V::kAttrAutoCalibratesOnButtonPress, SimValue::ofText(m_autoCalibratesText));
    m_record.setAttribute("DisplayName", SimValue::ofText("Simulated " + m_record.name));
    m_record.setAttribute("_sid_", SimValue::ofText("simulated"));
    m_record.setAttribute("DevicePath", SimValue::ofText(m_record.path));
    m_record.setAttribute("DeviceProcessPID", SimValue::ofText(std::to_string(::getpid())));
    m_record.setAttribute("DeviceLogName", SimValue::ofText("device_" + m_record.name));
    m_record.changes = changes;
    m_sink->postStatus(m_record);
    // The bits describe one post only, so they are cleared before the record is kept.
    m_record.changes = 0;
    m_posted = m_record;
    m_hasPosted = true;
}

namespace {

// Compares what clients can see, leaving out the change bits. A field added to SimDeviceRecord
// must be added here too, or announceChanges will not notice when it alone changes.
bool sameRecord(const SimDeviceRecord& a, const SimDeviceRecord& b)
{
    return a.name == b.name && a.path == b.path && a.serialNumber == b.serialNumber
        && a.serviceVersion == b.serviceVersion && a.mode == b.mode && a.modes == b.modes
        && a.calibrationStatus == b.calibrationStatus && a.softwareMeasureAvailable == b.softwareMeasureAvailable
        && a.connected == b.connected && a.available == b.available && a.enabled == b.enabled
        && a.lockHolder == b.lockHolder && a.attributes == b.attributes;
}

} // namespace

// Called after each dispatched command to catch changes that dispatch did not post itself. Where
// dispatch has already called announce, m_posted equals m_record and no second post follows. A
// status request posts even when nothing differs, since that record is its answer.
void SimulatedInstrument::announceChanges(bool statusAsked)
{
    if (!statusAsked && m_hasPosted && sameRecord(m_record, m_posted))
        return;
    announce();
}

void SimulatedInstrument::plug()
{
    if (m_plugged)
        return;
    m_plugged = true;
    m_record.connected = true;
    m_record.available = true;
    // Plugged again, it keeps what it saw before: an ask written meanwhile is still new.
    if (!m_askSeen)
        markAsksSeen();
    announce();
}

// Answers still waiting are dropped, so they cannot turn up after plugging in again. The closing
// notice goes straight to the sink because announce and deliver are silent once m_plugged is
// false.
void SimulatedInstrument::unplug()
{
    if (!m_plugged)
        return;
    m_plugged = false;
    m_late.clear();
    if (m_sink)
        m_sink->postClose(m_record.path);
}

void SimulatedInstrument::setAttribute(const std::string& key, SimValue value)
{
    // The switch is kept apart from the attribute because announce writes the attribute from
    // m_autoCalibratesText. The client's spelling survives: "Yes" switches it on and is posted as
    // "Yes". Only the first letter counts, so "1" switches it off.
    if (key == V::kAttrAutoCalibratesOnButtonPress && value.kind == SimValue::Kind::Text) {
        const char first = value.text.empty() ? '\0' : static_cast<char>(std::tolower(value.text[0]));
        m_autoCalibrates = first == 't' || first == 'y';
        m_autoCalibratesText = value.text;
    }
    m_record.setAttribute(key, std::move(value));
    announce(kChangeAttributes);
}

void SimulatedInstrument::removeAttribute(const std::string& key)
{
    m_record.removeAttribute(key);
    announce(kChangeAttributes);
}

// Sets the mode without looking it up in the list of modes, unlike changeMode, and posts even if
// the mode is the same.
void SimulatedInstrument::setMode(const std::string& mode)
{
    m_record.mode = mode;
    announce(kChangeMode);
}

void SimulatedInstrument::setModes(std::vector<std::string> modes)
{
    m_record.modes = std::move(modes);
    announce(kChangeModes);
}

void SimulatedInstrument::setCalibrationStatus(int status)
{
    m_record.calibrationStatus = status;
    announce(kChangeCalibration);
}

void SimulatedInstrument::setSoftwareMeasurementAvailable(bool available)
{
    m_record.softwareMeasureAvailable = available;
    announce(kChangeSoftwareMeasurement);
}

// Stays silent when the state does not change; otherwise the text becomes one of the two standard
// words, replacing any spelling kept by setAttribute.
void SimulatedInstrument::setAutoCalibratesOnButtonPress(bool on)
{
    if (on == m_autoCalibrates)
        return;
    m_autoCalibrates = on;
    m_autoCalibratesText = on ? V::kTrue : V::kFalse;
    announce(kChangeAttributes);
}

// Builds a command that seems to come from the instrument. The hardware source is what marks a
// button press: it passes a lock in refusedByLock and lets a measurement run when software
// measurement is unavailable.
SimCommand SimulatedInstrument::ownCommand(const std::string& name, bool hardware) const
{
    SimCommand command;
    command.name = name;
    command.deviceName = m_record.name;
    command.devicePath = m_record.path;
    command.madeByInstrument = true;
    command.arguments.emplace_back("Device", m_record.name);
    if (hardware)
        command.arguments.emplace_back(V::kArgSource, V::kArgHardware);
    return command;
}

void SimulatedInstrument::pressMeasureButton()
{
    if (!m_plugged)
        return;
    // Every client learns that a button measurement starts, then the measurement comes as a
    // command of the instrument's own.
    SimResponse begin;
    begin.command = ownCommand(V::kBeginMeasure, true);
    deliver(begin);
    // Gives the sink a turn between the two, before the measurement is made. Should the instrument
    // be unplugged meanwhile, handleCommand checks for that again.
    if (m_sink)
        m_sink->pump();
    handleCommand(ownCommand(V::kMeasure, true));
}

void SimulatedInstrument::pressCalibrateButton()
{
    if (m_plugged)
        handleCommand(ownCommand(V::kCalibrate, true));
}

// Scripts queue up, and each answer that respond handles as scripted uses one, oldest first.
void SimulatedInstrument::scriptNextAnswer(SimScript script)
{
    m_scripts.push_back(script);
}

void SimulatedInstrument::deliver(const SimResponse& response)
{
    if (m_sink && m_plugged)
        m_sink->postResponse(response);
}

// Queues an answer past the scripts. It goes out at the first tick after its time, so the real
// delay also depends on how often tick runs.
void SimulatedInstrument::respondAfter(SimResponse response, double seconds)
{
    const auto delay = std::chrono::duration<double>(seconds * pacingFactor());
    m_late.push_back({ std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(delay),
        std::move(response) });
}

// Holds a single pending turn: a second call before the first is due replaces it.
void SimulatedInstrument::changeModeAfter(std::string mode, double seconds)
{
    const auto delay = std::chrono::duration<double>(seconds * pacingFactor());
    m_handTurn
        = HandTurn { std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(delay),
              std::move(mode) };
}

// Sends an answer, or lets the next script alter, delay or swallow it. Answers that are not
// scripted leave the queue untouched for a later one.
void SimulatedInstrument::respond(SimResponse response, bool scripted)
{
    if (!scripted || m_scripts.empty()) {
        deliver(response);
        return;
    }
    const SimScript script = m_scripts.front();
    m_scripts.pop_front();
    switch (script.kind) {
    case SimScript::Kind::FailWithCode:
        response.code = script.code;
        // A failure carries no set at all, while EmptySet below reports success with a set that is
        // there but holds nothing. Clients can be tested against both.
        response.measurements.reset();
        deliver(response);
        break;
    case SimScript::Kind::EmptySet:
        response.code = 0;
        response.measurements = SimMeasurementSet();
        deliver(response);
        break;
    case SimScript::Kind::Late: {
        // The answer itself is unchanged and only waits. An unplug before it is due discards it.
        const auto delay = std::chrono::duration<double>(script.delaySeconds * pacingFactor());
        m_late.push_back(
            { std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(delay),
                response });
        break;
    }
    // The script is used up although nothing is sent, so the next answer is normal again unless
    // another script follows.
    case SimScript::Kind::NoAnswer:
        break;
    }
}

void SimulatedInstrument::tick()
{
    const auto now = std::chrono::steady_clock::now();
    // Due answers are taken out of m_late before any is sent: a sink that sends a new command
    // while receiving one gets back into tick, which would change the list under the loop. Answers
    // due in the same tick go out in the order they were queued, not by due time.
    std::vector<Late> due;
    for (auto it = m_late.begin(); it != m_late.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = m_late.erase(it);
        } else {
            ++it;
        }
    }
    for (const Late& late : due)
        deliver(late.response);
    if (m_handTurn && m_handTurn->due <= now) {
        // The turn is cleared before setMode posts, so a nested tick cannot make it twice.
        const std::string mode = std::move(m_handTurn->mode);
        m_handTurn.reset();
        if (m_plugged && mode != m_record.mode)
            setMode(mode);
    }
    // An empty holder means no lock. Only commands from the holder renew m_lockActivity; with a
    // pacing factor of 0.5 the lock is dropped after half of kLockTimeoutSeconds without one.
    if (!m_record.lockHolder.empty()
        && std::chrono::duration<double>(now - m_lockActivity).count() > kLockTimeoutSeconds * pacingFactor()) {
        m_record.lockHolder.clear();
        announce();
    }
    if (m_followsAsks && m_plugged)
        lookAtAsks(now);
}

void SimulatedInstrument::setFollowsAsks(bool on)
{
    const bool was = m_followsAsks;
    m_followsAsks = on;
    // A waiting ask is forgotten when following stops. When it starts again, the ask then in the
    // scene counts as old, and calling this with true while already following changes nothing.
    if (!on)
        m_dueAsk.reset();
    else if (!was)
        markAsksSeen();
}

void SimulatedInstrument::markAsksSeen()
{
    // What the scene asks when the hand starts to follow it is old; an ask written after that is
    // new, even when it comes before the first look (a page that asks at once on a loaded machine).
    if (!m_followsAsks || !m_plugged) {
        // An empty m_askSeen means not marked yet, so that the next plug does it.
        m_askSeen.reset();
        return;
    }
    const std::optional<SceneAsk>& ask = scene().ask;
    // Without an ask the mark is 0, so a first ask numbered 1 counts as new.
    m_askSeen = ask ? ask->number : 0;
}

// Notices new asks for this instrument and follows each after a delay. With 4 seen, ask 5 waits
// kHandSeconds times the pacing factor; if 6 arrives before that, 5 is dropped and the wait starts
// again for 6.
void SimulatedInstrument::lookAtAsks(std::chrono::steady_clock::time_point now)
{
    const std::optional<SceneAsk>& ask = scene().ask;
    // With nothing marked yet, value_or compares the number with itself, so the ask is not taken
    // as new.
    if (ask && ask->instrument == m_record.name && ask->number != m_askSeen.value_or(ask->number)) {
        // A new ask replaces one still waiting: the page has moved on.
        m_dueAsk.reset();
        if (ask->action != SceneAsk::Action::None) {
            const auto delay = std::chrono::duration<double>(kHandSeconds * pacingFactor());
            // The ask is copied, since the scene may have moved on by the time it is due.
            m_dueAsk = DueAsk { now + std::chrono::duration_cast<std::chrono::nanoseconds>(delay), *ask };
        }
    }
    // An ask the page withdrew before the hand got to it is not done: the page has ended it.
    if (ask && ask->instrument == m_record.name && ask->action == SceneAsk::Action::None)
        m_dueAsk.reset();
    // Must come after the comparison above, or no ask would ever look new. An ask for another
    // instrument leaves an existing mark alone.
    if (ask && ask->instrument == m_record.name)
        m_askSeen = ask->number;
    else if (!m_askSeen)
        m_askSeen = ask ? ask->number : 0;
    if (m_dueAsk && m_dueAsk->due <= now) {
        // Taken out before it is followed: if followAsk presses a button, handleCommand runs tick
        // and comes back here, and an ask still waiting would be followed twice.
        const SceneAsk due = std::move(m_dueAsk->ask);
        m_dueAsk.reset();
        if (holdsAskedChart(due))
            followAsk(due);
    }
}

// Tells whether the ask can be carried out. Ambient and booth readings need no sheet; the other
// actions need a named chart that is in the scene.
bool SimulatedInstrument::holdsAskedChart(const SceneAsk& ask)
{
    if (ask.action == SceneAsk::Action::Ambient || ask.action == SceneAsk::Action::Booth
        || ask.action == SceneAsk::Action::None)
        return true;
    // A user without the sheet the page names has nothing to put on the instrument: no other chart
    // stands in for it.
    if (!ask.chart.empty() && scene().chart(ask.chart))
        return true;
    // The temporary string behind c_str() lives until the end of this full expression, long enough
    // for the log call.
    ZVLogWarning("[%s] the page asks for %s, which is not in the scene: nothing is measured", name().c_str(),
        ask.chart.empty() ? "a sheet no printed one matches" : ("the chart \"" + ask.chart + "\"").c_str());
    return false;
}

// Decides whether another client's lock blocks a command. Button presses, the holder's own
// commands and the four status queries below pass; the rest are refused while a lock stands.
bool SimulatedInstrument::refusedByLock(const SimCommand& command)
{
    if (m_record.lockHolder.empty())
        return false;
    const std::string* source = command.argument(V::kArgSource);
    if (source && *source == V::kArgHardware)
        return false;
    if (command.sender == m_record.lockHolder) {
        // Any command from the holder, even a query, restarts the timeout.
        m_lockActivity = std::chrono::steady_clock::now();
        return false;
    }
    return !(
        command.name == "GetCommands" || command.name == "Poll" || command.name == "poll" || command.name == "Status");
}

// Entry point for commands from clients and from the instrument's own buttons. An empty device
// path addresses every instrument, while another instrument's path is ignored without an answer.
void SimulatedInstrument::handleCommand(const SimCommand& received)
{
    if (!m_plugged)
        return;
    if (!received.devicePath.empty() && received.devicePath != m_record.path)
        return;
    if (received.name == "_KillInstanceNow" || received.name == "DieAQuickDeath" || received.name == "__Unproxy__")
        return;
    tick(); // a lock that timed out is gone before the command is judged
    // Recorded before the lock is judged, so refused commands are in the list too.
    m_received.push_back(received);
    SimCommand command = received;
    // The response carries this instrument's name and path even if the command was sent without a
    // path.
    command.deviceName = m_record.name;
    command.devicePath = m_record.path;
    SimResponse response;
    response.command = command;
    if (refusedByLock(command)) {
        response.code = -1022;
        // A refusal bypasses respond, so it does not use up a script.
        deliver(response);
        return;
    }
    bool answered = true;
    dispatch(command, response, answered);
    announceChanges(command.name == "Poll" || command.name == "poll" || command.name == "Status");
    // Scripts apply to client commands and to any measurement, including one from the button. A
    // button calibration is answered as it is and leaves the scripts waiting.
    if (answered)
        respond(std::move(response), !command.madeByInstrument || command.name == V::kMeasure);
}

// Carries out one command and fills in the response. It sets answered to false where no response
// is to be sent from here: status requests, which the posted record answers, and advanced
// measurements, which are left to advancedMeasure.
void SimulatedInstrument::dispatch(const SimCommand& command, SimResponse& response, bool& answered)
{
    const std::string& name = command.name;
    const std::string* source = command.argument(V::kArgSource);
    const bool fromButton = source && *source == V::kArgHardware;
    if (name == "Lock") {
        // While another client holds the lock, refusedByLock stops its rivals before this point,
        // so a client cannot take over a lock that is held.
        m_record.lockHolder = command.sender;
        m_lockActivity = std::chrono::steady_clock::now();
    } else if (name == "Unlock") {
        if (m_record.lockHolder == command.sender)
            m_record.lockHolder.clear();
    } else if (name == V::kClearCalibration) {
        // Only a real change is reported: a cleared instrument that was not calibrated stays quiet.
        const int before = m_record.calibrationStatus;
        m_record.calibrationStatus = 0;
        clearCalibration();
        // A record goes out in both cases, but its change bits differ: from status 1 it carries
        // kChangeCalibration, from status 0 it carries none.
        announce(before != 0 ? uint32_t(kChangeCalibration) : 0u);
    } else if (name == "Poll" || name == "poll" || name == "Status") {
        answered = false;
    } else if (name == "Disable" || name == "Enable" || name == "Quit" || name == "GetCommands") {
        // The coded data maps each command name to an array of its argument names, empty for a
        // command without arguments. The other three commands in this branch are answered without
        // a change of state.
        if (name == "GetCommands") {
            std::vector<std::pair<std::string, SimValue>> commands;
            for (const char* c : { "GetCommands", "Poll", "poll", "Status", "Disable", "Enable", "Quit" })
                commands.emplace_back(c, SimValue::ofArray({}));
            commands.emplace_back(V::kMeasure, SimValue::ofArray({ SimValue::ofText(V::kArgSource) }));
            commands.emplace_back(V::kSetMode, SimValue::ofArray({ SimValue::ofText(V::kArgMode) }));
            commands.emplace_back(V::kCalibrate, SimValue::ofArray({ SimValue::ofText(V::kArgSource) }));
            commands.emplace_back(
                V::kSetAttribute, SimValue::ofArray({ SimValue::ofText("Key"), SimValue::ofText(V::kArgValue) }));
            response.codedData = SimValue::ofDictionary(std::move(commands));
        }
    } else if (name == V::kSetAttribute) {
        const std::string* key = command.argument(V::kArgKey);
        const std::string* value = command.argument(V::kArgValue);
        if (key && *key == V::kAttrAutoCalibratesOnButtonPress) {
            const char first = value && !value->empty() ? static_cast<char>(std::tolower((*value)[0])) : '\0';
            setAutoCalibratesOnButtonPress(first == 't' || first == 'y');
        } else if (!processCommand(command, response)) {
            response.code = 15;
        }
    } else if (name == V::kCalibrate) {
        SimResponse begin;
        begin.command = ownCommand(V::kBeginCalibrate, fromButton);
        // Sent directly rather than through respond, so the notice does not consume a script meant
        // for the result. It goes out even when the calibration is then refused with 47.
        deliver(begin);
        if (m_sink)
            m_sink->pump();
        if (fromButton && !m_autoCalibrates) {
            response.code = 47;
        } else {
            const int before = m_record.calibrationStatus;
            response.code = calibrate(command);
            // Compares the status rather than the code, so a calibration that fails but changes
            // the status is still posted.
            if (m_record.calibrationStatus != before)
                announce(kChangeCalibration);
        }
    } else if (name == V::kMeasure) {
        // The order of the checks decides the code: an uncalibrated instrument answers 11 or 47
        // before the availability of software measurement is looked at. A button press skips the
        // check for 13, but not the one for calibration.
        if (!isCalibratedForMeasuring() && !canMeasureIfNotCalibrated()) {
            response.code = m_autoCalibrates ? 11 : 47;
        } else if (!fromButton && !m_record.softwareMeasureAvailable) {
            response.code = 13;
        } else if (wantsAdvancedMeasurement(command)) {
            answered = false;
            advancedMeasure(command);
        } else {
            SimMeasurementSet set;
            response.code = measure(command, set);
            // A failed measurement leaves the response without a set, even if measure had already
            // added something to it.
            if (response.code == 0)
                response.measurements = set;
        }
    } else if (name == V::kSetMode) {
        // Status -1 bars a mode change before the requested mode is examined. A missing mode
        // argument is passed on as an empty string, which changeMode refuses unless the list
        // contains one.
        if (m_record.calibrationStatus == -1) {
            response.code = 8;
        } else {
            const std::string* mode = command.argument(V::kArgMode);
            const std::string before = m_record.mode;
            response.code = changeMode(mode ? *mode : std::string());
            if (m_record.mode != before)
                announce(kChangeMode);
        }
    } else if (!processCommand(command, response)) {
        // Only names not matched above get to processCommand, so it can add commands but not
        // replace the ones handled here.
        response.code = 15;
    }
    if (response.code != 0 && response.message.empty())
        response.message = "<No error string, see ZVError for the meaning of this error>";
}

// Default calibration: succeeds at once. It only sets the status; dispatch compares it with the
// earlier one and posts the change.
int SimulatedInstrument::calibrate(const SimCommand&)
{
    m_record.calibrationStatus = 1;
    return 0;
}

// The default has no sensor and fails, so a concrete instrument has to supply its own measurement.
int SimulatedInstrument::measure(const SimCommand&, SimMeasurementSet&)
{
    return -1;
}

// Accepts only a mode from the record's list and leaves the current one in place otherwise.
// Posting is left to dispatch.
int SimulatedInstrument::changeMode(const std::string& mode)
{
    if (std::find(m_record.modes.begin(), m_record.modes.end(), mode) == m_record.modes.end())
        return -1;
    m_record.mode = mode;
    return 0;
}

bool SimulatedInstrument::processCommand(const SimCommand&, SimResponse&)
{
    return false;
}

// Exactly 1 selects M0; every other value, 0 included, selects M2.
Illumination SimulatedInstrument::illuminationOfMode(double attributeValue)
{
    return attributeValue == 1 ? Illumination::M0 : Illumination::M2;
}

// Finds the patch under the sensor. The chart is handed back through the parameter even when no
// patch is found, because addReflective takes the colour space and channel count of the bare paper
// from it. Both pointers refer to the scene's own data.
const ScenePatch* SimulatedInstrument::placedPatch(const SceneChart*& chart)
{
    const Scene& s = scene();
    chart = s.chart(m_placement.chart);
    if (!chart || m_placement.target != SensorPlacement::Target::Patch)
        return nullptr;
    for (const ScenePatch& patch : chart->patches)
        if (patch.page == m_placement.page && patch.row == m_placement.row && patch.column == m_placement.column)
            return &patch;
    return nullptr;
}

namespace {

// Adds a colour and then its attributes, which have to follow it directly. The first failing step
// stops the rest.
bool addColor(ZVMeasurementBuilderRef builder, const char* space, const double* values, int count,
    const std::vector<std::pair<std::string, std::string>>& attributes)
{
    bool ok = ZVMeasurementBuilderAddColor(builder, space, values, count);
    for (const auto& [key, value] : attributes)
        ok = ok && ZVMeasurementBuilderSetAttribute(builder, key.c_str(), value.c_str());
    return ok;
}

} // namespace

// Measures one patch under each condition and adds the results to the set as a single measurement.
// If any condition fails, nothing is added. A patch must come with its chart; only a missing patch
// makes the function supply both.
bool SimulatedInstrument::addReflective(SimMeasurementSet& set, const SceneChart* chart, const ScenePatch* patch,
    const std::vector<Illumination>& conditions, std::string& error,
    const std::vector<std::pair<std::string, std::string>>& extraAttributes)
{
    // Without a patch under the sensor it reads the bare paper.
    SceneChart paperChart;
    ScenePatch paper;
    if (!patch) {
        paperChart.colorSpace = chart ? chart->colorSpace : "CMYK";
        const size_t channels = chart && !chart->patches.empty() ? chart->patches.front().values.size() : 4;
        // Paper means no ink: 100 in each channel for RGB, 0 otherwise. An RGB chart with three
        // channels gives {100, 100, 100}; without a chart it is CMYK with {0, 0, 0, 0}.
        paper.values.assign(channels, paperChart.colorSpace == "RGB" ? 100.0 : 0.0);
        chart = &paperChart;
        patch = &paper;
    }
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementReflective);
    bool ok = builder != nullptr;
    bool first = true;
    // Counts readings: 0 means without a spectrum, a negative value means with one and no limit,
    // and a positive value runs down. With 2, two calls include the spectrum and the third does
    // not. One call uses up one, however many conditions it has.
    const bool withSpectrum = m_readingsWithSpectrum != 0;
    if (m_readingsWithSpectrum > 0)
        --m_readingsWithSpectrum;
    // Same counting as above. Once it is at 0, the colours are labelled with m_strayIllumination,
    // though they are still measured under the requested condition.
    const bool ownIllumination = m_readingsWithOwnIllumination != 0;
    if (m_readingsWithOwnIllumination > 0)
        --m_readingsWithOwnIllumination;
    for (Illumination condition : conditions) {
        PatchReading reading;
        if (!m_printer.measure(scene(), *chart, *patch, condition, reading, error)) {
            ok = false;
            break;
        }
        const std::string named = ownIllumination ? illuminationName(condition) : m_strayIllumination;
        std::vector<std::pair<std::string, std::string>> attributes { { V::kAttrIllumination, named } };
        // The extra attributes go on the first colour of the measurement only. With a spectrum
        // that is the spectral colour, and the Lab beside it carries just the illumination.
        if (first)
            attributes.insert(attributes.end(), extraAttributes.begin(), extraAttributes.end());
        first = false;
        if (withSpectrum) {
            ok = ok && addColor(builder, V::kSpaceSpectral, reading.reflectance.data(), kSpectralSamples, attributes)
                && ZVMeasurementBuilderSetSpectralRange(builder, kSpectralFirst, kSpectralLast, kSpectralStep)
                && addColor(builder, V::kSpaceLab, reading.lab.data(), 3, { { V::kAttrIllumination, named } });
        } else {
            ok = ok && addColor(builder, V::kSpaceLab, reading.lab.data(), 3, attributes);
        }
    }
    if (ok && !set.add(ZVMeasurementBuilderCopyMeasurement(builder))) {
        // The text is copied into error here because the builder that gives it is released below.
        error = ZVMeasurementBuilderGetError(builder) ? ZVMeasurementBuilderGetError(builder) : "measurement refused";
        ok = false;
    }
    if (builder)
        ZVRelease(builder);
    return ok;
}

namespace {

// The XYZ of light of that luminance (or illuminance) and chromaticity.
Vec3 lightXyz(double Y, double x, double y)
{
    // Avoids a division by zero; such a light counts as black. Otherwise Y = 100, x = 0.3, y = 0.4
    // gives X = 0.3 / 0.4 * 100 = 75 and Z = 0.3 / 0.4 * 100 = 75.
    if (y <= 0)
        return { 0, 0, 0 };
    return { x / y * Y, Y, (1 - x - y) / y * Y };
}

} // namespace

// Reads what the sensor is placed on: paper in the booth, nothing, or a display. The XYZ is
// settled before the builder is created, so the early returns for a failed display reading have
// nothing to release.
bool SimulatedInstrument::addEmissive(SimMeasurementSet& set, bool withSpectrum, std::string& error)
{
    Vec3 xyz;
    std::optional<Spectrum36> boothRadiance;
    if (m_placement.target == SensorPlacement::Target::Booth) {
        // A matt paper: luminance E * rho / pi in the booth light's colour, and its spectrum.
        const AmbientReading light = readAmbient(scene().booth);
        const double reflectance = std::clamp(m_placement.paperReflectance, 0.0, 1.0);
        // yxY holds y first and x second, hence the swapped indices. With 500 lux and a
        // reflectance of 0.8 the luminance is 500 * 0.8 / pi, about 127.3.
        xyz = lightXyz(light.lux * reflectance / M_PI, light.yxY[1], light.yxY[0]);
        boothRadiance = lightIrradiance(scene().booth);
        // The spectrum is scaled by the same factor as the luminance, so the two agree.
        for (double& v : *boothRadiance)
            v *= reflectance / M_PI;
    } else if (m_placement.target == SensorPlacement::Target::Away) {
        xyz = Vec3 { 0, 0, 0 };
    } else {
        // kSensorDisplay stands for whichever display the scene says the sensor is on; any other
        // number is used as it is.
        const int number
            = m_placement.display == SensorPlacement::kSensorDisplay ? scene().sensorDisplay : m_placement.display;
        const SceneDisplay* display = scene().display(number);
        if (!display) {
            error = "display " + std::to_string(number) + " is not in the scene";
            return false;
        }
        // With an aim, only the area of aimRadius around that point is measured; without one,
        // measureShown reads the display.
        const bool measured = m_placement.aim ? m_colorimeter.measureAimed(*display, (*m_placement.aim)[0],
                                  (*m_placement.aim)[1], m_placement.aimRadius, xyz, error)
                                              : m_colorimeter.measureShown(*display, xyz, error);
        if (!measured)
            return false;
    }
    const Vec3 yxy = xyzToYxY(xyz);
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementEmissive);
    bool ok = builder && addColor(builder, V::kSpaceXYZ, xyz.data(), 3, {})
        && addColor(builder, V::kSpaceYxY, yxy.data(), 3, {});
    if (ok && withSpectrum) {
        Spectrum36 radiance;
        // The booth has a spectrum of its own. For a display, or with the sensor away, only the
        // XYZ is known, so a spectrum is fitted to it.
        if (boothRadiance)
            radiance = *boothRadiance;
        else
            fitEmission(xyz, radiance);
        ok = addColor(builder, V::kSpaceSpectral, radiance.data(), kSpectralSamples, {})
            && ZVMeasurementBuilderSetSpectralRange(builder, kSpectralFirst, kSpectralLast, kSpectralStep);
    }
    ok = ok && set.add(ZVMeasurementBuilderCopyMeasurement(builder));
    if (!ok)
        error = "emissive measurement refused";
    if (builder)
        ZVRelease(builder);
    return ok;
}

// Reads the illuminance and colour of the light at the sensor and adds them as one measurement.
// Placements other than the booth, a patch or a display included, read the room's light.
bool SimulatedInstrument::addAmbient(SimMeasurementSet& set, std::string& error, bool withSpectrum)
{
    // Held into the viewing booth, the diffuser reads the booth's light instead of the room's.
    const SceneLight& light = m_placement.target == SensorPlacement::Target::Booth ? scene().booth : scene().ambient;
    const AmbientReading reading = readAmbient(light);
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementAmbient);
    // An array of one, because addColor takes a pointer and a count.
    const double lux[1] = { reading.lux };
    bool ok = builder && addColor(builder, V::kSpaceLUX, lux, 1, {})
        && addColor(builder, V::kSpaceYxY, reading.yxY.data(), 3, {});
    if (ok && withSpectrum) {
        // The light's own spectrum, not a smooth curve of its colour: the viewing light of a
        // profile is computed from it.
        const Spectrum36 irradiance = lightIrradiance(light);
        ok = addColor(builder, V::kSpaceSpectral, irradiance.data(), kSpectralSamples, {})
            && ZVMeasurementBuilderSetSpectralRange(builder, kSpectralFirst, kSpectralLast, kSpectralStep);
    }
    // The set takes over the copied measurement, while the builder stays ours and is released
    // below on success and failure alike.
    ok = ok && set.add(ZVMeasurementBuilderCopyMeasurement(builder));
    if (!ok)
        error = "ambient measurement refused";
    if (builder)
        ZVRelease(builder);
    return ok;
}

} // namespace Instruments
