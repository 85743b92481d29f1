/*
 * Checks two models that work on a uniformity record: the page model, which stores cells and hands
 * the grid to a monitor controller, and the measurement model, which loads a set of white
 * readings. The tests fill a DisplayUniformityInfo, run a model on it and look at the grid, the
 * emitted signals or the log lines. RecordingController takes the controller's place and writes
 * down the calls it gets, so their order can be compared.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "BaseDisplayController.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityPageModel.h"
#include "LogFileWatch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "UniformityTestGrid.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("DisplayUniformity_tests");

// Records the uniformity calls a monitor controller receives.
class RecordingController : public BaseDisplayController {
public:
    RecordingController()
        : BaseDisplayController(nullptr)
    {
    }
    bool attach() override { return true; }
    void startCalibration() override { }
    bool setUniformityPrimaryMeasurements(
        const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements) override
    {
        calls << "primaries";
        primaries = targets.size();
        return targets.size() == measurements.size();
    }
    bool setUniformityGridMeasurements(
        int rows, int columns, const QVector<_ZVColor*>& targets, const QVector<_ZVColor*>& measurements) override
    {
        calls << QStringLiteral("grid %1x%2").arg(rows).arg(columns);
        // Copies the handles, not the colours behind them, so the record's readings must still
        // exist when the test compares them.
        gridTargets = targets;
        gridMeasurements = measurements;
        return true;
    }
    bool applyUniformityCorrection() override
    {
        calls << "apply";
        return applyAnswer;
    }
    QStringList calls;
    int primaries = 0;
    QVector<_ZVColor*> gridTargets, gridMeasurements;
    bool applyAnswer = true;
};

UniformityCellRect cellAt(int row, int column)
{
    UniformityCellRect cell;
    cell.row = row;
    cell.column = column;
    return cell;
}

// Gives the luminance stored for level 0, or -1 when a step on the way to it fails. A luminance is
// not negative, so -1 marks an unmeasured cell in the checks.
double whiteY(const QMap<int, ZVCT::Patch>& cell)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    // The patch is kept: the values read below belong to it.
    const ZVCT::Patch patch = cell.value(0);
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
        || !measured->colorValue(kZVColorSpaceXYZ, value) || !value->toXYZ(xyz))
        return -1;
    return xyz->Y();
}

} // namespace

TEST(DisplayUniformityPageModel, StoresMeasuredCellsWithTheirColourTemperature)
{
    DisplayUniformityInfo info;
    info.setGridKind(1);
    info.buildGrid(1);
    DisplayUniformityPageModel model(&info);

    QMap<int, ZVCT::Patch> cell;
    ASSERT_TRUE(model.selectCell(cellAt(1, 2), cell));
    EXPECT_EQ(cell.value(0).location().row, 1);
    EXPECT_EQ(cell.value(0).location().column, 2);
    // Grid kind 1 has rows 0 to 2, so there is no row 3.
    EXPECT_FALSE(model.selectCell(cellAt(3, 0), cell));

    // A level without a reading refuses the cell and leaves the grid as it was.
    QMap<int, ZVCT::Patch> partial;
    ASSERT_TRUE(model.selectCell(cellAt(1, 2), partial));
    // Level 0 gets a reading, then level 1 is put back to the grid's unmeasured patch. A cell
    // stored halfway would show up in grid[5], the index of row 1, column 2: 1 * 3 + 2.
    measureCell(partial, 1.0);
    partial[1] = info.grid[5][1];
    {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_FALSE(model.storeCellMeasurements(partial));
        EXPECT_TRUE(log.contains("Data measurement data not contain any XYZ or spectral data"));
    }
    EXPECT_EQ(whiteY(info.grid[5]), -1);

    measureCell(cell, 1.0);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    ASSERT_TRUE(model.storeCellMeasurements(cell));
    EXPECT_NEAR(whiteY(info.grid[5]), 120.0, 1e-9);
    ZVCT::MeasuredColorValue* measured = nullptr;
    ASSERT_TRUE(info.grid[5][0].measuredColor(eIlluminationEmissive, measured));
    double kelvin = 0;
    ASSERT_TRUE(measured->colorTemperature(kelvin));
    // The reading is 120 times 0.9505, 1 and 1.089, which is close to D65 white, hence about 6500
    // K.
    EXPECT_NEAR(kelvin, 6500, 60);
    EXPECT_TRUE(log.contains("[1, 2] RGB:\t 255.0000\t 255.0000\t 255.0000\t XYZ:\t 114.0600\t 120.0000\t 130.6800"))
        << log.added().toStdString();
    EXPECT_TRUE(log.contains("[1, 2] RGB:\t  63.0000")) << log.added().toStdString();

    // A cell of another grid size is not in this grid.
    QMap<int, ZVCT::Patch> outside = cell;
    // Row 4 would fit a grid of five rows but not this one. Moving level 0 alone is enough to have
    // the map refused.
    outside[0].location().row = 4;
    EXPECT_FALSE(model.storeCellMeasurements(outside));
}

TEST(DisplayUniformityPageModel, HandsTheGridToTheControllerOfTheRecordsDisplay)
{
    DisplayUniformityInfo info;
    // The factors run from 1.00 down to 0.92, so the cells' whites all differ and a swapped or
    // repeated handle is noticed below.
    buildMeasuredGrid(info, 3, [](int i) { return 1.0 - 0.01 * i; });
    info.displayIndex = 1;
    DisplayUniformityPageModel model(&info);
    RecordingController controller;
    // Only display 1 has a controller. Other indices get null, which the first failure case relies
    // on.
    model.setControllerLookup([&controller](int display) { return display == 1 ? &controller : nullptr; });
    ZVCT::RgbColorValue red(255, 0, 0);
    ZVCT::XYZColorValue redXYZ(41, 21, 2);
    model.setPrimarySource([&](QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements) {
        targets << static_cast<_ZVColor*>(red);
        measurements << static_cast<_ZVColor*>(redXYZ);
        return true;
    });

    QSignalSpy done(&model, &DisplayUniformityPageModel::sgUniformityComplete);
    ASSERT_TRUE(model.applyUniformityCorrection());
    // Compares the order too: both sets of measurements must reach the controller before the
    // correction is applied.
    EXPECT_EQ(controller.calls, (QStringList { "primaries", "grid 3x3", "apply" }));
    ASSERT_EQ(controller.gridMeasurements.size(), 9);
    // White only, row-major: the handles hold the cells' white readings (each cell's differs). Asked
    // for a handle again, a value would make a new one in place of the one handed over.
    for (int i = 0; i < 9; ++i) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* xyz = nullptr;
        ASSERT_TRUE(info.grid[i][0].measuredColor(eIlluminationEmissive, measured));
        ASSERT_TRUE(measured->colorValue(kZVColorSpaceXYZ, xyz));
        EXPECT_TRUE(xyz->match(controller.gridMeasurements[i])) << i;
    }
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(done.at(0).at(0).toBool());

    // One way for the run to fail: arrange spoils a single setting, and logged is the text
    // expected in the log.
    struct Failure {
        const char* name;
        std::function<void()> arrange;
        const char* logged;
    };
    const Failure failures[] = {
        { "no controller", [&] { info.displayIndex = 2; }, "No display controller for display 2" },
        { "refused", [&] { controller.applyAnswer = false; }, "applyUniformityCorrection() failed." },
        { "no grid kind",
            [&] {
                info.gridKind = 0;
            },
            "Could not get grid measurements for uniformity correction." },
    };
    for (const Failure& f : failures) {
        // Puts the working settings back, so the failure seen comes from this case's own arrange
        // and not from the case before.
        info.displayIndex = 1;
        info.gridKind = 1;
        controller.applyAnswer = true;
        f.arrange();
        done.clear();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_FALSE(model.applyUniformityCorrection()) << f.name;
        EXPECT_TRUE(log.contains(f.logged)) << f.name << ": " << log.added().toStdString();
        // A failed run reports as well: exactly one signal, carrying false.
        ASSERT_EQ(done.count(), 1) << f.name;
        EXPECT_FALSE(done.at(0).at(0).toBool());
    }
}

TEST(DisplayUniformityMeasurementModel, ChecksAndLoadsWhiteSetsOfTheGridSize)
{
    DisplayUniformityInfo info;
    DisplayUniformityMeasurementModel model(&info);
    DisplayUniformityInfo source;
    // Twenty-five whites with factors from 0.50 to 0.74, no two alike, so the check of the last
    // cell can tell it from its neighbours.
    buildMeasuredGrid(source, 5, [](int i) { return 0.5 + 0.01 * i; });
    QList<ZVCT::Patch> whites;
    for (const auto& cell : source.grid)
        whites << cell.value(0);

    info.setGridKind(2);
    info.buildGrid(1);
    LogFileWatch log;
    // Grid kind 2 needs 5 * 5 = 25 readings, so the nine that would fill a 3 x 3 grid are refused.
    EXPECT_FALSE(model.checkMeasurementSet(whites.mid(0, 9)));
    EXPECT_TRUE(log.contains("Uniformity measurement set: expected 25 measurements, got 9."));
    ASSERT_TRUE(model.checkMeasurementSet(whites));
    ASSERT_TRUE(model.loadWhiteMeasurements(whites));
    EXPECT_NEAR(whiteY(info.grid[24]), whiteY(source.grid[24]), 1e-9);
    EXPECT_FALSE(model.loadWhiteMeasurements(whites.mid(0, 24)));

    int handed = 0;
    QObject::connect(&model, &DisplayUniformityMeasurementModel::sgDisplayUniformityMeasurements,
        [&](const DisplayUniformityInfo& measured) {
            // Compares addresses: the signal passes the record itself, not a copy. The connection
            // has no receiver object, so the lambda runs inside the emit and the count is final
            // when the calls return.
            EXPECT_EQ(&measured, &info);
            ++handed;
        });
    model.onMeasurementsDone(false);
    model.onMeasurementsDone(true);
    // Of the two calls, only the one with true may hand the record on.
    EXPECT_EQ(handed, 1);
}
