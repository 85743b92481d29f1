/*
 * Checks MeasurementOrder::detect, which compares the measured colours of a strip with its targets
 * and answers which way the strip was read, or Invalid. The parameterised cases cover the answers
 * for equal counts and for one extra measurement at either end. The separate tests cover the three
 * refusals, each with its log line: a count that does not match, a patch too far off in both
 * directions, and sums too large in both directions. The factor scales the limits, and distances
 * are plain RGB distances.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QList>

#include <algorithm>
#include <ostream>

#include "ChartTestSupport.h"
#include "MeasurementOrder.h"

namespace {

// Black and white are opposite corners of the RGB cube, so a patch comparing them has the largest
// distance there is and fails unless the factor is wide.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// A strip whose neighbours differ strongly, so every wrong alignment is far off.
const QList<QColor> kStrip { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0),
    QColor(0, 255, 255) };
// Mid grey lies about 221 from every strip colour, so the extra patch resembles none of them.
const QColor kExtra(128, 128, 128);

QList<QColor> repeated(int count, const QColor& color)
{
    QList<QColor> colors;
    for (int i = 0; i < count; ++i)
        colors.append(color);
    return colors;
}

// Taken by value, so the shared constant strip keeps its order.
QList<QColor> reversed(QList<QColor> colors)
{
    std::reverse(colors.begin(), colors.end());
    return colors;
}

// The per-patch limit grows in step with factor: 1.5 gives 576 and 0.6 gives 230.4.
struct OrderCase {
    const char* name;
    QList<QColor> targets;
    QList<QColor> measured;
    double factor;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase; without it a failure shows the struct as raw bytes.
void PrintTo(const OrderCase& order, std::ostream* out)
{
    *out << order.name;
}

class MeasurementOrderCases : public testing::TestWithParam<OrderCase> { };

TEST_P(MeasurementOrderCases, RecognisesTheStripOrder)
{
    const OrderCase& order = GetParam();
    EXPECT_EQ(MeasurementOrder::detect(order.targets, order.measured, order.factor), order.expected);
}

// The name of a case becomes part of the test name, so it must be unique and free of spaces. In
// ExtraLastTightFactor the second patch decides: shifted forward, green meets blue (about 361),
// shifted backward it meets cyan (255), both above 230.4. The single-target cases are Forward
// although white is far beyond the small limit, as one patch has no direction.
INSTANTIATE_TEST_SUITE_P(Strips, MeasurementOrderCases,
    testing::Values(OrderCase { "Forward", kStrip, kStrip, 1.5, MeasurementOrder::Forward },
        OrderCase { "Backward", kStrip, reversed(kStrip), 1.5, MeasurementOrder::Backward },
        // Forward and backward sums are equal: a tie counts as forward.
        OrderCase {
            "Palindrome", { kBlack, kWhite, kBlack }, { kBlack, kWhite, kBlack }, 1.5, MeasurementOrder::Forward },
        OrderCase { "ExtraFirst", kStrip, QList<QColor> { kExtra } + kStrip, 1.5, MeasurementOrder::ForwardShifted },
        OrderCase { "ExtraFirstBackward", kStrip, QList<QColor> { kExtra } + reversed(kStrip), 1.5,
            MeasurementOrder::BackwardShifted },
        OrderCase { "ExtraLast", kStrip, kStrip + QList<QColor> { kExtra }, 1.5, MeasurementOrder::Forward },
        OrderCase {
            "ExtraLastBackward", kStrip, reversed(kStrip) + QList<QColor> { kExtra }, 1.5, MeasurementOrder::Backward },
        // With an extra patch only the shifted alignments are checked patch by patch: a strip
        // whose neighbours lie far apart fails under the tight RGB factor even when measured forward.
        OrderCase { "ExtraLastTightFactor", kStrip, kStrip + QList<QColor> { kExtra }, 0.6, MeasurementOrder::Invalid },
        OrderCase { "SingleTarget", { kBlack }, { kWhite }, 0.1, MeasurementOrder::Forward },
        OrderCase { "SingleTargetWithExtra", { kBlack }, { kWhite, kWhite }, 0.1, MeasurementOrder::Forward },
        // Factor 1.5 puts the limit (576) above the largest possible distance (about 441.67).
        OrderCase { "WrongColoursWideFactor", { kBlack, kBlack }, { kWhite, kWhite }, 1.5, MeasurementOrder::Forward }),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(MeasurementOrderTest, MeasurementCountsOtherThanTargetsOrOneMoreDoNotMatch)
{
    const QList<QColor> ten = repeated(10, kBlack);
    // For ten targets only 10 or 11 measurements can be aligned; these are none, one too few and
    // two too many.
    for (int count : { 0, 9, 12 }) {
        SCOPED_TRACE(count);
        ChartTest::MainLogLines log;
        EXPECT_EQ(MeasurementOrder::detect(ten, repeated(count, kBlack), 1.5), MeasurementOrder::Invalid);
        EXPECT_TRUE(log.contains(QStringLiteral("Data set does not match.")));
    }
}

TEST(MeasurementOrderTest, APatchFarOffInBothDirectionsIsInvalidWithItsDistances)
{
    ChartTest::MainLogLines log;
    EXPECT_EQ(MeasurementOrder::detect({ kBlack, kBlack }, { kWhite, kWhite }, 0.6), MeasurementOrder::Invalid);
    EXPECT_TRUE(log.contains(QStringLiteral("MeasureOrder_Invalid at PatchIndex[0]: deltaForward:[441.673] - "
                                            "deltaBackward[441.673] - magicNumber[230.4]")));

    ChartTest::MainLogLines shiftedLog;
    // Three measurements for two targets bring in the shifted alignments, and the log line names
    // those distances instead.
    EXPECT_EQ(MeasurementOrder::detect({ kBlack, kBlack }, { kWhite, kWhite, kWhite }, 0.6), MeasurementOrder::Invalid);
    EXPECT_TRUE(
        shiftedLog.contains(QStringLiteral("MeasureOrder_Invalid at PatchIndex[0]: deltaForward_shifted:[441.673] - "
                                           "deltaBackward_shifted[441.673] - magicNumber[230.4]")));
}

TEST(MeasurementOrderTest, SumsOverTheLimitInBothDirectionsAreInvalidThoughEveryPatchFitsOneWay)
{
    // Patch 0 fits forward and patch 1 backward; each direction sums to about 441.67.
    const QList<QColor> targets { kBlack, kBlack };
    const QList<QColor> measured { kBlack, kWhite };

    ChartTest::MainLogLines log;
    // The limit for one patch is 192 here and for the sum of two patches 384, so both patches pass
    // and both sums fail. At 0.6 the sum limit is 460.8, above 441.67.
    EXPECT_EQ(MeasurementOrder::detect(targets, measured, 0.5), MeasurementOrder::Invalid);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "MeasureOrder_Invalid: deltaForward_sum:[441.673] - deltaBackward_sum[441.673] - list_overLimit_sum[384]")));

    // A wider factor lets the same sums through, and the tie is forward.
    EXPECT_EQ(MeasurementOrder::detect(targets, measured, 0.6), MeasurementOrder::Forward);
}

TEST(MeasurementOrderTest, DistanceIsEuclideanOverTheThreeComponents)
{
    EXPECT_DOUBLE_EQ(MeasurementOrder::distance(QColor(10, 20, 30), QColor(13, 24, 30)), 5.0);
    // The expected value is rounded to four decimals, hence the tolerance; the exact one is 255
    // times the square root of 3.
    EXPECT_NEAR(MeasurementOrder::distance(kBlack, kWhite), 441.6730, 1e-4);
}

} // namespace
