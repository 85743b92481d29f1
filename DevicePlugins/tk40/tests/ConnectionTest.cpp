// The bundle in the real daemon and the connection of the plug-in process to the simulated TK40.
#include "Tk40Fixture.h"

#include <sstream>

#include <unistd.h>

#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVNumber.h"

using namespace tk40test;

namespace {

// Gives an empty vector for a null device or a missing list, so a comparison fails with readable
// output instead of crashing.
std::vector<std::string> modesOf(ZVDeviceRef device)
{
    std::vector<std::string> out;
    ZVArrayRef list = device ? ZVDeviceGetModes(device) : nullptr;
    for (ZVIndex i = 0; list && i < ZVArrayGetCount(list); ++i)
        out.push_back(text(ZVArrayGetValueAtIndex(list, i)));
    return out;
}

// Accepts an optional minus sign followed by at least one digit: "-12" and "007" pass, while "",
// "-" and "+5" do not.
bool isDecimalInteger(const std::string& value)
{
    if (value.empty())
        return false;
    size_t at = value[0] == '-' ? 1 : 0;
    if (at == value.size())
        return false;
    for (; at < value.size(); ++at)
        if (value[at] < '0' || value[at] > '9')
            return false;
    return true;
}

// "%f": digits, one point, six decimals.
bool isFixedSix(const std::string& value)
{
    // For "12.500000" the point is at 2 and 9 - 2 - 1 = 6 decimals remain. A value such as
    // ".500000" is refused because at least one character must precede the point.
    const size_t point = value.find('.');
    return point != std::string::npos && point > 0 && value.size() - point - 1 == 6
        && isDecimalInteger(value.substr(0, point)) && isDecimalInteger(value.substr(point + 1));
}

// The serial number the simulated instrument at this path reports.
std::string simulatedSerial(const std::string& path)
{
    // A base-31 hash over the path, in unsigned arithmetic so that long paths wrap without
    // undefined behaviour. "100-1" sums to 46730069 and gives "TK730069"; "100-10" sums to
    // 1448632187 and gives "TK632187". This has to match the simulator's own calculation, or the
    // serial number tests fail.
    unsigned sum = 0;
    for (char c : path)
        sum = sum * 31 + static_cast<unsigned char>(c);
    char text[16];
    std::snprintf(text, sizeof text, "TK%06u", sum % 1000000);
    return text;
}

using Tk40LoadTest = Tk40Fixture;

// Follows one plug-in from the bundle being found to a filled record, then compares the complete
// command list it advertises.
TEST_F(Tk40LoadTest, TheBundleLoadsAndTheFirstCommandConnectsThePlugin)
{
    // The bundle must have been found before an instrument is plugged in, as the daemon needs it
    // to match the device.
    ASSERT_TRUE(m_daemon.waitForLog("Found plugin " + m_daemon.placedPath(std::string(ZVDD_BUILD_PLUGINS) + "/tk40.zvdevice")))
        << m_daemon.log();
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // The daemon's own error lines about loading and matching (a machine without a system bus adds others).
    std::istringstream lines(m_daemon.log());
    // Only error lines that mention the service manager or this bundle count; other errors depend
    // on the machine.
    for (std::string line; std::getline(lines, line);)
        if (line.find(" ERROR: ") != std::string::npos) {
            EXPECT_TRUE(
                line.find("DeviceServiceManager") == std::string::npos && line.find("tk40") == std::string::npos)
                << line;
        }

    ZVDeviceRef device = record();
    EXPECT_EQ(serialNumber(), simulatedSerial(kPath));
    EXPECT_EQ(modesOf(device), std::vector<std::string> { "SingleReflectance" });
    EXPECT_EQ(text(ZVDeviceGetMode(device)), "SingleReflectance");
    EXPECT_EQ(attribute("ModelName"), "TK40");
    EXPECT_FALSE(attribute("FirmwareVersion").empty());
    // The short and the long attribute names must carry the same text. The versions themselves are
    // not fixed here, only that they are present.
    EXPECT_EQ(attribute("Firmware"), attribute("FirmwareVersion"));
    EXPECT_FALSE(attribute("BootloaderVersion").empty());
    EXPECT_EQ(attribute("Bootloader"), attribute("BootloaderVersion"));
    EXPECT_FALSE(attribute("ChipId").empty());
    // Attributes are compared as text, so the flag is the word "false" and not a boolean.
    EXPECT_EQ(attribute("IsInSync"), "false");
    for (const char* key : { "TotalDiskSpace", "FreeDiskSpace", "UsedDiskSpace" })
        EXPECT_TRUE(isDecimalInteger(attribute(key))) << key << " = " << attribute(key);
    for (const char* key : { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL", "DEWeightFactorC",
             "DEWeightFactorH" })
        EXPECT_TRUE(isFixedSix(attribute(key))) << key << " = " << attribute(key);
    EXPECT_NE(pluginLog().find("SkarnellDeviceService::connect"), std::string::npos);
    EXPECT_NE(pluginLog().find("SDK Path: 100-1"), std::string::npos) << pluginLog();
    EXPECT_NE(pluginLog().find("Kestrix Path: 100-1"), std::string::npos) << pluginLog();

    const Reply commands = send("GetCommands");
    ASSERT_TRUE(commands.received && commands.hasData) << diagnostics();
    // The dictionary and the strings read from it below belong to this object, which has to
    // outlive them.
    Owned<ZVTypeRef> root = decoded(commands);
    auto dictionary = static_cast<ZVDictionaryRef>(ZVDynamicCastHelper(root.get(), "ZVDictionaryRef"));
    ASSERT_TRUE(dictionary);
    std::vector<std::string> names;
    for (ZVIndex i = 0; i < ZVDictionaryGetCount(dictionary); ++i)
        names.push_back(text(ZVDictionaryGetKeyAtIndex(dictionary, i)));
    // The order matters, since the names are compared as a sequence; a new command must be added
    // at the same place here as in the plug-in. The table holds what is advertised, not what is
    // answered: SetDeviceSettings appears with five arguments although DispatcherTest expects code
    // 15 for it, and SetDeltaE appears with none although it reads those same five.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        { "GetCommands", {} },
        { "Poll", {} },
        { "poll", {} },
        { "Status", {} },
        { "Disable", {} },
        { "Enable", {} },
        { "Quit", {} },
        { "Measure", { "source" } },
        { "SetMode", { "Mode" } },
        { "Calibrate", { "source" } },
        { "SetAttribute", { "Key", "value" } },
        { "Reboot", {} },
        { "BeginSync", {} },
        { "EndSync", {} },
        { "SetSyncImage", {} },
        { "EnableFandeck", { "DeviceFileID" } },
        { "SetClock", { "Year", "Month", "Day", "Hour", "Minute", "Second" } },
        { "DisableFandeck", { "DeviceFileID" } },
        { "Download", { "filename" } },
        { "Upload", { "SKU", "Description", "VersionString", "Edition", "Supplier", "FileID", "FileType" } },
        { "GetMeasurements", {} },
        { "GetFiles", {} },
        { "DeleteAllMeasurements", {} },
        { "DeleteMeasurementAtIndex", { "index" } },
        { "DeleteFile", { "FileID", "DeviceFileID" } },
        { "GetPreferredFandeck", {} },
        { "SetPreferredFandeck", { "DeviceFileID" } },
        { "SetDeltaE", {} },
        { "SetDeviceSettings",
            { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL", "DEWeightFactorC",
                "DEWeightFactorH" } },
        { "GetMeasurementImageAtIndex", { "index" } },
    };
    std::vector<std::string> expectedNames;
    for (const auto& entry : expected)
        expectedNames.push_back(entry.first);
    // Compared before the arguments, so an extra, missing or moved command shows up as one
    // difference in the names.
    EXPECT_EQ(names, expectedNames);
    for (const auto& [name, arguments] : expected) {
        std::vector<std::string> got;
        // A command with no entry gives a null list and thus an empty vector, which the table
        // cannot tell from an empty argument list.
        auto list = static_cast<ZVArrayRef>(ZVDictionaryGetObjectForKey(dictionary, str(name.c_str()).get()));
        for (ZVIndex i = 0; list && i < ZVArrayGetCount(list); ++i)
            got.push_back(text(ZVArrayGetValueAtIndex(list, i)));
        EXPECT_EQ(got, arguments) << name;
    }
}

