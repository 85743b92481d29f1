// What cmake --install puts beside the daemon: the instruments' udev rules and the user unit.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVNumber.h"

namespace {

// Every vendor/product pair the bundles of the build declare, as "vvvv:pppp".
std::set<std::string> bundlePairs()
{
    std::set<std::string> pairs;
    auto libraries = own(ZVLibraryCreateLibrariesFromDirectory(str(ZVDD_BUILD_PLUGINS).get(), str("zvdevice").get()));
    for (ZVIndex i = 0; i < ZVArrayGetCount(libraries.get()); ++i) {
        auto library = static_cast<ZVLibraryRef>(ZVArrayGetValueAtIndex(libraries.get(), i));
        auto entries
            = own(static_cast<ZVArrayRef>(ZVLibraryCopyPropertyForKey(library, str("ZVDevicePluginInfo").get())));
        for (ZVIndex e = 0; e < ZVArrayGetCount(entries.get()); ++e) {
            auto entry = static_cast<ZVDictionaryRef>(ZVArrayGetValueAtIndex(entries.get(), e));
            const auto vendor = ZVNumberGetInteger(
                static_cast<ZVNumberRef>(ZVDictionaryGetObjectForKey(entry, str("ZVDevicePluginVendorID").get())));
            const auto product = ZVNumberGetInteger(
                static_cast<ZVNumberRef>(ZVDictionaryGetObjectForKey(entry, str("ZVDevicePluginProductID").get())));
            char pair[16];
            std::snprintf(pair, sizeof pair, "%04x:%04x", unsigned(vendor), unsigned(product));
            pairs.insert(pair);
        }
    }
    return pairs;
}

} // namespace

TEST(Packaging, EveryInstrumentOfTheBundlesHasItsUaccessLineAndNothingGrantsMore)
{
    const std::set<std::string> wanted = bundlePairs();
    ASSERT_FALSE(wanted.empty());
    std::istringstream rules(daemontest::readFile(ZVDD_UDEV_RULES));
    const std::regex line(
        R"re(SUBSYSTEM=="usb", ATTR\{idVendor\}=="([0-9a-f]{4})", ATTR\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
    std::set<std::string> granted;
    std::string text;
    while (std::getline(rules, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << "a rule that grants something else: " << text;
        granted.insert(m[1].str() + ":" + m[2].str());
    }
    for (const std::string& pair : wanted)
        EXPECT_TRUE(granted.count(pair)) << pair << " has no line";
    EXPECT_EQ(daemontest::readFile(ZVDD_UDEV_RULES).find("MODE="), std::string::npos);
}

TEST(Packaging, TheUserUnitStartsTheInstalledDaemonAndRestartsItOnFailure)
{
    const std::string unit = daemontest::readFile(ZVDD_USER_UNIT);
    EXPECT_NE(unit.find("\nExecStart=/"), std::string::npos) << unit;
    EXPECT_NE(unit.find("/zvdd-server\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nRestart=on-failure\n"), std::string::npos) << unit;
}
