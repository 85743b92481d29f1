/*
 * Connects one simulated instrument to the ZevrinDevice bus. Commands that arrive through the
 * center's observer become plain SimCommand values for the instrument, and its statuses,
 * departures and responses travel back as framework objects through the posting methods. Each
 * incoming command is kept under a handle, so that a response, even a late one, can be tied to the
 * very command it answers. One device record serves all status posts and is filled anew each time.
 * Framework objects are counted by hand here: what is created or retained must be released once.
 */
#include "Instruments/InstrumentClient.h"

#include "Instruments/SimulatedFamilies.h"
#include "Instruments/SimulatorVocabulary.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVLog.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Instruments {

namespace V = Vocabulary;

namespace {

// A framework string made for one call.
struct Text {
    explicit Text(const std::string& text)
        : string(ZVStringCreateWithCString(text.c_str()))
    {
    }
    ~Text() { ZVRelease(string); }
    // A copy would release the same string a second time. As a temporary, a Text lives to the end
    // of the full expression, so its string outlasts the call it is passed to and no longer.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ZVStringRef string;
};

// Flattens a framework value to text: strings as they are, whole numbers in decimal, floats in
// their shortest form. Null text and values of other types, such as arrays, give an empty text, so
// the receiver can't tell them from an empty argument.
std::string textOf(ZVTypeRef value)
{
    if (auto s = static_cast<ZVStringRef>(ZVDynamicCastHelper(value, "ZVStringRef"))) {
        const char* text = ZVStringGetCString(s);
        return text ? text : "";
    }
    if (auto n = static_cast<ZVNumberRef>(ZVDynamicCastHelper(value, "ZVNumberRef"))) {
        if (!ZVNumberIsFloatType(n))
            return std::to_string(ZVNumberGetInteger(n));
        // The shortest text that reads back as the same number, in every locale.
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, ZVNumberGetDouble(n)).ptr);
    }
    return std::string();
}

// Tells whether a number can go out as an integer without loss: 50.0 can, 50.5 can't. The limit
// lies just below 2^53, about 9.007e15, up to which a double holds whole numbers exactly, and it
// keeps the cast to int64_t in range. The finite test comes first to rule out NaN and infinity.
bool integral(double v)
{
    return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15;
}

} // namespace

// Builds the framework counterpart of a value, calling itself for the items of arrays and
// dictionaries. The caller owns the result and must release it.
ZVTypeRef createFrameworkValue(const SimValue& value)
{
    switch (value.kind) {
    case SimValue::Kind::Text:
        return ZVStringCreateWithCString(value.text.c_str());
    case SimValue::Kind::Number:
        return integral(value.number) ? ZVNumberCreateWithInteger(static_cast<int64_t>(value.number))
                                      : ZVNumberCreateWithDouble(value.number);
    case SimValue::Kind::Array: {
        ZVMutableArrayRef array = ZVArrayCreate();
        for (const SimValue& item : value.items) {
            ZVTypeRef made = createFrameworkValue(item);
            ZVArrayAppendValue(array, made);
            // Gives up this function's own reference; from here on the item lives by the
            // container's.
            ZVRelease(made);
        }
        return array;
    }
    case SimValue::Kind::Dictionary: {
        ZVMutableDictionaryRef dictionary = ZVDictionaryCreate();
        for (const auto& [key, item] : value.entries) {
            ZVTypeRef made = createFrameworkValue(item);
            ZVDictionarySetObjectForKey(dictionary, made, Text(key).string);
            ZVRelease(made);
        }
        return dictionary;
    }
    }
    return nullptr;
}

// Construction can't report an unknown name itself, so it completes with a null m_instrument, and
// the client is then thrown away here. The caller gets null.
std::unique_ptr<InstrumentClient> InstrumentClient::create(const std::string& name, const std::string& devicePath)
{
    auto client = std::make_unique<InstrumentClient>(
        devicePath, [&](InstrumentSink* sink) { return makeSimulatedInstrument(name, devicePath, sink); });
    if (!client->m_instrument) {
        ZVLogError("[InstrumentClient] - no simulated instrument is named \"%s\"", name.c_str());
        return nullptr;
    }
    return client;
}

