// The plug-in's name tables, both directions, with the rows outside them.
#include <gtest/gtest.h>

#include "DevicePlugins/tk40/tk40.h"

namespace {

// Runs a table of inputs through one tk40 conversion per test and prints the input on a mismatch,
// so a failure names its row. The tables mix known values with values outside them, which pins the
// fallbacks as firmly as the names. The two directions aren't inverses there: mode 5 becomes "",
// and "" becomes 0, the number of "Undefined".
TEST(Tk40NameTables, DeviceModeToString)
{
    const std::pair<int, const char*> rows[] = { { 0, "Undefined" }, { 1, "General" }, { 2, "Battery" },
        { 3, "Sync" }, { 4, "Remote" }, { 5, "" }, { 8, "" }, { -1, "" }, { 1000, "" } };
    for (const auto& [mode, name] : rows)
        EXPECT_STREQ(tk40::deviceModeToString(mode), name) << mode;
}

TEST(Tk40NameTables, StringToDeviceMode)
{
    // Matching is exact: another case ("sync") or a trailing space falls back to 0, which a caller
    // can't tell from a real "Undefined".
    const std::pair<const char*, int> rows[] = { { "Undefined", 0 }, { "General", 1 }, { "Battery", 2 },
        { "Sync", 3 }, { "Remote", 4 }, { "sync", 0 }, { "Sync ", 0 }, { "", 0 }, { "BootLoader", 0 } };
    for (const auto& [name, mode] : rows)
        EXPECT_EQ(tk40::stringToDeviceMode(name), mode) << '"' << name << '"';
}

TEST(Tk40NameTables, ApertureTypeToString)
{
    const std::pair<int, const char*> rows[]
        = { { 0, "Small" }, { 1, "Medium" }, { 2, "Auto" }, { 3, "Unknown" }, { 7, "Unknown" }, { -1, "Unknown" } };
    for (const auto& [aperture, name] : rows)
        EXPECT_STREQ(tk40::apertureTypeToString(aperture), name) << aperture;
}

TEST(Tk40NameTables, StringToApertureType)
{
    // The fallback here is 2, the number of "Auto", so an unknown aperture changes on a round
    // trip: 3 reads "Unknown", and "Unknown" reads back as 2.
    const std::pair<const char*, int> rows[] = { { "Small", 0 }, { "Medium", 1 }, { "Auto", 2 }, { "small", 2 },
        { "", 2 }, { "Large", 2 }, { "Unknown", 2 } };
    for (const auto& [name, aperture] : rows)
        EXPECT_EQ(tk40::stringToApertureType(name), aperture) << '"' << name << '"';
}

TEST(Tk40NameTables, StringMessage)
{
    // Numbers without a message of their own, such as 2, 5 and 8, share one placeholder text; 99
    // lies far past the run and still has a name.
    const std::pair<int, const char*> rows[] = { { 0, "eDeviceButtonPressed" }, { 1, "eDeviceButtonReleased" },
        { 2, "<NULL EVENT MESSAGE>" }, { 3, "eDeviceDisconnected" }, { 4, "eDeviceAttached" },
        { 5, "<NULL EVENT MESSAGE>" }, { 6, "eMeasurementStarted" }, { 7, "eMeasurementDataAvailable" },
        { 8, "<NULL EVENT MESSAGE>" }, { 9, "ePreviewOn" }, { 10, "ePreviewOff" }, { 11, "eEnterBootLoader" },
        { 12, "eLeaveBootLoader" }, { 13, "eApertureChanged" }, { 14, "eDeviceModeChanged" },
        { 15, "eCalibrationStarted" }, { 16, "eCalibrationFinished" }, { 17, "eCalibrationExpired" },
        { 18, "eCalibrationFailed" }, { 19, "eDeviceNotCalibrated" }, { 20, "eAmbientLightDetected" },
        { 21, "eWhiteTileNotOpen" }, { 22, "eMeasurementComplete" }, { 23, "<NULL EVENT MESSAGE>" },
        { 31, "<NULL EVENT MESSAGE>" }, { 99, "eUnknownDeviceEvent" }, { -1, "<NULL EVENT MESSAGE>" } };
    for (const auto& [message, name] : rows)
        EXPECT_STREQ(tk40::_stringMessage(message), name) << message;
}

} // namespace
