#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>

#include "Customization.h"
#include "DeviceProfileRecordManager.h"
#include "DisplaySelector.h"
#include "DisplayTechnologyNames.h"
#include "SettingsTestSupport.h"

namespace {

DisplayEntry display(const QString& name, int id, const QString& technology = QString())
{
    DisplayEntry entry;
    entry.name = name;
    entry.displayId = id;
    entry.technologyType = technology;
    return entry;
}

class DisplaySelectorTest : public SettingsTesting::SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        Customization::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        DisplaySelector::resetForTests();
    }
    void TearDown() override
    {
        DisplaySelector::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        SettingsTest::TearDown();
    }

    // The store's groups and keys below "Devices/Displays", as they are on disk.
    static QStringList storedKeys()
    {
        DeviceProfileRecordManager::instance()->sync();
        QSettings onDisk(SettingsTesting::nativeSettingsPath(), QSettings::NativeFormat);
        onDisk.beginGroup(QStringLiteral("Devices/Displays"));
        return onDisk.allKeys();
    }
};

TEST_F(DisplaySelectorTest, FreshSelectorIsEmpty)
{
    DisplaySelector* selector = DisplaySelector::getInstance();
    EXPECT_EQ(selector, DisplaySelector::getInstance());
    EXPECT_TRUE(selector->getDisplays().isEmpty());
    EXPECT_EQ(selector->currentIndex, -1);
    EXPECT_TRUE(selector->getCurrentDisplayName().isEmpty());
}

TEST_F(DisplaySelectorTest, CurrentDisplayGivesItsCorrectionMatrixName)
{
    DisplaySelector* selector = DisplaySelector::getInstance();
    selector->setDisplays({ display("A", 0, "WLED"), display("B", 1, "RGB LED"), display("C", 2, "CCFL") });
    selector->currentIndex = 1;
    EXPECT_EQ(selector->getCurrentDisplayName(), QStringLiteral("RGB LED"));
    EXPECT_TRUE(selector->getTechnologyType(3).isEmpty());
    EXPECT_TRUE(DeviceProfileRecordManager::instance()->displayNames().contains(QStringLiteral("B")))
        << "listed displays get their connected record";

    selector->setTechnologyType(0, QStringLiteral("OLED"));
    EXPECT_EQ(selector->getTechnologyType(0), QStringLiteral("OLED"));
    EXPECT_EQ(DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("A")).calibrationMatrix,
        QStringLiteral("OLED"));

    selector->setTechnologyType(3, QStringLiteral("X"));
    selector->setTechnologyType(1, QString());
    EXPECT_EQ(selector->getTechnologyType(1), QStringLiteral("RGB LED"));
    EXPECT_FALSE(DeviceProfileRecordManager::instance()->displayNames().contains(QStringLiteral("X")));
}

TEST_F(DisplaySelectorTest, ListedDisplaysAreMarkedConnectedAndBadTechnologyChangesWriteNothing)
{
    DisplaySelector* selector = DisplaySelector::getInstance();
    selector->setDisplays({ display("A", 0), display("B", 1), display("C", 2) });
    QStringList keys = storedKeys();
    keys.sort();
    EXPECT_EQ(keys,
        QStringList({ QStringLiteral("A/DisplayConnected"), QStringLiteral("B/DisplayConnected"),
            QStringLiteral("C/DisplayConnected") }));

    selector->setTechnologyType(3, QStringLiteral("Generic Type 5"));
    selector->setTechnologyType(-1, QStringLiteral("Generic Type 5"));
    selector->setTechnologyType(2, QString());
    EXPECT_EQ(storedKeys().size(), 3) << "no calibration matrix was written";
    EXPECT_TRUE(selector->getTechnologyType(2).isEmpty());

    selector->currentIndex = 2;
    selector->setTechnologyType(2, QStringLiteral("Generic Type 17"));
    EXPECT_EQ(selector->getCurrentDisplayName(), QStringLiteral("Generic Type 17"));
    EXPECT_TRUE(storedKeys().contains(QStringLiteral("C/CalibrationMatrix")));
}

TEST(GenericTypeIndexTest, KnownKeysAndEverythingElse)
{
    for (int n = 1; n <= 22; ++n)
        EXPECT_EQ(getGenericTypeIndex(QStringLiteral("Generic Type %1").arg(n)), n) << n;
    const struct {
        const char* key;
        int index;
    } cases[] = { { "Generic Type 23", 24 }, { "TSY1057", 25 }, { "__Generic CMF__", 23 }, { "generic type 5", 0 },
        { "", 0 }, { "Generic Type 0", 0 }, { "Generic Type 24", 0 }, { "Generic Type 05", 0 },
        { "Generic Type 5 ", 0 }, { "Generic Type", 0 }, { "tsy1057", 0 }, { "Generic Type +5", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(getGenericTypeIndex(QString::fromUtf8(c.key)), c.index) << c.key;
}

} // namespace
