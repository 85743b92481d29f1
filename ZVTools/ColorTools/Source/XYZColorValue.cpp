/*
 * Holds a tristimulus value and converts it to Lab, Yxy, u'v', D50-adapted Lab, colour temperature
 * and a screen colour. Most conversions take the engine colour from zvUpdate(), run one engine
 * call and assign the result to the output only once status and pointer have been checked, so a
 * failed conversion leaves its output as it was. The screen colour follows one of two routes
 * chosen by displayRgbMethod: through Lab, or straight to sRGB relative to the white point of the
 * screen. Those white points are shared by the whole program, set per screen, with a built-in
 * default for screens that have none.
 */
#include "XYZColorValue.h"

#include <QMap>

#include <algorithm>
#include <cmath>

#include "ColorEngineHandles.h"
#include "ColorToolsLog.h"
#include "Kaleon/KLConvert.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "ProfilesDirectory.h"
#include "UVPrimeColorValue.h"
#include "YxyColorValue.h"

namespace ZVCT {
namespace {
const QColor& fallbackColor()
{
    static const QColor white = QColor::fromRgba(0xFFFFFFFFu);
    return white;
}

const XYZColorValue& defaultWhitePoint()
{
    // Static, so that whitePoint() can return its address for screens without an entry. Y is 100,
    // which sets the scale that the emissive sRGB conversion works against.
    static const XYZColorValue white(95.0, 100.0, 108.9);
    return white;
}

// The measured whites, owned here.
struct DisplayWhitePoints {
    QMap<int, XYZColorValue*> whites;

    ~DisplayWhitePoints() { clear(); }
    void clear()
    {
        // The map holds plain pointers, so the objects must be deleted before the entries go.
        // Pointers obtained earlier from whitePoint() for these screens dangle afterwards.
        qDeleteAll(whites);
        whites.clear();
    }
};

DisplayWhitePoints& displayWhitePoints()
{
    static DisplayWhitePoints points;
    return points;
}

// A screen colour component; the engine's sRGB is 0..255 already, but an invalid QColor would
// hide any stray value.
int srgbComponent(double value)
{
    // Written as a negated comparison so that NaN also gives 0; value <= 0.0 would let it through
    // to the int conversion.
    if (!(value > 0.0))
        return 0;
    // The fraction is cut off, not rounded: 254.9 gives 254, and 300.0 is limited to 255.
    return std::min(255, int(value));
}
} // namespace

XYZColorValue::XYZColorValue()
    : ColorValue(kZVColorSpaceXYZ, QVector<double> { 0.0, 0.0, 0.0 })
{
}

XYZColorValue::XYZColorValue(double X, double Y, double Z)
    : ColorValue(kZVColorSpaceXYZ, QVector<double> { X, Y, Z })
{
}

XYZColorValue::XYZColorValue(const QVector<double>& coordinates)
    : ColorValue(kZVColorSpaceXYZ, coordinates)
{
    checkCoordinates(m_coordinates);
}

XYZColorValue::XYZColorValue(const double* values, unsigned long count)
    : ColorValue(kZVColorSpaceXYZ, values, count)
{
    checkCoordinates(m_coordinates);
}

XYZColorValue::XYZColorValue(const XYZColorValue& other)
    : ColorValue(other)
{
    copy(other);
}

XYZColorValue& XYZColorValue::operator=(const XYZColorValue& other)
{
    // The base part must be named explicitly, because the copy() of this class carries over
    // displayRgbMethod alone.
    ColorValue::copy(other);
    copy(other);
    return *this;
}

XYZColorValue& XYZColorValue::operator=(_ZVColor* colour)
{
    // Checked before anything is assigned, so a colour of another space leaves both the
    // coordinates and the display method unchanged.
    if (!ColorValue::checkColorSpace(colour)) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("XYZColorValue::operator=(): Attempted to assign from non-XYZ color."));
        return *this;
    }
    ColorValue::operator=(colour);
    // A value taken from the engine is shown by the sRGB route, whatever method this object had
    // before.
    displayRgbMethod = 1;
    return *this;
}

void XYZColorValue::copy(const XYZColorValue& other)
{
    displayRgbMethod = other.displayRgbMethod;
}

void XYZColorValue::init(_ZVColor*)
{
    displayRgbMethod = 1;
}

double XYZColorValue::X() const
{
    return coordinateAt(0);
}

double XYZColorValue::Y() const
{
    return coordinateAt(1);
}

double XYZColorValue::Z() const
{
    return coordinateAt(2);
}