// The record is made from the center, and the maker gets this client as its sink while it is still
// being built. The members must therefore be declared in the order center, record, instrument.
InstrumentClient::InstrumentClient(const std::string& devicePath, const Maker& maker)
    : m_center(ZVDeviceCenterCreate())
    , m_record(ZVDeviceCreateWithCenter(m_center))
    , m_instrument(maker(this))
{
    ZVDeviceCenterRegisterSourceNameAsServer(m_center, Text(devicePath).string);
    if (!m_instrument)
        return;
    // The instrument answers what it makes for itself at once, so the copies of its own commands
    // that come back from the bus are not for it.
    ZVDeviceCenterRegisterCommandObserver(
        m_center, this, Text(m_instrument->name()).string, &InstrumentClient::onCommand, false);
}

InstrumentClient::~InstrumentClient()
{
    // The instrument is unplugged and destroyed while the center and record still exist, because
    // whatever it reports on its way out goes through them. Both may be null when create found no
    // such instrument.
    if (m_instrument)
        m_instrument->unplug();
    m_instrument.reset();
    ZVDeviceCenterUnregisterObserver(m_center, this);
    // Balances the ZVRetain that receive made for each command still kept.
    for (auto& [handle, command] : m_commands)
        ZVRelease(command);
    ZVRelease(m_record);
    ZVRelease(m_center);
}

void InstrumentClient::tick()
{
    if (m_instrument)
        m_instrument->tick();
}

void InstrumentClient::onCommand(void* self, ZVDeviceCommandRef command)
{
    static_cast<InstrumentClient*>(self)->receive(command);
}

// Translates a bus command and hands it to the instrument. m_instrument needs no test at the end,
// since the observer is registered only when there is one.
void InstrumentClient::receive(ZVDeviceCommandRef command)
{
    tick();
    SimCommand sim;
    sim.name = textOf(ZVDeviceCommandGetCommandName(command));
    sim.deviceName = textOf(ZVDeviceCommandGetDeviceName(command));
    sim.devicePath = textOf(ZVDeviceCommandGetDevicePath(command));
    ZVDictionaryRef arguments = ZVDeviceCommandGetArgumentDictionary(command);
    for (ZVIndex i = 0; i < ZVDictionaryGetCount(arguments); ++i)
        sim.arguments.emplace_back(
            textOf(ZVDictionaryGetKeyAtIndex(arguments, i)), textOf(ZVDictionaryGetObjectAtIndex(arguments, i)));
    if (ZVDataRef data = ZVDeviceCommandGetData(command)) {
        const auto* bytes = static_cast<const uint8_t*>(ZVDataGetBytes(data));
        sim.data.assign(bytes, bytes + ZVDataGetLength(data));
    }
    sim.sender = textOf(ZVReceiptGetProcessIdentifier(ZVDeviceCommandGetReceipt(command)));
    // Raised before use, because commandFor reads handle 0 as a command that did not come from the
    // bus.
    sim.handle = ++m_lastHandle;
    ZVRetain(command);
    m_commands.emplace_back(sim.handle, command);
    // Only the newest kKeptCommands commands are held. An answer to one that has dropped out still
    // goes out, but with a command commandFor builds again from its texts.
    if (m_commands.size() > kKeptCommands) {
        ZVRelease(m_commands.front().second);
        m_commands.pop_front();
    }
    m_instrument->handleCommand(sim);
}

