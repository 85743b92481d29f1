// The bundle in the real daemon and the connection of the plug-in process to the simulated TK40.
#include "Tk40Fixture.h"

#include <sstream>

#include "ZevrinDevice/ZVDevice.h"

using namespace tk40test;

namespace {

std::vector<std::string> modesOf(ZVDeviceRef device)
{
    std::vector<std::string> out;
    ZVArrayRef list = device ? ZVDeviceGetModes(device) : nullptr;
    for (ZVIndex i = 0; list && i < ZVArrayGetCount(list); ++i)
        out.push_back(text(ZVArrayGetValueAtIndex(list, i)));
    return out;
}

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
    const size_t point = value.find('.');
    return point != std::string::npos && point > 0 && value.size() - point - 1 == 6
        && isDecimalInteger(value.substr(0, point)) && isDecimalInteger(value.substr(point + 1));
}

using Tk40LoadTest = Tk40Fixture;

TEST_F(Tk40LoadTest, TheBundleLoadsAndTheFirstCommandConnectsThePlugin)
{
    ASSERT_TRUE(m_daemon.waitForLog("Found plugin " + std::string(ZVDD_BUILD_PLUGINS) + "/tk40.zvdevice"))
        << m_daemon.log();
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // The daemon's own error lines about loading and matching (a machine without a system bus adds others).
    std::istringstream lines(m_daemon.log());
    for (std::string line; std::getline(lines, line);)
        if (line.find(" ERROR: ") != std::string::npos)
            EXPECT_TRUE(line.find("DeviceServiceManager") == std::string::npos && line.find("tk40") == std::string::npos)
                << line;

    ZVDeviceRef device = record();
    EXPECT_FALSE(serialNumber().empty());
    EXPECT_EQ(modesOf(device), std::vector<std::string> { "SingleReflectance" });
    EXPECT_EQ(text(ZVDeviceGetMode(device)), "SingleReflectance");
    EXPECT_EQ(attribute("ModelName"), "TK40");
    EXPECT_FALSE(attribute("FirmwareVersion").empty());
    EXPECT_EQ(attribute("Firmware"), attribute("FirmwareVersion"));
    EXPECT_FALSE(attribute("BootloaderVersion").empty());
    EXPECT_EQ(attribute("Bootloader"), attribute("BootloaderVersion"));
    EXPECT_FALSE(attribute("ChipId").empty());
    EXPECT_EQ(attribute("IsInSync"), "false");
    for (const char* key : { "TotalDiskSpace", "FreeDiskSpace", "UsedDiskSpace" })
        EXPECT_TRUE(isDecimalInteger(attribute(key))) << key << " = " << attribute(key);
    for (const char* key :
        { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL", "DEWeightFactorC", "DEWeightFactorH" })
        EXPECT_TRUE(isFixedSix(attribute(key))) << key << " = " << attribute(key);
    EXPECT_NE(pluginLog().find("SkarnellDeviceService::connect"), std::string::npos);
    EXPECT_NE(pluginLog().find("SDK Path: 100-1"), std::string::npos) << pluginLog();
    EXPECT_NE(pluginLog().find("Kestrix Path: 100-1"), std::string::npos) << pluginLog();

    const Reply commands = send("GetCommands");
    ASSERT_TRUE(commands.received && commands.hasData) << diagnostics();
    Owned<ZVTypeRef> root = decoded(commands);
    auto dictionary = static_cast<ZVDictionaryRef>(ZVDynamicCastHelper(root.get(), "ZVDictionaryRef"));
    ASSERT_TRUE(dictionary);
    std::vector<std::string> names;
    for (ZVIndex i = 0; i < ZVDictionaryGetCount(dictionary); ++i)
        names.push_back(text(ZVDictionaryGetKeyAtIndex(dictionary, i)));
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
    EXPECT_EQ(names, expectedNames);
    for (const auto& [name, arguments] : expected) {
        std::vector<std::string> got;
        auto list = static_cast<ZVArrayRef>(ZVDictionaryGetObjectForKey(dictionary, str(name.c_str()).get()));
        for (ZVIndex i = 0; list && i < ZVArrayGetCount(list); ++i)
            got.push_back(text(ZVArrayGetValueAtIndex(list, i)));
        EXPECT_EQ(got, arguments) << name;
    }
}

} // namespace
