#include "FrameworkTestSupport.h"

namespace {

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

} // namespace
