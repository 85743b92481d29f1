/*
 * Checks the patch charts of the engine: fixed charts, sampled charts with a requested patch
 * count, linearization ramps, and the ink limits that bound them. A test passes its arguments to a
 * create call and keeps the returned array, count and status together in a Chart, whose values are
 * then compared with the expected counts, ranges and ink sums. expectWellFormed holds the rules
 * shared by the chart kinds, and cyanGainingPress supplies simulated measurements for the charts
 * that take a linearization. The refusal tests put each call in a table of lambdas and expect a
 * null array, a count of 0 and the matching status.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <set>

#include "PatchSetTestSupport.h"

namespace {

using PatchSetTest = EngineTest;

// Total ink in percent, so 300 means three solids on top of each other. It makes sense for ink
// spaces only, as RGB values are amounts of light.
double inkOf(const std::vector<double>& v)
{
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// Device values inside the space's range, one colour space, no patch twice, numbered locations.
void expectWellFormed(const Chart& chart, ZVColorSpace space, int channels)
{
    // RGB patches are in 0 to 255, while inks of any number are in percent.
    const double top = space == kZVColorSpaceRGB ? 255.0 : 100.0;
    // Compares whole patches exactly, so two patches count as different even when they differ in
    // the last decimal of one channel.
    std::set<std::vector<double>> distinct;
    for (int i = 0; i < chart.count; ++i) {
        KLStatus st = -1;
        // A fatal assert inside this helper leaves the helper only. The calling test goes on, so
        // callers check status and count themselves beforehand.
        ASSERT_EQ(ZVColorGetColorSpace(chart.colors[i], &st), space) << "patch " << i;
        const std::vector<double> v = coordsOf(chart.colors[i]);
        ASSERT_EQ(int(v.size()), channels);
        for (double x : v)
            ASSERT_TRUE(x >= 0 && x <= top) << "patch " << i << " value " << x;
        distinct.insert(v);
        // Sample numbers start at 1 and follow the array order. Page, row and column stay at -1
        // until the patches are placed on a sheet.
        ASSERT_EQ(locationValue(chart.colors[i], "SampleID"), std::to_string(i + 1));
        ASSERT_EQ(locationValue(chart.colors[i], "Page"), "-1");
        ASSERT_EQ(locationValue(chart.colors[i], "Row"), "-1");
        ASSERT_EQ(locationValue(chart.colors[i], "Column"), "-1");
    }
    EXPECT_EQ(int(distinct.size()), chart.count) << "a patch appears twice";
}

TEST_F(PatchSetTest, FixedChartsGiveTheirPatchCounts)
{
    struct Case {
        int number;
        ZVColorSpace space;
        int patches;
    };
    // The RGB charts 2, 3 and 4 are full grids: 7, 9 and 12 levels per channel give 343, 729 and
    // 1728 patches.
    const Case cases[] = {
        { 0, kZVColorSpaceCMYK, 50 },
        { 1, kZVColorSpaceRGB, 50 },
        { 2, kZVColorSpaceRGB, 343 },
        { 3, kZVColorSpaceRGB, 729 },
        { 4, kZVColorSpaceRGB, 1728 },
        { 5, kZVColorSpaceCMYK, 328 },
        { 6, kZVColorSpaceCMYK, 530 },
        { 7, kZVColorSpaceCMYK, 917 },
        { 8, kZVColorSpaceCMYK, 1379 },
        { 9, kZVColorSpaceCMYK, 2989 },
        { 10, kZVColorSpaceCMYK, 1485 },
        { 11, kZVColorSpaceCMYK, 928 },
        { 12, kZVColorSpaceCMYK, 1617 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A limit is passed for RGB charts too, since the call takes one for any chart, but the
        // ink sum is checked for CMYK alone.
        InkLimit limit = makeInkLimit(c.space, 300);
        Chart chart;
        chart.colors = ZVChartCreate(c.number, limit.get(), &chart.count, &chart.status);
        ASSERT_EQ(chart.status, KL_SUCCESS);
        ASSERT_NE(chart.colors, nullptr);
        // Fatal, as the code below reads colors[0] and the helper walks the array by this count.
        ASSERT_EQ(chart.count, c.patches);
        expectWellFormed(chart, c.space, c.space == kZVColorSpaceRGB ? 3 : 4);
        // Paper white comes first: the optical-brightener step needs a white target.
        const std::vector<double> white
            = c.space == kZVColorSpaceRGB ? std::vector<double> { 255, 255, 255 } : std::vector<double> { 0, 0, 0, 0 };
        EXPECT_EQ(coordsOf(chart.colors[0]), white);
        if (c.space == kZVColorSpaceCMYK) {
            const auto values = chart.values();
            EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](const auto& v) { return inkOf(v) <= 300; }));
            // Each single ink at 100 with the others at 0 has to be present. The exact search
            // works because 0 and 100 are represented without rounding.
            for (int k = 0; k < 4; ++k) {
                std::vector<double> solid(4, 0.0);
                solid[size_t(k)] = 100;
                EXPECT_NE(std::find(values.begin(), values.end(), solid), values.end()) << "solid " << k;
            }
        }
    }
}

TEST_F(PatchSetTest, RgbGridsStepEvenlyToTheCorners)
{
    InkLimit limit = makeInkLimit(kZVColorSpaceRGB, 300);
    Chart chart;
    chart.colors = ZVChartCreate(2, limit.get(), &chart.count, &chart.status);
    ASSERT_EQ(chart.count, 343);
    // Gathers the levels of all three channels in one set, so a channel with different steps would
    // add extra entries.
    std::set<double> levels;
    for (const auto& v : chart.values())
        levels.insert(v.begin(), v.end());
    // Seven levels are 255 / 6 = 42.5 apart and halves round up: 42.5 becomes 43, 127.5 becomes
    // 128 and 212.5 becomes 213.
    EXPECT_EQ(levels, (std::set<double> { 0, 43, 85, 128, 170, 213, 255 }));
}

TEST_F(PatchSetTest, InkLimitIsHonouredAndTheCountKept)
{
    // The low limit allows less than two solids together, the high one two and a half, so a large
    // part of the plain ink combinations is out of bounds in either case.
    for (int limit : { 140, 250 }) {
        SCOPED_TRACE(limit);
        InkLimit ink = makeInkLimit(kZVColorSpaceCMYK, limit);
        Chart chart;
        chart.colors = ZVChartCreate(9, ink.get(), &chart.count, &chart.status);
        ASSERT_EQ(chart.status, KL_SUCCESS);
        // The same count as with a limit of 300: patches over the limit may not simply be dropped.
        ASSERT_EQ(chart.count, 2989);
        const auto values = chart.values();
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](const auto& v) { return inkOf(v) <= limit; }));
        // The limit is reached, not merely respected far below it.
        double most = 0;
        for (const auto& v : values)
            most = std::max(most, inkOf(v));
        // With a limit of 140 at least one patch must carry 135 or more.
        EXPECT_GE(most, limit - 5);
    }
}

TEST_F(PatchSetTest, SameArgumentsGiveTheSamePatches)
{
    InkLimit ink = makeInkLimit(kZVColorSpace6Color, 320);
    Color orange = makeColor({ 68.02, 43.06, 68.15 }, kZVColorSpaceLab);
    Color green = makeColor({ 87.82, -81.04, 71.47 }, kZVColorSpaceLab);
    ZVColorRef extras[] = { orange.get(), green.get() };
    // Two charts from identical arguments and a third that differs only in the order of the extra
    // inks.
    Chart a, b, other;
    a.colors = ZVChartCreateAdv(14, ink.get(), extras, 2, kZVChartSamplingLab, 50, 700, &a.count, &a.status);
    b.colors = ZVChartCreateAdv(14, ink.get(), extras, 2, kZVChartSamplingLab, 50, 700, &b.count, &b.status);
    // The same two colours in the other order, so the fifth and sixth channels trade their Lab
    // values while everything else stays equal.
    ZVColorRef swapped[] = { green.get(), orange.get() };
    other.colors
        = ZVChartCreateAdv(14, ink.get(), swapped, 2, kZVChartSamplingLab, 50, 700, &other.count, &other.status);
    ASSERT_EQ(a.status, KL_SUCCESS);
    ASSERT_EQ(b.status, KL_SUCCESS);
    // Compares the patches in order, so the same set in another sequence would fail as well.
    EXPECT_EQ(a.values(), b.values());
    // The extra inks' colours steer the sampling.
    EXPECT_NE(a.values(), other.values());
}

TEST_F(PatchSetTest, AdvancedChartsGiveTheRequestedCountInTheirSpace)
{
    struct Case {
        int number;
        ZVColorSpace space;
        int channels;
        int patches;
    };
    // The row with 5 patches is the smallest CMYK chart, four solids and paper. A request for 4 is
    // refused in RefusesBadArguments.
    const Case cases[] = {
        { 13, kZVColorSpace5Color, 5, 400 },
        { 14, kZVColorSpace6Color, 6, 3000 },
        { 15, kZVColorSpace7Color, 7, 600 },
        { 16, kZVColorSpace8Color, 8, 900 },
        { 17, kZVColorSpaceCMYK, 4, 5 },
        { 17, kZVColorSpaceCMYK, 4, 1617 },
        { 18, kZVColorSpaceRGB, 3, 200 },
    };
    // Lab colours for the inks beyond CMYK, taken from the front. Eight channels use all four, so
    // a case with more channels would need more entries here.
    const std::vector<std::vector<double>> inkLab { { 68.02, 43.06, 68.15 }, { 87.82, -81.04, 71.47 },
        { 54.28, 78.98, 64.91 }, { 29.57, 67.02, -128 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Keeps the ink colours alive until the chart has been made, because extras holds borrowed
        // references.
        std::vector<Color> owned;
        std::vector<ZVColorRef> extras;
        // The number of extra inks must be the channels minus the four of CMYK: one for chart 13,
        // four for chart 16, none for chart 17. Any other number is refused.
        for (int i = 0; i < c.channels - 4 && c.space != kZVColorSpaceRGB; ++i) {
            owned.push_back(makeColor(inkLab[size_t(i)], kZVColorSpaceLab));
            extras.push_back(owned.back().get());
        }
        const int limit = c.space == kZVColorSpaceRGB ? 300 : 280;
        InkLimit ink = makeInkLimit(c.space, limit);
        Chart chart;
        chart.colors = ZVChartCreateAdv(c.number, ink.get(), extras.data(), int(extras.size()), kZVChartSamplingLab, 50,
            c.patches, &chart.count, &chart.status);
        ASSERT_EQ(chart.status, KL_SUCCESS);
        ASSERT_EQ(chart.count, c.patches);
        expectWellFormed(chart, c.space, c.channels);
        // The helper does not look at ink sums, so the limit is checked here, and not for RGB.
        if (c.space != kZVColorSpaceRGB) {
            const auto values = chart.values();
            EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](const auto& v) { return inkOf(v) <= limit; }));
        }
    }
}

// CIE lightness of an sRGB value, the RGB chart's own estimate.
double srgbLightness(const std::vector<double>& v)
{
    // Becomes the relative luminance, 0 for black and 1 for white, because the weights sum to 1.
    double y = 0;
    const double weight[3] = { 0.2225045, 0.7168786, 0.0606169 };
    for (size_t i = 0; i < 3; ++i) {
        // Undoes the sRGB encoding before weighting, with the straight segment for the darkest
        // values.
        const double c = v[i] / 255.0;
        y += weight[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    // Cube root above the threshold and a straight line below it, both giving about 8 where they
    // meet. A grey of 128 has a luminance of about 0.216 and a lightness of about 53.6, so it
    // counts as light in the test below.
    return y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
}

TEST_F(PatchSetTest, DarkLightRatioMovesPatchesTowardsDarkOrLight)
{
    InkLimit ink = makeInkLimit(kZVColorSpaceRGB, 300);
    // Makes a chart of 500 patches with the given ratio and returns the part of it with a
    // lightness below 40. Apart from the ratio the arguments are fixed, so the shares can be
    // compared.
    auto darkShare = [&](int ratio) {
        Chart chart;
        chart.colors
            = ZVChartCreateAdv(18, ink.get(), nullptr, 0, kZVChartSamplingLab, ratio, 500, &chart.count, &chart.status);
        // Not a fatal assert, because those cannot be used in a lambda that returns a value. The
        // division below therefore guards against a count of 0.
        EXPECT_EQ(chart.status, KL_SUCCESS);
        int dark = 0;
        for (const auto& v : chart.values())
            dark += srgbLightness(v) < 40 ? 1 : 0;
        return double(dark) / std::max(1, chart.count);
    };
    // Ratio 0 favours light patches, 100 favours dark ones and 50 lies between. The factor 1.2
    // asks for a clear shift: a light share of 0.20 needs an even share above 0.24.
    const double light = darkShare(0), even = darkShare(50), dark = darkShare(100);
    EXPECT_LT(light * 1.2, even);
    EXPECT_LT(even * 1.2, dark);
}

TEST_F(PatchSetTest, LinearizationRampsStartFromPaperWhite)
{
    Chart cmyk;
    cmyk.colors = ZVLinearizationPatchesCreate(kZVColorSpaceCMYK, 28, &cmyk.count, &cmyk.status);
    ASSERT_EQ(cmyk.status, KL_SUCCESS);
    // One shared paper patch and 28 steps for each of the four inks, 113 in all.
    ASSERT_EQ(cmyk.count, 1 + 4 * 28);
    expectWellFormed(cmyk, kZVColorSpaceCMYK, 4);
    const auto v = cmyk.values();
    EXPECT_EQ(v[0], (std::vector<double> { 0, 0, 0, 0 }));
    // The first step is 100 / 28 = 3.571, given as 3.57. Step s of ink c, with c counted from 0,
    // sits at index 28 * c + s, so cyan ends at 28, magenta starts at 29 and black ends at 112.
    EXPECT_EQ(v[1], (std::vector<double> { 3.57, 0, 0, 0 }));
    EXPECT_EQ(v[28], (std::vector<double> { 100, 0, 0, 0 }));
    EXPECT_EQ(v[29], (std::vector<double> { 0, 3.57, 0, 0 }));
    EXPECT_EQ(v[112], (std::vector<double> { 0, 0, 0, 100 }));

    Chart rgb;
    rgb.colors = ZVLinearizationPatchesCreate(kZVColorSpaceRGB, 5, &rgb.count, &rgb.status);
    // One white and five steps for each of three channels. RGB ramps run downwards from 255 in
    // steps of 51, so the first red step is 204 and the last patch has blue at 0.
    ASSERT_EQ(rgb.count, 16);
    EXPECT_EQ(coordsOf(rgb.colors[0]), (std::vector<double> { 255, 255, 255 }));
    EXPECT_EQ(coordsOf(rgb.colors[1]), (std::vector<double> { 204, 255, 255 }));
    EXPECT_EQ(coordsOf(rgb.colors[15]), (std::vector<double> { 255, 255, 0 }));

    Chart inks;
    inks.colors = ZVLinearizationPatchesCreate(kZVColorSpace8Color, 7, &inks.count, &inks.status);
    // Eight inks with seven steps and one paper patch make 57.
    ASSERT_EQ(inks.count, 1 + 8 * 7);
    expectWellFormed(inks, kZVColorSpace8Color, 8);
}

// A measured linearization of a press whose cyan gains strongly: most of its change happens at low
// amounts. Lab measurements of paper, the ramps and their solids.
struct Measured {
    // These own the colours, while the reference vectors below borrow them in the same order for
    // the calls that take plain arrays. The object must be kept until such a call has returned.
    std::vector<Color> targets, measured;
    std::vector<ZVColorRef> targetRefs, measuredRefs;
};

// Simulates the measurement of a 10-step CMYK linearization. Without white the paper patch is left
// out, which gives the input that the refusal test needs.
Measured cyanGainingPress(bool withWhite)
{
    Measured m;
    KLStatus st = -1;
    ZVColorRef* ramps = nullptr;
    int count = 0;
    // The engine's own ramps serve as targets, so patch 0 is paper and the other 40 each carry a
    // single ink.
    ramps = ZVLinearizationPatchesCreate(kZVColorSpaceCMYK, 10, &count, &st);
    const double paper[3] = { 95, 0, -2 };
    const double solids[4][3] = { { 55, -37, -50 }, { 48, 74, -3 }, { 89, -5, 93 }, { 16, 0, 0 } };
    for (int i = withWhite ? 0 : 1; i < count; ++i) {
        const std::vector<double> v = coordsOf(ramps[i]);
        // Starts at the paper colour and is moved towards a solid by the one ink present. The
        // paper patch skips the blend and stays at 95, 0, -2.
        std::vector<double> lab(paper, paper + 3);
        for (size_t c = 0; c < 4; ++c)
            if (v[c] > 0) {
                const double t = v[c] / 100.0;
                // Cyan at 10 percent already covers 0.1 to the power 0.3, about half of the way to
                // its solid, so its lightness falls from 95 to about 75. The other inks cover a
                // tenth: black at 10 percent has a lightness of 87.1.
                const double r = c == 0 ? std::pow(t, 0.3) : t;
                for (size_t k = 0; k < 3; ++k)
                    lab[k] = paper[k] + r * (solids[c][k] - paper[k]);
            }
        // Makes a colour of its own from the coordinates, so the engine's array can be released
        // before returning.
        m.targets.push_back(makeColor(v, kZVColorSpaceCMYK));
        m.measured.push_back(makeColor(lab, kZVColorSpaceLab));
        m.targetRefs.push_back(m.targets.back().get());
        m.measuredRefs.push_back(m.measured.back().get());
    }
    ZVReleaseChart(ramps, static_cast<unsigned long>(count));
    return m;
}

TEST_F(PatchSetTest, LinearizationMeasurementsReshapeTheChart)
{
    InkLimit ink = makeInkLimit(kZVColorSpaceCMYK, 300);
    Measured m = cyanGainingPress(true);
    Chart plain, linearized;
    // The comparison chart has the same number, limit, ratio and patch count. The linearization
    // call has no sampling method argument and adds the measurement arrays instead.
    plain.colors
        = ZVChartCreateAdv(17, ink.get(), nullptr, 0, kZVChartSamplingLab, 50, 600, &plain.count, &plain.status);
    linearized.colors = ZVChartCreateAdvWithLinearization(17, ink.get(), nullptr, 0, 50, 600, &linearized.count,
        m.targetRefs.data(), m.measuredRefs.data(), int(m.targetRefs.size()), &linearized.status);
    ASSERT_EQ(linearized.status, KL_SUCCESS);
    ASSERT_EQ(linearized.count, 600);
    expectWellFormed(linearized, kZVColorSpaceCMYK, 4);
    // Where cyan changes fastest, the chart samples it more finely.
    auto lowCyan = [](const Chart& c) {
        // Counts patches with some cyan but no more than 25 percent. Patches without cyan are left
        // out because they say nothing about how finely the ink is stepped.
        int n = 0;
        for (const auto& v : c.values())
            n += v[0] > 0 && v[0] <= 25 ? 1 : 0;
        return n;
    };
    // At least a fifth more low-cyan patches are required, so a chance difference of a few patches
    // does not pass.
    EXPECT_GT(lowCyan(linearized), lowCyan(plain) * 1.2);
}

TEST_F(PatchSetTest, RefusesBadArguments)
{
    // The handles and arrays made here are captured by reference in the lambdas below, so they
    // must stay in scope until the loop over the cases has finished.
    InkLimit cmyk = makeInkLimit(kZVColorSpaceCMYK, 300);
    InkLimit rgb = makeInkLimit(kZVColorSpaceRGB, 300);
    InkLimit fiveInks = makeInkLimit(kZVColorSpace5Color, 300);
    InkLimit unset = makeInkLimit(kZVColorSpaceUnset, 300);
    Color orange = makeColor({ 68.02, 43.06, 68.15 }, kZVColorSpaceLab);
    Color xyz = makeColor({ 40, 30, 20 }, kZVColorSpaceXYZ);
    ZVColorRef oneInk[] = { orange.get() };
    ZVColorRef notLab[] = { xyz.get() };
    Measured noWhite = cyanGainingPress(false);
    Measured good = cyanGainingPress(true);
    // The same XYZ handle stands in for every measurement. The array keeps its proper length, so
    // the colour space is the one thing wrong with it.
    std::vector<ZVColorRef> xyzMeasured(good.targetRefs.size(), xyz.get());

    struct Case {
        const char* what;
        std::function<ZVColorRef*(int*, KLStatus*)> call;
        KLStatus expected;
    };
    // Each call breaks one rule and is otherwise valid. The plain call takes charts 0 to 12, so
    // 13, 19 and -1 fall outside it, and the literal 3 is the sampling method that the advanced
    // calls accept, unlike 2.
    const Case cases[] = {
        { "chart 13 is advanced", [&](int* n, KLStatus* s) { return ZVChartCreate(13, cmyk.get(), n, s); },
            KL_BAD_PARAMETER },
        { "chart -1", [&](int* n, KLStatus* s) { return ZVChartCreate(-1, cmyk.get(), n, s); }, KL_BAD_PARAMETER },
        { "chart 19 is a linearization", [&](int* n, KLStatus* s) { return ZVChartCreate(19, cmyk.get(), n, s); },
            KL_BAD_PARAMETER },
        { "no ink limit", [&](int* n, KLStatus* s) { return ZVChartCreate(5, nullptr, n, s); }, KL_INVALID_HANDLE },
        { "RGB limit on a CMYK chart", [&](int* n, KLStatus* s) { return ZVChartCreate(5, rgb.get(), n, s); },
            KL_COLORSPACE_MISMATCH },
        { "unset limit on a CMYK chart", [&](int* n, KLStatus* s) { return ZVChartCreate(5, unset.get(), n, s); },
            KL_COLORSPACE_MISMATCH },
        { "unset limit on an advanced chart",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, unset.get(), nullptr, 0, 3, 50, 100, n, s); },
            KL_COLORSPACE_MISMATCH },
        { "advanced 12",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(12, cmyk.get(), nullptr, 0, 3, 50, 100, n, s); },
            KL_BAD_PARAMETER },
        { "method 2",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, cmyk.get(), nullptr, 0, 2, 50, 100, n, s); },
            KL_BAD_PARAMETER },
        { "extra ink missing",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(13, fiveInks.get(), nullptr, 0, 3, 50, 100, n, s); },
            KL_WRONG_NUM_COMP },
        { "extra ink on CMYK",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, cmyk.get(), oneInk, 1, 3, 50, 100, n, s); },
            KL_WRONG_NUM_COMP },
        { "extra ink not Lab",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(13, fiveInks.get(), notLab, 1, 3, 50, 100, n, s); },
            KL_COLORSPACE_MISMATCH },
        { "ratio 101",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, cmyk.get(), nullptr, 0, 3, 101, 100, n, s); },
            KL_OUT_OF_RANGE },
        { "fewer patches than solids and paper",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, cmyk.get(), nullptr, 0, 3, 50, 4, n, s); },
            KL_OUT_OF_RANGE },
        { "more than 10000 patches",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, cmyk.get(), nullptr, 0, 3, 50, 10001, n, s); },
            KL_OUT_OF_RANGE },
        { "linearization without paper white",
            [&](int* n, KLStatus* s) {
                // These arrays hold the 40 ramp patches without paper and are otherwise well
                // formed.
                return ZVChartCreateAdvWithLinearization(17, cmyk.get(), nullptr, 0, 50, 100, n,
                    noWhite.targetRefs.data(), noWhite.measuredRefs.data(), int(noWhite.targetRefs.size()), s);
            },
            KL_BAD_VALUE },
        { "linearization measured in XYZ",
            [&](int* n, KLStatus* s) {
                return ZVChartCreateAdvWithLinearization(17, cmyk.get(), nullptr, 0, 50, 100, n, good.targetRefs.data(),
                    xyzMeasured.data(), int(good.targetRefs.size()), s);
            },
            KL_COLORSPACE_MISMATCH },
        { "CMYK linearization for an RGB chart",
            [&](int* n, KLStatus* s) {
                return ZVChartCreateAdvWithLinearization(18, rgb.get(), nullptr, 0, 50, 100, n, good.targetRefs.data(),
                    good.measuredRefs.data(), int(good.targetRefs.size()), s);
            },
            KL_COLORSPACE_MISMATCH },
        { "linearization arrays missing",
            [&](int* n, KLStatus* s) {
                // Null arrays with a count of 0 are refused here as missing pointers. Leaving out
                // the linearization is what ZVChartCreateAdv is for.
                return ZVChartCreateAdvWithLinearization(
                    17, cmyk.get(), nullptr, 0, 50, 100, n, nullptr, nullptr, 0, s);
            },
            KL_INVALID_PTR },
        { "one linearization step",
            [&](int* n, KLStatus* s) { return ZVLinearizationPatchesCreate(kZVColorSpaceCMYK, 1, n, s); },
            KL_OUT_OF_RANGE },
        { "linearization in Lab",
            [&](int* n, KLStatus* s) { return ZVLinearizationPatchesCreate(kZVColorSpaceLab, 28, n, s); },
            KL_COLORSPACE_NOTSUPPORTED },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at 99 so that the expected 0 shows that the refused call wrote the count.
        int count = 99;
        KLStatus st = -1;
        ZVColorRef* colors = c.call(&count, &st);
        EXPECT_EQ(colors, nullptr);
        EXPECT_EQ(st, c.expected);
        EXPECT_EQ(count, 0);
        // Normally gets null and 0. If a call succeeded against expectation, this frees its array
        // so that the other cases run on without leftovers.
        ZVReleaseChart(colors, static_cast<unsigned long>(count));
    }
    // A missing count is tested apart because the loop passes the address of a count to each call.
    KLStatus st = -1;
    EXPECT_EQ(ZVChartCreate(5, cmyk.get(), nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_PTR);
}

TEST_F(PatchSetTest, InkLimitsSpanOneToAllChannels)
{
    struct Case {
        ZVColorSpace space;
        int limit;
        KLStatus expected;
    };
    // An ink limit runs from 100, one solid, to 100 per channel: 400 for CMYK and 800 for eight
    // inks. RGB also takes 400, and an unset space takes the widest range, up to 800.
    const Case cases[] = {
        { kZVColorSpaceCMYK, 400, KL_SUCCESS },
        { kZVColorSpaceCMYK, 401, KL_OUT_OF_RANGE },
        { kZVColorSpaceCMYK, 99, KL_OUT_OF_RANGE },
        { kZVColorSpaceRGB, 300, KL_SUCCESS },
        { kZVColorSpaceRGB, 400, KL_SUCCESS }, // a CMYK chart's limit carried over
        { kZVColorSpace8Color, 800, KL_SUCCESS },
        { kZVColorSpaceLab, 300, KL_COLORSPACE_NOTSUPPORTED },
        { kZVColorSpaceUnset, 300, KL_SUCCESS }, // settings without a colour space
        { kZVColorSpaceUnset, 801, KL_OUT_OF_RANGE },
    };
    for (const Case& c : cases) {
        // Packs the colour space and the limit into one number for the failure message, with the
        // limit in the last three digits.
        SCOPED_TRACE(c.space * 1000 + c.limit);
        KLStatus st = -1;
        ZVInkLimitRef ink = ZVInkLimitCreate(c.space, c.limit, &st);
        EXPECT_EQ(st, c.expected);
        // A handle comes back exactly when the status is success, so a refusal with a handle fails
        // as well as a success without one.
        EXPECT_EQ(ink != nullptr, c.expected == KL_SUCCESS);
        if (ink) {
            EXPECT_EQ(ZVInkLimitGetInkValue(ink, &st), c.limit);
        }
        // Null for the refused cases, which the release call accepts.
        ZVInkLimitRelease(ink);
    }
    KLStatus st = -1;
    // No valid limit is negative, so -1 cannot be taken for a real value even by a caller that
    // ignores the status.
    EXPECT_EQ(ZVInkLimitGetInkValue(nullptr, &st), -1);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVInkLimitRelease(nullptr);
}

TEST_F(PatchSetTest, InjectedFailuresCreateNothing)
{
    InkLimit cmyk = makeInkLimit(kZVColorSpaceCMYK, 300);
    Measured m = cyanGainingPress(true);
    struct Case {
        const char* function;
        std::function<ZVColorRef*(int*, KLStatus*)> call;
    };
    // Each name must be that of the function its lambda calls, because the failure is armed by
    // name. The arguments are valid, so without the armed failure every call succeeds.
    const Case cases[] = {
        { "ZVChartCreate", [&](int* n, KLStatus* s) { return ZVChartCreate(5, cmyk.get(), n, s); } },
        { "ZVChartCreateAdv",
            [&](int* n, KLStatus* s) { return ZVChartCreateAdv(17, cmyk.get(), nullptr, 0, 3, 50, 100, n, s); } },
        { "ZVChartCreateAdvWithLinearization",
            [&](int* n, KLStatus* s) {
                return ZVChartCreateAdvWithLinearization(17, cmyk.get(), nullptr, 0, 50, 100, n, m.targetRefs.data(),
                    m.measuredRefs.data(), int(m.targetRefs.size()), s);
            } },
        { "ZVLinearizationPatchesCreate",
            [&](int* n, KLStatus* s) { return ZVLinearizationPatchesCreate(kZVColorSpaceCMYK, 28, n, s); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // Affects one call only, which the second call below relies on.
        KLTestFailNextCall(c.function, KL_MEM_ALLOC_ERROR);
        int count = 99;
        KLStatus st = -1;
        EXPECT_EQ(c.call(&count, &st), nullptr);
        EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
        EXPECT_EQ(count, 0);
        // The same call again, with the same arguments, must now succeed, which shows that the
        // failure left nothing behind that disturbs later calls.
        Chart next;
        next.colors = c.call(&next.count, &next.status);
        EXPECT_EQ(next.status, KL_SUCCESS);
        EXPECT_GT(next.count, 0);
    }
    // Handled outside the table because it returns a single ink limit and no patch count, so it
    // does not fit the lambda's signature.
    KLTestFailNextCall("ZVInkLimitCreate", KL_FAILURE);
    KLStatus st = -1;
    EXPECT_EQ(ZVInkLimitCreate(kZVColorSpaceCMYK, 300, &st), nullptr);
    EXPECT_EQ(st, KL_FAILURE);
}

} // namespace
