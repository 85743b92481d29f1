#include "YxyColorValue.h"

#include <algorithm>

#include "ColorEngineHandles.h"
#include "ColorToolsLog.h"
#include "Kaleon/KLConvert.h"
#include "LabColorValue.h"
#include "MeasurementRep.h"
#include "ProfilesDirectory.h"
#include "XYZColorValue.h"

namespace ZVCT {
YxyColorValue::YxyColorValue()
    : ColorValue(kZVColorSpaceYxy, QVector<double> { 0.0, 0.0, 0.0 })
{
}

YxyColorValue::YxyColorValue(double Y, double x, double y)
    : YxyColorValue(QVector<double> { Y, x, y })
{
}

YxyColorValue::YxyColorValue(const QVector<double>& coordinates)
    : ColorValue(kZVColorSpaceYxy, coordinates)
{
    checkCoordinates(m_coordinates);
}

YxyColorValue::YxyColorValue(const double* values, unsigned long count)
    : ColorValue(kZVColorSpaceYxy, values, count)
{
    checkCoordinates(m_coordinates);
}

YxyColorValue::YxyColorValue(const YxyColorValue& other)
    : ColorValue(other)
{
}

YxyColorValue& YxyColorValue::operator=(const YxyColorValue& other)
{
    ColorValue::copy(other);
    return *this;
}

YxyColorValue& YxyColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    init(m_zvColor);
    return *this;
}

YxyColorValue& YxyColorValue::operator=(const ZevrinDevice::MeasurementRep& rep)
{
    assignMeasured(rep, measuredValues(rep));
    return *this;
}

void YxyColorValue::assignMeasured(const ZevrinDevice::MeasurementRep& rep, const QVector<double>& values)
{
    ColorValue::assignMeasured(rep, values);
    if (values.size() < 3 || m_coordinates.size() != 3)
        return;
    const QVector<double> reordered { values[2], values[1], values[0] };
    // Values the check refused (already logged) do not replace the old ones.
    if (std::all_of(reordered.begin(), reordered.end(), [](double value) { return value >= 0.0; })) {
        m_coordinates = reordered;
        clearDisplayRGB();
    }
}

void YxyColorValue::copy(const YxyColorValue&) { }

bool YxyColorValue::init(_ZVColor* colour)
{
    return ColorValue::checkColorSpace(colour);
}

void YxyColorValue::setCoordinateAt(int index, double value)
{
    if (index < 0 || index >= m_coordinates.size())
        return;
    ColorValue::setCoordinateAt(index, value);
    checkCoordinates(m_coordinates);
}

double YxyColorValue::Y() const
{
    return coordinateAt(0);
}

double YxyColorValue::x() const
{
    return coordinateAt(1);
}

double YxyColorValue::y() const
{
    return coordinateAt(2);
}

void YxyColorValue::setY(double Y)
{
    setCoordinateAt(0, Y);
}

void YxyColorValue::setx(double x)
{
    setCoordinateAt(1, x);
}

void YxyColorValue::sety(double y)
{
    setCoordinateAt(2, y);
}

QString YxyColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->xyzProfilePath();
}

bool YxyColorValue::setDisplayRGB(_ZVTransform*, RgbColorValue&)
{
    return false;
}

bool YxyColorValue::setDisplayRGB(int screen, QColor& out)
{
    LabColorValue lab;
    if (!convertTo(lab, kZVIlluminantD50, kZVObserver2Degree))
        return false;
    out = lab.displayRGB(screen);
    return true;
}

bool YxyColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceYxy)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("YxyColorValue::checkColorSpace(): ZVColorRef must be Yxy (found colorspace=%1).").arg(space));
    return false;
}

bool YxyColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    if (coordinates.size() != 3) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("YxyColorValue: Expected 3 coordinates, got %1.").arg(coordinates.size()));
        return false;
    }
    if (std::all_of(coordinates.begin(), coordinates.end(), [](double value) { return value >= 0.0; }))
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("YxyColorValue: bad coordinate value(s) = (%1, %2, %3).")
            .arg(QString::number(coordinates[0], 'g', 6), QString::number(coordinates[1], 'g', 6),
                QString::number(coordinates[2], 'g', 6)));
    return false;
}

bool YxyColorValue::convertTo(XYZColorValue& xyz) const
{
    if (!(y() >= 0.001)) {
        const QString check = QString::fromLatin1(__FILE__).section(QLatin1Char('/'), -1) + QLatin1Char(':')
            + QString::number(__LINE__);
        logColorError(ZVCT_LOCATION, QStringLiteral("%1 -> Cannot convert Yxy to XYZ when y == 0.").arg(check));
        return false;
    }
    xyz.setXYZ(x() * Y() / y(), Y(), (1.0 - x() - y()) * Y() / y());
    return true;
}

bool YxyColorValue::convertTo(LabColorValue& lab, ZVIlluminantType illuminant, ZVObserverType observer)
{
    const EngineHandles::Definition definition(ZVCreateD502degLabColorSpaceDefinition());
    if (!definition)
        return false;
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Illuminant engineIlluminant(ZVIlluminantCreateForStandard(illuminant, &status));
    if (status != KL_SUCCESS || !engineIlluminant)
        return false;
    ZVSetColorSpaceDefinitionIlluminant(definition.get(), engineIlluminant.get(), &status);
    if (status != KL_SUCCESS)
        return false;
    ZVSetColorSpaceDefinitionObserverCurve(definition.get(), observer, &status);
    if (status != KL_SUCCESS)
        return false;
    const EngineHandles::Color converted(ZVConvertColorWithColorSpaceDefinition(zvUpdate(), definition.get(), &status));
    if (status != KL_SUCCESS || !converted)
        return false;
    lab = converted.get();
    return true;
}
} // namespace ZVCT
