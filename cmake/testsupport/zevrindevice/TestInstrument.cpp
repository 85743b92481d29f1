/*
 * Acts as an instrument's plug-in in the tests: it owns a center and a device record, posts the
 * record when it changes and answers commands sent to its path. The constructor fills the record
 * without posting it; plug() and the setters do that. Commands come in through onCommand(), which
 * passes them to answer(), where they are filtered, recorded under m_mutex and answered.
 * commands() copies that record under the same mutex.
 */
#include "TestInstrument.h"

namespace {

// Owns a framework string for one call: in Text(path).string the temporary lives to the end of the
// full expression, and the string is released there. Don't store the reference beyond that
// statement.
struct Text {
    explicit Text(const char* text)
        : string(ZVStringCreateWithCString(text))
    {
    }
    explicit Text(const std::string& text)
        : Text(text.c_str())
    {
    }
    ~Text() { ZVRelease(string); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    ZVStringRef string;
};

std::string cString(ZVTypeRef s)
{
    // A null text becomes an empty string, so answer() treats a command without a path like one
    // whose path is empty.
    const char* text = ZVStringGetCString(static_cast<ZVStringRef>(s));
    return text ? text : "";
}

} // namespace

TestInstrument::TestInstrument(const std::string& name, const std::string& path)
    : m_name(name)
    , m_path(path)
    , m_center(ZVDeviceCenterCreate())
    , m_device(ZVDeviceCreateWithCenter(m_center))
{
    ZVDeviceCenterRegisterSourceNameAsServer(m_center, Text(path).string);
    // The observer is registered under this, the same pointer the destructor unregisters and
    // onCommand() casts back.
    ZVDeviceCenterRegisterCommandObserver(
        m_center, this, ZVConstStringCreateWithCString(name.c_str()), &TestInstrument::onCommand, true);
    ZVDeviceSetName(m_device, Text(name).string);
    ZVDeviceSetPath(m_device, Text(path).string);
    ZVDeviceSetEnabled(m_device, true);
    ZVDeviceSetSoftwareMeasurementAvailable(m_device, true);
    ZVDeviceSetCalibrationStatus(m_device, 1);
}

TestInstrument::~TestInstrument()
{
    // The departure is posted while the record and center still exist; the observer is then
    // removed before both are released.
    if (m_plugged)
        unplug();
    ZVDeviceCenterUnregisterObserver(m_center, this);
    ZVRelease(m_device);
    ZVRelease(m_center);
}

void TestInstrument::post()
{
    ZVDevicePostStatus(m_device);
}

void TestInstrument::plug()
{
    m_plugged = true;
    ZVDeviceSetConnected(m_device, true);
    ZVDeviceSetAvailable(m_device, true);
    post();
}

void TestInstrument::unplug()
{
    m_plugged = false;
    // The flags change before the close is posted, so the record already reads as disconnected and
    // unavailable by then.
    ZVDeviceSetConnected(m_device, false);
    ZVDeviceSetAvailable(m_device, false);
    ZVDevicePostClose(m_device);
}

void TestInstrument::setAttribute(const char* key, const char* value)
{
    ZVDeviceSetAttributeForKey(m_device, Text(key).string, Text(value).string);
    post();
}

void TestInstrument::setMode(const char* mode)
{
    ZVDeviceSetMode(m_device, Text(mode).string);
    post();
}

void TestInstrument::setModes(const std::vector<std::string>& modes)
{
    // The list is created here and released here once set. An empty vector sets an empty list, and
    // the record is still posted.
    ZVMutableArrayRef list = ZVArrayCreate();
    for (const std::string& mode : modes)
        ZVArrayAppendValue(list, Text(mode).string);
    ZVDeviceSetModes(m_device, list);
    ZVRelease(list);
    post();
}

void TestInstrument::setCalibrationStatus(int status)
{
    ZVDeviceSetCalibrationStatus(m_device, status);
    post();
}

void TestInstrument::setSoftwareMeasurementAvailable(bool available)
{
    ZVDeviceSetSoftwareMeasurementAvailable(m_device, available);
    post();
}

void TestInstrument::pressMeasureButton()
{
    // This command is not sent; it carries the name and path from which the response is made, so
    // clients hear of the measurement without having asked for it.
    ZVDeviceCommandRef begin = ZVDeviceCommandCreate(kZVDeviceCommandBeginMeasure);
    ZVDeviceCommandSetDeviceName(begin, Text(m_name).string);
    ZVDeviceCommandSetDevicePath(begin, Text(m_path).string);
    ZVDeviceCommandResponseRef started = ZVDeviceCommandResponseCreate(begin);
    ZVDeviceCommandResponsePost(started);
    ZVRelease(started);
    ZVRelease(begin);
    ZVDeviceCommandRef measure = ZVDeviceCommandCreate(kZVDeviceCommandMeasure);
    ZVDeviceCommandSetArgument(measure, kZVDeviceCommandArgSource, kZVDeviceCommandArgHardware);
    // Goes out as a command to this instrument's own record, so the measurement itself is made in
    // answer().
    ZVDeviceSendCommand(m_device, measure);
    ZVRelease(measure);
}

std::vector<TestInstrument::Received> TestInstrument::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

void TestInstrument::onCommand(void* observer, ZVDeviceCommandRef command)
{
    static_cast<TestInstrument*>(observer)->answer(command);
}

void TestInstrument::answer(ZVDeviceCommandRef command)
{
    // As a plug-in does: commands for other hardware are not ours.
    const std::string path = cString(ZVDeviceCommandGetDevicePath(command));
    // A command without a path is accepted and recorded with an empty devicePath. One for another
    // path is dropped here, neither recorded nor answered.
    if (!path.empty() && path != m_path)
        return;
    Received r;
    r.name = cString(ZVDeviceCommandGetCommandName(command));
    r.deviceName = cString(ZVDeviceCommandGetDeviceName(command));
    r.devicePath = path;
    ZVDictionaryRef arguments = ZVDeviceCommandGetArgumentDictionary(command);
    for (ZVIndex i = 0; i < ZVDictionaryGetCount(arguments); ++i) {
        r.arguments.emplace_back(
            cString(ZVDictionaryGetKeyAtIndex(arguments, i)), cString(ZVDictionaryGetObjectAtIndex(arguments, i)));
    }
    r.processIdentifier = cString(ZVReceiptGetProcessIdentifier(ZVDeviceCommandGetReceipt(command)));
    {
        // Recorded before anything is posted, so a test that has seen the response finds the
        // command in commands(). The lock ends with this block and is not held while posting.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(r);
    }
    // These two are answered by posting the record instead of a command response.
    if (r.name == "Poll" || r.name == "Status") {
        post();
        return;
    }
    ZVDeviceCommandResponseRef response = ZVDeviceCommandResponseCreate(command);
    // Commands other than Measure get just this code 0, even when their name is unknown here.
    ZVDeviceCommandResponseSetCode(response, 0);
    if (r.name == "Measure") {
        ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate("Reflective");
        const double lab[] = { 95.0, -0.5, 2.25 };
        // Each Measure yields the same Lab values, 95.0, -0.5 and 2.25, so tests can compare
        // exactly. The 3 is the length of the array and has to change with it.
        ZVMeasurementBuilderAddColor(builder, "Lab", lab, 3);
        ZVMeasurementBuilderSetAttribute(builder, "Illumination", "M2");
        ZVMeasurementRef measurement = ZVMeasurementBuilderCopyMeasurement(builder);
        ZVMeasurementSetRef set = ZVMeasurementSetCreate();
        ZVMeasurementSetAddMeasurement(set, measurement);
        ZVDeviceCommandResponseSetMeasurementSet(response, set);
        // The set, the measurement and the builder were each created or copied here, so each needs
        // its own release once the response has the set.
        ZVRelease(set);
        ZVRelease(measurement);
        ZVRelease(builder);
    }
    ZVDeviceCommandResponsePost(response);
    ZVRelease(response);
}
