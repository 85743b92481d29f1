/*
 * Drives the wrapper classes against real framework objects. A test plugs in a simulated
 * instrument and pumps the distributed center until its reports reach the DeviceCenter, then reads
 * the Device kept for that path; commands travel the other way and come back as responses to an
 * observer. The fixture compares the number of live framework objects after each test, so a Create
 * or Copy result made here must be released or handed to an owning wrapper. Observers are
 * registered by address and live on the test's stack, so they are unregistered before the test
 * ends.
 */
#include <stdexcept>

#include "ClientTestSupport.h"
#include "Command.h"
#include "CommandResponse.h"
#include "Data.h"
#include "Device.h"
#include "DeviceCenter.h"
#include "DeviceConstants.h"
#include "SdkTestSupport.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace {

using ZevrinDevice::Command;
using ZevrinDevice::CommandResponse;
using ZevrinDevice::Data;
using ZevrinDevice::Device;
using ZevrinDevice::DeviceCenter;

using DeviceClientTest = ClientTest;

// Records what reaches it; optionally throws from inside the callback.
struct Observer : ZevrinDevice::IDeviceObserver, ZevrinDevice::ICommandResponseObserver {
    // Optional hooks. They run after the call has been recorded, so a hook that throws still
    // leaves its entry in the lists below.
    std::function<void(const Device&, int)> onDevice;
    std::function<void(const CommandResponse&)> onResponse;
    // Path and change kind of each report in order of arrival. Kept as plain values, so they can
    // be checked after the instrument and its Device have gone.
    std::vector<std::pair<std::string, int>> devices;
    std::vector<std::string> responses;

    void deviceDidChange(const Device& device, int kind) override
    {
        devices.emplace_back(device.path(), kind);
        if (onDevice)
            onDevice(device, kind);
    }
    void commandDidRespond(const CommandResponse& response) override
    {
        responses.push_back(response.command().name());
        if (onResponse)
            onResponse(response);
    }
};

// Makes a constant framework string for use as a key or value. The tests use the result inline and
// do not release it, unlike the result of ZVStringCreateWithCString().
ZVStringRef key(const char* text)
{
    return ZVConstStringCreateWithCString(text);
}

// Fills a record with values of several framework kinds and reads them through the typed
// accessors, which fixes both the conversions and the answer each accessor gives for an absent key
// or an unsuitable kind.
TEST_F(DeviceClientTest, AttributesReadBackByKind)
{
    TestInstrument& spectrel = instrument(ZevrinDevice::kZVDeviceIdentifierSpectrel, "usb-attr");
    ZVNumberRef twelve = ZVNumberCreateWithInteger(12);
    ZVNumberRef zero = ZVNumberCreateWithInteger(0);
    ZVMutableDictionaryRef dictionary = ZVDictionaryCreate();
    ZVDictionarySetObjectForKey(dictionary, twelve, key("a"));
    ZVMutableArrayRef array = ZVArrayCreate();
    ZVArrayAppendValue(array, twelve);
    ZVNumberRef yes = ZVNumberCreateWithBoolean(true);
    ZVNumberRef no = ZVNumberCreateWithBoolean(false);
    ZVMutableDictionaryRef features = ZVDictionaryCreate();
    // Four kinds of feature value: features() gives true for the boolean yes, false for no and
    // true for the number 12, and it leaves out the entry whose value is text, even though that
    // text is "true".
    ZVDictionarySetObjectForKey(features, yes, key("HasUVLed"));
    ZVDictionarySetObjectForKey(features, no, key("HasAmbientLight"));
    ZVDictionarySetObjectForKey(features, twelve, key("HasIndicatorLed"));
    ZVDictionarySetObjectForKey(features, key("true"), key("NotANumber"));
    ZVDeviceSetSerialNumber(spectrel.record(), key("SN-4711"));
    postAttribute(spectrel, "Number", twelve);
    postAttribute(spectrel, "Zero", zero);
    postAttribute(spectrel, "Dictionary", dictionary);
    postAttribute(spectrel, "Array", array);
    postAttribute(spectrel, "Features", features);
    // These references are given back before the instrument is plugged in. The reads further down
    // therefore depend on the record keeping its values alive by itself.
    ZVRelease(twelve);
    ZVRelease(zero);
    ZVRelease(dictionary);
    ZVRelease(array);
    ZVRelease(yes);
    ZVRelease(no);
    ZVRelease(features);
    // Text that reads as a number. The int and float accessors give 12 for it, just as for the
    // number 12, while the string accessor does not convert the other way and gives an empty
    // string for the number.
    spectrel.setAttribute("Text", "12");
    spectrel.setAttribute("Yes", "yes");
    // Read back in two ways: through calibrationMatrix() and, being text, as an entry of
    // attributes().
    spectrel.setAttribute("CalibrationMatrixToken", "matrix-7");
    spectrel.setModes({ "SpotReflectance", "ScanningReflectance" });
    spectrel.setMode("ScanningReflectance");
    spectrel.setCalibrationStatus(-1);
    // Plugged in once the record is complete, so a single pump() is enough for all the reads that
    // follow.
    spectrel.plug();
    pump();

    const Device* device = DeviceCenter::defaultCenter().deviceByPath("usb-attr");
    ASSERT_NE(device, nullptr);
    struct IntCase {
        const char* key;
        bool present;
        int value;
    };
    // The overload with two arguments returns whether the key exists, not whether its value could
    // be converted. The dictionary shows the difference: it is present, yet its value comes out as
    // -1, the same number an absent key gives.
    const IntCase ints[]
        = { { "Absent", false, -1 }, { "Number", true, 12 }, { "Text", true, 12 }, { "Dictionary", true, -1 } };
    for (const IntCase& c : ints) {
        // 99 is none of the expected results, so the check also proves that the call writes to
        // value when the key is absent.
        int value = 99;
        EXPECT_EQ(device->intAttributeForKey(c.key, value), c.present) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
        EXPECT_EQ(device->intAttributeForKey(c.key), c.value) << c.key;
    }
    // An absent key reads as -1 here, whereas the float accessor of Command gives 0 for one.
    EXPECT_EQ(device->floatAttributeForKey("Absent"), -1.0f);
    EXPECT_EQ(device->floatAttributeForKey("Number"), 12.0f);
    EXPECT_EQ(device->floatAttributeForKey("Text"), 12.0f);
    // An absent key reads as true, while the number 0 and an array read as false. A caller that
    // has to tell an absent key from a set one can use the return value of intAttributeForKey()
    // with two arguments.
    EXPECT_TRUE(device->boolAttributeForKey("Absent"));
    EXPECT_FALSE(device->boolAttributeForKey("Zero"));
    EXPECT_TRUE(device->boolAttributeForKey("Yes"));
    EXPECT_FALSE(device->boolAttributeForKey("Array"));
    EXPECT_EQ(device->stringAttributeForKey("Number"), "") << "a number is not text";
    EXPECT_EQ(device->stringAttributeForKey("Text"), "12");

    // Number, Zero, Dictionary, Array and Features were posted too but are missing here, since
    // their values are not text. The modes and the calibration status do not appear among the
    // entries either.
    const std::map<std::string, std::string> strings { { "Text", "12" }, { "Yes", "yes" },
        { "CalibrationMatrixToken", "matrix-7" } };
    EXPECT_EQ(device->attributes(), strings) << "only the text entries";
    const std::map<std::string, bool> flags { { "HasUVLed", true }, { "HasAmbientLight", false },
        { "HasIndicatorLed", true } };
    EXPECT_EQ(device->features(), flags);
    EXPECT_EQ(device->modes(), (std::vector<std::string> { "SpotReflectance", "ScanningReflectance" }));
    EXPECT_EQ(device->mode(), "ScanningReflectance");
    EXPECT_EQ(device->serialNumber(), "SN-4711");
    EXPECT_EQ(device->path(), "usb-attr");
    EXPECT_EQ(device->calibrationMatrix(), "matrix-7");
    EXPECT_EQ(device->calibrationStatus(), -1);
    EXPECT_TRUE(device->connected());
    EXPECT_TRUE(device->available());
    EXPECT_TRUE(device->enabled());
    EXPECT_TRUE(device->softwareMeasurementAvailable());

    spectrel.setCalibrationStatus(1);
    pump();
    // The pointer is not fetched again: the Device obtained before the change shows the new status
    // once the report has been pumped through.
    EXPECT_EQ(device->calibrationStatus(), 1);
    // The flags describe the latest report alone. Nothing is left over from the attributes, the
    // modes or the plugging in before it.
    EXPECT_EQ(device->changesSinceLastUpdate(), unsigned(kZVDeviceChangeCalibrationStatus));
}