void InstrumentClient::postStatus(const SimDeviceRecord& r)
{
    ZVDeviceSetName(m_record, Text(r.name).string);
    ZVDeviceSetPath(m_record, Text(r.path).string);
    ZVDeviceSetSerialNumber(m_record, Text(r.serialNumber).string);
    ZVDeviceSetServiceVersion(m_record, Text(r.serviceVersion).string);
    // An empty mode is passed as null, not as an empty string; the lock holder below is treated
    // the same way.
    ZVDeviceSetMode(m_record, r.mode.empty() ? nullptr : Text(r.mode).string);
    ZVMutableArrayRef modes = ZVArrayCreate();
    for (const std::string& mode : r.modes)
        ZVArrayAppendValue(modes, Text(mode).string);
    ZVDeviceSetModes(m_record, modes);
    ZVRelease(modes);
    ZVDeviceSetCalibrationStatus(m_record, r.calibrationStatus);
    ZVDeviceSetSoftwareMeasurementAvailable(m_record, r.softwareMeasureAvailable);
    ZVDeviceSetConnected(m_record, r.connected);
    ZVDeviceSetAvailable(m_record, r.available);
    ZVDeviceSetEnabled(m_record, r.enabled);
    ZVDeviceSetLockHolder(m_record, r.lockHolder.empty() ? nullptr : Text(r.lockHolder).string);
    // The record is reused from post to post, so without this a key the instrument has dropped
    // since the last status would still be reported.
    ZVDeviceClearAttributes(m_record);
    for (const auto& [key, value] : r.attributes) {
        ZVTypeRef made = createFrameworkValue(value);
        ZVDeviceSetAttributeForKey(m_record, Text(key).string, made);
        ZVRelease(made);
    }
    if (!ZVDevicePostStatus(m_record))
        ZVLogError("[InstrumentClient] - the status of %s could not be posted", r.path.c_str());
}

void InstrumentClient::postClose(const std::string& devicePath)
{
    if (!ZVDevicePostClose(m_record))
        ZVLogError("[InstrumentClient] - the departure of %s could not be posted", devicePath.c_str());
}

// Finds the bus command behind a SimCommand by its handle, or builds a new one from its name,
// arguments and device. Either way the caller owns a reference: the kept command is retained
// before it is returned, so postResponse can release the result without asking which it was.
ZVDeviceCommandRef InstrumentClient::commandFor(const SimCommand& sim)
{
    for (const auto& [handle, command] : m_commands)
        if (sim.handle != 0 && handle == sim.handle) {
            ZVRetain(command);
            return command;
        }
    ZVDeviceCommandRef command = ZVDeviceCommandCreate(Text(sim.name).string);
    for (const auto& [key, value] : sim.arguments)
        ZVDeviceCommandSetArgument(command, Text(key).string, Text(value).string);
    ZVDeviceCommandSetDeviceName(command, Text(sim.deviceName).string);
    ZVDeviceCommandSetDevicePath(command, Text(sim.devicePath).string);
    // What a button starts is a command of the instrument's own, with a receipt of its own client;
    // the notices that precede a measurement or calibration are responses only.
    const bool notice = sim.name == V::kBeginMeasure || sim.name == V::kBeginCalibrate || sim.name == V::kLampRestore;
    if (sim.madeByInstrument && !notice && !ZVDeviceSendCommand(m_record, command))
        ZVLogError("[InstrumentClient] - the instrument's own \"%s\" could not be sent", sim.name.c_str());
    return command;
}

void InstrumentClient::postResponse(const SimResponse& r)
{
    ZVDeviceCommandRef command = commandFor(r.command);
    ZVDeviceCommandResponseRef response = ZVDeviceCommandResponseCreate(command);
    ZVDeviceCommandResponseSetCode(response, r.code);
    if (!r.message.empty())
        ZVDeviceCommandResponseSetMessage(response, Text(r.message).string);
    if (r.measurements)
        ZVDeviceCommandResponseSetMeasurementSet(response, r.measurements->get());
    // Structured data goes first and is encoded through ZVCoder, as for the colorimeter's
    // calibration list. Raw bytes, such as the table's firmware text, are sent uncoded, and only
    // when there is no structured data.
    if (r.codedData) {
        ZVTypeRef value = createFrameworkValue(*r.codedData);
        ZVDataRef coded = ZVCoderCopyEncodedDataWithRootObject(value);
        ZVDeviceCommandResponseSetData(response, coded);
        // The encoder's result is tested before the release because it may be null.
        if (coded)
            ZVRelease(coded);
        ZVRelease(value);
    } else if (!r.data.empty()) {
        ZVDataRef raw = ZVDataCreateWithBytes(r.data.data(), static_cast<ZVIndex>(r.data.size()));
        ZVDeviceCommandResponseSetData(response, raw);
        ZVRelease(raw);
    }
    if (!ZVDeviceCommandResponsePost(response))
        ZVLogError("[InstrumentClient] - the answer to \"%s\" could not be posted", r.command.name.c_str());
    ZVRelease(response);
    ZVRelease(command);
}

} // namespace Instruments