void XYZColorValue::setXYZ(double X, double Y, double Z)
{
    // The values are not checked here. m_displayRGB is emptied with them, so no display colour of
    // the old coordinates remains.
    m_coordinates = { X, Y, Z };
    m_displayRGB.clear();
}

bool XYZColorValue::xyzSum(double& sum) const
{
    sum = X() + Y() + Z();
    // Sums below 0.0001 in size count as zero: 0.00009 scales to 0.9 and truncates to 0, while
    // 0.0002 scales to 2 and passes. sum is written in both cases.
    return std::trunc(sum * 10000.0) != 0.0;
}

QString XYZColorValue::toString() const
{
    return QStringLiteral("X : %1\t Y : %2\t Z : %3\n")
        .arg(QString::number(X(), 'g', 6), QString::number(Y(), 'g', 6), QString::number(Z(), 'g', 6));
}

QString XYZColorValue::inputProfile() const
{
    return ProfilesDirectory::instance()->xyzProfilePath();
}

bool XYZColorValue::setDisplayRGB(_ZVTransform*, RgbColorValue&)
{
    return false;
}

bool XYZColorValue::setDisplayRGB(int screen, QColor& out)
{
    bool converted = false;
    // Method 0 goes through D50 Lab and its display colour for the screen; method 1 treats the
    // value as emitted light relative to the white point of the screen.
    switch (displayRgbMethod) {
    case 0:
        converted = convertToDisplayRGB(screen, out);
        break;
    case 1:
        converted = convertToSRGB(out, whitePoint(screen), true);
        break;
    default:
        logColorError(ZVCT_LOCATION, QStringLiteral("XYZColorValue::setDisplayRGB(): unsupported method."));
        break;
    }
    // out is usable even after a failure: it becomes opaque white, and only the return value tells
    // this from a real white.
    if (!converted)
        out = fallbackColor();
    return converted;
}

bool XYZColorValue::checkColorSpace(ZVColorSpace space) const
{
    if (space == kZVColorSpaceXYZ)
        return true;
    logColorError(ZVCT_LOCATION,
        QStringLiteral("XYZColorValue::checkColorSpace(): ZVColorRef must be XYZ (found colorspace=%1).").arg(space));
    return false;
}

bool XYZColorValue::checkCoordinates(const QVector<double>& coordinates) const
{
    // Refusals are not logged here, so a caller that wants a message must write it. Zero is
    // accepted and there is no upper limit, so a Y above 100 passes.
    if (coordinates.size() != 3)
        return false;
    // A value that is not a number is refused like a negative one.
    return std::all_of(coordinates.begin(), coordinates.end(), [](double value) { return value >= 0.0; });
}

bool XYZColorValue::convertToDisplayRGB(int screen, QColor& out)
{
    LabColorValue lab;
    // The D50 and 2 degree arguments matter: they give the Lab value the same reference as the
    // definition that convertTo() starts from.
    if (!convertTo(lab, kZVIlluminantD50, kZVObserver2Degree))
        return false;
    out = lab.displayRGB(screen);
    return true;
}

bool XYZColorValue::convertToSRGB(QColor& out, const ColorValue* white, bool emissive)
{
    // This engine colour is not owned here and must not be freed; the handles below own only what
    // this method creates.
    _ZVColor* colour = zvUpdate();
    if (!colour)
        return false;
    KLStatus status = KL_SUCCESS;
    // The engine reads three doubles of the white.
    if (!white || white->coordinates().size() < 3) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ZVColorSetWhitePoint() failed: the white point has %1 coordinates.")
                .arg(white ? white->coordinates().size() : 0));
        return false;
    }
    // The white point and the emissive flag are properties of the source colour, so both must be
    // set before the conversion reads it.
    ZVColorSetWhitePoint(colour, white->coordinates().constData(), &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION, QStringLiteral("ZVColorSetWhitePoint() failed. error = %1.").arg(status));
        return false;
    }
    ZVColorSetEmmisive(colour, emissive, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION, QStringLiteral("ZVColorSetEmmisive() failed. error = %1.").arg(status));
        return false;
    }
    const EngineHandles::Definition definition(ZVCreate_sRGB_ColorSpaceDefinition());
    if (!definition) {
        logColorError(ZVCT_LOCATION, QStringLiteral("ZVCreate_sRGB_ColorSpaceDefinition() failed."));
        return false;
    }
    const EngineHandles::Color converted(ZVConvertColorWithColorSpaceDefinition(colour, definition.get(), &status));
    if (status != KL_SUCCESS || !converted) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("Error calling ZVConvertColorWithColorSpaceDefinition(xyzRef, sRGBDef, &zvStatus):%1")
                .arg(status));
        return false;
    }
    // The count of 3 passed below must match the size of this array, which the engine fills.
    double rgb[3] = { 0.0, 0.0, 0.0 };
    ZVColorGetCoordinatesChecked(converted.get(), rgb, 3, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION, QStringLiteral("ZVColorGetCoordinates() failed. error = %1.").arg(status));
        return false;
    }
    // Red, green and blue are replaced, but the alpha that the caller put in out is kept.
    out.setRgb(srgbComponent(rgb[0]), srgbComponent(rgb[1]), srgbComponent(rgb[2]), out.alpha());
    return true;
}

