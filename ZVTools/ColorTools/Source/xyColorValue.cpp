/*
 * Stores a chromaticity as two coordinates in the ColorValue base, index 0 for x and index 1 for
 * y. Construction and the setters take values as they come; the limits are applied only by the
 * check methods, which log the reason when they refuse.
 */
#include "xyColorValue.h"

#include "ColorToolsLog.h"

namespace ZVCT {
xyColorValue::xyColorValue()
    : ColorValue(kZVColorSpacexy, QVector<double> { 0.0, 0.0 })
{
}

xyColorValue::xyColorValue(const QVector<double>& coordinates)
    : ColorValue(kZVColorSpacexy, coordinates)
{
}

xyColorValue& xyColorValue::operator=(_ZVColor* const& colour)
{
    ColorValue::operator=(colour);
    return *this;
}

double xyColorValue::x() const
{
    return coordinateAt(0);
}

double xyColorValue::y() const
{
    return coordinateAt(1);
}

void xyColorValue::setx(double x)
{
    setCoordinateAt(0, x);
}

void xyColorValue::sety(double y)
{
    setCoordinateAt(1, y);
}

void xyColorValue::setValue(double x, double y)
{
    m_coordinates = { x, y };
    // The list was replaced directly, so display values belonging to the old coordinates must be
    // dropped here.
    m_displayRGB.clear();
}

QString xyColorValue::inputProfile() const
{
    return QString();
}

bool xyColorValue::setDisplayRGB(_ZVTransform*, RgbColorValue&)
{
    return false;
}

bool xyColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpacexy)
        return true;
    logColorError(ZVCT_LOCATION, QStringLiteral("ZVColorRef must be xy (found colorspace=%1).").arg(space));
    return false;
}

bool xyColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    if (coordinates.size() != 2) {
        logColorError(ZVCT_LOCATION, QStringLiteral("Expected 2 coordinates, got %1.").arg(coordinates.size()));
        return false;
    }
    const double x = coordinates[0];
    const double y = coordinates[1];
    // Both bounds are inclusive, so (0.75, 0.85) passes and (0.76, 0.3) does not. A NaN fails
    // every comparison and is refused too.
    if (x >= 0.0 && x <= 0.75 && y >= 0.0 && y <= 0.85)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("Bad coordinate value(s) = (%1, %2).")
            .arg(QString::number(x, 'g', 6), QString::number(y, 'g', 6)));
    return false;
}
} // namespace ZVCT
