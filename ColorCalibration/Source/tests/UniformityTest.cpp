// Uniformity compensation: the grid, the hand-over of readings and the scaling values.
#include <gtest/gtest.h>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLTesting.h"
#include "Logger.h"
#include "UniformityGrid.h"
#include "QtTestApplication.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

class UniformityTest : public CalibrationFixture {
protected:
    // One white patch with its reading, as engine colours the caller releases.
    struct Patch {
        // The lists run in parallel: readings[i] belongs to targets[i]. They hold bare handles, so
        // a copied Patch would release the same colours twice.
        QVector<_ZVColor*> targets;
        QVector<_ZVColor*> readings;
        explicit Patch(double luminance)
        {
            KLStatus status = KL_SUCCESS;
            const double white[3] = { 255, 255, 255 };
            // All three components scale with the luminance, so patches differ in brightness but
            // not in chromaticity: 80 gives XYZ 76.04, 80, 87.12.
            const double xyz[3] = { 0.9505 * luminance, luminance, 1.089 * luminance };
            targets << ZVColorCreate(white, 3, kZVColorSpaceRGB, nullptr, &status);
            readings << ZVColorCreate(xyz, 3, kZVColorSpaceXYZ, nullptr, &status);
        }
        ~Patch()
        {
            for (_ZVColor* c : targets + readings)
                ZVColorRelease(c);
        }
    };
};

TEST_F(UniformityTest, GridSizesAndPositions)
{
    unsigned long rows = 0;
    unsigned long columns = 0;
    EXPECT_FALSE(calibrator()->uniformityDeviceGridSize(rows, columns));
    EXPECT_TRUE(messages.contains("Uniformity grid size has not been set."));
    ASSERT_TRUE(calibrator()->uniformitySetGridSize(3, 5));
    ASSERT_TRUE(calibrator()->uniformityDeviceGridSize(rows, columns));
    // Each count n becomes 2n + 1 device points: 3 rows give 7 and 5 columns give 11.
    EXPECT_EQ(rows, 7u);
    EXPECT_EQ(columns, 11u);
    EXPECT_FLOAT_EQ(controller->deviceRowPosition(0), 0.0f);
    EXPECT_FLOAT_EQ(controller->deviceRowPosition(6), 1.0f);
    EXPECT_FLOAT_EQ(controller->deviceRowPosition(3), 0.5f);
    // A size set on the controller takes precedence: the same 3 x 5 request now yields 9 x 9.
    // Column 1 then sits at 0.1, not at the 1/8 = 0.125 of even spacing from edge to edge.
    controller->setUniGridSize(9, 9);
    ASSERT_TRUE(calibrator()->uniformitySetGridSize(3, 5));
    ASSERT_TRUE(calibrator()->uniformityDeviceGridSize(rows, columns));
    EXPECT_EQ(rows, 9u);
    EXPECT_EQ(columns, 9u);
    EXPECT_FLOAT_EQ(controller->deviceColumnPosition(1), 0.1f);

    // A grid without rows or columns is refused, never divided by.
    messages.lines.clear();
    EXPECT_FALSE(calibrator()->uniformitySetGridSize(0, 3));
    EXPECT_FALSE(calibrator()->uniformitySetGridSize(3, -1));
    EXPECT_EQ(messages.count("is not valid."), 2);
    EXPECT_EQ(DisplayController::f4arg(1.5), "  1.5000");
    EXPECT_EQ(DisplayController::i4arg(7), "   7");
    EXPECT_EQ(DisplayController::hex2arg(10), "0x0a");
}

TEST_F(UniformityTest, ADimCornerIsEvenedOut)
{
    // Counted before target() runs, so the comparison at the end covers the colours made from
    // there on.
    const long handles = KLTestLiveHandleCount();
    target();
    ASSERT_TRUE(calibrator()->uniformitySetGridSize(3, 3));
    std::vector<unsigned short> values;
    EXPECT_FALSE(calibrator()->uniformityComputeScaling(values));
    EXPECT_TRUE(messages.contains("Primary measurements for uniformity have not been set."));
    {
        // This patch is released when the block ends, before any scaling is computed, so the
        // calibrator cannot rely on the caller still holding the handles.
        Patch centre(100);
        ASSERT_TRUE(calibrator()->uniformitySetPrimaryMeasurements(centre.targets, centre.readings));
    }
    EXPECT_FALSE(calibrator()->uniformityComputeScaling(values));
    EXPECT_TRUE(messages.contains("Grid measurements for uniformity have not been set."));
    // The corner cell (0, 0) is 20 % dimmer than the others.
    for (unsigned long r = 0; r < 3; ++r)
        for (unsigned long c = 0; c < 3; ++c) {
            Patch cell(r == 0 && c == 0 ? 80 : 100);
            ASSERT_TRUE(calibrator()->uniformitySetGridMeasurements(r, c, cell.targets, cell.readings));
        }
    // Mismatched and empty hand-overs are refused with a line, and the computation needs the last cell.
    {
        Patch extra(100);
        QVector<_ZVColor*> none;
        EXPECT_FALSE(calibrator()->uniformitySetGridMeasurements(1, 1, extra.targets, none));
        EXPECT_TRUE(messages.contains("Target size (1) does not match measurement size (0)."));
        EXPECT_FALSE(calibrator()->uniformitySetPrimaryMeasurements(none, none));
        // All nine cells were handed over before the refused calls, yet the computation fails
        // here. Handing over cell (2, 2) again is enough to make it work; the primary measurements
        // need no second hand-over.
        EXPECT_FALSE(calibrator()->uniformityComputeScaling(values));
        EXPECT_FALSE(calibrator()->uniformitySetGridMeasurements(5, 0, extra.targets, extra.readings));
        EXPECT_TRUE(messages.contains("This should never happen."));
        ASSERT_TRUE(calibrator()->uniformitySetGridMeasurements(2, 2, extra.targets, extra.readings));
    }
    values.clear();
    ASSERT_TRUE(calibrator()->uniformityComputeScaling(values)) << messages.lines.join('\n').toStdString();
    // Three cells a side give 7 device points a side, with three values each: 147 in all, stored
    // row by row. Point (3, 3) therefore starts at index (3 * 7 + 3) * 3 = 72.
    ASSERT_EQ(values.size(), 7u * 7u * 3u);
    // At the centre of the dim cell (device point 1, 1) nothing is taken away; at the centre of the
    // screen (device point 3, 3) the light comes down to the corner's.
    auto value = [&](unsigned long r, unsigned long c) { return values[(r * 7 + c) * 3]; };
    EXPECT_EQ(value(1, 1), 8191);
    // Bringing 100 down to 80 takes a factor of 0.8, a value near 6553. The tolerance accepts a
    // result from 78.4 to 81.6.
    const double centreFactor = value(3, 3) / 8191.0;
    EXPECT_NEAR(100 * centreFactor, 80, 80 * 0.02);
    // The uniformity object goes first, so that colours it may still hold do not count as a
    // difference.
    controller->releaseUniformityObject();
    EXPECT_EQ(KLTestLiveHandleCount(), handles);
}

} // namespace

