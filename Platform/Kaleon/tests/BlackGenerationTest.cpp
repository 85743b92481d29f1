/*
 * Tests the black generation calls of the engine's C interface: preset black curves, curve
 * interpolation, and the black and ink generation objects. The helpers preset and blackAt wrap the
 * two curve calls and check their status, so a test can build a curve and read it at one grey. The
 * object tests create a handle, read back what it was given, then feed it bad arguments. Refusals
 * are checked by exact status, and for the curve calls also by what happens to the outputs.
 */
#include <cmath>
#include <thread>

#include "EngineTestSupport.h"

namespace {

// Lets unique_ptr release the handle through the C call. unique_ptr skips its deleter for null, so
// releasing null has to be tested by a direct call.
struct BlackDeleter {
    void operator()(_ZVBlackGeneration* g) const { ZVBlackGenerationRelease(g); }
};
using BlackGeneration = std::unique_ptr<_ZVBlackGeneration, BlackDeleter>;
struct InkDeleter {
    void operator()(_ZVInkGeneration* g) const { ZVInkGenerationRelease(g); }
};
using InkGeneration = std::unique_ptr<_ZVInkGeneration, InkDeleter>;

// A curve as two arrays of equal length: x the grey, y the black at it, both in percent.
struct Curve {
    std::vector<double> x;
    std::vector<double> y;
};

// Copies the preset into vectors, because the call hands out pointers to arrays it keeps itself
// and a later call on the same thread may replace them.
Curve preset(double start, double maximum, int type)
{
    const double* x = nullptr;
    const double* y = nullptr;
    long count = 0;
    EXPECT_EQ(ZVBlackGenerationGetPresetBlackCurve(start, maximum, type, &x, &y, &count), KL_SUCCESS);
    // EXPECT_EQ does not end the function, so a failed call gets here too; an empty curve is
    // returned rather than reading through null.
    if (count <= 0 || !x || !y)
        return {};
    return { std::vector<double>(x, x + count), std::vector<double>(y, y + count) };
}

double blackAt(const Curve& c, double grey)
{
    // No valid curve gives -1, so a result that was never written cannot pass for zero black.
    double result = -1;
    EXPECT_EQ(ZVBlackGenerationGetCurveInterpolation(c.x.data(), c.y.data(), long(c.x.size()), &grey, &result, 1),
        KL_SUCCESS);
    return result;
}

class BlackGenerationTest : public EngineTest { };

// Runs each preset type, custom included, at three starts. x must rise strictly while y may stay
// level, which the flat stretch up to the start needs.
TEST_F(BlackGenerationTest, PresetsStartAtTheStartAndEndAtTheMaximum)
{
    for (int type = kZVBlackCurveLightMinus; type <= kZVBlackCurveCustom; ++type) {
        for (double start : { 0.0, 30.0, 75.0 }) {
            SCOPED_TRACE(testing::Message() << "type " << type << " start " << start);
            const Curve c = preset(start, 90.0, type);
            // Fatal, since front, back and the loop below need points to read.
            ASSERT_GE(c.x.size(), 2u);
            EXPECT_EQ(c.x.front(), 0.0);
            EXPECT_EQ(c.y.front(), 0.0);
            EXPECT_DOUBLE_EQ(c.x.back(), 100.0);
            EXPECT_DOUBLE_EQ(c.y.back(), 90.0);
            for (size_t i = 1; i < c.x.size(); ++i) {
                EXPECT_GT(c.x[i], c.x[i - 1]);
                EXPECT_GE(c.y[i], c.y[i - 1]);
                // With start 0 this never holds, as x has already risen above 0 at index 1; only
                // 30 and 75 exercise it.
                if (c.x[i] <= start) {
                    EXPECT_EQ(c.y[i], 0.0) << "no black below the start";
                }
            }
        }
    }
}

TEST_F(BlackGenerationTest, HeavierPresetsPutInMoreBlackAtMidGrey)
{
    // Below any black value, so the first type passes even with none; each later type must beat
    // the one before it strictly.
    double previous = -1;
    for (int type = kZVBlackCurveLightMinus; type <= kZVBlackCurveMax; ++type) {
        // Grey 65 lies midway between the start at 30 and the end at 100.
        const double black = blackAt(preset(30.0, 100.0, type), 65.0);
        EXPECT_GT(black, previous) << "type " << type;
        previous = black;
    }
    // Custom starts as the straight line from the start to the maximum.
    EXPECT_NEAR(blackAt(preset(20.0, 80.0, kZVBlackCurveCustom), 60.0), 40.0, 1e-9);
}

// The start must lie from 0 to below 100 and the maximum may not pass 100; NaN counts as out of
// range, while an unknown type is a bad parameter.
TEST_F(BlackGenerationTest, PresetArgumentsOutsideTheirRangesAreRefused)
{
    struct Case {
        double start;
        double maximum;
        int type;
        KLStatus expected;
    } cases[] = {
        { 30, 100, -1, KL_BAD_PARAMETER },
        { 30, 100, 9, KL_BAD_PARAMETER },
        { -1, 100, 4, KL_OUT_OF_RANGE },
        { 100, 100, 4, KL_OUT_OF_RANGE },
        { 30, 101, 4, KL_OUT_OF_RANGE },
        { 30, NAN, 4, KL_OUT_OF_RANGE },
    };
    for (const Case& c : cases) {
        // The outputs start non-null and nonzero, so the checks below prove that a refused call
        // clears them.
        const double* x = &c.start;
        const double* y = &c.start;
        long count = 5;
        EXPECT_EQ(ZVBlackGenerationGetPresetBlackCurve(c.start, c.maximum, c.type, &x, &y, &count), c.expected);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(x, nullptr);
        EXPECT_EQ(y, nullptr);
    }
    long count = 0;
    EXPECT_EQ(ZVBlackGenerationGetPresetBlackCurve(30, 100, 4, nullptr, nullptr, &count), KL_INVALID_PTR);
    // Makes the next call of the named function report this status, so the name must match the
    // call that follows.
    KLTestFailNextCall("ZVBlackGenerationGetPresetBlackCurve", KL_MEM_ALLOC_ERROR);
    const double* x = nullptr;
    const double* y = nullptr;
    EXPECT_EQ(ZVBlackGenerationGetPresetBlackCurve(30, 100, 4, &x, &y, &count), KL_MEM_ALLOC_ERROR);
}

TEST_F(BlackGenerationTest, PresetArraysAreKeptPerThread)
{
    // These stay raw pointers, not copies through preset, because the test is about the arrays
    // behind them.
    const double* x = nullptr;
    const double* y = nullptr;
    long count = 0;
    ASSERT_EQ(ZVBlackGenerationGetPresetBlackCurve(0, 50, kZVBlackCurveMedium, &x, &y, &count), KL_SUCCESS);
    std::thread other([] { preset(40, 100, kZVBlackCurveMax); });
    // Joined before the check, so the other thread's call has certainly finished.
    other.join();
    EXPECT_EQ(x[0], 0.0);
    EXPECT_DOUBLE_EQ(y[count - 1], 50.0) << "another thread's call left this thread's curve alone";
}

// The curve must pass through its points, never fall between them and never leave 0 to 100.
TEST_F(BlackGenerationTest, InterpolationPassesThePointsAndStaysMonotone)
{
    // A steep step that an ordinary cubic spline overshoots.
    const Curve c { { 0, 40, 50, 60, 100 }, { 0, 0, 50, 100, 100 } };
    for (size_t i = 0; i < c.x.size(); ++i)
        EXPECT_NEAR(blackAt(c, c.x[i]), c.y[i], 1e-12);
    std::vector<double> query;
    // Steps of 0.1 from 0 to 100, so index i stands for grey i / 10: result[200] is at grey 20 and
    // result[800] at grey 80.
    for (int q = 0; q <= 1000; ++q)
        query.push_back(q / 10.0);
    std::vector<double> result(query.size());
    ASSERT_EQ(ZVBlackGenerationGetCurveInterpolation(
                  c.x.data(), c.y.data(), long(c.x.size()), query.data(), result.data(), long(query.size())),
        KL_SUCCESS);
    for (size_t i = 1; i < result.size(); ++i) {
        EXPECT_GE(result[i], result[i - 1] - 1e-12) << "at " << query[i];
        EXPECT_GE(result[i], -1e-9);
        EXPECT_LE(result[i], 100.0 + 1e-9);
    }
    EXPECT_EQ(result[200], 0.0) << "flat before the step";
    EXPECT_EQ(result[800], 100.0) << "flat after it";
}

// Two points give a straight line: grey 50 is halfway from 10 to 90, so the result is halfway from
// 20 to 60, which is 40. Outside the points the end values hold, and a single point gives its
// value everywhere.
TEST_F(BlackGenerationTest, InterpolationEndsAndDegenerateCurves)
{
    const Curve line { { 10, 90 }, { 20, 60 } };
    EXPECT_NEAR(blackAt(line, 50), 40, 1e-12);
    EXPECT_EQ(blackAt(line, 0), 20) << "before the first point";
    EXPECT_EQ(blackAt(line, 100), 60) << "after the last point";
    EXPECT_EQ(blackAt(Curve { { 30 }, { 7 } }, 80), 7);

    // Equal, falling or NaN x values are bad values; a count of 0 is a bad parameter.
    struct Case {
        Curve curve;
        long count;
        KLStatus expected;
    } cases[] = {
        { { { 0, 50, 50, 100 }, { 0, 10, 20, 100 } }, 4, KL_BAD_VALUE },
        { { { 0, 60, 40 }, { 0, 10, 20 } }, 3, KL_BAD_VALUE },
        { { { 0, NAN }, { 0, 1 } }, 2, KL_BAD_VALUE },
        { { { 0, 100 }, { 0, 100 } }, 0, KL_BAD_PARAMETER },
    };
    for (const Case& c : cases) {
        const double q = 10;
        // A value the curves do not hold, to show that a refused call leaves the result array
        // untouched.
        double r = -5;
        EXPECT_EQ(
            ZVBlackGenerationGetCurveInterpolation(c.curve.x.data(), c.curve.y.data(), c.count, &q, &r, 1), c.expected);
        EXPECT_EQ(r, -5);
    }
    double r = 0;
    const double q = 0;
    EXPECT_EQ(ZVBlackGenerationGetCurveInterpolation(nullptr, nullptr, 2, &q, &r, 1), KL_INVALID_PTR);
    // With zero queries the null query and result arrays are accepted.
    EXPECT_EQ(ZVBlackGenerationGetCurveInterpolation(line.x.data(), line.y.data(), 2, nullptr, nullptr, 0), KL_SUCCESS);
}

TEST_F(BlackGenerationTest, BlackGenerationKeepsWhatItWasMadeWith)
{
    const double x[] = { 0, 30, 100 };
    const double y[] = { 0, 5, 95 };
    // Starts at -1 so that success has to be written by the call.
    KLStatus st = -1;
    BlackGeneration g(ZVBlackGenerationCreate(true, false, 12.5, x, y, 3, kZVBlackCurveCustom, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(ZVBlackGenerationGetUseMaximumBlack(g.get(), &st));
    EXPECT_FALSE(ZVBlackGenerationGetIsIntelligentBlackEnabled(g.get(), &st));
    EXPECT_EQ(ZVBlackGenerationGetBlackWidth(g.get(), &st), 12.5);
    EXPECT_EQ(ZVBlackGenerationGetCurveType(g.get(), &st), kZVBlackCurveCustom);
    ASSERT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(g.get(), &st), 3);
    double gx[3] = {}, gy[3] = {};
    // Room for two of three points is refused, not filled in part.
    ZVBlackGenerationGetCurvePoints(g.get(), gx, gy, 2, &st);
    EXPECT_EQ(st, KL_BUFFER_TOO_SMALL);
    ZVBlackGenerationGetCurvePoints(g.get(), gx, gy, 3, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(std::vector<double>(gx, gx + 3), std::vector<double>(x, x + 3));
    EXPECT_EQ(std::vector<double>(gy, gy + 3), std::vector<double>(y, y + 3));

    // No curve: count -1 and no arrays.
    BlackGeneration none(ZVBlackGenerationCreate(false, true, 0, nullptr, nullptr, -1, -1, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(none.get(), &st), 0);
    EXPECT_EQ(ZVBlackGenerationGetCurveType(none.get(), &st), -1);
    ZVBlackGenerationGetCurvePoints(none.get(), nullptr, nullptr, 0, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // Nor a width: the two-step chart's black generation.
    BlackGeneration unset(ZVBlackGenerationCreate(false, true, -1.0, nullptr, nullptr, -1, -1, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVBlackGenerationGetBlackWidth(unset.get(), &st), 0.0);
    EXPECT_TRUE(ZVBlackGenerationGetIsIntelligentBlackEnabled(unset.get(), &st));
}

// Each row breaks one rule. A width of -1 is refused once a type is given, even without a curve,
// and -2 is refused without either. The falling array is passed as x, where order matters.
TEST_F(BlackGenerationTest, BadBlackGenerationsAreRefused)
{
    const double x[] = { 0, 50, 100 };
    const double y[] = { 0, 50, 100 };
    const double falling[] = { 0, 60, 50 };
    const double over[] = { 0, 50, 120 };
    struct Case {
        const double* x;
        const double* y;
        long count;
        int type;
        double width;
        KLStatus expected;
    } cases[] = {
        { x, y, 3, 9, 0, KL_BAD_PARAMETER },
        { x, y, 3, -2, 0, KL_BAD_PARAMETER },
        { x, y, -2, 4, 0, KL_BAD_PARAMETER },
        { nullptr, y, 3, 4, 0, KL_INVALID_PTR },
        { x, y, 3, 4, -1, KL_OUT_OF_RANGE },
        { nullptr, nullptr, -1, 4, -1, KL_OUT_OF_RANGE },
        { nullptr, nullptr, -1, -1, -2, KL_OUT_OF_RANGE },
        { nullptr, nullptr, -1, -1, NAN, KL_OUT_OF_RANGE },
        { x, over, 3, 4, 0, KL_OUT_OF_RANGE },
        { falling, y, 3, 4, 0, KL_BAD_VALUE },
    };
    for (const Case& c : cases) {
        KLStatus st = -1;
        EXPECT_EQ(ZVBlackGenerationCreate(false, false, c.width, c.x, c.y, c.count, c.type, &st), nullptr);
        EXPECT_EQ(st, c.expected);
    }
    KLStatus st = -1;
    KLTestFailNextCall("ZVBlackGenerationCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVBlackGenerationCreate(false, false, 0, x, y, 3, 4, &st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    // On a null handle the getters return false or 0 and report the invalid handle in the status.
    EXPECT_FALSE(ZVBlackGenerationGetUseMaximumBlack(nullptr, &st));
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVBlackGenerationGetCurveNumberOfPoints(nullptr, &st), 0);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVBlackGenerationGetCurvePoints(nullptr, nullptr, nullptr, 0, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVBlackGenerationRelease(nullptr);
}

// Fractions run from 0 to 1 and may repeat, as the two ones here do; positions must rise.
TEST_F(BlackGenerationTest, InkGenerationKeepsItsCurveAndRefusesBadOnes)
{
    const double fractions[] = { 0.5, 1, 1 };
    const double positions[] = { 0, 56, 100 };
    KLStatus st = -1;
    InkGeneration ink(ZVInkGenerationCreate(50, 50, true, fractions, positions, 3, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_EQ(ZVInkGenerationGetPointCount(ink.get(), &st), 3);
    double f[3] = {}, p[3] = {};
    ZVInkGenerationGetPoints(ink.get(), f, p, 3, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(std::vector<double>(f, f + 3), std::vector<double>(fractions, fractions + 3));
    EXPECT_EQ(std::vector<double>(p, p + 3), std::vector<double>(positions, positions + 3));
    ZVInkGenerationGetPoints(ink.get(), f, p, 1, &st);
    EXPECT_EQ(st, KL_BUFFER_TOO_SMALL);

    const double tooMuch[] = { 0, 1.5 };
    const double twoPositions[] = { 0, 100 };
    const double backwards[] = { 100, 0 };
    struct Case {
        const double* fractions;
        const double* positions;
        long count;
        KLStatus expected;
    } cases[] = {
        { fractions, positions, 0, KL_BAD_PARAMETER },
        { nullptr, positions, 3, KL_INVALID_PTR },
        { tooMuch, twoPositions, 2, KL_OUT_OF_RANGE },
        { twoPositions, backwards, 2, KL_OUT_OF_RANGE },
        { fractions, backwards, 2, KL_BAD_VALUE },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZVInkGenerationCreate(50, 50, true, c.fractions, c.positions, c.count, &st), nullptr);
        EXPECT_EQ(st, c.expected);
    }
    EXPECT_EQ(ZVInkGenerationGetPointCount(nullptr, &st), 0);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVInkGenerationRelease(nullptr);
}

} // namespace
