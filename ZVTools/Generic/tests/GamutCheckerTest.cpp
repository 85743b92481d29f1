#include "GamutChecker.h"
#include "EngineWrapperTestSupport.h"
#include "Kaleon/KLColor.h"

namespace {

class GamutCheckerTest : public EngineWrapperTest {
protected:
    static ZVColorRef color(std::vector<double> coords, ZVColorSpace space)
    {
        KLStatus st = KL_FAILURE;
        return ZVColorCreate(coords.data(), coords.size(), space, nullptr, &st);
    }
};

TEST_F(GamutCheckerTest, ColoursAgainstTheActiveProfile)
{
    struct Case {
        std::vector<double> lab;
        bool outOfCmyk, outOfSrgb;
    };
    // sRGB's red and blue (relative to D50) a little inside sRGB's gamut lie outside the printer's.
    const Case cases[] = {
        { { 50, 0, 0 }, false, false },
        { { 54.3, 76.8, 66.4 }, true, false },
        { { 29.6, 64.9, -106.4 }, true, false },
        { { 50, 0, -125 }, true, true },
        { { 101, 0, 0 }, true, true },
    };
    GamutChecker cmyk, srgb;
    ASSERT_TRUE(cmyk.setActiveProfile(generatedProfile("CMYK-Profile.icc")));
    ASSERT_TRUE(srgb.setActiveProfile(generatedProfile("sRGB-Profile.icc")));
    for (const Case& c : cases) {
        ZVColorRef lab = color(c.lab, kZVColorSpaceLab);
        EXPECT_EQ(cmyk.isOutOfGamut(lab), c.outOfCmyk) << c.lab[0] << " " << c.lab[1] << " " << c.lab[2];
        EXPECT_EQ(srgb.isOutOfGamut(lab), c.outOfSrgb) << c.lab[0] << " " << c.lab[1] << " " << c.lab[2];
        ZVColorRelease(lab);
    }
    EXPECT_TRUE(logLines().isEmpty());

    // A colour the engine cannot test is logged and not called out of gamut.
    ZVColorRef rgb = color({ 255, 0, 0 }, kZVColorSpaceRGB);
    EXPECT_FALSE(cmyk.isOutOfGamut(rgb));
    ZVColorRelease(rgb);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("GamutChecker::isOutOfGamut(): ZVColorInGamut() failed; error: "
                                                 "KL_COLORSPACE_NOTSUPPORTED")));
}

TEST_F(GamutCheckerTest, WithoutAnActiveProfileNothingIsOutOfGamut)
{
    ZVColorRef far = color({ 50, 0, -125 }, kZVColorSpaceLab);
    GamutChecker checker;
    EXPECT_FALSE(checker.isOutOfGamut(far));
    QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("INFO  GamutChecker::isOutOfGamut(): No active profile.")));

    // A failed profile change leaves the checker inactive, even after a good one.
    ASSERT_TRUE(checker.setActiveProfile(generatedProfile("CMYK-Profile.icc")));
    EXPECT_TRUE(checker.isOutOfGamut(far));
    EXPECT_FALSE(checker.setActiveProfile(generatedProfile("Lab-Profile.icm")));
    EXPECT_FALSE(checker.isActive());
    EXPECT_FALSE(checker.isOutOfGamut(far));
    lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("KL_COLORSPACE_NOTSUPPORTED")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("No active profile.")));
    ZVColorRelease(far);
}

} // namespace
