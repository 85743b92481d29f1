/*
 * Holds a CIE L*a*b* colour with its illuminant and observer, and moves it to and from other
 * spaces through the colour engine. The coordinates live in the base class; this class adds the
 * two labels, checks coordinate sets and relabels itself when it takes in an engine Lab colour.
 * Conversions hand the engine colour from zvUpdate() to the engine and write their output only
 * after both the status and the result have been tested. Colour differences start from plain
 * coordinate vectors and build temporary engine colours for them.
 */
#include "LabColorValue.h"

#include <cmath>
#include <memory>

#include "ColorEngineHandles.h"
#include "ColorToolsLog.h"
#include "Kaleon/KLConvert.h"
#include "LchColorValue.h"
#include "PrinterOptionTables.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

namespace ZVCT {
namespace {
// Engine Lab colours from the first three elements of each vector; null when either is short.
bool labColors(const QVector<double>& lab1, const QVector<double>& lab2, EngineHandles::Color& colour1,
    EngineHandles::Color& colour2)
{
    // The engine is told to read three doubles from a raw pointer, so a shorter vector has to be
    // turned away before the calls below.
    if (lab1.size() < 3 || lab2.size() < 3)
        return false;
    KLStatus status = KL_SUCCESS;
    colour1.reset(ZVColorCreate(lab1.constData(), 3, kZVColorSpaceLab, nullptr, &status));
    if (status != KL_SUCCESS || !colour1)
        return false;
    colour2.reset(ZVColorCreate(lab2.constData(), 3, kZVColorSpaceLab, nullptr, &status));
    return status == KL_SUCCESS && colour2;
}
} // namespace

LabColorValue::LabColorValue()
    : ColorValue(kZVColorSpaceLab, QVector<double> { 0.0, 0.0, 0.0 })
{
}

LabColorValue::LabColorValue(const QVector<double>& coordinates, ZVIlluminantType illuminant, ZVObserverType observer)
    : ColorValue(kZVColorSpaceLab, coordinates)
    , m_illuminant(illuminant)
    , m_observer(observer)
{
    // In the constructor body the virtual call already reaches the Lab check. Its result is
    // dropped because a refused set is kept, so the effect of the call is the log entry.
    checkCoordinates(m_coordinates);
}

LabColorValue::LabColorValue(
    const double* values, unsigned long count, ZVIlluminantType illuminant, ZVObserverType observer)
    : ColorValue(kZVColorSpaceLab, values, count)
    , m_illuminant(illuminant)
    , m_observer(observer)
{
    checkCoordinates(m_coordinates);
}

LabColorValue::LabColorValue(double L, double a, double b, ZVIlluminantType illuminant, ZVObserverType observer)
    : LabColorValue(QVector<double> { L, a, b }, illuminant, observer)
{
}

LabColorValue::LabColorValue(const LabColorValue& other)
    : ColorValue(other)
{
    copy(other);
}

LabColorValue& LabColorValue::operator=(const LabColorValue& other)
{
    // Both calls are needed: copy() of this class hides the base one and carries over just the two
    // labels, while the qualified call copies the base part.
    ColorValue::copy(other);
    copy(other);
    return *this;
}

LabColorValue& LabColorValue::operator=(_ZVColor* colour)
{
    ColorValue::operator=(colour);
    // The value's own copy: colour may have been this value's engine colour.
    init(m_zvColor);
    return *this;
}

void LabColorValue::copy(const LabColorValue& other)
{
    m_illuminant = other.m_illuminant;
    m_observer = other.m_observer;
}

bool LabColorValue::init(_ZVColor* colour)
{
    if (!ColorValue::checkColorSpace(colour))
        return false;
    m_illuminant = kZVIlluminantD50;
    m_observer = kZVObserver2Degree;
    return true;
}

double LabColorValue::L() const
{
    return coordinateAt(0);
}

double LabColorValue::a() const
{
    return coordinateAt(1);
}

double LabColorValue::b() const
{
    return coordinateAt(2);
}

void LabColorValue::setL(double L)
{
    setCoordinateAt(0, L);
}

void LabColorValue::setA(double a)
{
    setCoordinateAt(1, a);
}

void LabColorValue::setB(double b)
{
    setCoordinateAt(2, b);
}

// Each number has six significant digits, so 53.388912 prints as 53.3889. Giving all three texts
// to one arg() call fills the markers in a single pass.
QString LabColorValue::toString() const
{
    return QStringLiteral("L : %1\t a : %2\t b : %3\n")
        .arg(QString::number(L(), 'g', 6), QString::number(a(), 'g', 6), QString::number(b(), 'g', 6));
}

QString LabColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->labProfilePath();
}

