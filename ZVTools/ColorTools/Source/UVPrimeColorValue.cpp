/*
 * Converts between x, y and u', v' chromaticities with the CIE 1976 formulas and lets only u'v'
 * values through its checks, while offering no profile and no display colour of its own.
 */
#include "UVPrimeColorValue.h"

#include "ColorToolsLog.h"

namespace ZVCT {
UVPrimeColorValue::UVPrimeColorValue()
    : ColorValue(kZVColorSpaceuv)
{
}

UVPrimeColorValue::UVPrimeColorValue(const QVector<double>& coordinates)
    : ColorValue(kZVColorSpaceuv, coordinates)
{
}

double UVPrimeColorValue::u() const
{
    return coordinateAt(0);
}

double UVPrimeColorValue::v() const
{
    return coordinateAt(1);
}

bool UVPrimeColorValue::fromxy(double x, double y)
{
    // For x 0.3127, y 0.3290 d is 6.3226, giving u' 0.1978 and v' 0.4683. A whole line of points
    // makes d zero, for example x 1.5, y 0, and has no u', v'.
    const double d = -2.0 * x + 12.0 * y + 3.0;
    if (d == 0.0)
        return false;
    // Replaced, not appended: a value filled twice must still hold one chromaticity.
    m_coordinates = { 4.0 * x / d, 9.0 * y / d };
    m_displayRGB.clear();
    return true;
}

bool UVPrimeColorValue::convertToxy(double& x, double& y) const
{
    // Coordinates that pass checkCoordinates() keep d at about 2.4 or more, the least being at u'
    // 0, v' 0.6. Zero takes values beyond that range, such as u' 0, v' 0.75.
    const double d = 6.0 * u() - 16.0 * v() + 12.0;
    if (d == 0.0)
        return false;
    x = 9.0 * u() / d;
    y = 4.0 * v() / d;
    return true;
}

QString UVPrimeColorValue::inputProfile() const
{
    return QString();
}

bool UVPrimeColorValue::setDisplayRGB(_ZVTransform*, RgbColorValue&)
{
    return false;
}

bool UVPrimeColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceuv)
        return true;
    logColorError(ZVCT_LOCATION, QStringLiteral("ZVColorRef must be u'v' (found colorspace=%1).").arg(space));
    return false;
}

bool UVPrimeColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    if (coordinates.size() != 2) {
        logColorError(ZVCT_LOCATION, QStringLiteral("Expected 2 coordinates, got %1.").arg(coordinates.size()));
        return false;
    }
    const double u = coordinates[0];
    const double v = coordinates[1];
    // Both limits are included. NaN fails the comparisons and is logged as a bad value.
    if (u >= 0.0 && u <= 0.6 && v >= 0.0 && v <= 0.6)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("Bad coordinate value(s) = (%1, %2).")
            .arg(QString::number(u, 'g', 6), QString::number(v, 'g', 6)));
    return false;
}
} // namespace ZVCT