// A pid of zero or below gives false, so a process that was never found cannot pass as one that
// ended. On Linux an exited process keeps its /proc entry until its parent collects it, so true
// also means that the daemon has done so.
bool processGone(pid_t pid)
{
    return pid > 0 && access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
}

using Tk40ConnectionTest = Tk40Fixture;

// "100-1" starts "100-10": each process must still keep its own instrument and close the other.
TEST_F(Tk40ConnectionTest, EachProcessKeepsTheInstrumentOfItsOwnPath)
{
    // Both instruments are present before either process starts, so each process has to choose
    // between two.
    ASSERT_TRUE(plugIn("100-1") && plugIn("100-10")) << diagnostics();
    ASSERT_TRUE(launch("100-10")) << diagnostics();
    ASSERT_TRUE(launch("100-1")) << diagnostics();
    ASSERT_TRUE(pumpUntil([&] { return !serialNumber("100-1").empty() && !serialNumber("100-10").empty(); }))
        << diagnostics();
    EXPECT_EQ(serialNumber("100-1"), simulatedSerial("100-1"));
    EXPECT_EQ(serialNumber("100-10"), simulatedSerial("100-10"));
    EXPECT_NE(serialNumber("100-1"), serialNumber("100-10"));
    // The process of "100-10" met "100-1" first (the index order) and went on.
    const std::string log = pluginLog();
    // Log lines carry the writing process's pid in brackets, which picks out the lines of one
    // process from the shared log.
    const std::string own = "[" + std::to_string(pluginPid("100-10")) + "]";
    bool sawOther = false;
    std::istringstream lines(log);
    // The second search is needed because "SDK Path: 100-10" also contains "SDK Path: 100-1";
    // without it the process's own instrument would count as the other one.
    for (std::string line; std::getline(lines, line);)
        if (line.find(own) != std::string::npos && line.find("SDK Path: 100-1") != std::string::npos
            && line.find("SDK Path: 100-10") == std::string::npos)
            sawOther = true;
    EXPECT_TRUE(sawOther) << log;
    // Both still answer, each from its own process.
    EXPECT_EQ(codeOf("SetClock", {}), 0);
    // The empty argument list is enough: SetClock sends zeros for missing fields, and code 0 shows
    // that the instrument took the request.
    EXPECT_EQ(send("SetClock", {}, nullptr, "100-10").code, 0);
}

