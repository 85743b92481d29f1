/*
 * Splits a flat list of scaling values, three per grid point, into one table per component and
 * looks single values up in them. setSize() has to come before either load, because the length
 * check and the row offsets depend on it. at() must then be asked with the same layout, widened or
 * plain, that was loaded.
 */
#include "UniformityGrid.h"

#include "Logger.h"

namespace ColorCalibration {

namespace {
void logError(const char* location, const QString& text)
{
    Logger::getInstance()->error(QLatin1String(location), text);
}
} // namespace

InterpolateLinear::~InterpolateLinear() = default;

// The result is cut toward zero, not rounded: halfway between 100 and 201 gives 150. The width
// check prevents a division by zero when both ends are equal or were never set.
int InterpolateLinear::interpolate(float y0, float y1, float x) const
{
    if (_width == 0.0f) {
        logError(CC_LOCATION, QStringLiteral("Interpolate: must setDeltaX() first."));
        return 0;
    }
    return int((x - _x0) / _width * (y1 - y0) + y0);
}

UniformityGrid::~UniformityGrid() = default;

void UniformityGrid::setSize(unsigned long rows, unsigned long columns)
{
    _rows = rows;
    _columns = columns;
    // A single column has no step; the interpolating load refuses it.
    _columnStep = columns > 1 ? float(2 * columns - 2) / float(columns - 1) : 0.0f;
    // With 5 columns the step is 2 and the ratio 9 / 4 = 2.25. The step places source columns at
    // output positions 0, 2, 4, 6, 8; the ratio maps an output position back to the source column
    // on its left.
    _columnRatio = columns > 1 ? float(2 * columns - 1) / float(columns - 1) : 0.0f;
}

bool UniformityGrid::check(const std::vector<unsigned short>& values) const
{
    if (values.empty()) {
        logError(CC_LOCATION, QStringLiteral("No data."));
        return false;
    }
    if (_rows == 0 || _columns == 0) {
        logError(CC_LOCATION, QStringLiteral("Must set grid size before loading values."));
        return false;
    }
    // A grid of 3 rows and 5 columns needs exactly 45 values.
    if (values.size() != _rows * _columns * 3) {
        logError(CC_LOCATION,
            QStringLiteral("Number of measurements (%1) is inconsistent with grid size (r=%2 x c=%3 x %4).")
                .arg(values.size())
                .arg(_rows)
                .arg(_columns)
                .arg(3));
        return false;
    }
    return true;
}

bool UniformityGrid::load(const std::vector<unsigned short>& values)
{
    if (!check(values))
        return false;
    if (_columns < 2) {
        logError(CC_LOCATION, QStringLiteral("An interpolated grid needs two or more columns."));
        return false;
    }
    for (unsigned long r = 0; r < _rows; ++r) {
        // Gives 2 * columns - 1 values per row. With 5 columns, position 3 yields l = 1 and lies
        // midway between columns 1 and 2; position 8 yields l = 3 and lands on column 4.
        for (unsigned long f = 0; f + 1 < 2 * _columns; ++f) {
            const float x = float(f);
            const unsigned long l = std::min(_columns - 2, (unsigned long)(x / _columnRatio));
            _interpolation.setDeltaX(float(l) * _columnStep, float(l + 1) * _columnStep);
            for (int k = 0; k < 3; ++k) {
                const float y0 = values[3 * (r * _columns + l) + size_t(k)];
                const float y1 = values[3 * (r * _columns + l + 1) + size_t(k)];
                _tables[k].push_back((unsigned short)(_interpolation.interpolate(y0, y1, x) & 0xffff));
            }
        }
        for (auto& table : _tables) {
            // Doubles the centre so that each half has its own copy: with 5 columns, row 0 grows
            // from 9 to 10 values as index 4 is repeated at 5. It must happen before the next row
            // is added, since the offset counts earlier rows at full width.
            const size_t at = r * 2 * _columns + _columns;
            table.insert(table.begin() + long(at), table[at - 1]);
        }
    }
    return true;
}

bool UniformityGrid::loadWithoutInterpolation(const std::vector<unsigned short>& values)
{
    if (!check(values))
        return false;
    for (size_t i = 0; i < values.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            _tables[k].push_back(values[i + size_t(k)]);
    return true;
}

unsigned short UniformityGrid::at(unsigned long row, unsigned long column, int component, bool interpolated) const
{
    size_t index = row * outputValuesPerRow(interpolated) + column;
    // Selects the second half of a widened row: with 5 columns, row 1, column 2 moves from index
    // 12 to 17.
    if (_scalar == 0)
        index += _columns;
    if (component < 0 || component > 2 || index >= _tables[component].size()) {
        logError(CC_LOCATION, QStringLiteral("This should never happen."));
        // Equal to valueRange(), so a caller cannot tell this fallback from a real full-scale
        // value; only the log shows it.
        return 8191;
    }
    return _tables[component][index];
}

} // namespace ColorCalibration
