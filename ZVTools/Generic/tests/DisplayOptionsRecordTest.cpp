// The display options are not stored until the display workflow gives them their record: the call
// writes nothing and says so.
#include <gtest/gtest.h>

#include <QSettings>

#include "DeviceProfileRecordManager.h"
#include "Logger.h"
#include "SettingsTestSupport.h"

// Stands in for the display workflow's options record, which this library does not have yet.
class DisplayProfileOptionsInfo { };

namespace {

using namespace SettingsTesting;

class DisplayOptionsRecordTest : public SettingsTest {
protected:
    void TearDown() override
    {
        DeviceProfileRecordManager::resetForTests();
        SettingsTest::TearDown();
    }
};

TEST_F(DisplayOptionsRecordTest, SavingFailsClearlyAndWritesNothing)
{
    DeviceProfileRecordManager::resetForTests();
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    LogWatch log(QStringLiteral("DisplayLogger.txt"));
    DeviceProfileRecordManager::instance()->saveDisplayOptions(DisplayProfileOptionsInfo());
    DeviceProfileRecordManager::instance()->sync();
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("saveDisplayOptions: the display options record is not available; nothing was saved.") });
    QSettings onDisk(nativeSettingsPath(), QSettings::NativeFormat);
    onDisk.beginGroup(QStringLiteral("Devices"));
    EXPECT_TRUE(onDisk.allKeys().isEmpty());
}

} // namespace
