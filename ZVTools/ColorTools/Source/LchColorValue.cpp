/*
 * Holds a colour as lightness, chroma and hue angle, and reaches display colours by way of Lab.
 * The step from polar to rectangular form is plain trigonometry and needs no engine call;
 * setDisplayRGB() then runs the Lab value through the caller's transform. inputProfile()
 * accordingly gives the Lab profile, so a transform built from it expects Lab numbers, not LCh
 * ones.
 */
#include "LchColorValue.h"

#include <QtMath>

#include <cmath>

#include "ColorEngineHandles.h"
#include "ColorToolsLog.h"
#include "LabColorValue.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"

namespace ZVCT {
LchColorValue::LchColorValue()
    : ColorValue(kZVColorSpaceLCh)
{
}

LchColorValue::LchColorValue(const QVector<double>& coordinates)
    : ColorValue(kZVColorSpaceLCh, coordinates)
{
    checkCoordinates(m_coordinates);
}

LchColorValue::LchColorValue(const double* values, unsigned long count)
    : ColorValue(kZVColorSpaceLCh, values, count)
{
    checkCoordinates(m_coordinates);
}

LchColorValue::LchColorValue(double L, double C, double h, ZVIlluminantType illuminant, ZVObserverType observer)
    : ColorValue(kZVColorSpaceLCh, QVector<double> { L, C, h })
    , m_illuminant(illuminant)
    , m_observer(observer)
{
    checkCoordinates(m_coordinates);
}

LchColorValue::LchColorValue(const LchColorValue& other)
    : ColorValue(other)
{
    copy(other);
}

LchColorValue& LchColorValue::operator=(const LchColorValue& other)
{
    ColorValue::copy(other);
    copy(other);
    return *this;
}

LchColorValue& LchColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    // Called for the check and its log entry. Unlike in LabColorValue, illuminant and observer
    // keep their earlier values here.
    init(m_zvColor);
    return *this;
}

void LchColorValue::copy(const LchColorValue& other)
{
    m_illuminant = other.m_illuminant;
    m_observer = other.m_observer;
}

bool LchColorValue::init(_ZVColor* colour)
{
    return ColorValue::checkColorSpace(colour);
}

double LchColorValue::L() const
{
    return coordinateAt(0);
}

double LchColorValue::c() const
{
    return coordinateAt(1);
}

double LchColorValue::h() const
{
    return coordinateAt(2);
}

QString LchColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->labProfilePath();
}

bool LchColorValue::setDisplayRGB(_ZVTransform* transform, RgbColorValue& out)
{
    LabColorValue lab;
    convertTo(lab);
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Color result(ZVTransformDoTransform(transform, lab.zvUpdate(), &status));
    if (status != KL_SUCCESS || !result)
        return false;
    // out is assigned after the engine has succeeded, so a failed transform leaves the caller's
    // RGB value unchanged.
    out = result.get();
    return true;
}

bool LchColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceLCh)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("LchColorValue::checkColorSpace(): ZVColorRef must be LCh (found colorspace=%1).").arg(space));
    return false;
}

bool LchColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    if (coordinates.size() != 3) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("LchColorValue: Expected 3 coordinates, got %1.").arg(coordinates.size()));
        return false;
    }
    // Both ends belong to the range, so hue 0 and hue 360 are each accepted although they point
    // the same way. A NaN fails the first comparison and is refused.
    const auto within = [](double value, double high) { return value >= 0.0 && value <= high; };
    if (within(coordinates[0], 100.0) && within(coordinates[1], 100.0) && within(coordinates[2], 360.0))
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("LchColorValue: bad coordinate value(s) = (%1, %2, %3).")
            .arg(QString::number(coordinates[0], 'g', 6), QString::number(coordinates[1], 'g', 6),
                QString::number(coordinates[2], 'g', 6)));
    return false;
}

bool LchColorValue::convertTo(LabColorValue& lab) const
{
    // std::cos and std::sin take radians, while h is in degrees. With L 50, C 20 and h 90 the
    // result is about a 0 and b 20; with h 180 it is a -20 and b about 0. L passes through
    // unchanged.
    const double hue = qDegreesToRadians(h());
    lab.setCoordinates({ L(), c() * std::cos(hue), c() * std::sin(hue) });
    return true;
}
} // namespace ZVCT
