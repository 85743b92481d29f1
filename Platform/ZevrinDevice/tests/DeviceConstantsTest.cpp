// The constants against the table kept beside their header.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "FrameworkTestSupport.h"

namespace {

struct Row {
    std::string group;
    std::string text;
};

// Each row holds group, constant name and text, separated by tabs, and is stored under the name. A
// name listed twice keeps its last row.
std::map<std::string, Row> readTable()
{
    std::map<std::string, Row> rows;
    std::ifstream in(ZV_CONSTANTS_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string group, name, text;
        std::getline(fields, group, '\t');
        std::getline(fields, name, '\t');
        // Read without a separator, so the text runs to the end of the line and may itself contain
        // tabs.
        std::getline(fields, text);
        rows[name] = { group, text };
    }
    return rows;
}

} // namespace

TEST(DeviceConstantsTest, EveryConstantHasTheTextOfTheTable)
{
    const std::map<std::string, Row> table = readTable();
    // A file that cannot be opened gives an empty map and no exception, so this check tells a
    // missing table from wrong constants.
    ASSERT_FALSE(table.empty()) << "no table at " << ZV_CONSTANTS_TABLE;
    std::map<std::string, ZVStringRef> constants;
// Uses the constant's own name as the key, so kFoo becomes constants["kFoo"] = kFoo. The literal
// is ignored on purpose: the value is checked against the table, not against the list that defines
// it.
#define ZV_COLLECT(name, literal) constants[#name] = name;
    ZV_DEVICE_STRING_CONSTANTS(ZV_COLLECT)
#undef ZV_COLLECT
    EXPECT_EQ(constants.size(), table.size());
    // With both sizes equal and every constant found in the table, the table has no extra rows
    // either.
    for (const auto& [name, value] : constants) {
        const auto row = table.find(name);
        ASSERT_NE(row, table.end()) << name << " is not in the table";
        EXPECT_EQ(text(value), row->second.text) << name;
        // Made once for the run: the same object as every other constant string of that text.
        EXPECT_EQ(value, ZVConstStringCreateWithCString(row->second.text.c_str())) << name;
    }
    // Keyed by group and text together: two groups may share a text, but one group may not use it
    // twice.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& [name, row] : table)
        EXPECT_TRUE(seen.insert({ row.group, row.text }).second) << name << " repeats a text of " << row.group;
}

TEST(DeviceConstantsTest, TheTextsOtherPartsOfTheSuiteUseAsLiterals)
{
    // Written out here apart from the table, so changing the header and the table together still
    // fails for these texts.
    const std::pair<ZVStringRef, const char*> cases[] = {
        { kZVDeviceIdentifierSpectrel, "Spectrel" },
        { kZVDeviceIdentifierLumivar, "Lumivar" },
        { kZVDeviceIdentifierPocketa, "Pocketa" },
        { kZVDeviceModeSpotReflectance, "SingleReflectance" },
        { kZVDeviceModeScanningReflectance, "ScanningReflectance" },
        { kZVDeviceModeSpotEmission, "SingleEmission" },
        { kZVDeviceModeSpotAmbientLight, "SingleAmbientLight" },
        { kZVDeviceCommandArgSource, "source" },
        { kZVDeviceCommandArgHardware, "hardware" },
        { kZVDeviceTrue, "true" },
        { kZVDeviceFalse, "false" },
        { kZVDeviceLastLaunchErrorCode, "LastLaunchErrorCode" },
        { kZVDeviceCommandMeasure, "Measure" },
        { kZVDeviceCommandSetMode, "SetMode" },
        { kZVDeviceCommandCalibrate, "Calibrate" },
        { kZVDeviceSpectrelCommandCalibrateBlack, "CalibrateBlack" },
        { kZVDeviceCommandBeginMeasure, "BeginMeasure" },
        { kZVDeviceCommandBeginCalibrate, "BeginCalibrate" },
        { kZVDeviceCommandClearCalibration, "ClearCalibration" },
        { kZVDeviceCommandSetAttribute, "SetAttribute" },
    };
    for (const auto& [constant, literal] : cases)
        EXPECT_EQ(text(constant), literal);
}