bool LabColorValue::setDisplayRGB(_ZVTransform* transform, RgbColorValue& out)
{
    return transformInto(transform, out);
}

bool LabColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceLab)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("LabColorValue::checkColorSpace(): ZVColorRef must be Lab (found colorspace=%1).").arg(space));
    return false;
}

// Needs exactly three numbers with L at least 0: {50, -20, 30} passes, while {-1, 0, 0} and {50,
// 0} are logged and refused. A NaN for L is refused as well, since a comparison with NaN is false.
bool LabColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    if (coordinates.size() != 3) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("LabColorValue: Expected 3 coordinates, got %1.").arg(coordinates.size()));
        return false;
    }
    // a* and b* have no range, but a value that is not a number is no colour.
    if (coordinates[0] >= 0.0 && !std::isnan(coordinates[1]) && !std::isnan(coordinates[2]))
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("LabColorValue: bad coordinate value(s) = (%1, %2, %3).")
            .arg(QString::number(coordinates[0], 'g', 6), QString::number(coordinates[1], 'g', 6),
                QString::number(coordinates[2], 'g', 6)));
    return false;
}

// The engine does the polar conversion. lch is assigned once a colour has come back with a success
// status, so a failure leaves it as it was.
bool LabColorValue::convertTo(LchColorValue& lch)
{
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Color result(ZVConvertLabToLch(zvUpdate(), &status));
    if (status != KL_SUCCESS || !result) {
        logColorError(ZVCT_LOCATION, QStringLiteral("LabColorValue::convertTo(Lch) failed. Error=%1").arg(status));
        return false;
    }
    lch = result.get();
    return true;
}

bool LabColorValue::convertTo(XYZColorValue& xyz)
{
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Color result(ZVConvertColor(zvUpdate(), kZVColorSpaceXYZ, &status));
    if (status != KL_SUCCESS || !result) {
        logColorError(ZVCT_LOCATION, QStringLiteral("LabColorValue::convertTo(XYZ) failed. Error=%1").arg(status));
        return false;
    }
    xyz = result.get();
    return true;
}

// Builds a transform from the Lab profile to the given one, runs this value through it and lets
// colorValueFactory() pick the class for the result. out is written on success alone, and whatever
// it pointed to before is not deleted here, so a caller that owns such a value must release it.
bool LabColorValue::convertWithProfile(const QString& profilePath, ColorValue*& out)
{
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Transform transform(createHandleFromTwoProfiles(inputProfile(), profilePath, status));
    if (status != KL_SUCCESS || !transform)
        return false;
    if (getProfileDeviceType(profilePath) == 0)
        return false;
    const EngineHandles::Color result(ZVTransformDoTransform(transform.get(), zvUpdate(), &status));
    if (status != KL_SUCCESS || !result)
        return false;
    ColorValue* made = colorValueFactory(result.get());
    if (!made)
        return false;
    out = made;
    return true;
}

// The intermediate value belongs to this method, so its coordinates are taken before it is
// deleted. A failure leaves out unchanged.
bool LabColorValue::convertWithProfile(const QString& profilePath, QVector<double>& out)
{
    ColorValue* made = nullptr;
    if (!convertWithProfile(profilePath, made))
        return false;
    out = made->coordinates();
    delete made;
    return true;
}

