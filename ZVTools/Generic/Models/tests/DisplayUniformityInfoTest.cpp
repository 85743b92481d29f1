/*
 * Checks that DisplayUniformityInfo builds a square grid of grey target patches, tells when the
 * grid is fully measured, and shares its fast mode with WorkflowSettings. The grid maps a
 * row-major cell index to a map from level index to Patch. The constructor fills it; later,
 * setGridKind only changes the kind and size, and buildGrid must follow to replace the cells. The
 * two helpers read a patch's RGB target and give every patch an XYZ reading.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "DisplayModelsTestSupport.h"
#include "DisplayUniformityInfo.h"
#include "RgbColorValue.h"
#include "WorkflowSettings.h"
#include "XYZColorValue.h"

using ZVCT::Patch;

namespace {

// Returns -1 when the patch has no RGB target, which no expected grey level equals. The channel
// checks are non-fatal, so a coloured target fails the test but still returns its red value.
int targetGrey(const Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(kZVColorSpaceRGB, target))
        return -1;
    const auto* rgb = static_cast<ZVCT::RgbColorValue*>(target);
    EXPECT_EQ(rgb->R(), rgb->G());
    EXPECT_EQ(rgb->R(), rgb->B());
    return int(rgb->R());
}

void measureEverything(DisplayUniformityInfo& info)
{
    for (QMap<int, Patch>& cell : info.grid) {
        // Each patch gets its own newly allocated value, so no two patches hold the same pointer.
        for (Patch& patch : cell)
            patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(90, 95, 100));
    }
}

} // namespace

TEST(DisplayUniformityInfoTest, NewModelIsAThreeByThreeGridOfThreeGreyLevels)
{
    DisplayUniformityInfo info;
    EXPECT_EQ(info.gridKind, 0);
    EXPECT_EQ(info.gridSize, 3);
    EXPECT_EQ(info.displayIndex, 0);
    EXPECT_FALSE(info.measureWithProfiling);
    ASSERT_EQ(info.grid.size(), 9);
    // Cells run row by row: cell 5 has row 5 / 3 = 1 and column 5 % 3 = 2, the fixed values
    // checked after the loop.
    for (int cell = 0; cell < 9; ++cell) {
        const QMap<int, Patch>& levels = info.grid[cell];
        ASSERT_EQ(levels.keys(), QList<int>({ 0, 1, 2 })) << cell;
        EXPECT_EQ(targetGrey(levels[0]), 255);
        EXPECT_EQ(targetGrey(levels[1]), 127);
        EXPECT_EQ(targetGrey(levels[2]), 63);
        for (const Patch& patch : levels) {
            EXPECT_EQ(patch.location().page, 1);
            EXPECT_EQ(patch.location().row, cell / 3);
            EXPECT_EQ(patch.location().column, cell % 3);
            EXPECT_EQ(patch.location().sampleId, -1);
        }
    }
    EXPECT_EQ(info.grid[5][1].location().row, 1);
    EXPECT_EQ(info.grid[5][1].location().column, 2);
}

TEST(DisplayUniformityInfoTest, GridKindsAndModes)
{
    DisplayUniformityInfo info;
    info.displayName = "Studio";
    info.setGridKind(2);
    EXPECT_EQ(info.gridKind, 2);
    EXPECT_EQ(info.gridSize, 5);
    EXPECT_EQ(info.grid.size(), 9) << "a kind change alone does not rebuild";
    // Mode 0 gives one white level per cell, and the current size of 5 gives 5 * 5 = 25 cells. The
    // last one, 24, sits at row 4, column 4.
    ASSERT_TRUE(info.buildGrid(0));
    ASSERT_EQ(info.grid.size(), 25);
    for (const QMap<int, Patch>& cell : info.grid) {
        ASSERT_EQ(cell.keys(), QList<int>({ 0 }));
        EXPECT_EQ(targetGrey(cell[0]), 255);
    }
    EXPECT_EQ(info.grid[24][0].location().row, 4);
    EXPECT_EQ(info.grid[24][0].location().column, 4);
    EXPECT_EQ(info.gridDisplayName, "Studio");

    // Kind 0 is the state of a new or reset model, yet passing 0 to the setter gives kind 1, as 3
    // and -1 do.
    for (int kind : { 0, 1, 3, -1 }) {
        info.setGridKind(kind);
        EXPECT_EQ(info.gridKind, 1) << kind;
        EXPECT_EQ(info.gridSize, 3) << kind;
    }
    ASSERT_TRUE(info.buildGrid(1));
    EXPECT_EQ(info.grid.size(), 9);

    EXPECT_TRUE(info.reset());
    EXPECT_EQ(info.gridKind, 0);
    EXPECT_TRUE(info.displayName.isEmpty());
    EXPECT_TRUE(info.gridDisplayName.isEmpty());
}

TEST(DisplayUniformityInfoTest, UnknownGridModeIsLoggedAndLeavesTheGridEmpty)
{
    DisplayUniformityInfo info;
    const LogLines log("Logger.txt");
    EXPECT_FALSE(info.buildGrid(2));
    // The constructor had already filled nine cells, so an empty grid shows that a failed build
    // drops the old one. An empty grid also counts as not measured.
    EXPECT_TRUE(info.grid.isEmpty());
    EXPECT_FALSE(info.allMeasured());
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    // The pattern accepts any source line number, so code can move in DisplayUniformityInfo.cpp
    // without breaking this test.
    EXPECT_TRUE(
        lines[0].contains(QRegularExpression("ERROR  DisplayUniformityInfo\\.cpp:\\d+ : This should never happen\\.$")))
        << lines[0].toStdString();
}

TEST(DisplayUniformityInfoTest, AllMeasuredNeedsAnEmissiveXyzReadingInEveryPatch)
{
    DisplayUniformityInfo info;
    EXPECT_FALSE(info.allMeasured());
    measureEverything(info);
    EXPECT_TRUE(info.allMeasured());

    // One reading without XYZ, or one patch without an emissive reading, spoils it.
    info.grid[4][2].addMeasuredColor(eIlluminationEmissive, new ZVCT::RgbColorValue(1, 2, 3));
    EXPECT_FALSE(info.allMeasured());
    measureEverything(info);
    info.grid[8][0].clearMeasurements();
    info.grid[8][0].addMeasuredColor(eIlluminationM2, new ZVCT::XYZColorValue(90, 95, 100));
    EXPECT_FALSE(info.allMeasured());
}

TEST(DisplayUniformityInfoTest, FastModeIsTheWorkflowSetting)
{
    DisplayUniformityInfo info;
    info.setFastMode(true);
    EXPECT_TRUE(WorkflowSettings::instance()->fastModeOn());
    EXPECT_TRUE(info.fastMode());
    // Changing the singleton directly shows that the model reads the setting on each call and
    // holds no copy. It also leaves the process-wide flag off.
    WorkflowSettings::instance()->setFastModeOn(false);
    EXPECT_FALSE(info.fastMode());
}
