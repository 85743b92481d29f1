/*
 * Stores measured cells in the shared uniformity record and passes the record's grid to a display
 * controller for correction. Cells are found by the row and column in their white patch, the one
 * under key 0. The correction obtains its controller and the primary measurements through two
 * callbacks, then hands over primaries, then the grid, then applies. Failures along that path are
 * thrown as Exception, logged to the display log and reported through sgUniformityComplete.
 */
#include "DisplayUniformityPageModel.h"

#include "BaseDisplayController.h"
#include "ColorValue.h"
#include "Customization.h"
#include "EditionHooks.h"
#include "DisplayUniformityInfo.h"
#include "Exception.h"
#include "FirstMeasuredValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "OverrideCursor.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Pads to eight characters with four decimals so that log columns line up: 95.047 becomes "
// 95.0470".
QString field(double value)
{
    return QStringLiteral("%1").arg(value, 8, 'f', 4);
}

// The first emissive reading of the patch that holds XYZ.
ZVCT::XYZColorValue* emissiveXYZ(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    // The loop ends when the index runs past the last reading. Readings under another condition,
    // or without XYZ, are passed over, so null means that none qualified.
    for (unsigned long i = 0; patch.measuredColorByIndex(i, measured); ++i) {
        if (!measured || measured->measurementCondition() != eIlluminationEmissive)
            continue;
        ZVCT::ColorValue* value = nullptr;
        ZVCT::XYZColorValue* xyz = nullptr;
        if (measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz)
            return xyz;
    }
    return nullptr;
}

// The default for m_controllers. A null result makes applyUniformityCorrection fail with a log
// entry rather than correct another display.
BaseDisplayController* selectedDisplayController(int display)
{
    // The edition keeps controllers for the selected display only: another display gets none, so
    // one monitor never receives another one's compensation.
    const EditionHooks& hooks = Customization::hooks();
    if (!hooks.selectedDisplayId || hooks.selectedDisplayId() != display)
        return nullptr;
    return Customization::getInstance()->getDisplayController(nullptr);
}

} // namespace

DisplayUniformityPageModel::DisplayUniformityPageModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
    , m_controllers(selectedDisplayController)
{
}

// Searches by the location stored in the white patch, so the result does not depend on the order
// of the grid. Cells without a white patch are skipped, and -1 also covers a missing record.
int DisplayUniformityPageModel::findGridCell(int row, int column) const
{
    if (!m_info)
        return -1;
    for (int i = 0; i < m_info->grid.size(); ++i) {
        const auto white = m_info->grid[i].constFind(0);
        if (white != m_info->grid[i].constEnd() && white->location().row == row
            && white->location().column == column)
            return i;
    }
    return -1;
}

// Hands out a copy: changes to it reach the record only through storeCellMeasurements. On failure
// out is left as it was.
bool DisplayUniformityPageModel::selectCell(const UniformityCellRect& cell, QMap<int, ZVCT::Patch>& out) const
{
    const int index = findGridCell(cell.row, cell.column);
    if (index < 0)
        return false;
    out = m_info->grid[index];
    return true;
}

// Keys must run from 0 without gaps: a map with keys 0, 1 and 3 has size 3, so the lookup of key 2
// fails and nothing is stored. An empty map passes the loop but fails at the white patch. Colour
// temperatures are written into the caller's readings as the loop goes, so a later failure leaves
// the earlier ones set while the grid stays unchanged.
bool DisplayUniformityPageModel::storeCellMeasurements(QMap<int, ZVCT::Patch>& cellMap)
{
    for (int key = 0; key < cellMap.size(); ++key) {
        auto patch = cellMap.find(key);
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* found = nullptr;
        if (patch == cellMap.end() || !patch->measuredColor(eIlluminationEmissive, measured) || !measured
            || !ZVCT::firstMeasuredValueInSpaces(*measured, ZVCT::ColorValue::displayMeasurementColorSpaces(), &found)) {
            displayLog()->info(QStringLiteral("Data measurement data not contain any XYZ or spectral data"));
            return false;
        }
        double kelvin = ZVCT::MeasuredColorValue::DEFAULT_DOUBLE_VALUE;
        ZVCT::ColorValue* value = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ZVCT::XYZColorValue* xyz = nullptr;
        // Spectral data is preferred over XYZ for the colour temperature. If neither can be
        // obtained, the default value is stored.
        if (measured->colorValue(kZVColorSpaceSpectral, value) && value && value->toSpectral(spectral) && spectral) {
            if (!spectral->colorTemperature(kelvin))
                return false;
        } else if (measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz) {
            if (!xyz->colorTemperature(kelvin))
                return false;
        }
        measured->setColorTemperature(kelvin);
    }
    const auto white = cellMap.constFind(0);
    if (white == cellMap.constEnd())
        return false;
    const int row = white->location().row;
    const int column = white->location().column;
    const int index = findGridCell(row, column);
    // This also covers a missing record, for which findGridCell returns -1, so m_info can be used
    // below.
    if (index < 0)
        return false;
    m_info->grid[index] = cellMap;
    logCellMeasurements(row, column, cellMap);
    return true;
}