// Whichever setter is used, an argument is stored as text. The float 5 is written with six
// decimals as "5.000000" and the int 7 as "7"; reading the first one as a float gives 5 again.
TEST_F(DeviceClientTest, CommandArgumentsAreText)
{
    Command command = Command::withName("SetAttribute");
    command.setFloatArgumentForKey(5, "ErrorCode");
    command.setIntArgumentForKey(7, "Count");
    command.setArgumentForKey("v", "key");
    EXPECT_EQ(command.argumentForKey("ErrorCode"), "5.000000");
    EXPECT_EQ(command.argumentForKey("Count"), "7");
    EXPECT_EQ(command.argumentForKey("key"), "v");
    EXPECT_EQ(command.argumentForKey("Absent"), "");
    EXPECT_EQ(command.floatAttributeForKey("Absent"), 0.0f);
    EXPECT_EQ(command.floatAttributeForKey("ErrorCode"), 5.0f);
    EXPECT_EQ(command.name(), "SetAttribute");
    // The command has not been sent to a device yet, so it has no path to report, and the answer
    // is an empty string, not an exception.
    EXPECT_EQ(command.devicePath(), "");
    EXPECT_TRUE(command.ownsTypeRef());
    // A command gets its receipt when it is sent. Until then the message is the one the
    // constructor of Type uses for a null handle.
    EXPECT_EQ(thrownMessage([&] { command.receipt(); }), "NULL value") << "not sent yet";

    const char bytes[] = "payload";
    // sizeof counts the terminating zero as well, so 8 bytes are stored for the 7 letters, and the
    // length check below expects 8.
    const Data data = Data::dataWithBytes(bytes, sizeof bytes);
    command.setData(data);
    // typeRef() returns a pointer to const, while the framework's command functions take a mutable
    // command reference, which is why the handle goes through two casts.
    EXPECT_EQ(
        ZVDataGetLength(ZVDeviceCommandGetData(static_cast<ZVDeviceCommandRef>(const_cast<void*>(command.typeRef())))),
        ZVIndex(sizeof bytes));
    // A null buffer with a length of 4 does not give an empty Data: the call throws.
    EXPECT_EQ(thrownMessage([] { Data::dataWithBytes(nullptr, 4); }), "NULL value");
}

