// The display options go into the device record of their display: the technology type the display
// selector holds for the options' display and the three monitor-control flags.
#include <gtest/gtest.h>

#include <QSettings>

#include "DeviceProfileRecordManager.h"
#include "DisplayEntry.h"
#include "DisplayOptionsView.h"
#include "DisplaySelector.h"
#include "Logger.h"
#include "SettingsTestSupport.h"

namespace {

using namespace SettingsTesting;

// What the options record hands the store, as the record implements it above this library.
class Options : public DisplayOptionsView {
public:
    int id = 0;
    QString name;
    bool brightness = true, contrast = true, gains = false;
    int displayId() const override { return id; }
    QString displayNameForRecords() const override { return name; }
    bool hasBrightnessControlValue() const override { return brightness; }
    bool hasContrastControlValue() const override { return contrast; }
    bool hasRgbGainControlValue() const override { return gains; }
};

class DisplayOptionsRecordTest : public SettingsTest {
protected:
    void TearDown() override
    {
        DeviceProfileRecordManager::resetForTests();
        DisplaySelector::resetForTests();
        SettingsTest::TearDown();
    }
};

TEST_F(DisplayOptionsRecordTest, SavingWritesTheMatrixAndControlsIntoTheDisplaysGroup)
{
    DeviceProfileRecordManager::resetForTests();
    DisplayEntry first;
    first.name = QStringLiteral("Acme 24");
    first.displayId = 0;
    first.technologyType = QStringLiteral("CCFL");
    DisplayEntry second;
    second.name = QStringLiteral("Ordvane/OA 27");
    second.displayId = 1;
    second.technologyType = QStringLiteral("WLED");
    DisplaySelector::getInstance()->getDisplays() = { first, second };

    struct Case {
        const char* what;
        int id;
        bool brightness, contrast, gains;
        const char* matrix;
    };
    const Case cases[] = {
        { "listed display", 1, false, true, true, "WLED" },
        { "display the selector does not list", 7, true, false, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogWatch log(QStringLiteral("DisplayLogger.txt"));
        Options options;
        options.id = c.id;
        options.name = second.name;
        options.brightness = c.brightness;
        options.contrast = c.contrast;
        options.gains = c.gains;
        DeviceProfileRecordManager::instance()->saveDisplayOptions(options);
        DeviceProfileRecordManager::instance()->sync();
        EXPECT_TRUE(log.errors().isEmpty());
        QSettings onDisk(nativeSettingsPath(), QSettings::NativeFormat);
        onDisk.beginGroup(QStringLiteral("Devices/Displays/Ordvane%2FOA 27"));
        EXPECT_EQ(onDisk.value(QStringLiteral("CalibrationMatrix")).toString(), QString::fromLatin1(c.matrix));
        EXPECT_EQ(onDisk.value(QStringLiteral("Brightness")).toBool(), c.brightness);
        EXPECT_EQ(onDisk.value(QStringLiteral("Contrast")).toBool(), c.contrast);
        EXPECT_EQ(onDisk.value(QStringLiteral("RGBGains")).toBool(), c.gains);
    }
}

} // namespace