// The instrument before its own in the index order cannot tell its identifier: closed, skipped.
TEST_F(Tk40ConnectionTest, AnInstrumentWhoseIdentifierCannotBeReadIsSkipped)
{
    // Written before plugging in, so the fault is already there when the process of "100-2" walks
    // the instruments.
    ASSERT_TRUE(writeControl("identifier-unreadable\n", "100-1"));
    ASSERT_TRUE(plugIn("100-1") && plugIn("100-2")) << diagnostics();
    ASSERT_TRUE(launch("100-2")) << diagnostics();
    ASSERT_TRUE(pumpUntil([&] { return serialNumber("100-2") == simulatedSerial("100-2"); })) << diagnostics();
    // Copied before the process of "100-1" is started, so these lines come from the search made
    // for "100-2".
    const std::string log = pluginLog();
    // The path is logged only once the identifier is known, so its absence shows that the
    // instrument was passed over at that step.
    EXPECT_EQ(log.find("SDK Path: 100-1"), std::string::npos) << log;
    EXPECT_NE(log.find("SDK Path: 100-2"), std::string::npos) << log;
    EXPECT_EQ(send("SetClock", {}, nullptr, "100-2").code, 0);
    // The process of the unreadable one finds no instrument of its own.
    ZVDeviceRef unreadable = record("100-1");
    ASSERT_TRUE(unreadable);
    // Any command will do: sending it makes the daemon start the process. No reply is awaited, as
    // the process ends without finding its instrument; the log line is the evidence.
    auto command = own(ZVDeviceCommandCreate(str("Status").get()));
    ZVDeviceSendCommand(unreadable, command.get());
    EXPECT_TRUE(waitForPluginLog("[DevicePlugin::exitDeviceService] - error code: -1020")) << diagnostics();
}