// Follows one command the whole way: sendCommand() passes it to the instrument, the instrument
// answers with a measurement set, and the observer receives the response while the center is being
// pumped.
TEST_F(DeviceClientTest, SentCommandsArriveAndTheirResponsesCarryMeasurements)
{
    TestInstrument& spectrel = instrument(ZevrinDevice::kZVDeviceIdentifierSpectrel, "usb-send");
    spectrel.plug();
    pump();
    Observer observer;
    std::vector<ZevrinDevice::Measurement> kept;
    // Starts at a value that is not expected, so the 0 checked later must have come from the
    // response.
    int code = -7;
    bool hadSet = false;
    std::string responsePath;
    // The response is lent to the observer for the duration of the callback, so whatever the
    // checks need is copied into the test's locals here.
    observer.onResponse = [&](const CommandResponse& response) {
        code = response.errorCode();
        hadSet = response.containsMeasurements();
        responsePath = response.devicePath();
        // Each copied Measurement holds its own reference on its handle, which lets the list be
        // read after the response has gone.
        if (hadSet)
            kept = response.measurements();
        // command() returns an owning wrapper, so the reference that comes with the handle is
        // given back when this temporary is destroyed.
        EXPECT_TRUE(response.command().ownsTypeRef());
    };
    DeviceCenter::defaultCenter().registerCommandResponseObserver(&observer, spectrelDeviceIdentifier, true);
    const Device* device = DeviceCenter::defaultCenter().deviceByPath("usb-send");
    ASSERT_NE(device, nullptr);
    Command measure = Command::withName("Measure");
    const ZevrinDevice::Receipt receipt = device->sendCommand(measure);
    // The receipt is a non-owning wrapper of the handle that measure itself returns from now on;
    // before the sending, measure.receipt() would have thrown.
    EXPECT_FALSE(receipt.ownsTypeRef());
    EXPECT_TRUE(receipt.isEqualTo(measure.receipt()));
    // The command, its answer and the response each need a pass of the center, so the test waits
    // for the recorded entry instead of counting passes.
    ASSERT_TRUE(pumpUntil([&] { return !observer.responses.empty(); }));
    // Uses the same name as the registration. It comes before the checks, so no later report can
    // reach the observer while they run.
    DeviceCenter::defaultCenter().unregisterCommandResponseObserver(&observer, spectrelDeviceIdentifier);

    ASSERT_EQ(spectrel.commands().size(), 1u);
    EXPECT_EQ(spectrel.commands()[0].name, "Measure");
    EXPECT_EQ(observer.responses, (std::vector<std::string> { "Measure" }));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(responsePath, "usb-send");
    ASSERT_TRUE(hadSet);
    ASSERT_EQ(kept.size(), 1u);
    // Not owning does not mean unprotected: the wrapper still keeps the reference it took at
    // construction, so the values can be read on the next line.
    EXPECT_FALSE(kept[0].ownsTypeRef());
    EXPECT_EQ(kept[0].representationForColorspace("Lab").values(), (std::vector<double> { 95.0, -0.5, 2.25 }));
}

// Builds responses directly, without an instrument, once with no contents and once with a set of
// two measurements. Asking for something absent throws, so containsMeasurements() is the question
// to put before calling measurements().
TEST_F(DeviceClientTest, ResponsesWithoutWhatIsAskedThrowNullValue)
{
    ZVDeviceCommandRef command = ZVDeviceCommandCreate(key("Measure"));
    ZVDeviceCommandResponseRef bare = ZVDeviceCommandResponseCreate(command);
    // Only the test's own reference is given back. The response must still be able to name its
    // command, which is checked below.
    ZVRelease(command);
    {
        // With true, the wrapper takes over the reference from the Create call, so bare is not
        // released by hand; the end of the block gives it back.
        const CommandResponse response(bare, true);
        EXPECT_FALSE(response.containsMeasurements());
        EXPECT_EQ(thrownMessage([&] { response.measurements(); }), "NULL value");
        EXPECT_EQ(thrownMessage([&] { response.data(); }), "NULL value");
        EXPECT_EQ(response.command().name(), "Measure");
        // A handle the framework does not take for a response gives null for its command.
        const CommandResponse notAResponse(key("text"), false);
        // The wrapper's constructor accepts any handle that is not null and does not look at its
        // kind. The mismatch therefore shows up when the member is used, not when the wrapper is
        // made.
        EXPECT_EQ(thrownMessage([&] { notAResponse.command(); }), "NULL value");
    }

    ZVMeasurementSetRef set = ZVMeasurementSetCreate();
    // The two measurements differ in size, two representations against one, so the count checked
    // below also tells which of them came first.
    ZVMeasurementRef first
        = buildMeasurement("Reflective", { { "Spectral", spectrum(0.1), nullptr, true }, { "Lab", { 1, 2, 3 } } });
    ZVMeasurementRef second = buildMeasurement("Reflective", { { "Lab", { 4, 5, 6 } } });
    ZVMeasurementSetAddMeasurement(set, first);
    ZVMeasurementSetAddMeasurement(set, second);
    command = ZVDeviceCommandCreate(key("Measure"));
    ZVDeviceCommandResponseRef full = ZVDeviceCommandResponseCreate(command);
    ZVDeviceCommandResponseSetMeasurementSet(full, set);
    ZVRelease(command);
    ZVRelease(set);
    {
        const CommandResponse response(full, true);
        const std::vector<ZevrinDevice::Measurement> measurements = response.measurements();
        ASSERT_EQ(measurements.size(), 2u);
        // Compares handles, not values: measurements() wraps the very objects that are in the set,
        // in the order in which they were added.
        EXPECT_EQ(measurements[0].typeRef(), first);
        EXPECT_EQ(measurements[1].typeRef(), second);
        EXPECT_EQ(measurements[0].representationCount(), 2u);
        EXPECT_FALSE(measurements[0].ownsTypeRef());
    }
    // The test keeps its own references until here, so the handles compared above belonged to live
    // objects throughout.
    ZVRelease(first);
    ZVRelease(second);
}

