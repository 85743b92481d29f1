/*
 * Holds an RGB colour as three coordinates of 0 to 255 and converts it to and from QColor. The
 * base classes keep the coordinates and the engine colour; m_qcolor is added here and holds the
 * last QColor assigned or produced. The constructors and the assignment from QColor run
 * checkCoordinates() only for its log entry, so unusual numbers stay readable through R(), G() and
 * B(), and the conversion to QColor is where they are turned away.
 */
#include "RgbColorValue.h"

#include <cmath>

#include "ColorToolsLog.h"
#include "ProfilesDirectory.h"

namespace ZVCT {
RgbColorValue::RgbColorValue()
    : DeviceDependentColorValue(kZVColorSpaceRGB)
{
}

RgbColorValue::RgbColorValue(const QVector<double>& coordinates)
    : DeviceDependentColorValue(kZVColorSpaceRGB, coordinates)
{
    checkCoordinates(m_coordinates);
}

RgbColorValue::RgbColorValue(const double* values, unsigned long count)
    : DeviceDependentColorValue(kZVColorSpaceRGB, values, count)
{
    checkCoordinates(m_coordinates);
}

RgbColorValue::RgbColorValue(double red, double green, double blue)
    : DeviceDependentColorValue(kZVColorSpaceRGB, QVector<double> { red, green, blue })
{
    checkCoordinates(m_coordinates);
}

RgbColorValue::RgbColorValue(const QColor& colour)
    : DeviceDependentColorValue(kZVColorSpaceRGB)
{
    *this = colour;
}

RgbColorValue::RgbColorValue(const RgbColorValue& other)
    : DeviceDependentColorValue(other)
{
    copy(other);
}

RgbColorValue& RgbColorValue::operator=(const RgbColorValue& other)
{
    // Two different copies: the base one carries the shared state, the one below only m_qcolor.
    // Leaving out either would mix the state of two colours.
    ColorValue::copy(other);
    copy(other);
    return *this;
}

RgbColorValue& RgbColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    ColorValue::checkColorSpace(m_zvColor);
    return *this;
}

RgbColorValue& RgbColorValue::operator=(const QColor& colour)
{
    // red(), green() and blue() are 8-bit values, so a finer colour loses its fraction in the
    // coordinates, while m_qcolor keeps the colour as given, alpha included.
    m_coordinates = { double(colour.red()), double(colour.green()), double(colour.blue()) };
    m_displayRGB.clear();
    checkCoordinates(m_coordinates);
    m_qcolor = colour;
    return *this;
}

RgbColorValue::operator QColor()
{
    const double red = R() / 255.0;
    const double green = G() / 255.0;
    const double blue = B() / 255.0;
    // A component of 127.5 becomes 0.5 and passes; 256 becomes about 1.004 and makes the whole
    // result an invalid QColor. NaN fails both comparisons and ends the same way.
    const auto inRange = [](double component) { return component >= 0.0 && component <= 1.0; };
    if (inRange(red) && inRange(green) && inRange(blue))
        m_qcolor.setRgbF(red, green, blue, 1.0);
    else
        m_qcolor = QColor();
    return m_qcolor;
}

void RgbColorValue::copy(const RgbColorValue& other)
{
    m_qcolor = other.m_qcolor;
}

bool RgbColorValue::init(_ZVColor* colour)
{
    return ColorValue::checkColorSpace(colour);
}

double RgbColorValue::R() const
{
    return coordinateAt(0);
}

double RgbColorValue::G() const
{
    return coordinateAt(1);
}

double RgbColorValue::B() const
{
    return coordinateAt(2);
}

bool RgbColorValue::isWhite() const
{
    // Two decimals count, cut off and not rounded: 255.004 gives 25500 and is white, 254.999 gives
    // 25499 and is not. Without coordinates the loop never runs and the answer is true.
    for (double value : m_coordinates) {
        if (std::trunc(value * 100.0) != 25500.0)
            return false;
    }
    return true;
}

bool RgbColorValue::convertToSrgb(RgbColorValue& out)
{
    out = *this;
    return true;
}

QString RgbColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->srgbProfilePath();
}

bool RgbColorValue::setDisplayRGB(_ZVTransform* transform, RgbColorValue& out)
{
    return transformInto(transform, out);
}

bool RgbColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceRGB)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("RgbColorValue::checkColorSpace(): ZVColorRef must be RGB (found colorspace=%1).").arg(space));
    return false;
}

bool RgbColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    // The count comes first because the range message further down reads elements 0 to 2 directly.
    if (coordinates.size() != 3) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("RgbColorValue: Expected 3 coordinates, got %1.").arg(coordinates.size()));
        return false;
    }
    bool inRange = true;
    for (double value : coordinates)
        inRange = inRange && value >= 0.0 && value <= 255.0;
    if (inRange)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("RgbColorValue: bad coordinate value(s) = (%1, %2, %3).")
            .arg(QString::number(coordinates[0], 'g', 6), QString::number(coordinates[1], 'g', 6),
                QString::number(coordinates[2], 'g', 6)));
    return false;
}
} // namespace ZVCT
