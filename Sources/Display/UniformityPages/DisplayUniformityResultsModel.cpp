/*
 * Answers, for one cell and one test patch, what was measured there: luminance, colour
 * temperature, or the u'v' distance from the centre cell. The readings go through one lookup,
 * measuredColorAt, which checks the record, the cell and the patch, and then through conversions
 * that can fail on their own. Nothing is cached, so a changed record shows up on the next call. A
 * separate static search picks the newest measurement file from a list of names and uses no model
 * state.
 */
#include "DisplayUniformityResultsModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

#include "Customization.h"
#include "DisplayUniformityInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "UVPrimeColorValue.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Null covers three cases alike: the reading has no XYZ colour, the lookup succeeds but yields no
// value, or the conversion fails. Callers need only one check.
ZVCT::XYZColorValue* xyzOf(ZVCT::MeasuredColorValue* measured)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (!measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(xyz))
        return nullptr;
    return xyz;
}

} // namespace

DisplayUniformityResultsModel::DisplayUniformityResultsModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}

// Hands out the record's own list, so edits reach everyone sharing it. The record must not be null
// here; check info() first, as rebuildGrid() in the view does.
QList<QMap<int, ZVCT::Patch>>& DisplayUniformityResultsModel::grid()
{
    return m_info->grid;
}

bool DisplayUniformityResultsModel::measuredColorAt(int cell, int key, ZVCT::MeasuredColorValue*& out) const
{
    if (!m_info || cell < 0 || cell >= m_info->grid.size())
        return false;
    const QMap<int, ZVCT::Patch>& map = m_info->grid[cell];
    const auto patch = map.constFind(key);
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (patch == map.constEnd() || !patch->measuredColor(eIlluminationEmissive, measured) || !measured)
        return false;
    out = measured;
    return true;
}

// A missing reading sets out to 0 and is not logged, since an unmeasured cell is ordinary. A
// reading that exists but has no XYZ is logged and leaves out untouched, so rely on the return
// value and not on out.
bool DisplayUniformityResultsModel::luminanceAt(int cell, int key, double& out) const
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!measuredColorAt(cell, key, measured)) {
        out = 0.0;
        return false;
    }
    ZVCT::XYZColorValue* xyz = xyzOf(measured);
    if (!xyz) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to get XYZ from emissive measurement"));
        return false;
    }
    out = xyz->Y();
    return true;
}

bool DisplayUniformityResultsModel::colorTemperatureAt(int cell, int key, double& out) const
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!measuredColorAt(cell, key, measured)) {
        out = 0.0;
        return false;
    }
    double kelvin = 0;
    if (!measured->colorTemperature(kelvin)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to get color temperature"));
        return false;
    }
    out = kelvin;
    return true;
}

bool DisplayUniformityResultsModel::uvOf(ZVCT::MeasuredColorValue* measured, double uv[2]) const
{
    ZVCT::XYZColorValue* xyz = xyzOf(measured);
    ZVCT::UVPrimeColorValue converted;
    if (!xyz || !xyz->convertTo(converted))
        return false;
    uv[0] = converted.u();
    uv[1] = converted.v();
    return true;
}

bool DisplayUniformityResultsModel::deltaUVAt(int cell, int key, double& out) const
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!measuredColorAt(cell, key, measured)) {
        out = 0.0;
        return false;
    }
    double uv[2] = { 0, 0 };
    if (!uvOf(measured, uv)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to get UV from emissive measurement"));
        return false;
    }
    double centre[2] = { 0, 0 };
    if (!centerUV(key, centre)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to get UV from base patch"));
        return false;
    }
    // Plain Euclidean distance: a cell at (0.200, 0.470) with the centre at (0.203, 0.474) gives
    // sqrt(0.003² + 0.004²) = 0.005. The centre cell itself gives 0.
    out = std::sqrt(std::pow(uv[0] - centre[0], 2) + std::pow(uv[1] - centre[1], 2));
    return true;
}

bool DisplayUniformityResultsModel::centerUV(int key, double uv[2]) const
{
    if (!m_info || m_info->grid.isEmpty())
        return false;
    ZVCT::MeasuredColorValue* measured = nullptr;
    // The middle of the list is the centre cell when the grid is square with an odd side: 9 cells
    // give index 4, 25 give 12. If that cell lacks this patch, deltaUVAt() fails for every cell of
    // the patch.
    if (!measuredColorAt((m_info->grid.size() - 1) / 2, key, measured))
        return false;
    return uvOf(measured, uv);
}

QString DisplayUniformityResultsModel::newestMeasurementFile(
    const QString& folder, const QStringList& names, const QString& prefix)
{
    static const QRegularExpression stamp(QStringLiteral("^(\\d{8}_\\d{6})\\.duxf$"));
    QString newest;
    QString newestStamp;
    QDateTime newestModified;
    for (const QString& name : names) {
        if (prefix.isEmpty() || !name.startsWith(prefix))
            continue;
        // "Display 1" must not take the files of "Display 10": only the stamp may follow the prefix.
        const QRegularExpressionMatch match = stamp.match(name.mid(prefix.size()));
        if (!match.hasMatch())
            continue;
        // The stamp has a fixed width and runs from year to second, so comparing it as text orders
        // it by time without parsing a date.
        const QString when = match.captured(1);
        const QDateTime modified = QFileInfo(QDir(folder).filePath(name)).lastModified();
        if (newest.isEmpty() || when > newestStamp || (when == newestStamp && modified > newestModified)) {
            newest = name;
            newestStamp = when;
            newestModified = modified;
        }
    }
    return newest;
}