// Patches without an RGB target or an emissive XYZ reading are left out of the log; this does not
// affect what was stored.
void DisplayUniformityPageModel::logCellMeasurements(int row, int column, const QMap<int, ZVCT::Patch>& cellMap) const
{
    for (const ZVCT::Patch& patch : cellMap) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::RgbColorValue* rgb = nullptr;
        if (!patch.targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb)
            continue;
        const ZVCT::XYZColorValue* xyz = emissiveXYZ(patch);
        if (!xyz)
            continue;
        displayLog()->info(QStringLiteral("[%1, %2] RGB:\t %3\t %4\t %5\t XYZ:\t %6\t %7\t %8")
                               .arg(row)
                               .arg(column)
                               .arg(field(rgb->R()), field(rgb->G()), field(rgb->B()), field(xyz->X()),
                                   field(xyz->Y()), field(xyz->Z())));
    }
}

int DisplayUniformityPageModel::displayIndex() const
{
    return m_info ? m_info->displayIndex : 0;
}

// The grid is square, so both outputs take gridSize. Kind 0 returns false quietly, while other
// unexpected kinds are logged; in both cases rows and columns stay untouched.
bool DisplayUniformityPageModel::gridSize(int& rows, int& columns) const
{
    if (!m_info)
        return false;
    if (m_info->gridKind == 1 || m_info->gridKind == 2) {
        rows = columns = m_info->gridSize;
        return true;
    }
    if (m_info->gridKind != 0)
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("This should never happen."));
    return false;
}

// Expects the grid in row-major order: in a three by three grid, row 1, column 2 is cell 5. Both
// lists grow together, so equal positions belong to the same cell. On failure they may already
// hold the cells before the bad one and should not be used.
bool DisplayUniformityPageModel::getGridMeasurements(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)
{
    try {
        int rows = 0, columns = 0;
        if (!gridSize(rows, columns))
            throw Exception(QStringLiteral("gridSize failed."));
        int k = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c, ++k) {
                if (k >= m_info->grid.size())
                    throw Exception(QStringLiteral("Get uniformity grid target color failed."));
                const auto white = m_info->grid[k].constFind(0);
                ZVCT::ColorValue* target = nullptr;
                if (white == m_info->grid[k].constEnd() || !white->targetColor(kZVColorSpaceRGB, target) || !target)
                    throw Exception(QStringLiteral("Get uniformity grid target color failed."));
                ZVCT::XYZColorValue* xyz = emissiveXYZ(*white);
                if (!xyz)
                    throw Exception(QStringLiteral("Get uniformity grid measurement color failed."));
                targets.append(static_cast<_ZVColor*>(*target));
                measurements.append(static_cast<_ZVColor*>(*xyz));
            }
        }
        return true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}

// Each step depends on the one before, and the first failure jumps to the handler. The signal is
// sent after the handler, so listeners hear of success and of logged failure alike.
bool DisplayUniformityPageModel::applyUniformityCorrection()
{
    OverrideCursor wait(Qt::WaitCursor);
    bool result = false;
    try {
        const int display = displayIndex();
        BaseDisplayController* controller = m_controllers ? m_controllers(display) : nullptr;
        if (!controller)
            throw Exception(QStringLiteral("No display controller for display %1").arg(display));
        QVector<_ZVColor*> targets, measurements;
        // An unset callback is treated like one that failed.
        if (!m_primaries || !m_primaries(targets, measurements))
            throw Exception(QStringLiteral("Could not get primary measurements for uniformity correction."));
        // The controller receives the primaries before the grid is checked, so a later failure
        // leaves them handed over without a correction being applied.
        if (!controller->setUniformityPrimaryMeasurements(targets, measurements))
            throw Exception(QStringLiteral("setUniformityPrimaryMeasurements() failed."));
        QVector<_ZVColor*> gridTargets, gridMeasurements;
        if (!getGridMeasurements(gridTargets, gridMeasurements))
            throw Exception(QStringLiteral("Could not get grid measurements for uniformity correction."));
        int rows = 0, columns = 0;
        // getGridMeasurements does not return the dimensions, and the controller needs them to
        // split the flat lists into rows: nine entries become three by three.
        if (!gridSize(rows, columns))
            throw Exception(QStringLiteral("Uniformity gridSize failed."));
        if (!controller->setUniformityGridMeasurements(rows, columns, gridTargets, gridMeasurements))
            throw Exception(QStringLiteral("setUniformityGridMeasurements() failed."));
        if (!controller->applyUniformityCorrection())
            throw Exception(QStringLiteral("applyUniformityCorrection() failed."));
        result = true;
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
    }
    emit sgUniformityComplete(result);
    return result;
}
