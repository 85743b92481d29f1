/*
 * Checks how the default display measuring device is worked out from a single name in the workflow
 * settings. The device settings turn that name into a display name, a numeric kind and an
 * identifier, and fall back to the colorimeter when the name is missing or empty. The kind of the
 * last recognised choice is remembered, so the order of calls matters, and a check that needs a
 * fresh answer must reset the settings state first. Failed lookups show in the display log, which
 * the tests read through a watch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceIdentifiers.h"
#include "SettingsTestSupport.h"

using ::testing::HasSubstr;
using namespace SettingsTesting;

namespace {

using DeviceSettingsTest = SettingsTest;

TEST_F(DeviceSettingsTest, WithoutAStoredChoiceTheColorimeterIsTheDefault)
{
    DeviceSettings* devices = DeviceSettings::instance();
    EXPECT_EQ(devices->defaultDisplayDeviceName(), "Lumivar");
    EXPECT_EQ(devices->defaultDisplayDeviceType(), 11);
    EXPECT_EQ(devices->defaultDisplayDeviceIdentifier(), "lm3");
    // The three answers above are a fallback and are not stored, so this still reports that no
    // choice was made.
    EXPECT_FALSE(devices->hasDefaultDisplayDevice());
}

TEST_F(DeviceSettingsTest, StoredNameGivesNameKindAndIdentifier)
{
    struct Case {
        const char* stored;
        const char* name;
        int kind;
        std::string identifier;
    };
    // The bare "Spectrel" is widened to the full display name, while a longer name that contains
    // it is kept as it is and still gives kind 0. The empty name acts like no choice.
    const Case cases[] = {
        { "Spectrel", "Spectrel  |  Spectrel 2", 0, spectrelDeviceIdentifier },
        { "Spectrel  |  Spectrel 2", "Spectrel  |  Spectrel 2", 0, spectrelDeviceIdentifier },
        { "My Spectrel Pro", "My Spectrel Pro", 0, spectrelDeviceIdentifier },
        { "Lumivar", "Lumivar", 11, lm3DeviceIdentifier },
        { "", "Lumivar", 11, lm3DeviceIdentifier },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The remembered kind would otherwise carry over from one row to the next and could hide a
        // wrong answer.
        resetSettingsState();
        removeSettingsFiles();
        WorkflowSettings::instance()->setDefaultDisplayDeviceName(c.stored);
        DeviceSettings* devices = DeviceSettings::instance();
        EXPECT_EQ(devices->defaultDisplayDeviceName(), c.name);
        EXPECT_EQ(devices->defaultDisplayDeviceType(), c.kind);
        EXPECT_EQ(devices->defaultDisplayDeviceIdentifier(), c.identifier);
        // True for the empty row as well: what counts is that a value is stored, not what it says.
        EXPECT_TRUE(devices->hasDefaultDisplayDevice());
    }
    EXPECT_EQ(spectrelDeviceIdentifier, "Spectrel");
}

TEST_F(DeviceSettingsTest, UnknownStoredNameIsLoggedEachTimeItsKindIsAsked)
{
    WorkflowSettings::instance()->setDefaultDisplayDeviceName("spectrel lowercase");
    const LogWatch log("DisplayLogger.txt");
    DeviceSettings* devices = DeviceSettings::instance();

    EXPECT_EQ(devices->defaultDisplayDeviceType(), -1);
    EXPECT_EQ(devices->defaultDisplayDeviceType(), -1);
    EXPECT_EQ(devices->defaultDisplayDeviceIdentifier(), "");
    // Three lines come from two direct questions and one asked on the way to the identifier, so a
    // failed kind is not remembered. The identifier lookup adds its own message once.
    EXPECT_EQ(log.added().count("Unsupported device type: spectrel lowercase"), 3);
    EXPECT_EQ(log.added().count("Unsupported display device."), 1);
}

TEST_F(DeviceSettingsTest, SettingByIdentifierStoresTheNameAndAnnouncesIt)
{
    DeviceSettings* devices = DeviceSettings::instance();
    int announced = 0;
    // A functor connected without a context object runs during the emit, so the counter can be
    // checked right after each call.
    QObject::connect(devices, &DeviceSettings::sgDefaultDisplayDeviceChanged, [&announced] { ++announced; });

    devices->setDefaultDisplayDeviceByIdentifier(QString::fromStdString(spectrelDeviceIdentifier));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(devices->defaultDisplayDeviceName(), "Spectrel  |  Spectrel 2");
    EXPECT_EQ(devices->defaultDisplayDeviceType(), 0);

    devices->setDefaultDisplayDeviceByIdentifier("lm3");
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(devices->defaultDisplayDeviceName(), "Lumivar");
    EXPECT_EQ(devices->defaultDisplayDeviceType(), 11);

    devices->setDefaultDisplayDeviceName("Lumivar");
    EXPECT_EQ(announced, 3) << "announced also when the name stays the same";
}

// The stored name becomes empty but the kind of the previous choice stays.
TEST_F(DeviceSettingsTest, UnknownIdentifierStoresAnEmptyNameAndKeepsTheKind)
{
    DeviceSettings* devices = DeviceSettings::instance();
    devices->setDefaultDisplayDeviceName("Spectrel");
    int announced = 0;
    QObject::connect(devices, &DeviceSettings::sgDefaultDisplayDeviceChanged, [&announced] { ++announced; });
    const LogWatch log("DisplayLogger.txt");

    // The lookup respects letter case, so this identifier is unknown. An empty name is stored and
    // announced, and working out the kind of that empty name logs the second message.
    devices->setDefaultDisplayDeviceByIdentifier("SPECTREL");
    EXPECT_EQ(announced, 1);
    EXPECT_THAT(log.added().toStdString(), HasSubstr(" : Unsupported display device.\n"));
    EXPECT_THAT(log.added().toStdString(), HasSubstr(" : Unsupported device type: \n"));
    EXPECT_TRUE(devices->hasDefaultDisplayDevice());
    // "unset" would come back if nothing were stored, so the empty result proves that an empty
    // name was written.
    EXPECT_EQ(WorkflowSettings::instance()->defaultDisplayDeviceName("unset"), "");
    EXPECT_EQ(devices->defaultDisplayDeviceName(), "Lumivar");
    // Name and kind now disagree: the empty name falls back to the colorimeter, while kind and
    // identifier still belong to the earlier choice.
    EXPECT_EQ(devices->defaultDisplayDeviceType(), 0);
    EXPECT_EQ(devices->defaultDisplayDeviceIdentifier(), spectrelDeviceIdentifier);
}

TEST_F(DeviceSettingsTest, SurvivesTheWorkflowStoreBeingReplaced)
{
    DeviceSettings* devices = DeviceSettings::instance();
    devices->setDefaultDisplayDeviceName("Spectrel");
    // The device settings object lives on while the store under it is replaced, so it must fetch
    // the store on each use and not hold on to a pointer.
    WorkflowSettings::resetForTests();
    EXPECT_EQ(devices->defaultDisplayDeviceName(), "Spectrel  |  Spectrel 2") << "read from the file again";
}

TEST_F(DeviceSettingsTest, UnitNames)
{
    const QMap<int, QString> units = unitNames();
    EXPECT_EQ(units.value(0), "in");
    EXPECT_EQ(units.value(2), "mm");
    // The keys are codes with a gap, not positions, so a loop counting from 0 to the map's size
    // would miss the entry at 2.
    EXPECT_FALSE(units.contains(1));
}

} // namespace