// Encodes a framework list of dictionaries and decodes it through Data. The list has two entries
// so that their order can be checked.
TEST_F(DeviceClientTest, CodedDataDecodesToStringMapsInOrder)
{
    ZVMutableArrayRef list = ZVArrayCreate();
    for (const char* name : { "Factory", "Display A" }) {
        ZVMutableDictionaryRef entry = ZVDictionaryCreate();
        ZVDictionarySetObjectForKey(entry, key(name), key("Name"));
        // A number among the texts. It has to be missing from the decoded maps, which hold entries
        // whose key and value are both text.
        ZVNumberRef index = ZVNumberCreateWithInteger(3);
        ZVDictionarySetObjectForKey(entry, index, key("Index"));
        ZVRelease(index);
        ZVArrayAppendValue(list, entry);
        // From here on the list alone keeps the entry alive, so releasing the list after the
        // encoding frees the entries as well.
        ZVRelease(entry);
    }
    ZVDataRef encoded = ZVCoderCopyEncodedDataWithRootObject(list);
    ZVRelease(list);
    // The Copy call returned a reference to the test, and the owning wrapper takes it over.
    const Data data(encoded, true);
    const auto maps = data.arrayFromData();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0], (std::map<std::string, std::string> { { "Name", "Factory" } }));
    EXPECT_EQ(maps[1].at("Name"), "Display A");

    const Data junk = Data::dataWithBytes("ZVC9xyz", 7);
    EXPECT_EQ(thrownMessage([&] { junk.arrayFromData(); }), "NULL value");
    // Sound data whose root is a string instead of a list ends like the undecodable bytes above:
    // arrayFromData() throws and does not return an empty vector.
    ZVDataRef notAList = ZVCoderCopyEncodedDataWithRootObject(key("text"));
    const Data text(notAList, true);
    EXPECT_EQ(thrownMessage([&] { text.arrayFromData(); }), "NULL value");
}

// Covers the life of a cached Device, from the first report through later ones to the removal,
// together with the difference between observers registered for one name and for all.
TEST_F(DeviceClientTest, TheCenterKeepsOneDevicePerPathUntilItGoes)
{
    DeviceCenter& center = DeviceCenter::defaultCenter();
    EXPECT_EQ(&center, &DeviceCenter::defaultCenter());
    Observer observer;
    const Device* seenFirst = nullptr;
    // Asks the center for the path from inside the first callback. A null result would leave
    // seenFirst unset, and the comparison with the cached Device would fail.
    observer.onDevice = [&](const Device& device, int) {
        if (!seenFirst)
            seenFirst = center.deviceByPath(device.path());
    };
    center.registerDeviceObserver(&observer, spectrelDeviceIdentifier);
    Observer everyDevice;
    center.registerDeviceObserver(&everyDevice, "");

    TestInstrument& spectrel = instrument(spectrelDeviceIdentifier, "usb-cache");
    // An instrument of another kind, needed to tell the two registrations apart: its reports must
    // reach everyDevice and must not reach observer.
    TestInstrument& other = instrument(ZevrinDevice::kZVDeviceIdentifierRailvo, "usb-table");
    spectrel.plug();
    other.plug();
    pump();
    const Device* device = center.deviceByPath("usb-cache");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(seenFirst, device) << "the cache is filled before other observers run";
    spectrel.setAttribute("Recognition", "Position");
    pump();
    EXPECT_EQ(center.deviceByPath("usb-cache"), device) << "the same Device for later reports";
    EXPECT_EQ(device->stringAttributeForKey("Recognition"), "Position");

    // Destroys the instrument, so spectrel must not be used after this line. The pointer in device
    // is not followed any more either, because the center drops its Device for the path.
    remove(spectrel);
    pump();
    EXPECT_EQ(center.deviceByPath("usb-cache"), nullptr);
    EXPECT_NE(center.deviceByPath("usb-table"), nullptr);
    ASSERT_FALSE(observer.devices.empty());
    // The last report is the one for the removal and arrives with kind 2. The path can still be
    // read from the Device during that callback.
    EXPECT_EQ(observer.devices.back(), (std::pair<std::string, int> { "usb-cache", 2 }));
    bool sawTable = false;
    for (const auto& seen : everyDevice.devices)
        sawTable = sawTable || seen.first == "usb-table";
    EXPECT_TRUE(sawTable) << "an empty name registers for every device";
    for (const auto& seen : observer.devices)
        EXPECT_EQ(seen.first, "usb-cache") << "a name registers for that device name only";

    // Each call repeats the name given at registration, the empty one included.
    center.unregisterDeviceObserver(&observer, spectrelDeviceIdentifier);
    center.unregisterDeviceObserver(&everyDevice, "");
    // A null observer is refused by all four calls, for unregistering as well as for registering.
    EXPECT_EQ(thrownMessage([&] { center.registerDeviceObserver(nullptr, "x"); }), "NULL value");
    EXPECT_EQ(thrownMessage([&] { center.registerCommandResponseObserver(nullptr, "x", true); }), "NULL value");
    EXPECT_EQ(thrownMessage([&] { center.unregisterDeviceObserver(nullptr, "x"); }), "NULL value");
    EXPECT_EQ(thrownMessage([&] { center.unregisterCommandResponseObserver(nullptr, "x"); }), "NULL value");
}