bool XYZColorValue::convertTo(LabColorValue& lab, ZVIlluminantType illuminant, ZVObserverType observer)
{
    // Starts from the D50 2 degree definition and then replaces its illuminant and observer, so
    // other pairs work through the same path. Both replacements must come before the conversion.
    const EngineHandles::Definition definition(ZVCreateD502degLabColorSpaceDefinition());
    if (!definition) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::convertTo(): ZVCreateD502degLabColorSpaceDefinition() failed."));
        return false;
    }
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Illuminant engineIlluminant(ZVIlluminantCreateForStandard(illuminant, &status));
    if (status != KL_SUCCESS || !engineIlluminant) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("XYZColorValue::convertTo(): ZVIlluminantCreateForStandard() failed."));
        return false;
    }
    ZVSetColorSpaceDefinitionIlluminant(definition.get(), engineIlluminant.get(), &status);
    if (status != KL_SUCCESS) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("XYZColorValue::convertTo(): ZVSetColorSpaceDefinitionIlluminant() failed."));
        return false;
    }
    ZVSetColorSpaceDefinitionObserverCurve(definition.get(), observer, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::convertTo(): ZVSetColorSpaceDefinitionObserverCurve() failed."));
        return false;
    }
    const EngineHandles::Color converted(ZVConvertColorWithColorSpaceDefinition(zvUpdate(), definition.get(), &status));
    if (status != KL_SUCCESS || !converted) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::convertTo(): ZVConvertColorWithColorSpaceDefinition() failed."));
        return false;
    }
    lab = converted.get();
    return true;
}

bool XYZColorValue::convertTo(LabColorValue& lab, LightingInfo& lighting, ChromaticAdaptationType adaptation)
{
    const ViewingIlluminant viewing = lighting.viewIlluminant;
    EngineHandles::Definition definition;
    EngineHandles::Illuminant illuminant;
    QString failure;
    // On failure the text is already complete, and may be empty if the engine refused the name of
    // a curve light.
    if (!prepareLightingConversion(
            viewing, QStringLiteral("XYZColorValue::convertTo()"), definition, illuminant, failure)) {
        logColorError(ZVCT_LOCATION, failure);
        return false;
    }
    KLStatus status = KL_SUCCESS;
    // The unsigned cast covers both ends with one comparison: 0 to 3 adapt, while -1 becomes a
    // huge number and, like 4 and above, takes the plain conversion below.
    if (static_cast<unsigned>(adaptation) < 4) {
        const double xyz[3] = { X(), Y(), Z() };
        // The adapting call takes an array of colours, so a separate engine colour is made from
        // the coordinates and passed as an array of one. The handle frees it on return.
        const EngineHandles::Color colour(ZVColorCreate(xyz, 3, kZVColorSpaceXYZ, nullptr, &status));
        if (status != KL_SUCCESS || !colour) {
            logColorError(ZVCT_LOCATION, QStringLiteral("XYZColorValue::convertTo(): ZVColorCreate() failed."));
            return false;
        }
        _ZVColor* colours[1] = { colour.get() };
        const EngineHandles::ColorArray converted(
            ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(
                colours, 1, illuminant.get(), definition.get(), chromaticAdaptationFromIndex(adaptation), &status),
            1);
        // The array can come back without a colour in it, so the first element is checked as well
        // as the status.
        if (status != KL_SUCCESS || !converted.first()) {
            logColorError(ZVCT_LOCATION,
                QStringLiteral("XYZColorValue::convertTo(): "
                               "ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation() failed."));
            return false;
        }
        // Must be assigned while converted is in scope, since it owns the colour and releases it
        // on return.
        lab = converted.first();
        return true;
    }
    const EngineHandles::Color converted(ZVConvertColorWithColorSpaceDefinition(zvUpdate(), definition.get(), &status));
    if (status != KL_SUCCESS || !converted) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::convertTo(): ZVConvertColorsWithColorSpaceDefinition() failed."));
        return false;
    }
    lab = converted.get();
    return true;
}

