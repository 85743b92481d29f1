#include <gtest/gtest.h>

#include "DisplayEntry.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"

namespace {

TEST(DisplayProfileOptionsInfo, NativeKindsAndTheProcessWideRecord)
{
    DisplayProfileOptionsInfo::resetInstance();
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance(), options) << "one record for the run";
    EXPECT_EQ(options->whitePointType(), 3);
    EXPECT_FALSE(options->isNativeWhitePoint());
    EXPECT_FALSE(options->isNativeLuminance());

    struct Case {
        int whitePoint, luminance;
        bool nativeWhite, nativeLuminance;
    };
    for (const Case& c : { Case { 4, 3, true, true }, Case { 3, 4, false, false }, Case { 6, 3, false, true } }) {
        options->setWhitePointType(c.whitePoint);
        options->setLuminanceType(c.luminance);
        EXPECT_EQ(options->isNativeWhitePoint(), c.nativeWhite) << c.whitePoint;
        EXPECT_EQ(options->isNativeLuminance(), c.nativeLuminance) << c.luminance;
    }
    options->setColorSpace(DisplayProfileOptionsInfo::kNativeDisplayColorSpace);
    EXPECT_EQ(options->colorSpaceIdentifier(), 6);

    DisplayProfileOptionsInfo::resetInstance();
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->whitePointType(), 3) << "a fresh record after the reset";
    DisplayProfileOptionsInfo::resetInstance();
}

TEST(DisplayProfileOptionsInfo, TheDisplaysIdentityIsNeitherCopiedNorAssigned)
{
    DisplayProfileOptionsInfo source;
    source.displayName = QStringLiteral("Ordvane OA2512");
    source.displaySerialNumber = QStringLiteral("SIM2512001");
    source.displayManufacturerId = QStringLiteral("ODV");
    source.setDisplayId(1);

    const DisplayProfileOptionsInfo copy(source);
    EXPECT_EQ(copy.displayName, source.displayName);
    EXPECT_EQ(copy.displayId(), 1);
    EXPECT_TRUE(copy.displaySerialNumber.isEmpty());
    EXPECT_TRUE(copy.displayManufacturerId.isEmpty());

    DisplayProfileOptionsInfo target;
    target.displaySerialNumber = QStringLiteral("OTHER-1");
    target.displayManufacturerId = QStringLiteral("VLQ");
    target = source;
    EXPECT_EQ(target.displayName, source.displayName);
    EXPECT_EQ(target.displayId(), 1);
    EXPECT_EQ(target.displaySerialNumber, QStringLiteral("OTHER-1"));
    EXPECT_EQ(target.displayManufacturerId, QStringLiteral("VLQ"));
}

DisplayEntry entry(const char* name, int id, const char* maker, const char* serial, bool apple = false)
{
    DisplayEntry display;
    display.name = QString::fromLatin1(name);
    display.displayId = id;
    display.manufacturerId = QString::fromLatin1(maker);
    display.serialNumber = QString::fromLatin1(serial);
    display.appleDisplay = apple;
    return display;
}

TEST(DisplayProfileOptionsInfo, AWorkflowStartSelectsTheFirstOfferedDisplayWhenNoneIsSelected)
{
    const DisplayEntry monitor = entry("Ordvane OA2512", 0, "ODV", "SIM2512001");
    const DisplayEntry second = entry("Ordvane OB288", 1, "ODV", "OB-7", true);
    struct Case {
        const char* what;
        int selectedIndex; // the selector's index before; -1 none
        DisplayEntry selected; // what the options hold before
        QList<DisplayEntry> offered;
        bool result;
        int id; // the options' display afterwards
    };
    const Case cases[] = {
        { "nothing selected", -1, entry("", 0, "", ""), { monitor, second }, true, 0 },
        { "the selected one is listed", 1, second, { monitor, second }, true, 1 },
        { "the selected one is gone", 1, second, { monitor }, true, 0 },
        { "another display under the selected id", 1, entry("Acme 24", 1, "ACM", "9"), { monitor, second }, true, 0 },
        { "none offered", 1, second, {}, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayProfileOptionsInfo options;
        options.selectDisplay(c.selected);
        DisplaySelector::getInstance()->currentIndex = c.selectedIndex;
        EXPECT_EQ(options.selectOfferedDisplay(c.offered), c.result);
        const DisplayEntry& expected = c.id == 0 ? monitor : (c.result ? second : c.selected);
        EXPECT_EQ(options.displayId(), c.id);
        EXPECT_EQ(options.displayId(), c.id);
        EXPECT_EQ(options.displayName, expected.name);
        EXPECT_EQ(options.displayManufacturerId, expected.manufacturerId);
        EXPECT_EQ(options.displaySerialNumber, expected.serialNumber);
        EXPECT_EQ(options.isAppleDisplay, expected.appleDisplay);
        EXPECT_EQ(DisplaySelector::getInstance()->currentIndex, c.result ? c.id : c.selectedIndex);
    }
    DisplaySelector::resetForTests();
}

} // namespace