// Three observers share one device name and the first two throw, each with a different type of
// exception. The third shows that delivery goes on, and the log shows what is written for each
// type.
TEST_F(DeviceClientTest, AThrowingObserverLeavesOneLineAndTheNextObserversRun)
{
    DeviceCenter& center = DeviceCenter::defaultCenter();
    Observer first;
    Observer second;
    Observer third;
    first.onDevice = [](const Device&, int) { throw ZEVRIN_DEVICE_EXCEPTION("from the first"); };
    second.onDevice = [](const Device&, int) { throw std::runtime_error("from the second"); };
    center.registerDeviceObserver(&first, "Bridge");
    center.registerDeviceObserver(&second, "Bridge");
    center.registerDeviceObserver(&third, "Bridge");
    TestInstrument& device = instrument("Bridge", "usb-bridge");
    // Created just before the instrument is plugged in, so the lines counted below stem from this
    // delivery.
    LogCapture log;
    device.plug();
    pump();
    center.unregisterDeviceObserver(&first, "Bridge");
    center.unregisterDeviceObserver(&second, "Bridge");
    center.unregisterDeviceObserver(&third, "Bridge");
    // One entry each, for the throwing observers too, because Observer records the call before it
    // runs its hook.
    EXPECT_EQ(first.devices.size(), 1u);
    EXPECT_EQ(second.devices.size(), 1u);
    EXPECT_EQ(third.devices.size(), 1u) << "the observers after a throwing one still run";
    const std::vector<std::string> lines = log.lines();
    // One line for each exception. A DeviceException brings its own line, as the test of the
    // deallocated wrappers also shows, and the center adds no second one. The runtime_error has
    // none, so it gets the line that quotes its text. The order of the lines shows that the first
    // observer was called before the second.
    ASSERT_EQ(lines.size(), 2u);
    // rfind() from position 0 tests for a prefix. The line number that follows changes with edits
    // to this file and is left out.
    EXPECT_EQ(lines[0].rfind("DeviceException in 'DeviceClientTest.cpp' at line ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Exception in device observer: from the second");
}

// Deallocates one wrapper of each kind and then calls their members. Each call has to stop at the
// handle check and throw an exception that names the header and the function it came from.
TEST_F(DeviceClientTest, EveryMemberOfADeallocatedWrapperThrowsNamingItself)
{
    TestInstrument& spectrel = instrument(spectrelDeviceIdentifier, "usb-dead");
    spectrel.plug();
    pump();
    // A copy, so that deallocate() empties this wrapper and leaves the one in the center's cache
    // intact. The copy shares the handle without owning it and gives back only the reference it
    // took itself.
    Device device = *DeviceCenter::defaultCenter().deviceByPath("usb-dead");
    Command command = Command::withName("Measure");
    ZVDeviceCommandResponseRef handle
        = ZVDeviceCommandResponseCreate(static_cast<ZVDeviceCommandRef>(const_cast<void*>(command.typeRef())));
    CommandResponse response(handle, true);
    Data data = Data::dataWithBytes("x", 1);
    ZevrinDevice::Receipt receipt(ZVReceiptCreate(key("")), true);
    // Stays valid, so sendCommand(live) and isEqualTo(live) can fail only because of the wrapper
    // they are called on.
    const Command live = Command::withName("Live");
    // deallocate() gives the references back and sets the handle to null, which is what the
    // members test first. The destructors find null later on and release nothing a second time.
    device.deallocate();
    command.deallocate();
    response.deallocate();
    data.deallocate();
    receipt.deallocate();

    struct Case {
        const char* header;
        // The complete signature as the exception reports it, or null where the general check in
        // the loop is enough. The std::__cxx11 part is the spelling of libstdc++, so these texts
        // depend on the toolchain.
        const char* signature;
        std::function<void()> call;
    };
    // A new public member that needs the handle has to be added here by hand; nothing in the test
    // notices a missing row.
    const Case cases[] = {
        { "Device.h", "std::string ZevrinDevice::Device::serialNumber() const", [&] { device.serialNumber(); } },
        { "Device.h", "std::string ZevrinDevice::Device::path() const", [&] { device.path(); } },
        { "Device.h", "std::string ZevrinDevice::Device::mode() const", [&] { device.mode(); } },
        { "Device.h", "std::vector<std::__cxx11::basic_string<char> > ZevrinDevice::Device::modes() const",
            [&] { device.modes(); } },
        { "Device.h", "bool ZevrinDevice::Device::enabled() const", [&] { device.enabled(); } },
        { "Device.h", "bool ZevrinDevice::Device::connected() const", [&] { device.connected(); } },
        { "Device.h", "bool ZevrinDevice::Device::available() const", [&] { device.available(); } },
        { "Device.h", "bool ZevrinDevice::Device::softwareMeasurementAvailable() const",
            [&] { device.softwareMeasurementAvailable(); } },
        { "Device.h", "ZevrinDevice::ZVCalibrationStatus ZevrinDevice::Device::calibrationStatus() const",
            [&] { device.calibrationStatus(); } },
        { "Device.h", "ZevrinDevice::ZVDeviceChangeFlags ZevrinDevice::Device::changesSinceLastUpdate() const",
            [&] { device.changesSinceLastUpdate(); } },
        { "Device.h", nullptr, [&] { device.stringAttributeForKey("k"); } },
        { "Device.h", nullptr, [&] { device.calibrationMatrix(); } },
        { "Device.h", nullptr, [&] { device.intAttributeForKey("k"); } },
        { "Device.h", nullptr,
            [&] {
                // May stay unset, because the handle check throws before the member gets to v.
                int v;
                device.intAttributeForKey("k", v);
            } },
        { "Device.h", nullptr, [&] { device.floatAttributeForKey("k"); } },
        { "Device.h", nullptr, [&] { device.boolAttributeForKey("k"); } },
        { "Device.h", nullptr, [&] { device.attributes(); } },
        { "Device.h", nullptr, [&] { device.features(); } },
        { "Device.h", nullptr, [&] { device.sendCommand(live); } },
        { "Command.h", "std::string ZevrinDevice::Command::name() const", [&] { command.name(); } },
        { "Command.h", nullptr, [&] { command.devicePath(); } },
        { "Command.h", nullptr, [&] { command.receipt(); } },
        { "Command.h", nullptr, [&] { command.setArgumentForKey("v", "k"); } },
        { "Command.h", nullptr, [&] { command.setFloatArgumentForKey(1, "k"); } },
        { "Command.h", nullptr, [&] { command.setIntArgumentForKey(1, "k"); } },
        { "Command.h", nullptr, [&] { command.argumentForKey("k"); } },
        { "Command.h", nullptr, [&] { command.floatAttributeForKey("k"); } },
        { "Command.h", nullptr, [&] { command.setData(data); } },
        { "CommandResponse.h", "ZevrinDevice::Command ZevrinDevice::CommandResponse::command() const",
            [&] { response.command(); } },
        { "CommandResponse.h", nullptr, [&] { response.devicePath(); } },
        { "CommandResponse.h", nullptr, [&] { response.errorCode(); } },
        { "CommandResponse.h", nullptr, [&] { response.containsMeasurements(); } },
        { "CommandResponse.h", nullptr, [&] { response.measurements(); } },
        { "CommandResponse.h", nullptr, [&] { response.data(); } },
        { "Data.h", nullptr, [&] { data.arrayFromData(); } },
        { "Type.h", "bool ZevrinDevice::Type::isEqualTo(const ZevrinDevice::Type&) const",
            [&] { receipt.isEqualTo(live); } },
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count below belongs to a single exception.
        LogCapture log;
        try {
            c.call();
            // Reached when the call returns normally. Without it, a member that had lost its
            // handle check would pass unnoticed.
            ADD_FAILURE() << "no exception from " << c.header;
        } catch (const ZevrinDevice::DeviceException& e) {
            EXPECT_STREQ(e.what(), "NULL ZVTypeRef");
            EXPECT_EQ(e.file(), c.header);
            if (c.signature) {
                EXPECT_EQ(e.function(), c.signature);
            }
            // Applies to the rows without a signature too: the reported function must at least
            // carry its namespace.
            EXPECT_NE(e.function().find("ZevrinDevice::"), std::string::npos);
            // An ASSERT, since the next check reads the first line and must not run on an empty
            // list. One line also means that throwing logs once, before anybody handles the
            // exception.
            ASSERT_EQ(log.lines().size(), 1u) << e.function();
            // The expected text is put together from the exception's own file, line and function,
            // so edits to the headers do not break it.
            EXPECT_EQ(log.lines()[0],
                "DeviceException in '" + e.file() + "' at line " + std::to_string(e.line()) + " in function '"
                    + e.function() + "'");
        }
    }
}

TEST_F(DeviceClientTest, IdentifiersCompareExactly)
{
    // Names with a leading :: are the framework's strings, and those in ZevrinDevice are
    // std::string copies. The qualification matters because both scopes use the same names.
    EXPECT_EQ(spectrelDeviceIdentifier, ZVStringGetCString(::kZVDeviceIdentifierSpectrel));
    EXPECT_EQ(ZevrinDevice::kZVDeviceIdentifierSpectrel, spectrelDeviceIdentifier);
    EXPECT_NE(std::string("spectrel"), spectrelDeviceIdentifier) << "letter case counts";
    // Literals on the right, because comparing a copy with the framework's text would still pass
    // if both had changed together.
    EXPECT_EQ(ZevrinDevice::kZVDeviceCommandMeasure, "Measure");
    EXPECT_EQ(ZevrinDevice::kZVDeviceCommandSetMode, "SetMode");
    EXPECT_EQ(ZevrinDevice::kZVDeviceCommandCalibrate, "Calibrate");
    EXPECT_EQ(ZevrinDevice::kZVDeviceSpectrelCommandCalibrateBlack, "CalibrateBlack");
    EXPECT_EQ(ZevrinDevice::kZVDeviceSheetraAttributeChartDistanceToFirstLineY,
        ZVStringGetCString(::kZVDeviceSheetraAttributeChartDistanceToFirstLineY));
    EXPECT_EQ(ZevrinDevice::kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot,
        ZVStringGetCString(::kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot));
}

// Goes through the copied constants one by one and compares each with the framework string of the
// same name, so a mistyped or swapped text shows up as a failure.
TEST_F(DeviceClientTest, EveryVocabularyCopyIsItsFrameworkText)
{
    struct Pair {
        // Points to the constant itself, so the comparison reads the very string that the client
        // code uses.
        const std::string* copy;
        ZVStringRef framework;
    };
    // Each row names the same constant in both scopes. A constant added to the vocabulary needs
    // its own row, as the loop sees nothing but this table.
    const Pair pairs[] = {
        { &ZevrinDevice::kZVDeviceIdentifierSpectrel, ::kZVDeviceIdentifierSpectrel },
        { &ZevrinDevice::kZVDeviceIdentifierRailvo, ::kZVDeviceIdentifierRailvo },
        { &ZevrinDevice::kZVDeviceIdentifierSheetra, ::kZVDeviceIdentifierSheetra },
        { &ZevrinDevice::kZVDeviceIdentifierPocketa, ::kZVDeviceIdentifierPocketa },
        { &ZevrinDevice::kZVDeviceIdentifierLumivar, ::kZVDeviceIdentifierLumivar },
        { &ZevrinDevice::kZVDeviceModeSpotEmission, ::kZVDeviceModeSpotEmission },
        { &ZevrinDevice::kZVDeviceModeSpotReflectance, ::kZVDeviceModeSpotReflectance },
        { &ZevrinDevice::kZVDeviceModeSpotAmbientLight, ::kZVDeviceModeSpotAmbientLight },
        { &ZevrinDevice::kZVDeviceModeScanningReflectance, ::kZVDeviceModeScanningReflectance },
        { &ZevrinDevice::kZVDeviceModeSpotReflectanceDual, ::kZVDeviceModeSpotReflectanceDual },
        { &ZevrinDevice::kZVDeviceModeScanningReflectanceDual, ::kZVDeviceModeScanningReflectanceDual },
        { &ZevrinDevice::kZVDeviceCommandBeginCalibrate, ::kZVDeviceCommandBeginCalibrate },
        { &ZevrinDevice::kZVDeviceCommandCalibrate, ::kZVDeviceCommandCalibrate },
        { &ZevrinDevice::kZVDeviceSpectrelCommandCalibrateBlack, ::kZVDeviceSpectrelCommandCalibrateBlack },
        { &ZevrinDevice::kZVDeviceCommandClearCalibration, ::kZVDeviceCommandClearCalibration },
        { &ZevrinDevice::kZVDeviceCommandBeginMeasure, ::kZVDeviceCommandBeginMeasure },
        { &ZevrinDevice::kZVDeviceCommandMeasure, ::kZVDeviceCommandMeasure },
        { &ZevrinDevice::kZVDeviceCommandSetMode, ::kZVDeviceCommandSetMode },
        { &ZevrinDevice::kZVDeviceCommandCancelMeasure, ::kZVDeviceCommandCancelMeasure },
        { &ZevrinDevice::kZVDeviceSheetraCommandPrescan, ::kZVDeviceSheetraCommandPrescan },
        { &ZevrinDevice::kZVDeviceCommandSetAttribute, ::kZVDeviceCommandSetAttribute },
        { &ZevrinDevice::kZVDeviceCommandSetAttributes, ::kZVDeviceCommandSetAttributes },
        { &ZevrinDevice::kZVDeviceRailvoCommandSetDevicePosition, ::kZVDeviceRailvoCommandSetDevicePosition },
        { &ZevrinDevice::kZVDeviceLumivar3CommandGetCalibrations, ::kZVDeviceLumivar3CommandGetCalibrations },
        { &ZevrinDevice::kZVDeviceLumivar3CommandSetLed, ::kZVDeviceLumivar3CommandSetLed },
        { &ZevrinDevice::kZVDeviceCommandArgSource, ::kZVDeviceCommandArgSource },
        { &ZevrinDevice::kZVDeviceCommandArgHardware, ::kZVDeviceCommandArgHardware },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartTopLeftX, ::kZVDeviceRailvoCmdArgChartTopLeftX },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartTopLeftY, ::kZVDeviceRailvoCmdArgChartTopLeftY },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartBotLeftX, ::kZVDeviceRailvoCmdArgChartBotLeftX },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartBotLeftY, ::kZVDeviceRailvoCmdArgChartBotLeftY },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartBotRightX, ::kZVDeviceRailvoCmdArgChartBotRightX },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartBotRightY, ::kZVDeviceRailvoCmdArgChartBotRightY },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartNumberOfRows, ::kZVDeviceRailvoCmdArgChartNumberOfRows },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartNumberOfColumns, ::kZVDeviceRailvoCmdArgChartNumberOfColumns },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow,
            ::kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartRowToScan, ::kZVDeviceRailvoCmdArgChartRowToScan },
        { &ZevrinDevice::kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot,
            ::kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot },
        { &ZevrinDevice::kZVDeviceLastLaunchErrorCode, ::kZVDeviceLastLaunchErrorCode },
        { &ZevrinDevice::kZVDeviceHardwareRevision, ::kZVDeviceHardwareRevision },
        { &ZevrinDevice::kZVDeviceAttributeLowResolutionScan, ::kZVDeviceAttributeLowResolutionScan },
        { &ZevrinDevice::kZVDeviceAttributeIlluminationMode, ::kZVDeviceAttributeIlluminationMode },
        { &ZevrinDevice::kZVDeviceAttributeCalibratesOnButtonPress, ::kZVDeviceAttributeCalibratesOnButtonPress },
        { &ZevrinDevice::kZVDeviceAttributeAvailableIlluminations, ::kZVDeviceAttributeAvailableIlluminations },
        { &ZevrinDevice::kZVDeviceAttributeIllumination, ::kZVDeviceAttributeIllumination },
        { &ZevrinDevice::kZVDeviceIlluminationM0, ::kZVDeviceIlluminationM0 },
        { &ZevrinDevice::kZVDeviceIlluminationM1, ::kZVDeviceIlluminationM1 },
        { &ZevrinDevice::kZVDeviceIlluminationM2, ::kZVDeviceIlluminationM2 },
        { &ZevrinDevice::kZVDeviceTrue, ::kZVDeviceTrue },
        { &ZevrinDevice::kZVDeviceFalse, ::kZVDeviceFalse },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeScanningDirection, ::kZVDeviceSpectrelAttributeScanningDirection },
        { &ZevrinDevice::kZVDeviceSpectrelScanningDirectionForward, ::kZVDeviceSpectrelScanningDirectionForward },
        { &ZevrinDevice::kZVDeviceSpectrelScanningDirectionBackward, ::kZVDeviceSpectrelScanningDirectionBackward },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeLastScanningDirection,
            ::kZVDeviceSpectrelAttributeLastScanningDirection },
        { &ZevrinDevice::kZVDeviceSpectrelLastScanningDirectionLeftToRight,
            ::kZVDeviceSpectrelLastScanningDirectionLeftToRight },
        { &ZevrinDevice::kZVDeviceSpectrelLastScanningDirectionUndefined,
            ::kZVDeviceSpectrelLastScanningDirectionUndefined },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeRecognition, ::kZVDeviceSpectrelAttributeRecognition },
        { &ZevrinDevice::kZVDeviceSpectrelRecognitionPosition, ::kZVDeviceSpectrelRecognitionPosition },
        { &ZevrinDevice::kZVDeviceSpectrelRecognitionBasic, ::kZVDeviceSpectrelRecognitionBasic },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeNumberOfPatchesPerLine,
            ::kZVDeviceSpectrelAttributeNumberOfPatchesPerLine },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeAdaptiveMeasurements,
            ::kZVDeviceSpectrelAttributeAdaptiveMeasurements },
        { &ZevrinDevice::kZVDeviceSpectrelAttributePrecisionCalibration,
            ::kZVDeviceSpectrelAttributePrecisionCalibration },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication,
            ::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication },
        { &ZevrinDevice::kZVDeviceSpectrelAttributeIndicatorLed, ::kZVDeviceSpectrelAttributeIndicatorLed },
        { &ZevrinDevice::kZVDeviceSpectrelIndicatorLedMeasureFailed, ::kZVDeviceSpectrelIndicatorLedMeasureFailed },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasUVCutFilter, ::kZVDeviceSpectrelFeatureHasUVCutFilter },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasZebraRulerSensor, ::kZVDeviceSpectrelFeatureHasZebraRulerSensor },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasIndicatorLed, ::kZVDeviceSpectrelFeatureHasIndicatorLed },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasAmbientLight, ::kZVDeviceSpectrelFeatureHasAmbientLight },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasLowResolution, ::kZVDeviceSpectrelFeatureHasLowResolution },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasUVLed, ::kZVDeviceSpectrelFeatureHasUVLed },
        { &ZevrinDevice::kZVDeviceSpectrelFeatureHasWavelengthLed, ::kZVDeviceSpectrelFeatureHasWavelengthLed },
        { &ZevrinDevice::kZVDeviceRailvoAttributeEnableElectrostaticFoil,
            ::kZVDeviceRailvoAttributeEnableElectrostaticFoil },
        { &ZevrinDevice::kZVDeviceRailvoAttributeEnableElectrostaticFoilButton,
            ::kZVDeviceRailvoAttributeEnableElectrostaticFoilButton },
        { &ZevrinDevice::kZVDeviceLumivar3AttributeScreenMeasureMode, ::kZVDeviceLumivar3AttributeScreenMeasureMode },
        { &ZevrinDevice::kZVDeviceLumivar3ScreenMeasureModeCRT, ::kZVDeviceLumivar3ScreenMeasureModeCRT },
        { &ZevrinDevice::kZVDeviceLumivar3ScreenMeasureModeLCD, ::kZVDeviceLumivar3ScreenMeasureModeLCD },
        { &ZevrinDevice::kZVDeviceLumivar3ScreenMeasureModeBurst, ::kZVDeviceLumivar3ScreenMeasureModeBurst },
        { &ZevrinDevice::kZVDeviceSheetraAttributeIsChartInDevice, ::kZVDeviceSheetraAttributeIsChartInDevice },
        { &ZevrinDevice::kZVDeviceSheetraAttributeBarCodeText, ::kZVDeviceSheetraAttributeBarCodeText },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartType, ::kZVDeviceSheetraAttributeChartType },
        { &ZevrinDevice::kZVDeviceSheetraChartTypeBarcodeChartInfo, ::kZVDeviceSheetraChartTypeBarcodeChartInfo },
        { &ZevrinDevice::kZVDeviceSheetraChartTypeNative, ::kZVDeviceSheetraChartTypeNative },
        { &ZevrinDevice::kZVDeviceSheetraAttributeIsXl, ::kZVDeviceSheetraAttributeIsXl },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartWidth, ::kZVDeviceSheetraAttributeChartWidth },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartNumberOfRows, ::kZVDeviceSheetraAttributeChartNumberOfRows },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartNumberOfColumns,
            ::kZVDeviceSheetraAttributeChartNumberOfColumns },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartPatchWidth, ::kZVDeviceSheetraAttributeChartPatchWidth },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartPatchHeight, ::kZVDeviceSheetraAttributeChartPatchHeight },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartLargeBarWidth, ::kZVDeviceSheetraAttributeChartLargeBarWidth },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartDistanceToLargeBar,
            ::kZVDeviceSheetraAttributeChartDistanceToLargeBar },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartLargeBarHeight, ::kZVDeviceSheetraAttributeChartLargeBarHeight },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartMarkerDistance, ::kZVDeviceSheetraAttributeChartMarkerDistance },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartDistanceToFirstField,
            ::kZVDeviceSheetraAttributeChartDistanceToFirstField },
        { &ZevrinDevice::kZVDeviceSheetraAttributeChartDistanceToFirstLineY,
            ::kZVDeviceSheetraAttributeChartDistanceToFirstLineY },
    };
    for (const Pair& p : pairs) {
        // Has to stop the test on null, because the next line compares a std::string with this
        // pointer, which is undefined for a null one.
        ASSERT_NE(ZVStringGetCString(p.framework), nullptr);
        EXPECT_EQ(*p.copy, ZVStringGetCString(p.framework));
        // Two empty texts would pass the comparison above, so emptiness is ruled out separately.
        EXPECT_FALSE(p.copy->empty());
    }
    // These two have no row in the table and are checked against literals, not against a framework
    // string.
    EXPECT_EQ(ZevrinDevice::kSpectrelSerialNumberKey, "SpectrelSerialNumber");
    EXPECT_EQ(lm3DeviceIdentifier, "lm3");
}

} // namespace
