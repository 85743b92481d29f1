#include <cstring>
#include <cwchar>

#include "EngineTestSupport.h"

namespace {

using ColorTest = EngineTest;

TEST_F(ColorTest, CreateAcceptsEmptyExactOrAnySpectralCount)
{
    struct Case {
        ZVColorSpace space;
        unsigned long count;
        KLStatus expected;
    };
    const Case cases[] = {
        { kZVColorSpaceXYZ, 0, KL_SUCCESS },
        { kZVColorSpaceXYZ, 3, KL_SUCCESS },
        { kZVColorSpaceXYZ, 4, KL_NUM_COORDS_MISMATCH },
        { kZVColorSpaceCMYK, 4, KL_SUCCESS },
        { kZVColorSpaceCMYK, 3, KL_NUM_COORDS_MISMATCH },
        { kZVColorSpace8Color, 8, KL_SUCCESS },
        { kZVColorSpacexy, 2, KL_SUCCESS },
        { kZVColorSpaceDensityStatusT, 3, KL_SUCCESS },
        { kZVColorSpaceSpectral, 36, KL_SUCCESS },
        { kZVColorSpaceSpectral, 72, KL_SUCCESS },
        { kZVColorSpaceSpectral, 7, KL_SUCCESS },
        { kZVColorSpaceUnset, 0, KL_COLORSPACE_NOTSUPPORTED },
        { 2, 3, KL_COLORSPACE_NOTSUPPORTED },
        { -5, 1, KL_COLORSPACE_NOTSUPPORTED },
    };
    const std::vector<double> values(72, 0.5);
    for (const Case& c : cases) {
        KLStatus st = -1;
        Color color(ZVColorCreate(values.data(), c.count, c.space, nullptr, &st));
        EXPECT_EQ(st, c.expected) << "space " << c.space << " count " << c.count;
        EXPECT_EQ(color != nullptr, c.expected == KL_SUCCESS);
        if (color) {
            EXPECT_EQ(ZVColorGetNumberOfCoordinates(color.get(), &st), c.count);
        }
    }
}

TEST_F(ColorTest, SpectralRangeFollowsTheSampleCount)
{
    struct Case {
        unsigned long count;
        double first, last;
    };
    for (const Case& c :
        { Case { 36, 380, 730 }, Case { 31, 400, 700 }, Case { 72, 380, 1090 }, Case { 0, 380, 380 } }) {
        Color color = makeColor(std::vector<double>(c.count, 0.1), kZVColorSpaceSpectral);
        double first = 0, last = 0, interval = 0;
        KLStatus st = -1;
        ZVColorGetSpectralParams(color.get(), &first, &last, &interval, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(interval, 10);
        EXPECT_EQ(last, (c.count ? c.count - 1 : 0) * interval + first);
    }

    Color xyz = makeColor({ 1, 2, 3 }, kZVColorSpaceXYZ);
    double first = 1, last = 2, interval = 3;
    KLStatus st = KL_SUCCESS;
    ZVColorGetSpectralParams(xyz.get(), &first, &last, &interval, &st);
    EXPECT_NE(st, KL_SUCCESS);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(interval, 3);

    const ZVSpectralRange badRange { 400, 700, 20 };
    const std::vector<double> samples(31, 0.5);
    EXPECT_EQ(ZVColorCreate(samples.data(), 31, kZVColorSpaceSpectral, &badRange, &st), nullptr);
    EXPECT_EQ(st, KL_SPECTRAL_PARAMS_MISMATCH);
}

TEST_F(ColorTest, CopyIsDeepAndKeepsEverything)
{
    Color original = makeColor({ 0.2, 0.4 }, kZVColorSpaceSpectral);
    KLStatus st = -1;
    const double white[3] = { 95, 100, 108 };
    ZVColorSetWhitePoint(original.get(), white, &st);
    ZVColorSetEmmisive(original.get(), true, &st);
    String mapName(ZVUniStringCreate("Location"));
    String key(ZVUniStringCreate("Row"));
    String value(ZVUniStringCreate("7"));
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    ZVNameValueMapAddValue(map, key.get(), value.get(), &st);
    ZVColorAddUserMap(original.get(), mapName.get(), map, &st);
    ZVNameValueMapRelease(map);

    Color copy(ZVColorCopy(original.get(), &st));
    ASSERT_EQ(st, KL_SUCCESS);
    original.reset();

    EXPECT_EQ(coordsOf(copy.get()), (std::vector<double> { 0.2, 0.4 }));
    ZVNameValueMapRef copied = ZVColorGetUserMap(copy.get(), mapName.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVUniStringRef row = ZVNameValueMapGetValue(copied, key.get(), &st);
    EXPECT_STREQ(ZVUniStringToUtf8(row), "7");
    ZVNameValueMapRelease(copied);
}

// A range of a colour's own and its white point are kept beside the colour: copies keep them, and
// a new sample count gives the count's range again.
TEST_F(ColorTest, OwnRangeAndWhiteSurviveCopiesAndCountChanges)
{
    struct Params {
        double first, last, interval;
    };
    const auto paramsOf = [](ZVColorRef c) {
        Params p { 0, 0, 0 };
        KLStatus st = -1;
        ZVColorGetSpectralParams(c, &p.first, &p.last, &p.interval, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        return std::vector<double> { p.first, p.last, p.interval };
    };
    const std::vector<double> samples(36, 0.25);
    const ZVSpectralRange own { 385, 735, 10 };
    KLStatus st = -1;
    Color color(ZVColorCreate(samples.data(), 36, kZVColorSpaceSpectral, &own, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    const double white[3] = { 96.4, 100, 82.5 };
    ZVColorSetWhitePoint(color.get(), white, &st);

    Color copy(ZVColorCopy(color.get(), &st));
    color.reset();
    EXPECT_EQ(paramsOf(copy.get()), (std::vector<double> { 385, 735, 10 }));
    std::vector<unsigned char> data(ZVColorWriteData(copy.get(), nullptr, 0, &st));
    ZVColorWriteData(copy.get(), data.data(), data.size(), &st);
    double written[3];
    std::memcpy(written, data.data() + 40, sizeof written);
    EXPECT_EQ(std::vector<double>(written, written + 3), std::vector<double>(white, white + 3));

    struct Case {
        unsigned long count;
        std::vector<double> params;
    };
    for (const Case& c : { Case { 31, { 400, 700, 10 } }, Case { 36, { 380, 730, 10 } }, Case { 5, { 380, 420, 10 } },
             Case { 36, { 380, 730, 10 } } }) {
        ZVColorSetCoordinates(copy.get(), samples.data(), c.count, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(paramsOf(copy.get()), c.params) << c.count << " samples";
    }
}

TEST_F(ColorTest, UserMapsReplaceByNameAndValuesByKey)
{
    KLStatus st = -1;
    Color color = makeColor({ 1, 2, 3 }, kZVColorSpaceXYZ);
    String name(ZVUniStringCreate("Location"));
    String key(ZVUniStringCreate("Page"));
    String one(ZVUniStringCreate("1"));
    String two(ZVUniStringCreate("2"));

    ZVNameValueMapRef first = ZVNameValueMapCreate(&st);
    ZVNameValueMapAddValue(first, key.get(), one.get(), &st);
    ZVNameValueMapAddValue(first, key.get(), two.get(), &st);
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(first, &count, &st);
    EXPECT_EQ(count, 1u);
    ZVNameValueMapNamesRelease(names, count);
    EXPECT_STREQ(ZVUniStringToUtf8(ZVNameValueMapGetValue(first, key.get(), &st)), "2");

    ZVNameValueMapRef second = ZVNameValueMapCreate(&st);
    ZVColorAddUserMap(color.get(), name.get(), first, &st);
    ZVColorAddUserMap(color.get(), name.get(), second, &st);
    ZVNameValueMapRelease(first);
    ZVNameValueMapRelease(second);

    ZVNameValueMapRef found = ZVColorGetUserMap(color.get(), name.get(), &st);
    EXPECT_EQ(ZVNameValueMapGetValue(found, key.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    ZVNameValueMapRelease(found);

    String other(ZVUniStringCreate("Other"));
    EXPECT_EQ(ZVColorGetUserMap(color.get(), other.get(), &st), nullptr);
    EXPECT_EQ(st, KL_NOT_PRESENT);
}

TEST_F(ColorTest, StringsRoundTripBetweenUtf8AndWide)
{
    const char* texts[] = { "", "plain",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC",
        "\xF0\x9F\x8E\xA8 palette" };
    for (const char* text : texts) {
        String s(ZVUniStringCreate(text));
        String back(ZVUniStringCreateFromWide(ZVUniStringToWide(s.get())));
        char* copy = ZVUniStringCopyCStringData(back.get());
        EXPECT_STREQ(copy, text);
        ZVUniCStringRelease(copy);
    }
    String euro(ZVUniStringCreate("\xE2\x82\xAC"));
    EXPECT_EQ(std::wcslen(ZVUniStringToWide(euro.get())), 1u);
    EXPECT_EQ(ZVUniStringToWide(euro.get())[0], L'\u20AC');
    String broken(ZVUniStringCreate("a\xC3"));
    EXPECT_EQ(std::wstring(ZVUniStringToWide(broken.get())), std::wstring(L"a\uFFFD"));
}

TEST_F(ColorTest, CoordinateCountsOfSpaces)
{
    struct Case {
        ZVColorSpace space;
        long count;
    };
    const Case cases[] = { { 0, 3 }, { 1, 3 }, { 4, 3 }, { 5, 3 }, { 17, 3 }, { 9, 4 }, { 13, 5 }, { 16, 8 }, { 18, 2 },
        { 19, 2 }, { 21, 3 }, { 28, 3 }, { 12, 36 }, { 29, -1 }, { 2, -1 }, { 20, -1 } };
    for (const Case& c : cases) {
        unsigned long n = 0;
        EXPECT_EQ(ZVColorSpaceCoordinateCount(c.space, &n), c.count >= 0) << c.space;
        if (c.count >= 0) {
            EXPECT_EQ(long(n), c.count);
        }
    }
}

TEST_F(ColorTest, CheckedReadRefusesSmallBuffers)
{
    Color color = makeColor(std::vector<double>(72, 0.3), kZVColorSpaceSpectral);
    std::vector<double> buffer(100, -1);
    KLStatus st = -1;
    ZVColorGetCoordinatesChecked(color.get(), buffer.data(), 71, &st);
    EXPECT_EQ(st, KL_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer[0], -1);
    ZVColorGetCoordinatesChecked(color.get(), buffer.data(), 100, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(buffer[71], 0.3);
    EXPECT_EQ(buffer[72], -1);
}

TEST_F(ColorTest, NullHandlesGiveStatusesNeverCrashes)
{
    KLStatus st = KL_SUCCESS;
    double out[8];
    ZVColorGetCoordinates(nullptr, out, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVColorGetColorSpace(nullptr, &st), kZVColorSpaceUnset);
    EXPECT_EQ(ZVColorCopy(nullptr, &st), nullptr);
    EXPECT_EQ(ZVConvertColor(nullptr, kZVColorSpaceLab, &st), nullptr);
    EXPECT_EQ(ZVCalculateDeltaE2000(nullptr, nullptr, 1, 1, 1, &st), 0.0);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVNameValueMapGetValue(nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(ZVTransformDoTransform(nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(ZVProfileGetDeviceClass(nullptr, &st), nullptr);
    EXPECT_EQ(ZVComputeIlluminantCurve(nullptr, 380, 730, 10, &st), nullptr);
    EXPECT_EQ(ZVConvertColorsWithColorSpaceDefinition(nullptr, 3, nullptr, &st), nullptr);
    EXPECT_EQ(ZVUniStringCreate(nullptr), nullptr);
    EXPECT_EQ(ZVUniStringToWide(nullptr), nullptr);
    // Calls also take a null status.
    EXPECT_EQ(ZVColorCreate(nullptr, 3, kZVColorSpaceLab, nullptr, nullptr), nullptr);
    ZVColorRelease(nullptr);
    ZVColorArrayRelease(nullptr, 4);
    ZVNameValueMapRelease(nullptr);
    ZVIlluminantRelease(nullptr);
    ZVColorSpaceDefinitionRelease(nullptr);
    ZVProfileRelease(nullptr);
    ZVTransformRelease(nullptr);
    ZVUniCStringRelease(nullptr);
}

} // namespace
