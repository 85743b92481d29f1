#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "FrameworkTestSupport.h"
#include "TestFolder.h"

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ManualClock {
    double now = 1000;
    static double read(void* context) { return static_cast<ManualClock*>(context)->now; }
};

TEST(LogTest, LinesBelowTheLevelAreDroppedAndEachCallIsOneLine)
{
    LogCapture capture;
    ZVLogSetLevel(kZVLogLevelWarning);
    ZVLogInfo("dropped %d", 1);
    ZVLogWarning("kept %s\n", "warning");
    ZVLogError("kept error");
    ZVLogRef sdk = ZVLogCreate("ZevrinDeviceSDK");
    EXPECT_EQ(ZVLogCreate("ZevrinDeviceSDK"), sdk) << "one log per name";
    ZVLogWithLevel(sdk, ZVLogGetLevel(), "at the current level");
    ZVLogWithLevel(sdk, 99, "above the highest level counts as an error");
    const std::string longText(2000, 'x');
    ZVLogError("%s", longText.c_str());

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "kept warning") << "the line end is dropped";
    EXPECT_EQ(lines[0].level, kZVLogLevelWarning);
    EXPECT_EQ(lines[0].category, "ZevrinDevice");
    EXPECT_EQ(lines[1].level, kZVLogLevelError);
    EXPECT_EQ(lines[2].category, "ZevrinDeviceSDK");
    EXPECT_EQ(lines[2].level, kZVLogLevelWarning);
    EXPECT_EQ(lines[3].level, kZVLogLevelError);
    EXPECT_EQ(lines[4].text, longText);

    ZVLogSetLevel(-5);
    EXPECT_EQ(ZVLogGetLevel(), kZVLogLevelRuntime);
    EXPECT_EQ(ZVLogCreate(""), nullptr);
    EXPECT_EQ(ZVLogCreate(nullptr), nullptr);
}

TEST(LogTest, RefusalsOfOneKindComeAtMostOnceASecondWithTheCountHeldBack)
{
    ManualClock clock;
    ZVLogSetRefusalClock(&ManualClock::read, &clock);
    LogCapture capture;
    for (int i = 0; i < 5; ++i)
        ZVLogRefusal("[Peer] - refusing a packet", "too long", 300 + i);
    ZVLogRefusal("[Peer] - refusing a packet", "no packet", 7);
    ZVLogRefusal("[Other] - refusing a packet", "too long", 8);
    clock.now += 0.75;
    ZVLogRefusal("[Peer] - refusing a packet", "too long", 400);
    clock.now += 0.25;
    ZVLogRefusal("[Peer] - refusing a packet", "too long", 401);
    ZVLogRefusal("[Peer] - refusing a packet", "too long", 402);
    clock.now += 5;
    ZVLogRefusal("[Peer] - refusing a packet", "too long", 403);
    ZVLogSetRefusalClock(nullptr, nullptr);

    std::vector<std::string> texts;
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.level, kZVLogLevelError);
        texts.push_back(line.text);
    }
    const std::vector<std::string> expected = {
        "[Peer] - refusing a packet: too long (300 bytes)",
        "[Peer] - refusing a packet: no packet (7 bytes)",
        "[Other] - refusing a packet: too long (8 bytes)",
        "[Peer] - refusing a packet: too long (401 bytes; 5 more since the last such line)",
        "[Peer] - refusing a packet: too long (403 bytes; 1 more since the last such line)",
    };
    EXPECT_EQ(texts, expected);
}

// The count of a burst's last lines, held back with no line of its kind after them: written before
// the first line of any kind once its second has passed, and at the close, never lost.
TEST(LogTest, TheCountABurstHeldBackLastIsWrittenAtTheNextLineAndAtTheClose)
{
    ManualClock clock;
    ZVLogSetRefusalClock(&ManualClock::read, &clock);
    LogCapture capture;
    for (int i = 0; i < 3; ++i)
        ZVLogRefusal("[Peer] - refusing a packet", "too long", 300 + i);
    ZVLogError("a line within the second");
    clock.now += 1.5;
    ZVLogError("the next line");
    ZVLogError("and one after it");
    for (int i = 0; i < 2; ++i)
        ZVLogRefusal("[Other] - refusing a packet", "no packet", 7);
    ZVLogCloseOutputFile();
    ZVLogError("after the close");
    ZVLogSetRefusalClock(nullptr, nullptr);

    std::vector<std::string> texts;
    for (const auto& line : capture.lines())
        texts.push_back(line.text);
    const std::vector<std::string> expected = {
        "[Peer] - refusing a packet: too long (300 bytes)",
        "a line within the second",
        "[Peer] - refusing a packet: too long (2 more since the last such line)",
        "the next line",
        "and one after it",
        "[Other] - refusing a packet: no packet (7 bytes)",
        "[Other] - refusing a packet: no packet (1 more since the last such line)",
        "after the close",
    };
    EXPECT_EQ(texts, expected);
}

TEST(LogTest, AFullLogFileMovesAsideAndANewOneBegins)
{
    const VelquorTest::TestFolder folder("zv-log");
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("state/zv.log");
    const unsigned long long cap = ZVLogGetFileCap();
    ZVLogSetFileCap(2000);
    ASSERT_TRUE(ZVLogSetOutputFile(path.c_str()));
    const std::string text(100, 'x');
    for (int i = 0; i < 50; ++i)
        ZVLogError("line %02d %s", i, text.c_str());
    ZVLogCloseOutputFile();
    ZVLogSetFileCap(cap);

    const std::string current = readAll(path);
    const std::string previous = readAll(path + ".1");
    EXPECT_LE(current.size(), 2000u);
    EXPECT_GT(previous.size(), 1500u);
    EXPECT_LE(previous.size(), 2000u);
    EXPECT_NE(current.find("line 49 "), std::string::npos);
    EXPECT_EQ(previous.find("line 49 "), std::string::npos);
    EXPECT_EQ(current.find("line 00 "), std::string::npos) << "only one file before the current one is kept";
    // The file moved aside stays private.
    struct stat st { };
    ASSERT_EQ(stat((path + ".1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::ifstream(path + ".2").good());
}

} // namespace
