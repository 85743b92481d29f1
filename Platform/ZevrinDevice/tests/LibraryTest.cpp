// Bundles: their information lists, the folders they may come from, and code that is not there.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FrameworkTestSupport.h"
#include "TestFolder.h"
#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVNumber.h"

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

const char* const kInfo = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                          "<key>CFBundleExecutable</key><string>Code.so</string>"
                          "<key>ZVDevicePluginInfo</key><array><dict><key>ZVDevicePluginVendorID</key>"
                          "<integer>40464</integer></dict></array></dict></plist>";

} // namespace

TEST(PropertyList, MalformedListsGiveNothing)
{
    static const char nulInKey[] = "<plist version=\"1.0\"><dict><key>a\0b</key><string>x</string></dict></plist>";
    static const char nulInString[] = "<plist version=\"1.0\"><string>a\0b</string></plist>";
    const std::string cases[] = {
        "",
        "not a property list",
        "<plist version=\"1.0\"><dict><key>a</key>",
        "<?xml version=\"1.0\"?><dict></dict>",
        // XML holds no NUL character.
        std::string(nulInKey, sizeof nulInKey - 1),
        std::string(nulInString, sizeof nulInString - 1),
    };
    for (const std::string& text : cases) {
        ZVTypeRef value = ZVPropertyListCreateFromXML(text.data(), text.size());
        EXPECT_EQ(value, nullptr) << text;
        ZVRelease(value);
    }
}

TEST(PropertyList, AStringThatHoldsANulRefusesTheWholeList)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    const Case cases[] = {
        { "the root string", head + "<string>a\0b</string></plist>"s, "a NUL character" },
        { "a nested value",
            head + "<dict><key>CFBundleExecutable</key><array><string>Code.so\0</string></array></dict></plist>"s,
            "a NUL character" },
        { "a string that is not UTF-8", head + "<array><string>\xff\xfe</string></array></plist>", "not UTF-8" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        ZVTypeRef value = ZVPropertyListCreateFromXML(c.text.data(), c.text.size());
        EXPECT_EQ(value, nullptr) << c.name;
        ZVRelease(value);
        EXPECT_TRUE(logged(log, c.reason)) << c.name;
    }
}

TEST(PropertyList, NestedValuesBecomeFrameworkValues)
{
    ZVTypeRef value = ZVPropertyListCreateFromXML(kInfo, std::strlen(kInfo));
    ASSERT_TRUE(value);
    ASSERT_EQ(ZVGetTypeID(value), ZVDictionaryGetTypeID());
    auto info = static_cast<ZVArrayRef>(
        ZVDictionaryGetObjectForKey(static_cast<ZVDictionaryRef>(value), str("ZVDevicePluginInfo").get()));
    ASSERT_EQ(ZVArrayGetCount(info), 1);
    auto entry = static_cast<ZVDictionaryRef>(ZVArrayGetValueAtIndex(info, 0));
    EXPECT_EQ(ZVNumberGetInteger(
                  static_cast<ZVNumberRef>(ZVDictionaryGetObjectForKey(entry, str("ZVDevicePluginVendorID").get()))),
        0x9E10);
    ZVRelease(value);
}

TEST(Bundles, OnlyFoldersNobodyElseMayWriteAreRead)
{
    const VelquorTest::TestFolder base("zv-bundles");
    ASSERT_TRUE(base.isValid());
    const std::string folder = base.filePath("PlugIns");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const char* name :
        { "/B.zvdevice", "/A.zvdevice", "/Open.zvdevice", "/NoInfo.zvdevice", "/Damaged.zvdevice", "/Other.txt" }) {
        ASSERT_EQ(mkdir((folder + name).c_str(), 0755), 0);
        writeFile(folder + name + "/Info.plist", kInfo);
    }
    std::string damaged = kInfo;
    damaged.replace(damaged.find("Code.so"), 7, std::string("Code\0.so", 8));
    writeFile(folder + "/Damaged.zvdevice/Info.plist", damaged);
    chmod((folder + "/Open.zvdevice").c_str(), 0777);
    unlink((folder + "/NoInfo.zvdevice/Info.plist").c_str());
    LogCapture log;
    auto libraries = own(ZVLibraryCreateLibrariesFromDirectory(str(folder.c_str()).get(), str("zvdevice").get()));
    ASSERT_EQ(ZVArrayGetCount(libraries.get()), 2);
    auto first = static_cast<ZVLibraryRef>(ZVArrayGetValueAtIndex(libraries.get(), 0));
    EXPECT_EQ(text(ZVLibraryGetFilename(first)), folder + "/A.zvdevice");
    EXPECT_TRUE(logged(log, "skipping plugin folder " + folder + "/Open.zvdevice: writable by others"));
    EXPECT_TRUE(logged(log, "skipping " + folder + "/Damaged.zvdevice: its Info.plist is damaged"));
    // The code is not there: no pointer, one line, no crash.
    EXPECT_EQ(ZVLibraryGetFunctionPtr(first, "DevicePluginEntry"), nullptr);
    EXPECT_TRUE(logged(log, "cannot load"));
    // A folder open to others is not read at all.
    chmod(folder.c_str(), 0777);
    auto none = own(ZVLibraryCreateLibrariesFromDirectory(str(folder.c_str()).get(), str("zvdevice").get()));
    EXPECT_EQ(ZVArrayGetCount(none.get()), 0);
    auto missing = own(ZVLibraryCreateLibrariesFromDirectory(str("/nonexistent/folder").get(), str("zvdevice").get()));
    EXPECT_EQ(ZVArrayGetCount(missing.get()), 0);
}