bool XYZColorValue::convertTo(YxyColorValue& yxy)
{
    KLStatus status = KL_SUCCESS;
    // Fails without a log line, unlike the Lab conversions, so the caller has to report it.
    const EngineHandles::Color converted(ZVConvertColor(zvUpdate(), kZVColorSpaceYxy, &status));
    if (status != KL_SUCCESS || !converted)
        return false;
    yxy = converted.get();
    return true;
}

bool XYZColorValue::convertTo(UVPrimeColorValue& uv)
{
    double sum = 0.0;
    // Black has no chromaticity, and this test also guards the division: with no negative
    // coordinate, d is at least as large as the sum.
    if (!xyzSum(sum))
        return false;
    // For the default white 95, 100, 108.9 d is 95 + 1500 + 326.7 = 1921.7, giving u' 380 / 1921.7
    // = 0.1977 and v' 900 / 1921.7 = 0.4683.
    const double d = X() + 15.0 * Y() + 3.0 * Z();
    uv.setCoordinates({ 4.0 * X() / d, 9.0 * Y() / d });
    return true;
}

bool XYZColorValue::convertToD50(LabColorValue& lab, XYZColorValue& reference, QVector<double>& matrix)
{
    // The engine reads a full 3x3 matrix, or takes none as its own Bradford adaptation.
    if (!matrix.isEmpty() && matrix.size() != 9) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::convertToD50(): Expected 9 adaptation matrix elements, got %1.")
                .arg(matrix.size()));
        return false;
    }
    _ZVColor* white = reference.zvUpdate();
    // Converting a value relative to itself: one engine colour serves both.
    _ZVColor* colours[1] = { &reference == this ? white : zvUpdate() };
    KLStatus status = KL_SUCCESS;
    const EngineHandles::ColorArray converted(
        ZVConvertDisplayMeasurmentsToD50Lab(colours, 1, white, matrix.isEmpty() ? nullptr : matrix.data(), &status), 1);
    // An engine failure is left to the caller to report; only a matrix of the wrong size is logged
    // here.
    if (status != KL_SUCCESS || !converted.first())
        return false;
    lab = converted.first();
    return true;
}

bool XYZColorValue::colorTemperature(double& kelvin) const
{
    KLStatus status = KL_SUCCESS;
    // A local receives the result, so kelvin keeps its value when the engine fails.
    double temperature = 0.0;
    ZVGetColorTempFromXYZ(X(), Y(), Z(), &temperature, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::colorTemperature(): ZVGetColorTempFromXYZ() failed. Error=%1.").arg(status));
        return false;
    }
    kelvin = temperature;
    return true;
}

double XYZColorValue::deltaE(const XYZColorValue* other) const
{
    if (!other) {
        logColorError(ZVCT_LOCATION, QStringLiteral("XYZColorValue::deltaE(): No XYZColorValue to compare with."));
        // A distance cannot be negative, so -1.0 is unmistakable as the error value. Callers must
        // test for it before comparing with a tolerance.
        return -1.0;
    }
    const double dX = X() - other->X();
    const double dY = Y() - other->Y();
    const double dZ = Z() - other->Z();
    // This is the plain distance in XYZ, not a Lab colour difference. From 95, 100, 108.9 to 92,
    // 96, 108.9 it is the root of 9 + 16, that is 5.
    return std::sqrt(dX * dX + dY * dY + dZ * dZ);
}

const XYZColorValue* XYZColorValue::whitePoint(int screen)
{
    const DisplayWhitePoints& points = displayWhitePoints();
    const auto found = points.whites.constFind(screen);
    // The result is never null and stays owned here. A pointer to a stored white is valid only
    // until setWhitePoint() replaces that screen's entry or the map is cleared.
    return found != points.whites.constEnd() ? found.value() : &defaultWhitePoint();
}

bool XYZColorValue::setWhitePoint(const XYZColorValue* white, int screen)
{
    if (!white) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("XYZColorValue::setWhitePoint(): No white point for display %1.").arg(screen));
        return false;
    }
    // Copied before the old entry is deleted, because white may be the very object that
    // whitePoint() returned for this screen.
    XYZColorValue* copy = new XYZColorValue(*white);
    DisplayWhitePoints& points = displayWhitePoints();
    // A screen without an entry yields nullptr, which delete ignores. The insert below then
    // overwrites the pointer just freed, so the map never keeps it.
    delete points.whites.value(screen, nullptr);
    points.whites.insert(screen, copy);
    return true;
}

void XYZColorValue::resetWhitePointsForTests()
{
    // Every screen falls back to the default white after this.
    displayWhitePoints().clear();
}
} // namespace ZVCT
