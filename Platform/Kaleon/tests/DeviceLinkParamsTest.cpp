#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "EngineTestSupport.h"

namespace {

struct ParamsDeleter {
    void operator()(_ZVLinkProfileParams* p) const { ZVLinkProfileParamsRelease(p); }
};
using LinkParams = std::unique_ptr<_ZVLinkProfileParams, ParamsDeleter>;
struct BlackDeleter {
    void operator()(_ZVBlackGeneration* g) const { ZVBlackGenerationRelease(g); }
};
using BlackGeneration = std::unique_ptr<_ZVBlackGeneration, BlackDeleter>;
struct ProgressDeleter {
    void operator()(_ZVProgressControl* p) const { ZVProgressControlObjectRelease(p); }
};
using Progress = std::unique_ptr<_ZVProgressControl, ProgressDeleter>;

LinkParams makeParams(ZVColorSpace source = kZVColorSpaceCMYK, ZVColorSpace target = kZVColorSpaceCMYK)
{
    KLStatus st = -1;
    LinkParams p(ZVLinkProfileParamsCreate(source, target, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return p;
}

// n CMYK targets with Lab measurements.
struct SideColors {
    std::vector<Color> owned;
    std::vector<ZVColorRef> targets;
    std::vector<ZVColorRef> measured;
    explicit SideColors(int n, ZVColorSpace space = kZVColorSpaceCMYK, int channels = 4)
    {
        for (int i = 0; i < n; ++i) {
            owned.push_back(makeColor(std::vector<double>(size_t(channels), double(i)), space));
            targets.push_back(owned.back().get());
            owned.push_back(makeColor({ 50.0 + i, double(i), -double(i) }, kZVColorSpaceLab));
            measured.push_back(owned.back().get());
        }
    }
};

class DeviceLinkParamsTest : public EngineTest { };

TEST_F(DeviceLinkParamsTest, CreateRefusesSpacesThatAreNoDeviceSpaces)
{
    for (ZVColorSpace space : { kZVColorSpaceLab, kZVColorSpaceSpectral, kZVColorSpaceUnset }) {
        KLStatus st = -1;
        EXPECT_EQ(ZVLinkProfileParamsCreate(space, kZVColorSpaceCMYK, &st), nullptr);
        EXPECT_EQ(st, KL_COLORSPACE_NOTSUPPORTED);
        EXPECT_EQ(ZVLinkProfileParamsCreate(kZVColorSpaceRGB, space, &st), nullptr);
        EXPECT_EQ(st, KL_COLORSPACE_NOTSUPPORTED);
    }
    LinkParams p = makeParams(kZVColorSpace6Color, kZVColorSpaceRGB);
    KLStatus st = -1;
    EXPECT_EQ(ZVLinkProfileParamsGetSourceColorSpace(p.get(), &st), kZVColorSpace6Color);
    EXPECT_EQ(ZVLinkProfileParamsGetTargetColorSpace(p.get(), &st), kZVColorSpaceRGB);
    EXPECT_EQ(ZVLinkProfileParamsGetInkLimit(p.get(), &st), -1);
    EXPECT_EQ(ZVLinkProfileParamsGetLinkType(p.get(), &st), -1);
    EXPECT_EQ(ZVLinkProfileParamsGetGamutMapping(p.get(), &st), -1);
    EXPECT_EQ(ZVLinkProfileParamsGetPreserveColorCount(p.get(), &st), 0);
}

// Each setter: a value it takes, one it refuses, and the getter that reads it back.
TEST_F(DeviceLinkParamsTest, SettersKeepTheirValueWhenTheyRefuseOne)
{
    struct Case {
        const char* name;
        std::function<void(ZVLinkProfileParamsRef, double, KLStatus*)> set;
        std::function<double(ZVLinkProfileParamsRef, KLStatus*)> get;
        double good;
        double bad;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "version", [](auto p, double v, auto s) { ZVLinkProfileParamsSetProfileVersion(p, int(v), s); },
            [](auto p, auto s) { return double(ZVLinkProfileParamsGetProfileVersion(p, s)); }, 2, 3 },
        { "gamut", [](auto p, double v, auto s) { ZVLinkProfileParamsSetGamutMapping(p, int(v), s); },
            [](auto p, auto s) { return double(ZVLinkProfileParamsGetGamutMapping(p, s)); }, 3, 4 },
        { "target saturation", ZVLinkProfileParamsSetTargetPerceptualSaturation,
            ZVLinkProfileParamsGetTargetPerceptualSaturation, 12.5, 100.5 },
        { "target contrast", ZVLinkProfileParamsSetTargetPerceptualContrast,
            ZVLinkProfileParamsGetTargetPerceptualContrast, 0.0, -1.0 },
        { "source saturation", ZVLinkProfileParamsSetSourcePerceptualSaturation,
            ZVLinkProfileParamsGetSourcePerceptualSaturation, 75.0, nan },
        { "source contrast", ZVLinkProfileParamsSetSourcePerceptualContrast,
            ZVLinkProfileParamsGetSourcePerceptualContrast, 100.0, 101.0 },
        { "ink limit", [](auto p, double v, auto s) { ZVLinkProfileParamsSetInkLimit(p, int(v), s); },
            [](auto p, auto s) { return double(ZVLinkProfileParamsGetInkLimit(p, s)); }, 320, 401 },
        { "source smoothing", ZVLinkProfileParamsSetSourceSmoothing, ZVLinkProfileParamsGetSourceSmoothing, 40.0,
            -0.5 },
        { "target smoothing", ZVLinkProfileParamsSetTargetSmoothing, ZVLinkProfileParamsGetTargetSmoothing, 60.0, nan },
        { "table", [](auto p, double v, auto s) { ZVLinkProfileParamsSetTableDimensions(p, int(v), s); },
            [](auto p, auto s) { return double(ZVLinkProfileParamsGetTableDimensions(p, s)); }, 33, 1 },
        { "link type", [](auto p, double v, auto s) { ZVLinkProfileParamsSetLinkType(p, int(v), s); },
            [](auto p, auto s) { return double(ZVLinkProfileParamsGetLinkType(p, s)); }, 2, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkParams p = makeParams();
        KLStatus st = -1;
        c.set(p.get(), c.good, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        c.set(p.get(), c.bad, &st);
        EXPECT_EQ(st, KL_BAD_PARAMETER);
        EXPECT_EQ(c.get(p.get(), &st), c.good);
        c.set(nullptr, c.good, &st);
        EXPECT_EQ(st, KL_INVALID_HANDLE);
    }
}

TEST_F(DeviceLinkParamsTest, InkLimitFollowsTheWiderSpace)
{
    LinkParams p = makeParams(kZVColorSpace6Color, kZVColorSpaceCMYK);
    KLStatus st = -1;
    ZVLinkProfileParamsSetInkLimit(p.get(), 600, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVLinkProfileParamsSetInkLimit(p.get(), 601, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
}

TEST_F(DeviceLinkParamsTest, PreserveSettingsKeepTheirFirstOrderAndReplaceInPlace)
{
    LinkParams p = makeParams();
    KLStatus st = -1;
    ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(p.get(), kZVLinkComponentBlack, 10, 20, 2, &st);
    ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(p.get(), kZVLinkComponentCyan, 1, 2, 1, &st);
    ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(p.get(), kZVLinkComponentBlack, 30, 40, 3, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    for (int bad : { -1, 7 }) {
        ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(p.get(), bad, 0, 0, 1, &st);
        EXPECT_EQ(st, KL_BAD_PARAMETER);
    }
    ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(p.get(), kZVLinkComponentRed, 0, 0, 0, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER) << "mapping starts at 1";
    ASSERT_EQ(ZVLinkProfileParamsGetPreserveColorCount(p.get(), &st), 2);
    int component = -1, tone = -1, range = -1, mapping = -1;
    ZVLinkProfileParamsGetPreserveColorSettings(p.get(), 0, &component, &tone, &range, &mapping, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(std::vector<int>({ component, tone, range, mapping }), std::vector<int>({ 3, 30, 40, 3 }));
    ZVLinkProfileParamsGetPreserveColorSettings(p.get(), 2, &component, &tone, &range, &mapping, &st);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);
}

TEST_F(DeviceLinkParamsTest, BlackGenerationIsCopied)
{
    LinkParams p = makeParams();
    KLStatus st = -1;
    EXPECT_EQ(ZVLinkProfileParamsCopyBlackGeneration(p.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    {
        BlackGeneration made(ZVBlackGenerationCreate(true, false, 42.0, nullptr, nullptr, 0, 7, &st));
        ASSERT_EQ(st, KL_SUCCESS);
        ZVLinkProfileParamsSetBlackGeneration(p.get(), made.get(), &st);
        EXPECT_EQ(st, KL_SUCCESS);
    }
    BlackGeneration copy(ZVLinkProfileParamsCopyBlackGeneration(p.get(), &st));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(ZVBlackGenerationGetUseMaximumBlack(copy.get(), &st));
    EXPECT_FALSE(ZVBlackGenerationGetIsIntelligentBlackEnabled(copy.get(), &st));
    EXPECT_EQ(ZVBlackGenerationGetBlackWidth(copy.get(), &st), 42.0);
    EXPECT_EQ(ZVBlackGenerationGetCurveType(copy.get(), &st), 7);
    ZVLinkProfileParamsSetBlackGeneration(p.get(), nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

TEST_F(DeviceLinkParamsTest, SideDataMustMatchTheSideSpaceAndCount)
{
    LinkParams p = makeParams(kZVColorSpaceCMYK, kZVColorSpaceRGB);
    SideColors cmyk(5);
    SideColors rgb(3, kZVColorSpaceRGB, 3);
    KLStatus st = -1;
    ZVLinkProfileParamsSetSourceData(p.get(), cmyk.targets.data(), cmyk.measured.data(), 5, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVLinkProfileParamsSetTargetData(p.get(), cmyk.targets.data(), cmyk.measured.data(), 5, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER) << "the target side is RGB";
    ZVLinkProfileParamsSetTargetData(p.get(), rgb.targets.data(), rgb.measured.data(), 3, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // Measured values must be measurements, not device colours.
    ZVLinkProfileParamsSetSourceData(p.get(), cmyk.targets.data(), cmyk.targets.data(), 5, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    ZVLinkProfileParamsSetSourceData(p.get(), cmyk.targets.data(), cmyk.measured.data(), 0, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_EQ(ZVLinkProfileParamsGetSourceDataCount(p.get(), &st), 5) << "a refused call keeps the data";
    EXPECT_EQ(ZVLinkProfileParamsGetTargetDataCount(p.get(), &st), 3);
}

TEST_F(DeviceLinkParamsTest, TheLinkBuildChecksItsArgumentsAndAStoppedOneWritesNothing)
{
    const std::string file = ::testing::TempDir() + "link-not-written.icc";
    std::remove(file.c_str());
    String path(ZVUniStringCreate(file.c_str()));
    LinkParams p = makeParams();
    KLStatus st = -1;
    EXPECT_EQ(ZVLinkProfileCreateAdv(p.get(), path.get(), nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER) << "no side data yet";
    SideColors colors(4);
    ZVLinkProfileParamsSetSourceData(p.get(), colors.targets.data(), colors.measured.data(), 4, &st);
    ZVLinkProfileParamsSetTargetData(p.get(), colors.targets.data(), colors.measured.data(), 4, &st);
    EXPECT_EQ(ZVLinkProfileCreateAdv(p.get(), nullptr, nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    Progress progress(ZVProgressControlObjectCreate(100, &st));
    ZVProgressControlStopProcess(progress.get(), &st);
    EXPECT_EQ(ZVLinkProfileCreateAdv(p.get(), path.get(), nullptr, progress.get(), &st), nullptr);
    EXPECT_EQ(st, KL_STOPPED);
    std::FILE* written = std::fopen(file.c_str(), "rb");
    EXPECT_EQ(written, nullptr);
    if (written)
        std::fclose(written);
}

TEST_F(DeviceLinkParamsTest, InjectedFailuresChangeNothing)
{
    LinkParams p = makeParams();
    KLTestFailNextCall("ZVLinkProfileParamsSetInkLimit", KL_FAILURE);
    KLStatus st = -1;
    ZVLinkProfileParamsSetInkLimit(p.get(), 300, &st);
    EXPECT_EQ(st, KL_FAILURE);
    EXPECT_EQ(ZVLinkProfileParamsGetInkLimit(p.get(), &st), -1);
}

} // namespace
