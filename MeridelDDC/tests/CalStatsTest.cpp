// The statistics, the interpolator and the ratio and increment tables of the calibration loops.
#include "CalStats.h"
#include "ProgressList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace meridel;

namespace {

// One ratio and the increment expected for it, shared by the two table tests.
struct StepCase {
    double ratio;
    int step;
};

TEST(CalStatsTest, BrightnessIncrementTable)
{
    // A ratio of exactly 1.0 still steps by -2 here, while the bias table answers 0. The steps
    // grow with the distance from 1 up to 20 either way, and a NaN ratio gives no step.
    const StepCase cases[] = { { 1.0, -2 }, { 1.05, 2 }, { 0.05, -20 }, { 12, 20 }, { 0.1, -20 }, { 0.5, -10 },
        { 0.7, -5 }, { 0.94, -3 }, { 1.3, 3 }, { 1.7, 5 }, { 3, 10 }, { 10, 20 },
        { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CalcBrightnessIncrement(c.ratio), c.step) << c.ratio;
}

TEST(CalStatsTest, BiasIncrementTable)
{
    // The table is not symmetric around 1: 0.985 already gives -1 while 1.015 gives 0, and 0.6
    // gives the full -25 while 1.4 gives 15.
    const StepCase cases[] = { { 1.0, 0 }, { 0.4, -25 }, { 1.4, 15 }, { 0.6, -25 }, { 0.75, -15 }, { 0.9, -7 },
        { 0.97, -2 }, { 0.985, -1 }, { 1.015, 0 }, { 1.03, 1 }, { 1.1, 2 }, { 1.25, 7 }, { 2, 25 },
        { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(CalcBiasIncrement(c.ratio), c.step) << c.ratio;
}

TEST(CalStatsTest, RatioChecksHaveExclusiveBounds)
{
    EXPECT_FALSE(CheckRatioCoarse(1.05));
    EXPECT_FALSE(CheckRatioCoarse(0.95));
    EXPECT_TRUE(CheckRatioCoarse(1.049));
    // With three channels all of them have to pass: 0.96 and 1.04 are inside, but a single channel
    // at 1.05 fails the whole check.
    EXPECT_TRUE(CheckRatioCoarse(dRGB { 0.96, 1.0, 1.04 }));
    EXPECT_FALSE(CheckRatioCoarse(dRGB { 0.96, 1.0, 1.05 }));
    // The fine limit lies at 1.007, itself excluded, so 1.0069 passes.
    EXPECT_TRUE(CheckRatioFine(dRGB { 1.006, 0.9935, 1.0069 }));
    EXPECT_FALSE(CheckRatioFine(dRGB { 1.007, 1.0, 1.0 }));
    // A NaN channel must count as out of range, or a failed reading could pass for a finished
    // adjustment.
    EXPECT_FALSE(CheckRatioFine(dRGB { std::nan(""), 1.0, 1.0 }));
}

TEST(CalStatsTest, LinearInterpolationAndExtrapolation)
{
    double x[] = { 1, 2, 4 };
    double y[] = { 10, 20, 0 };
    CInterpolator in(x, y, 3, CInterpolator::Linear);
    ASSERT_EQ(in.Init(), 0);
    // The status is overwritten by later lookups, so it has to be read right after the call it
    // describes.
    EXPECT_EQ(in.status, CInterpolator::Ready);
    // Halfway from (1, 10) to (2, 20) gives 15; at 3, halfway from (2, 20) to (4, 0), it is 10.
    EXPECT_DOUBLE_EQ(in.GetInterpolatedValue(1.5), 15);
    EXPECT_EQ(in.status, CInterpolator::Interpolated);
    EXPECT_DOUBLE_EQ(in.GetInterpolatedValue(3), 10);
    // Below the first point: the last segment's line (slope -10 from (2, 20)).
    EXPECT_DOUBLE_EQ(in.GetInterpolatedValue(0.5), 35);
    EXPECT_EQ(in.status, CInterpolator::Extrapolated);
}

TEST(CalStatsTest, EqualNeighboursEmptyTheLinearTable)
{
    // The two points at x = 2 would make a segment of zero width, whose slope has no value. Init
    // reports this with 1 and sets n to 0, after which a lookup returns -1.
    double x[] = { 1, 2, 2, 3 };
    double y[] = { 1, 2, 3, 4 };
    CInterpolator in(x, y, 4, CInterpolator::Linear);
    EXPECT_EQ(in.Init(), 1);
    EXPECT_EQ(in.status, CInterpolator::EqualNeighbours);
    EXPECT_EQ(in.n, 0);
    EXPECT_DOUBLE_EQ(in.GetInterpolatedValue(1.5), -1.0);
}

TEST(CalStatsTest, SmoothXSpreadsLeadingZeros)
{
    struct Case {
        std::vector<double> x, expected;
    };
    // Leading values that are not above 0 are replaced by even steps from 0 to the first positive
    // one. For 0, 0, 0, 9 the step is 9 / 3 = 3; for -1, 0, 4, 8 it is 4 / 2 = 2, and the 8 stays.
    const Case cases[] = {
        { { 0, 0, 0, 9 }, { 0, 3, 6, 9 } },
        { { -1, 0, 4, 8 }, { 0, 2, 4, 8 } },
        { { 0, 1, 2 }, { 0, 1, 2 } }, // only the first is 0
        { { 1, 2, 0 }, { 1, 2, 0 } }, // the last is 0: nothing to spread to
    };
    for (const auto& c : cases) {
        // Works on a copy, because SmoothX changes the caller's array in place; y is just there to
        // match the length.
        std::vector<double> x = c.x, y(x.size(), 0);
        CInterpolator in(x.data(), y.data(), int16_t(x.size()), CInterpolator::Linear);
        in.SmoothX();
        EXPECT_EQ(x, c.expected);
    }
}

TEST(CalStatsTest, SplineFollowsALineAndUnknownModeFails)
{
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(2.0 * i + 1);
    }
    CInterpolator in(x.data(), y.data(), int16_t(x.size()), CInterpolator::Spline);
    ASSERT_EQ(in.Init(), 0);
    // A spline through points of a straight line stays on that line, so the expected value is 2 *
    // 3.25 + 1 = 7.5.
    EXPECT_NEAR(in.GetInterpolatedValue(3.25), 7.5, 1e-9);
    EXPECT_EQ(in.status, CInterpolator::Interpolated);

    CInterpolator odd(x.data(), y.data(), int16_t(x.size()), 7);
    // Init returns 0 even for a mode it does not know, so the status has to be checked as well.
    // The next lookup returns -1 and replaces that status.
    EXPECT_EQ(odd.Init(), 0);
    EXPECT_EQ(odd.status, CInterpolator::UnknownMode);
    EXPECT_DOUBLE_EQ(odd.GetInterpolatedValue(2), -1.0);
    EXPECT_EQ(odd.status, CInterpolator::Extrapolated);
}

TEST(CalStatsTest, StatsAgainstACommonWhite)
{
    CColorStats s;
    s.useWhite = true;
    s.white = { 100, 0.3127, 0.329, 0 };
    s.n = 3;
    for (int i = 0; i < 3; ++i) {
        // Desired luminances are 20, 40 and 60, and the first two are measured exactly. The third
        // therefore holds the whole error, which makes the average a third of it and the peak
        // equal to it.
        s.desired[i] = { 20.0 * (i + 1), 0.3127, 0.329, 0 };
        s.measured[i] = s.desired[i];
    }
    s.measured[2].Y = 50; // darker than desired 60
    ASSERT_TRUE(s.CalcStats(0));
    EXPECT_EQ(s.calculated, 1);
    EXPECT_DOUBLE_EQ(s.deltaE[0], 0);
    EXPECT_GT(s.deltaE[2], 3);
    EXPECT_NEAR(s.deltaL[2], s.deltaE[2], 1e-9); // same chromaticity: the difference is all L*
    EXPECT_NEAR(s.deltaC[2], 0, 1e-9);
    EXPECT_NEAR(s.averageDeltaE, s.deltaE[2] / 3, 1e-12);
    EXPECT_DOUBLE_EQ(s.peakDeltaE, s.deltaE[2]);
    // Taken from the measured values 20, 40 and 50, not from the desired 60, which appears in the
    // entry data instead.
    EXPECT_DOUBLE_EQ(s.largestY, 50);
    EXPECT_DOUBLE_EQ(s.entryData[2][0], 60);

    CColorStats empty;
    EXPECT_FALSE(empty.CalcStats(0));
}

TEST(CalStatsTest, SeriesComparison)
{
    _YxyMeasurementSet a, b;
    a.white = b.white = { 100, 0.3127, 0.329, 0 };
    a.n = b.n = 4;
    // The four values sum to 0, so both means stay at 100, and subtracting them for the second
    // series mirrors it without changing its spread.
    const double noise[] = { -0.0002, 0.0001, 0.0002, -0.0001 };
    for (int i = 0; i < 4; ++i) {
        a.readings[i] = { 100 + noise[i], 0.3127 + noise[i], 0.329 - noise[i], 0 };
        b.readings[i] = { 100 - noise[i], 0.3127 - noise[i], 0.329 + noise[i], 0 };
    }
    _MeasurementSetCompStats out;
    bool t = false, f = false;
    // Same means and spreads: neither test fires, so the series count as the same.
    EXPECT_FALSE(MeasurementsAreDifferent(&a, &b, &out, 0, 2.0, 4.0, &t, &f));
    EXPECT_FALSE(t);
    EXPECT_FALSE(f);
    EXPECT_NEAR(a.meanY, 100, 1e-12);

    // A shifted series: t fires, but the readings agree with their means, so no difference.
    for (int i = 0; i < 4; ++i)
        b.readings[i].Y += 1;
    EXPECT_FALSE(MeasurementsAreDifferent(&a, &b, &out, 0, 2.0, 4.0, &t, &f));
    EXPECT_TRUE(t);
    EXPECT_GT(out.tY, 2.0);
    // Swapping the two arguments gives the same 4, so a caller need not put the larger one first.
    EXPECT_DOUBLE_EQ(FValue(2, 1), 4);
    EXPECT_DOUBLE_EQ(FValue(1, 2), 4);
}

// ---- progress list

CProgressList threeSteps()
{
    // Steps with ids 13, 14 and 15 whose weights add up to 100, so a finished weight reads
    // directly as a percentage. The total and the step count are filled in by hand, as an owner of
    // the list must do.
    CProgressList list;
    const int weights[] = { 10, 70, 20 };
    for (int i = 0; i < 3; ++i) {
        list.steps[i] = { 13 + i, PROGRESSLIST_NOT_DONE, weights[i] };
        list.totalWeight += weights[i];
    }
    list.stepCount = 3;
    return list;
}

TEST(ProgressListTest, WeightedPercentage)
{
    CProgressList list = threeSteps();
    EXPECT_EQ(list.GetProgressPercentDone(), 0);
    list.IncrementActiveStep();
    EXPECT_EQ(list.activeIndex, 1);
    EXPECT_EQ(list.steps[0].state, PROGRESSLIST_DONE);
    list.SetStagePercent(50);
    // The finished 10 plus half of the active 70 gives 45.
    EXPECT_EQ(list.GetProgressPercentDone(), 45);
    // A lower value and two outside 0..100 are all ignored, so the stage stays at 50.
    list.SetStagePercent(30);
    list.SetStagePercent(101);
    list.SetStagePercent(-1);
    EXPECT_EQ(list.stagePercent, 50);
    list.IncrementActiveStep();
    // The first of these calls moves to the last step and the second marks it done without moving
    // further. Its weight is then counted once, as finished, because the stage is back at 0.
    list.IncrementActiveStep();
    EXPECT_EQ(list.activeIndex, 2);
    EXPECT_EQ(list.steps[2].state, PROGRESSLIST_DONE);
    EXPECT_EQ(list.GetProgressPercentDone(), 100);

    CProgressList empty;
    EXPECT_EQ(empty.GetProgressPercentDone(), 0);
}

TEST(ProgressListTest, ActiveStepMoves)
{
    CProgressList list = threeSteps();
    list.steps[1].state = PROGRESSLIST_FINISHED;
    list.IncrementActiveStep(); // over the finished step onto the last
    EXPECT_EQ(list.activeIndex, 2);
    EXPECT_EQ(list.steps[1].state, PROGRESSLIST_FINISHED);

    CProgressList byId = threeSteps();
    byId.SetStagePercent(40);
    // An id that is not in the list returns the index still active and leaves the states alone,
    // yet the stage of 40 is cleared.
    EXPECT_EQ(byId.SetActiveStepByID(99), 0);
    EXPECT_EQ(byId.stagePercent, 0);
    EXPECT_EQ(byId.steps[0].state, PROGRESSLIST_NOT_DONE);
    // Moving by id turns this into DONE, whereas the other two ways of moving keep a FINISHED
    // state.
    byId.steps[0].state = PROGRESSLIST_FINISHED;
    EXPECT_EQ(byId.SetActiveStepByID(15), 2);
    EXPECT_EQ(byId.steps[0].state, PROGRESSLIST_DONE);
    EXPECT_EQ(byId.steps[1].state, PROGRESSLIST_DONE);
    // The two steps before the new one count in full: 10 + 70 = 80.
    EXPECT_EQ(byId.completedWeight, 80);

    CProgressList set = threeSteps();
    set.SetActiveStep(2); // the last cannot be made active this way
    EXPECT_EQ(set.activeIndex, 0);
    EXPECT_EQ(set.steps[0].state, PROGRESSLIST_DONE);
    EXPECT_EQ(set.steps[1].state, PROGRESSLIST_DONE);
    // Going back reopens step 1, which the previous call had marked done.
    set.SetActiveStep(1);
    EXPECT_EQ(set.activeIndex, 1);
    EXPECT_EQ(set.steps[1].state, PROGRESSLIST_NOT_DONE);
}

} // namespace
