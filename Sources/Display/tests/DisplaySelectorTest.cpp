/*
 * Checks what the display selector returns for its list, its current index and each display's
 * technology type, and what reaches the device profile records through it. Selector and record
 * manager are shared instances, so the fixture resets both around each test; otherwise displays
 * and records from one test could show up in the next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Customization.h"
#include "DeviceProfileRecordManager.h"
#include "DisplaySelector.h"

namespace {

DisplayEntry display(const QString& name, int id, const QString& technology = QString())
{
    DisplayEntry entry;
    entry.name = name;
    entry.displayId = id;
    entry.technologyType = technology;
    return entry;
}

class DisplaySelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Customization::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        DisplaySelector::resetForTests();
    }
    void TearDown() override
    {
        DisplaySelector::resetForTests();
        DeviceProfileRecordManager::resetForTests();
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
    // Index 1 is display B, and the name expected for it is its technology type, RGB LED.
    selector->currentIndex = 1;
    EXPECT_EQ(selector->getCurrentDisplayName(), QStringLiteral("RGB LED"));
    EXPECT_TRUE(selector->getTechnologyType(3).isEmpty());
    EXPECT_TRUE(DeviceProfileRecordManager::instance()->displayNames().contains(QStringLiteral("B")))
        << "listed displays get their connected record";

    // A new type must reach the display's record as its calibration matrix too.
    selector->setTechnologyType(0, QStringLiteral("OLED"));
    EXPECT_EQ(selector->getTechnologyType(0), QStringLiteral("OLED"));
    EXPECT_EQ(DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("A")).calibrationMatrix,
        QStringLiteral("OLED"));

    // Neither call may change a type: 3 is past the last index, 2, and an empty type leaves RGB
    // LED in place.
    selector->setTechnologyType(3, QStringLiteral("X"));
    selector->setTechnologyType(1, QString());
    EXPECT_EQ(selector->getTechnologyType(1), QStringLiteral("RGB LED"));
    EXPECT_FALSE(DeviceProfileRecordManager::instance()->displayNames().contains(QStringLiteral("X")));
}

} // namespace
