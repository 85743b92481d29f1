/*
 * Holds three print densities in the order blue, green, red, tied to one density standard, which
 * is the value's colour space. Storage and copying come from ColorValue; added here are the checks
 * on colour space and coordinates. The checks log and return false but change nothing, so
 * constructors and assignment keep what they were given. For display the value goes through the
 * CMYK input profile and transformInto().
 */
#include "DensityColorValue.h"

#include <algorithm>

#include "ColorEngineHandles.h"
#include "ColorToolsLog.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"

namespace ZVCT {
DensityColorValue::DensityColorValue(ZVColorSpace space)
    : ColorValue(space, QVector<double> { 0.0, 0.0, 0.0 })
{
}

DensityColorValue::DensityColorValue(const QVector<double>& coordinates, ZVColorSpace space)
    : ColorValue(space, coordinates)
{
    // A constructor cannot return the result, so a bad set shows only in the log.
    checkCoordinates(m_coordinates);
}

DensityColorValue::DensityColorValue(const double* values, unsigned long count, ZVColorSpace space)
    : ColorValue(space, values, count)
{
    checkCoordinates(m_coordinates);
}

DensityColorValue::DensityColorValue(double blue, double green, double red, ZVColorSpace space)
    : DensityColorValue(QVector<double> { blue, green, red }, space)
{
}

DensityColorValue::DensityColorValue(const DensityColorValue& other)
    : ColorValue(other)
{
}

DensityColorValue& DensityColorValue::operator=(const DensityColorValue& other)
{
    ColorValue::copy(other);
    return *this;
}

DensityColorValue& DensityColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    // By now the value has the new colour's colour space, so a status T colour (26) assigned to a
    // status A value (24) passes; only a colour that is no density is refused.
    init(m_zvColor);
    return *this;
}

void DensityColorValue::copy(const DensityColorValue& other)
{
    ColorValue::copy(other);
}

bool DensityColorValue::init(_ZVColor* colour)
{
    return ColorValue::checkColorSpace(colour);
}

double DensityColorValue::blue() const
{
    return coordinateAt(0);
}

double DensityColorValue::green() const
{
    return coordinateAt(1);
}

double DensityColorValue::red() const
{
    return coordinateAt(2);
}

void DensityColorValue::setBlue(double blue)
{
    setCoordinateAt(0, blue);
}

void DensityColorValue::setGreen(double green)
{
    setCoordinateAt(1, green);
}

void DensityColorValue::setRed(double red)
{
    setCoordinateAt(2, red);
}

QString DensityColorValue::toString() const
{
    return QStringLiteral("blue: %1\t green: %2\t red: %3\n")
        .arg(QString::number(blue(), 'g', 6), QString::number(green(), 'g', 6), QString::number(red(), 'g', 6));
}

QString DensityColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->cmykProfilePath();
}

bool DensityColorValue::setDisplayRGB(_ZVTransform* transform, RgbColorValue& out)
{
    return transformInto(transform, out);
}

bool DensityColorValue::checkColorSpace(ZVColorSpace space) const
{
    // The range test matters because the constructors accept any colour space, which would then
    // match itself. Inside the range the standard must still be equal: a type 1 value (22) refuses
    // type 2 (23).
    if (space >= kZVColorSpaceDensityVisual && space <= kZVColorSpaceDensityStatusI && space == m_colorSpace)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral(
            "DensityColorValue::checkColorSpace(): ZVColorRef must be current density type (found colorspace=%1).")
            .arg(space));
    return false;
}

bool DensityColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    // The size is tested first because the message at the end reads three elements.
    if (coordinates.size() != 3) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("DensityColorValue: Expected %1 coordinates, got %2.").arg(3).arg(coordinates.size()));
        return false;
    }
    // NaN fails the comparison and is refused like a negative number; there is no upper limit.
    if (std::all_of(coordinates.begin(), coordinates.end(), [](double value) { return value >= 0.0; }))
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("DensityColorValue: bad coordinate value(s) = (%1, %2, %3).")
            .arg(QString::number(coordinates[0], 'g', 6), QString::number(coordinates[1], 'g', 6),
                QString::number(coordinates[2], 'g', 6)));
    return false;
}
} // namespace ZVCT