// What the instrument's state at connection makes of the record, one instrument per row.
TEST_F(Tk40ConnectionTest, TheInstrumentsStateAtConnection)
{
    // One instrument state: the path it is plugged in at, the control lines the simulator reads
    // for it, and what must then hold. Each row uses its own path, so the records and store files
    // of earlier rows cannot affect it.
    struct Row {
        const char* path;
        const char* control;
        std::function<void(Tk40ConnectionTest&, const std::string&)> check;
    };
    const Row rows[] = {
        { "100-2", "mode 3\njournal\n",
            [](Tk40ConnectionTest& t, const std::string& path) {
                // An instrument that is already in sync when connected is shown as such, and both
                // software measurement and calibration are refused, with codes 13 and 5.
                EXPECT_EQ(t.attribute("IsInSync", path), "true");
                EXPECT_FALSE(ZVDeviceGetSoftwareMeasureAvailable(t.record(path)));
                EXPECT_EQ(t.send("Calibrate", {}, nullptr, path).code, 5);
                // No driver calibration reached the instrument.
                EXPECT_EQ(t.readStoreFile(".journal", path).find("\n7818"), std::string::npos);
                // Shows that the journal was recording, without which the missing 7818 would prove
                // nothing. The leading newline ties a code to the start of a line, so the same
                // digits inside a request's data do not match.
                EXPECT_NE(t.readStoreFile(".journal", path).find("\n782A"), std::string::npos);
                EXPECT_EQ(t.send("Measure", {}, nullptr, path).code, 13);
            } },
        { "100-3", "mode 8\n",
            [](Tk40ConnectionTest& t, const std::string& path) {
                // These attributes read as empty text, which differs from the "<null>" that
                // attribute() gives for one that was never set.
                for (const char* key : { "FirmwareVersion", "BootloaderVersion", "Firmware", "Bootloader", "ChipId" })
                    EXPECT_EQ(t.attribute(key, path), "") << key;
                EXPECT_EQ(t.attribute("IsInSync", path), "false");
            } },
        { "100-4", "fault 7812 3302\n",
            [](Tk40ConnectionTest& t, const std::string& path) {
                // A failed 7812 request leaves the three sizes at "0" and does not stop the
                // connection: the firmware version is still read.
                for (const char* key : { "TotalDiskSpace", "FreeDiskSpace", "UsedDiskSpace" })
                    EXPECT_EQ(t.attribute(key, path), "0") << key;
                EXPECT_FALSE(t.attribute("FirmwareVersion", path).empty());
            } },
        { "100-5", "fault 7837 3302\n",
            [](Tk40ConnectionTest& t, const std::string& path) {
                // Unlike the disk sizes, the colour-difference settings become empty text when
                // their read, 7837, fails. A reader can thus tell "unknown" from a stored
                // 0.000000.
                for (const char* key : { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL",
                         "DEWeightFactorC", "DEWeightFactorH" })
                    EXPECT_EQ(t.attribute(key, path), "") << key;
                // Confirms that the fault touched one request only and that the disk sizes were
                // still fetched.
                EXPECT_NE(t.attribute("TotalDiskSpace", path), "0");
            } },
        { "100-6", "",
            [](Tk40ConnectionTest& t, const std::string& path) {
                EXPECT_TRUE(ZVDeviceGetSoftwareMeasureAvailable(t.record(path)));
                EXPECT_EQ(t.attribute("IsInSync", path), "false");
                // SetMode is refused with 4 for every name tried, even for the mode that is
                // already current.
                for (const char* mode : { "SingleReflectance", "Emissive", "" })
                    EXPECT_EQ(t.send("SetMode", { { "Mode", mode } }, nullptr, path).code, 4) << mode;
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(writeControl(row.control, row.path));
        ASSERT_TRUE(plugIn(row.path) && launch(row.path)) << diagnostics();
        // The model name serves as the sign that the process has connected and begun to fill the
        // record.
        ASSERT_TRUE(pumpUntil([&] { return attribute("ModelName", row.path) == "TK40"; })) << diagnostics();
        row.check(*this, row.path);
        // Read before unplugging, while the process still serves this path. Waiting for that pid
        // to vanish keeps one row's process from running on into the next.
        const pid_t pid = pluginPid(row.path);
        unplug(row.path);
        EXPECT_TRUE(pumpUntil([&] { return processGone(pid); })) << diagnostics();
    }
}

// The descriptor is there but no instrument answers: connect finds none and the process ends with
// the restart code, which the program reads as the device being unavailable.
TEST_F(Tk40ConnectionTest, NoMatchingInstrumentEndsTheProcessWithTheRestartCode)
{
    ASSERT_TRUE(writeControl("absent\n"));
    ASSERT_TRUE(plugIn()) << diagnostics();
    ZVDeviceRef device = record();
    // Only starts the process; the result is read from the log and the record, not from a reply.
    auto command = own(ZVDeviceCommandCreate(str("Status").get()));
    ZVDeviceSendCommand(device, command.get());
    ASSERT_TRUE(waitForPluginLog("[DevicePlugin::exitDeviceService] - error code: -1020")) << diagnostics();
    EXPECT_NE(pluginLog().find("SkarnellDeviceService::connect"), std::string::npos);
    // No path was logged because there was no instrument to ask, unlike the case of a process that
    // meets only other instruments.
    EXPECT_EQ(pluginLog().find("SDK Path:"), std::string::npos) << pluginLog();
    // The code the program's side turns into "Device is not available. Failure to find hardware in
    // device instance".
    EXPECT_TRUE(pumpUntil([&] {
        // The record is fetched anew on each round, and the attribute is null until the daemon has
        // noted the exit, hence the test before reading the number.
        auto code = static_cast<ZVNumberRef>(ZVDeviceGetAttributeForKey(record(), str("LastLaunchErrorCode").get()));
        return code && ZVNumberGetInteger(code) == -1020;
    })) << diagnostics();
}

} // namespace
