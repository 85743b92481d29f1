/*
 * Builds a square grid of measuring cells, each holding grey patches keyed by level, and tells
 * when all of them have a reading. A caller picks the size with setGridKind and then calls
 * buildGrid, which drops the old cells together with their readings; allMeasured walks whatever
 * grid was built last. The fast mode switch goes straight through to the shared WorkflowSettings.
 */
#include "DisplayUniformityInfo.h"

#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "WorkflowSettings.h"

using ZVCT::Patch;

namespace {

// The position in this array is the level's key in a cell's map, so 127 is found under key 1.
constexpr int kLevelGreys[] = { 255, 127, 63 };

} // namespace

DisplayUniformityInfo::DisplayUniformityInfo()
{
    reset();
}

bool DisplayUniformityInfo::reset()
{
    displayName.clear();
    gridDisplayName.clear();
    displayProfilePath.clear();
    displayIndex = 0;
    gridKind = 0;
    gridSize = 3;
    measureWithProfiling = false;
    // Has to come after the assignments above, because buildGrid copies displayName and takes its
    // cell count from gridSize; the result is nine cells.
    return buildGrid(1);
}

void DisplayUniformityInfo::setGridKind(int kind)
{
    if (kind == 2) {
        gridKind = 2;
        gridSize = 5;
    } else {
        gridKind = 1;
        gridSize = 3;
    }
}

bool DisplayUniformityInfo::buildGrid(int mode)
{
    gridDisplayName = displayName;
    Patch templates[3];
    for (int level = 0; level < 3; ++level) {
        const double grey = kLevelGreys[level];
        templates[level].addTargetColor(new ZVCT::RgbColorValue(grey, grey, grey));
    }
    grid.clear();
    for (int cell = 0; cell < gridSize * gridSize; ++cell) {
        for (Patch& patch : templates) {
            ZVCT::PatchLocation& location = patch.location();
            location.page = 1;
            // Positions count from 0: with gridSize 5, cell 7 lands in row 1, column 2.
            location.row = cell / gridSize;
            location.column = cell % gridSize;
        }
        QMap<int, Patch> levels;
        if (mode == 0) {
            levels.insert(0, templates[0]);
        } else if (mode == 1) {
            for (int level = 2; level >= 0; --level)
                levels.insert(level, templates[level]);
        } else {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("This should never happen."));
            return false;
        }
        grid.append(levels);
    }
    return true;
}

bool DisplayUniformityInfo::allMeasured() const
{
    // Without this check the loops below would report an empty grid as fully measured.
    if (grid.isEmpty())
        return false;
    for (const QMap<int, Patch>& cell : grid) {
        for (const Patch& patch : cell) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::ColorValue* xyz = nullptr;
            if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
                || !measured->colorValue(kZVColorSpaceXYZ, xyz) || !xyz)
                return false;
        }
    }
    return true;
}

void DisplayUniformityInfo::setFastMode(bool on)
{
    WorkflowSettings::instance()->setFastModeOn(on);
}

bool DisplayUniformityInfo::fastMode() const
{
    return WorkflowSettings::instance()->fastModeOn();
}
