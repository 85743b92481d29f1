// The simulated hardware's descriptor files: what is taken, what is refused, and the round trip.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ZevrinDevice/ZVHardware.h"

TEST(HardwareDescriptor, MalformedDescriptorsAreRefused)
{
    const std::string good = "vendor=9e10\nproduct=2030\nclass=USB\nname=lm3\nserial=S1\npath=/sim/lm3/1\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        { "empty", "" },
        { "no path", "vendor=9e10\nproduct=2030\n" },
        { "no vendor", "product=2030\npath=/x\n" },
        { "no product", "vendor=9e10\npath=/x\n" },
        { "empty path", "vendor=9e10\nproduct=2030\npath=\n" },
        { "id of five digits", "vendor=12345\nproduct=2030\npath=/x\n" },
        { "id not hex", "vendor=9g10\nproduct=2030\npath=/x\n" },
        { "bare 0x", "vendor=0x\nproduct=2030\npath=/x\n" },
        { "negative id", "vendor=-1\nproduct=2030\npath=/x\n" },
        { "unknown key", good + "colour=red\n" },
        { "line without =", good + "oops\n" },
        { "NUL inside", std::string("vendor=9e10\nproduct=2030\npath=/x\0y\n", 36) },
        { "name too long", good + "name=" + std::string(300, 'n') + "\n" },
        { "over 4 KiB", good + std::string(4100, '\n') },
        { "empty class", good + "class=\n" },
    };
    for (const Case& c : cases) {
        ZVHardwareDescriptor d {};
        d.vendor = 7;
        EXPECT_FALSE(ZVHardwareDescriptorParse(c.text.data(), c.text.size(), &d)) << c.what;
        EXPECT_EQ(d.vendor, 0) << c.what << ": a refused descriptor leaves nothing behind";
        EXPECT_EQ(d.path[0], 0) << c.what;
    }
}

TEST(HardwareDescriptor, TakenDescriptorsKeepTheirFields)
{
    const std::string text = "vendor=0x9E10\r\nproduct=2000\n\nname=Spectrel\npath=100-1\n";
    ZVHardwareDescriptor d {};
    ASSERT_TRUE(ZVHardwareDescriptorParse(text.data(), text.size(), &d));
    EXPECT_EQ(d.vendor, 0x9E10);
    EXPECT_EQ(d.product, 0x2000);
    EXPECT_STREQ(d.deviceClass, "USB"); // the default
    EXPECT_STREQ(d.name, "Spectrel");
    EXPECT_STREQ(d.serial, "");
    EXPECT_STREQ(d.path, "100-1");
}

TEST(HardwareDescriptor, WriteThenReadThroughTheFolder)
{
    char folder[] = "/tmp/zv-hardware-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const char* old = getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", folder, 1);
    ZVHardwareDescriptor d {};
    d.vendor = 0x9E10;
    d.product = 0x2030;
    std::snprintf(d.name, sizeof d.name, "lm3");
    std::snprintf(d.path, sizeof d.path, "/sim/lm3/1");
    EXPECT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    EXPECT_FALSE(ZVHardwareDescriptorWrite(&d, "../escape"));
    EXPECT_FALSE(ZVHardwareDescriptorWrite(&d, ".hidden"));
    const std::string path = std::string(ZVHardwareSimulatedFolder()) + "/lm3-1";
    struct stat st { };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(ZVHardwareDescriptorRemove("lm3-1"));
    EXPECT_NE(stat(path.c_str(), &st), 0);
    if (saved.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}