namespace {

TEST(UniformityGridValues, LoadsAndReadsBack)
{
    RecordingMessageObserver log;
    Logger::getInstance()->attach(&log);
    UniformityGrid grid;
    grid.setSize(1, 3);
    ASSERT_TRUE(grid.load({ 100, 1, 2, 201, 1, 2, 300, 1, 2 }));
    EXPECT_EQ(grid.outputValuesPerRow(true), 6u);
    EXPECT_EQ(grid.outputValuesPerRow(false), 3u);
    // The first value of each loaded triple is 100, 201, 300. Interpolation puts a point between
    // neighbours and drops the fraction: 150.5 becomes 150 and 250.5 becomes 250. The middle
    // column, 201, ends one half and begins the other.
    const unsigned short firstHalf[3] = { 100, 150, 201 };
    const unsigned short secondHalf[3] = { 201, 250, 300 };
    for (unsigned long c = 0; c < 3; ++c)
        EXPECT_EQ(grid.at(0, c, 0, true), firstHalf[c]);
    // The selected scalar decides which half of the row at() reads; the column index stays 0 to 2
    // in both.
    grid.setScalar(ColorCalibrator::eScalarSelect(0));
    for (unsigned long c = 0; c < 3; ++c)
        EXPECT_EQ(grid.at(0, c, 0, true), secondHalf[c]);
    // A channel or row out of range yields 8191, the value that takes no light away, and logs one
    // line per call.
    EXPECT_EQ(grid.at(0, 0, 3, true), 8191);
    EXPECT_EQ(grid.at(5, 0, 0, true), 8191);
    EXPECT_EQ(log.count("This should never happen."), 2);
    EXPECT_EQ(UniformityGrid::valueRange(), 8191);

    struct Refused {
        unsigned long rows, columns;
        std::vector<unsigned short> values;
        bool interpolated;
        const char* logged;
    };
    const Refused refused[] = {
        { 3, 3, std::vector<unsigned short>(26, 1), true,
            "Number of measurements (26) is inconsistent with grid size (r=3 x c=3 x 3)." },
        { 0, 3, std::vector<unsigned short>(9, 1), true, "Must set grid size before loading values." },
        { 3, 1, std::vector<unsigned short>(9, 1), true, "An interpolated grid needs two or more columns." },
        { 3, 1, {}, false, "No data." },
    };
    // The log keeps its lines from case to case and contains() searches them all, so each case
    // needs a message of its own to prove anything.
    for (const Refused& r : refused) {
        UniformityGrid other;
        other.setSize(r.rows, r.columns);
        EXPECT_FALSE(r.interpolated ? other.load(r.values) : other.loadWithoutInterpolation(r.values)) << r.logged;
        EXPECT_TRUE(log.contains(r.logged)) << r.logged;
    }
    UniformityGrid single;
    single.setSize(3, 1);
    // The same 3 x 1 shape that load() refuses is accepted here, because nothing has to be
    // interpolated between columns.
    EXPECT_TRUE(single.loadWithoutInterpolation({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(single.at(2, 0, 2, false), 9);

    InterpolateLinear line;
    EXPECT_EQ(line.interpolate(100, 201, 1), 0);
    EXPECT_TRUE(log.contains("Interpolate: must setDeltaX() first."));
    line.setDeltaX(0, 2);
    EXPECT_EQ(line.interpolate(100, 201, 1), 150);
    // The logger outlives this test while the observer is a local, so it must be detached before
    // it goes out of scope.
    Logger::getInstance()->detach(&log);
}

TEST(UniformityScaling, FactorsBecomeThirteenBitValues)
{
    // Factors are limited to 0 through 1, then scaled by 8191 and cut to an integer: 1.2 stays at
    // 8191, 0.5 gives 4095 from 4095.5, and -0.1 gives 0.
    for (auto [factor, value] : { std::pair<double, int> { 1.0, 8191 }, { 1.2, 8191 }, { 0.5, 4095 }, { 0.0, 0 },
             { -0.1, 0 } })
        EXPECT_EQ(DisplayController::scalingValue(factor), value) << factor;
}

} // namespace
