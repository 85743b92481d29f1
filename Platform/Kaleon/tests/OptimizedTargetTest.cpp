// The second chart of two-step printer profiling: the fixed correction values, the optimised
// target of a first chart printed on a known printer, and the answers to bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "PatchSetTestSupport.h"

namespace {

using Lab = std::array<double, 3>;

// A smooth printer of known colours: device values (0..1, RGB or CMYK) to Lab D50 through the
// primaries of a D50 RGB space, the inks absorbing by their amounts.
Lab printedLab(const std::vector<double>& device)
{
    // The ink amounts; RGB values are the amounts left out.
    double r, g, b, k = 0;
    // Three values mean RGB, where 1 is no ink, so 0.2 becomes an ink amount of 0.8 and black
    // stays 0. Any other length is read as CMYK and must have at least four values.
    if (device.size() == 3) {
        r = 1 - device[0];
        g = 1 - device[1];
        b = 1 - device[2];
    } else {
        r = device[0];
        g = device[1];
        b = device[2];
        k = device[3];
    }
    // Each ink absorbs in its own third of the spectrum, black in all; the paper reflects 90 %.
    const auto reflectance = [&](double ink) { return 0.9 * std::pow(10.0, -1.5 * ink - 1.6 * k); };
    const double R = reflectance(r), G = reflectance(g), B = reflectance(b);
    // Each row of the matrix sums to about the white point used below (0.9642, 1, 0.8249), so
    // equal reflectances come out practically neutral. Bare paper has Y = 0.9 and a lightness of
    // about 96.
    const double X = 0.4360747 * R + 0.3850649 * G + 0.1430804 * B;
    const double Y = 0.2225045 * R + 0.7168786 * G + 0.0606169 * B;
    const double Z = 0.0139322 * R + 0.0971045 * G + 0.7141733 * B;
    // The CIE Lab curve. The straight part takes over for small values, and both branches meet at
    // 6/29 when t is 216/24389, so dark colours change without a jump.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
    const double fx = f(X / 0.9642), fy = f(Y), fz = f(Z / 0.8249);
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

// The colours of an array, owned and released together.
struct Colors {
    std::vector<ZVColorRef> refs;
    // Releases each reference once, also when a fatal assert leaves the test early. An object of
    // this type must not be copied, since both copies would release the same handles.
    ~Colors()
    {
        for (ZVColorRef c : refs)
            ZVColorRelease(c);
    }
};

// A first chart of the engine (type 0 CMYK, type 1 RGB) and what the known printer prints of it.
struct FirstChart {
    Chart chart;
    Colors measured;
    // Borrows the references held by chart.colors, in the same order as the measurements, so it is
    // valid only as long as the chart and adds nothing to release.
    std::vector<ZVColorRef> targets;

    FirstChart(int type, ZVColorSpace space, int inkLimit)
    {
        InkLimit limit = makeInkLimit(space, inkLimit);
        chart.colors = ZVChartCreate(type, limit.get(), &chart.count, &chart.status);
        // Engine values run to 255 for RGB and to 100 for inks, while printedLab expects 0 to 1.
        const double scale = space == kZVColorSpaceRGB ? 255.0 : 100.0;
        for (int i = 0; i < chart.count; ++i) {
            // Scales a copy of the coordinates. The target pushed below is the engine's own
            // colour, still in its original range.
            std::vector<double> device = coordsOf(chart.colors[i]);
            for (double& v : device)
                v /= scale;
            Lab lab = printedLab(device);
            KLStatus st = -1;
            // The new colour belongs to this object from here on. Pushing the measurement and its
            // target in the same pass keeps index i the same patch in both arrays.
            measured.refs.push_back(ZVColorCreate(lab.data(), 3, kZVColorSpaceLab, nullptr, &st));
            targets.push_back(chart.colors[i]);
        }
    }
};

using OptimizedTargetTest = EngineTest;

TEST_F(OptimizedTargetTest, TheCorrectionValuesAreOneFixedLabListInsideAPrintGamut)
{
    KLStatus st = -1;
    unsigned long count = 0;
    ZVColorRef* first = ZVColorCorrectionValuesLabCreate(&count, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_NE(first, nullptr);
    ASSERT_GE(count, 20u);
    // A second call with its own count shows that the list does not change between calls.
    unsigned long again = 0;
    ZVColorRef* second = ZVColorCorrectionValuesLabCreate(&again, &st);
    // Has to be fatal: the loop below reads the second list with the first list's count.
    ASSERT_EQ(again, count);
    // Each extreme starts at the opposite end of its range, so the first colour already replaces
    // it.
    double lowest = 100, highest = 0, mostChroma = 0;
    std::set<int> hueSextants;
    int neutrals = 0;
    for (unsigned long i = 0; i < count; ++i) {
        EXPECT_EQ(ZVColorGetColorSpace(first[i], &st), kZVColorSpaceLab);
        const std::vector<double> lab = coordsOf(first[i]);
        ASSERT_EQ(lab.size(), 3u);
        EXPECT_EQ(lab, coordsOf(second[i])) << "the same list on every call, at " << i;
        lowest = std::min(lowest, lab[0]);
        highest = std::max(highest, lab[0]);
        const double chroma = std::hypot(lab[1], lab[2]);
        mostChroma = std::max(mostChroma, chroma);
        // Greys are counted apart because they have no hue: atan2 of two zeros is 0 and would
        // wrongly fill a sextant. For the others, adding pi moves the angle to 0 to 2 pi and
        // dividing by pi/3 gives the sextant. With a = 0 and b = 10 that is 4.5, so sextant 4. An
        // angle of exactly pi gives 6, which the remainder turns into 0.
        if (chroma < 1e-9)
            ++neutrals;
        else
            hueSextants.insert(int(std::floor((std::atan2(lab[2], lab[1]) + M_PI) / (M_PI / 3))) % 6);
    }
    // Spread over the inside of any usable print gamut: light to dark, grey and every hue.
    EXPECT_LE(lowest, 35);
    EXPECT_GE(highest, 85);
    // A low ceiling on chroma keeps the list away from saturated colours that a weak printer could
    // not reach.
    EXPECT_LE(mostChroma, 40);
    EXPECT_GE(neutrals, 3);
    // Each sextant of the hue circle needs at least one colour that is not grey.
    EXPECT_EQ(hueSextants.size(), 6u);
    ZVReleaseChart(first, count);
    ZVReleaseChart(second, again);
}

TEST_F(OptimizedTargetTest, TheOptimisedTargetPrintsTheCorrectionValues)
{
    // The kind goes to ZVOptimizedTargetCreate, 0 for CMYK and 1 for RGB, while chartType, space
    // and inkLimit describe the first chart. The two must agree, since targets of the other colour
    // space are refused.
    struct Case {
        const char* what;
        int kind;
        int chartType;
        ZVColorSpace space;
        int inkLimit;
        bool black;
    };
    const Case cases[] = {
        { "CMYK with black generation", 0, 0, kZVColorSpaceCMYK, 400, true },
        { "CMYK without black generation", 0, 0, kZVColorSpaceCMYK, 400, false },
        { "RGB", 1, 1, kZVColorSpaceRGB, 300, false },
    };
    KLStatus st = -1;
    unsigned long corrections = 0;
    // One list serves all the cases, both as the aim and as the yardstick for the result, and is
    // released after the loop.
    ZVColorRef* values = ZVColorCorrectionValuesLabCreate(&corrections, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case: the printer model measures exactly the patches that the
        // optimisation is then fitted to.
        FirstChart first(c.chartType, c.space, c.inkLimit);
        ASSERT_EQ(first.chart.status, KL_SUCCESS);
        ASSERT_GT(first.chart.count, 0);
        // A null black generation is a valid argument and stands for no black at all, which the
        // last checks of the loop confirm.
        ZVBlackGenerationRef black
            = c.black ? ZVBlackGenerationCreate(false, true, -1.0, nullptr, nullptr, -1, -1, &st) : nullptr;
        unsigned long count = 0;
        Chart optimized;
        optimized.colors = ZVOptimizedTargetCreate(c.kind, values, corrections, first.targets.data(),
            first.measured.refs.data(), (unsigned long)first.chart.count, &count, black, &st);
        // The call reports an unsigned long while Chart holds an int, so the count goes through a
        // local variable.
        optimized.count = int(count);
        optimized.status = st;
        // Released before the fatal asserts, which would return from the test and leave this
        // handle alive.
        if (black)
            ZVBlackGenerationRelease(black);
        ASSERT_EQ(st, KL_SUCCESS);
        // The loop below pairs optimised colour i with correction value i, so the lengths must
        // match before it runs.
        ASSERT_EQ(count, corrections) << "one device colour per correction value";

        const double scale = c.kind == 1 ? 255.0 : 100.0;
        double sum = 0;
        double blackUsed = 0;
        for (unsigned long i = 0; i < count; ++i) {
            EXPECT_EQ(ZVColorGetColorSpace(optimized.colors[i], &st), c.space);
            std::vector<double> device = coordsOf(optimized.colors[i]);
            ASSERT_EQ(device.size(), c.kind == 1 ? 3u : 4u);
            // The range is checked in engine units first, then the value is scaled in place to the
            // 0 to 1 that printedLab takes.
            for (double& v : device) {
                EXPECT_GE(v, 0.0);
                EXPECT_LE(v, scale);
                v /= scale;
            }
            // Index 3 exists for CMYK alone. The sum only has to separate some black from none, so
            // its unit does not matter.
            if (c.kind == 0)
                blackUsed += device[3];
            EXPECT_EQ(locationValue(optimized.colors[i], "SampleID"), std::to_string(i + 1));
            EXPECT_EQ(locationValue(optimized.colors[i], "Row"), "-1") << "not laid out yet";
            // Closes the loop: the optimised device value goes through the same printer model that
            // produced the measurements, and the result should land on the correction value it was
            // made for.
            Lab lab = printedLab(device);
            Color printed = makeColor({ lab[0], lab[1], lab[2] }, kZVColorSpaceLab);
            const double de = ZVCalculateDeltaE2000(values[i], printed.get(), 1, 1, 1, &st);
            sum += de;
        }
        // The mean is limited, not each value, so single colours may lie further off without
        // failing the test.
        EXPECT_LT(sum / count, 3.0) << "mean Delta E 2000 of what is printed against the correction values";
        if (c.kind == 0) {
            if (c.black) {
                EXPECT_GT(blackUsed, 0.0) << "the dark neutrals take black";
            } else {
                // Compared exactly with zero: a trace of black in any patch would fail.
                EXPECT_EQ(blackUsed, 0.0) << "no black without black generation";
            }
        }
    }
    ZVReleaseChart(values, corrections);
}

TEST_F(OptimizedTargetTest, BadArgumentsAnswerAStatusAndMakeNothing)
{
    KLStatus st = -1;
    unsigned long corrections = 0;
    ZVColorRef* values = ZVColorCorrectionValuesLabCreate(&corrections, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    FirstChart cmyk(0, kZVColorSpaceCMYK, 400);
    FirstChart rgb(1, kZVColorSpaceRGB, 300);
    // The length of the CMYK arrays, shared by the altered copies below because they keep the same
    // number of entries.
    const unsigned long n = (unsigned long)cmyk.chart.count;
    // Copies references, not colours, so the hole at index 3 leaves the chart itself untouched and
    // there is nothing extra to release.
    std::vector<ZVColorRef> withHole = cmyk.targets;
    withHole[3] = nullptr;
    // A device colour where a measurement belongs.
    const std::vector<ZVColorRef>& deviceAsMeasured = cmyk.targets;
    // The baseline is taken after all the setup, so a later difference can only come from the
    // calls under test. Any colour made after this point must be released before the count is
    // compared again.
    const long handles = KLTestLiveHandleCount();

    // One row holds a full argument list, apart from the black generation, which is null
    // throughout. Setting countOut to false passes a null pointer for the count.
    struct Case {
        const char* what;
        int kind;
        const ZVColorRef* corrections;
        unsigned long correctionCount;
        const ZVColorRef* targets;
        const ZVColorRef* measured;
        unsigned long patchCount;
        bool countOut;
        KLStatus expected;
    };
    const ZVColorRef* m = cmyk.measured.refs.data();
    // Each row spoils one thing and keeps the rest valid, so the status can be traced to that
    // argument. The row with RGB targets also swaps the measurements and the patch count, because
    // those three belong together.
    const Case cases[] = {
        { "no correction values", 0, nullptr, corrections, cmyk.targets.data(), m, n, true, KL_INVALID_PTR },
        { "no targets", 0, values, corrections, nullptr, m, n, true, KL_INVALID_PTR },
        { "no measurements", 0, values, corrections, cmyk.targets.data(), nullptr, n, true, KL_INVALID_PTR },
        { "no count out", 0, values, corrections, cmyk.targets.data(), m, n, false, KL_INVALID_PTR },
        { "unknown kind", 2, values, corrections, cmyk.targets.data(), m, n, true, KL_BAD_PARAMETER },
        { "no correction value", 0, values, 0, cmyk.targets.data(), m, n, true, KL_BAD_PARAMETER },
        { "no patch", 0, values, corrections, cmyk.targets.data(), m, 0, true, KL_BAD_PARAMETER },
        { "too few patches to fit", 0, values, corrections, cmyk.targets.data(), m, 7, true, KL_BAD_PARAMETER },
        { "a null target", 0, values, corrections, withHole.data(), m, n, true, KL_INVALID_HANDLE },
        { "RGB targets for CMYK", 0, values, corrections, rgb.targets.data(), rgb.measured.refs.data(),
            (unsigned long)rgb.chart.count, true, KL_COLORSPACE_MISMATCH },
        { "CMYK targets for RGB", 1, values, corrections, cmyk.targets.data(), m, n, true, KL_COLORSPACE_MISMATCH },
        { "measurements that are no colour measurement", 0, values, corrections, cmyk.targets.data(),
            deviceAsMeasured.data(), n, true, KL_COLORSPACE_MISMATCH },
        { "device colours as correction values", 0, cmyk.targets.data(), 3, cmyk.targets.data(), m, n, true,
            KL_COLORSPACE_MISMATCH },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at 99 so that the zero expected below must have been written by the refused call.
        unsigned long count = 99;
        st = -1;
        EXPECT_EQ(ZVOptimizedTargetCreate(c.kind, c.corrections, c.correctionCount, c.targets, c.measured, c.patchCount,
                      c.countOut ? &count : nullptr, nullptr, &st),
            nullptr);
        EXPECT_EQ(st, c.expected);
        if (c.countOut) {
            EXPECT_EQ(count, 0u);
        }
        // Without a status to write the call still returns.
        EXPECT_EQ(ZVOptimizedTargetCreate(c.kind, c.corrections, c.correctionCount, c.targets, c.measured, c.patchCount,
                      c.countOut ? &count : nullptr, nullptr, nullptr),
            nullptr);
        // Checked after both calls, with and without a status, so a colour left behind by either
        // one shows up here.
        EXPECT_EQ(KLTestLiveHandleCount(), handles);
    }

    st = -1;
    EXPECT_EQ(ZVColorCorrectionValuesLabCreate(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_PTR);
    unsigned long count = 0;
    // This call succeeds, so its list has to be released before the handle count is compared again
    // in the loop below.
    ZVColorRef* unchecked = ZVColorCorrectionValuesLabCreate(&count, nullptr);
    EXPECT_EQ(count, corrections) << "a status is optional";
    ZVReleaseChart(unchecked, count);

    // The engine's own failures reach the caller as its status, with nothing made.
    for (const char* function : { "ZVColorCorrectionValuesLabCreate", "ZVOptimizedTargetCreate" }) {
        SCOPED_TRACE(function);
        // Arms one failure for the named function, so the name must be that of the function called
        // next. The arguments are valid, which leaves the armed status as the reason for the
        // refusal.
        KLTestFailNextCall(function, KL_MEM_ALLOC_ERROR);
        count = 5;
        st = -1;
        // The name is turned into a std::string so that the text is compared and not the address
        // of the literal.
        ZVColorRef* made = std::string(function) == "ZVOptimizedTargetCreate"
            ? ZVOptimizedTargetCreate(0, values, corrections, cmyk.targets.data(), m, n, &count, nullptr, &st)
            : ZVColorCorrectionValuesLabCreate(&count, &st);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(KLTestLiveHandleCount(), handles);
    }
    // Releasing nothing is harmless.
    ZVReleaseChart(nullptr, 12);
    // Released last because the argument table and the injected failures all use this list.
    ZVReleaseChart(values, corrections);
}

} // namespace
