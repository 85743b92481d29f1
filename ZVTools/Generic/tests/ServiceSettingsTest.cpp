/*
 * Checks that making a Settings object adds a default for each key its INI file lacks and keeps
 * the values already there.
 */
#include <gtest/gtest.h>

#include "ServiceSettings.h"
#include "SettingsTestSupport.h"

using namespace SettingsTesting;

namespace {

using ServiceSettingsTest = SettingsTest;

const QMap<QString, QString> kDefaults {
    { "RootIPAddress", "192.168.1" },
    { "AdminUdpPort", "45454" },
    { "ServiceUdpPort", "45455" },
    { "AdminTcpPort", "9012" },
    { "TrayTcpPort", "9013" },
    { "ControlPanelExePath", "../../../Debug/ControlPanel" },
    { "PopupProfilingReminder", "true" },
    { "PublishDisplayStatus", "true" },
};

TEST_F(ServiceSettingsTest, FirstRunWritesEveryKeyWithItsDefault)
{
    Settings settings;
    // The file is read while the object is still alive, so the defaults have to reach the disk
    // during construction.
    EXPECT_EQ(iniEntries(supportFile("ZVq5G2Service.ini")), kDefaults);
    EXPECT_EQ(settings.serviceUdpPort(), 45455);
    EXPECT_EQ(settings.controlPanelExePath(), "../../../Debug/ControlPanel");
}

TEST_F(ServiceSettingsTest, PresentKeyKeepsItsValueAndTheOthersAreAdded)
{
    writeFile(supportFile("ZVq5G2Service.ini"), "[General]\nTrayTcpPort=9100\nPopupProfilingReminder=false\n");
    {
        Settings settings;
        EXPECT_EQ(settings.trayTcpPort(), 9100);
        EXPECT_FALSE(settings.popupProfilingReminder());
    }
    // Starts from the defaults and replaces the two keys given above, so the whole file is
    // compared: two values kept and six added.
    QMap<QString, QString> expected = kDefaults;
    expected["TrayTcpPort"] = "9100";
    expected["PopupProfilingReminder"] = "false";
    EXPECT_EQ(iniEntries(supportFile("ZVq5G2Service.ini")), expected);
}

} // namespace
