// The simulated hardware's descriptor files: what is taken, what is refused, and the round trip.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "FrameworkTestSupport.h"
#include "TestFolder.h"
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
        { "name given twice", good + "name=lm\n" },
        { "vendor given twice", good + "vendor=9e10\n" },
        { "line without =", good + "oops\n" },
        { "NUL inside", std::string("vendor=9e10\nproduct=2030\npath=/x\0y\n", 36) },
        { "carriage return left at the end", "vendor=9e10\nproduct=2030\npath=/x\r\r\n" },
        { "control character", good + "serial=S\x01" + "1\n" },
        { "tab", good + "name=a\tb\n" },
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

TEST(HardwareDescriptor, AKeyGivenTwiceIsRefusedWithALine)
{
    const std::string good = "vendor=9e10\nproduct=2030\nclass=USB\nname=lm3\nserial=S1\npath=/sim/lm3/1\n";
    for (const char* line : { "vendor=9e10", "product=2031", "class=Display", "name=a longer name than the first",
             "serial=S", "path=/sim/lm3/2" }) {
        SCOPED_TRACE(line);
        const std::string key = std::string(line).substr(0, std::string(line).find('='));
        const std::string text = good + line + "\n";
        LogCapture capture;
        ZVHardwareDescriptor d {};
        EXPECT_FALSE(ZVHardwareDescriptorParse(text.data(), text.size(), &d));
        EXPECT_EQ(d.path[0], 0);
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, kZVLogLevelError);
        EXPECT_EQ(lines[0].text,
            "[ZVHardwareDescriptorParse] - the key " + key + " is given twice; the descriptor is refused");
    }
}

TEST(HardwareDescriptor, AFieldHoldsNothingBehindItsValue)
{
    // The class starts as "USB": a shorter class must not leave its "B" behind.
    const std::string text = "vendor=9e10\nproduct=2030\nclass=X\nname=n\npath=/x\n";
    ZVHardwareDescriptor d;
    std::memset(&d, 0xA5, sizeof d);
    ASSERT_TRUE(ZVHardwareDescriptorParse(text.data(), text.size(), &d));
    ZVHardwareDescriptor expected {};
    expected.vendor = 0x9E10;
    expected.product = 0x2030;
    std::memcpy(expected.deviceClass, "X", 2);
    std::memcpy(expected.name, "n", 2);
    std::memcpy(expected.path, "/x", 3);
    EXPECT_EQ(std::memcmp(&d, &expected, sizeof d), 0);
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
    const VelquorTest::TestFolder folder("zv-hardware");
    ASSERT_TRUE(folder.isValid());
    const char* old = getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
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
}

namespace {

// Runs what in a child of the given user and gives its exit status (0 when it returned true).
template <typename F> int asUser(uid_t uid, F what)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(uid) != 0 || setuid(uid) != 0)
            _exit(126);
        _exit(what() ? 0 : 1);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// As root the tests run the daemon as nobody in a runtime folder of nobody's; whichever side makes the
// hardware folder first, the daemon reads what the test writes.
TEST(HardwareDescriptor, FolderStaysReadableToTheRuntimeFoldersOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    const uid_t nobody = 65534;
    const char* old = getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    struct Case {
        const char* what;
        bool daemonFirst;
    };
    for (const Case& c : { Case { "the writer makes it", false }, Case { "the daemon makes it", true } }) {
        // Nobody cannot pass the test's private temporary folder.
        const VelquorTest::TestFolder root("zv-hardware", VelquorTest::TestFolder::Place::Short);
        ASSERT_TRUE(root.isValid());
        ASSERT_EQ(chown(root.path().c_str(), nobody, nobody), 0);
        const std::string runtime = root.filePath("run");
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(chown(runtime.c_str(), nobody, nobody), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (c.daemonFirst) {
            ASSERT_EQ(asUser(nobody, [] { return *ZVHardwareSimulatedFolder() != 0; }), 0) << c.what;
        }
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = 0x2030;
        std::snprintf(d.path, sizeof d.path, "100-1");
        ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1")) << c.what;
        const std::string folder = runtime + "/Velquor/Hardware";
        for (const std::string& f : { runtime + "/Velquor", folder }) {
            struct stat st { };
            ASSERT_EQ(stat(f.c_str(), &st), 0) << c.what << " " << f;
            EXPECT_EQ(st.st_uid, nobody) << c.what << " " << f;
            EXPECT_EQ(st.st_mode & 077, 0u) << c.what << ": still private, " << f;
        }
        const int read = asUser(nobody, [&] {
            DIR* dir = opendir(folder.c_str());
            if (!dir)
                return false;
            closedir(dir);
            char text[512];
            FILE* file = std::fopen((folder + "/lm3-1").c_str(), "r");
            if (!file)
                return false;
            const size_t n = std::fread(text, 1, sizeof text, file);
            std::fclose(file);
            ZVHardwareDescriptor back {};
            return ZVHardwareDescriptorParse(text, n, &back) && back.product == 0x2030;
        });
        EXPECT_EQ(read, 0) << c.what << ": the daemon's user reads the descriptor";
    }
    if (saved.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}