// The reverse of convertWithProfile(): the transform runs from the device profile to Lab. The
// profile's colour space decides which value class holds the device coordinates, and the engine
// colour of that temporary value is what gets transformed. This value is not touched until the
// transform has succeeded, so each early return leaves it unchanged.
bool LabColorValue::importWithProfile(const QString& profilePath, const QVector<double>& deviceCoordinates)
{
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Transform transform(createHandleFromTwoProfiles(profilePath, inputProfile(), status));
    if (status != KL_SUCCESS || !transform)
        return false;
    if (getProfileDeviceType(profilePath) == 0)
        return false;
    // The profile's space has to map to an engine space first, because the factory below needs one
    // to choose the device value's class.
    const ZVColorSpace space = colorSpaceFromIndex(TestChartColorSpace(getProfileColorSpace(profilePath)));
    if (space == kZVColorSpaceUnset)
        return false;
    const std::unique_ptr<ColorValue> device(colorValueFactory(space));
    if (!device)
        return false;
    device->setCoordinates(deviceCoordinates);
    const EngineHandles::Color result(ZVTransformDoTransform(transform.get(), device->zvUpdate(), &status));
    if (status != KL_SUCCESS || !result)
        return false;
    // The base assignment is called directly and the space compared by hand, because this class's
    // own assignment from an engine colour goes through the space check that logs.
    ColorValue::operator=(result.get());
    if (m_colorSpace == kZVColorSpaceLab) {
        m_illuminant = kZVIlluminantD50;
        m_observer = kZVObserver2Degree;
    }
    return true;
}

// Works on the coordinates alone: illuminant and observer are not compared, so differently
// labelled values are still measured against each other. A colour difference is never negative,
// which makes -1.0 distinct from a result. Callers must test for it before comparing with a
// tolerance, because -1.0 would count as below the limit.
double LabColorValue::deltaE(eDeltaEType type, const LabColorValue* other) const
{
    if (!other) {
        logColorError(ZVCT_LOCATION, QStringLiteral("LabColorValue::deltaE(): No LabColorValue to compare with."));
        return -1.0;
    }
    double difference = 0.0;
    switch (type) {
    case DeltaE1976:
        if (getDeltaEAB(m_coordinates, other->m_coordinates, difference))
            return difference;
        logColorError(
            ZVCT_LOCATION, QStringLiteral("LabColorValue::deltaE(): %1").arg(QStringLiteral("deltaE76 failed.")));
        return -1.0;
    case DeltaE2000:
        // Weights of 1.0 for lightness, chroma and hue are the CIEDE2000 reference values and
        // leave the three terms unscaled.
        if (getDeltaE2000(m_coordinates, other->m_coordinates, 1.0, 1.0, 1.0, difference))
            return difference;
        logColorError(
            ZVCT_LOCATION, QStringLiteral("LabColorValue::deltaE(): %1").arg(QStringLiteral("deltaE2000 failed.")));
        return -1.0;
    // DeltaEAll, DeltaECMC and DeltaE1994 are enumerators too, but they end here.
    default:
        logColorError(ZVCT_LOCATION, QStringLiteral("LabColorValue::deltaE(): Unsupported delta E type %1.").arg(type));
        return -1.0;
    }
}

// deltaE is written on success alone, so the caller's value survives a short vector or an engine
// error.
bool LabColorValue::getDeltaEAB(const QVector<double>& lab1, const QVector<double>& lab2, double& deltaE)
{
    EngineHandles::Color colour1;
    EngineHandles::Color colour2;
    if (!labColors(lab1, lab2, colour1, colour2))
        return false;
    KLStatus status = KL_SUCCESS;
    const double difference = ZVCalculateDeltaE(colour1.get(), colour2.get(), &status);
    if (status != KL_SUCCESS)
        return false;
    deltaE = difference;
    return true;
}

bool LabColorValue::getDeltaE2000(
    const QVector<double>& lab1, const QVector<double>& lab2, double kL, double kC, double kH, double& deltaE)
{
    EngineHandles::Color colour1;
    EngineHandles::Color colour2;
    if (!labColors(lab1, lab2, colour1, colour2))
        return false;
    KLStatus status = KL_SUCCESS;
    const double difference = ZVCalculateDeltaE2000(colour1.get(), colour2.get(), kL, kC, kH, &status);
    if (status != KL_SUCCESS)
        return false;
    deltaE = difference;
    return true;
}
} // namespace ZVCT
