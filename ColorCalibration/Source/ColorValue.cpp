/*
 * Holds colours as plain coordinate vectors tagged with an engine colour space number, and makes
 * engine colour handles from them when a call needs one. The base class owns at most one handle,
 * built on conversion to a pointer and released on rebuild, assignment or destruction. Colours
 * coming back from the engine pass through assignFrom(), which refuses a colour from another
 * space. The typed subclasses fix the space and add the XYZ and Yxy arithmetic, while PatchVec
 * turns a patch list into handles for its caller.
 */
#include "ColorValue.h"

#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Logger.h"

using ColorCalibration::Logger;

namespace CVAL {

namespace {
void logError(const char* location, const QString& text)
{
    Logger::getInstance()->error(QLatin1String(location), text);
}
} // namespace

ColorValue::ColorValue(int space)
    : _space(space)
{
}

ColorValue::ColorValue(int space, const std::vector<double>& coordinates)
    : _coordinates(coordinates)
    , _space(space)
{
}

// The handle is left out of the copy: two objects holding one handle would each release it in
// their destructors.
ColorValue::ColorValue(const ColorValue& other)
    : _coordinates(other._coordinates)
    , _space(other._space)
{
}

ColorValue& ColorValue::operator=(const ColorValue& other)
{
    if (this != &other) {
        // The handle was built from the old coordinates, so it goes before they are replaced; the
        // next conversion makes a new one.
        zvRelease();
        _coordinates = other._coordinates;
        _space = other._space;
    }
    return *this;
}

ColorValue::~ColorValue()
{
    zvRelease();
}

// Rebuilds the handle from the current coordinates on each call, so a coordinate change needs no
// separate notice. The pointer still belongs to this object and is good only until the next
// conversion, copy assignment or destruction. Returns null, with the error logged, when the engine
// makes no colour.
_ZVColor* ColorValue::zvUpdate()
{
    zvRelease();
    KLStatus status = KL_SUCCESS;
    _ZVColor* made = ZVColorCreate(
        _coordinates.data(), (unsigned long)_coordinates.size(), ZVColorSpace(_space), nullptr, &status);
    if (status != KL_SUCCESS || !made) {
        if (made)
            ZVColorRelease(made);
        logError(CC_LOCATION, QStringLiteral("ColorValue::zvUpdate(): ZVColorCreate() failed. Error=%1.").arg(status));
        return nullptr;
    }
    _handle = made;
    return _handle;
}

void ColorValue::zvRelease()
{
    if (_handle)
        ZVColorRelease(_handle);
    _handle = nullptr;
}

// Lets a colour stand where the engine takes a colour pointer. Converting the same object twice
// within one call releases the first pointer before the call uses it.
ColorValue::operator _ZVColor*()
{
    return zvUpdate();
}

// Copies the coordinates out of the colour and neither keeps nor releases it, so the caller still
// owns the handle. A null colour, a different space or an error before the coordinates are read
// leaves the stored value as it was.
void ColorValue::assignFrom(_ZVColor* color)
{
    if (!color) {
        logError(CC_LOCATION, QStringLiteral("NULL ZVColorRef."));
        return;
    }
    KLStatus status = KL_SUCCESS;
    const ZVColorSpace space = ZVColorGetColorSpace(color, &status);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, QStringLiteral("ZVColorGetColorSpace() failed. Error = %1.").arg(status));
        return;
    }
    if (space != _space) {
        logError(CC_LOCATION,
            QStringLiteral("Attempt to assign color from colorspace %1 to colorspace %2.").arg(space).arg(_space));
        return;
    }
    const unsigned long count = ZVColorGetNumberOfCoordinates(color, &status);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, QStringLiteral("ZVColorGetNumberOfCoordinates() failed. Error = %1.").arg(status));
        return;
    }
    // The engine writes through a raw pointer, so the vector must have its full length first: 3
    // reported coordinates need 3 slots.
    _coordinates.assign(count, 0.0);
    ZVColorGetCoordinates(color, _coordinates.data(), &status);
    if (status != KL_SUCCESS)
        logError(CC_LOCATION, QStringLiteral("ZVColorGetCoordinates() failed. Error = %1.").arg(status));
}

RgbColorValue::RgbColorValue()
    : ColorValue(kZVColorSpaceRGB)
{
}

RgbColorValue::RgbColorValue(const std::vector<double>& coordinates)
    : ColorValue(kZVColorSpaceRGB, coordinates)
{
}

RgbColorValue::RgbColorValue(const RgbColorValue& other)
    : ColorValue(other)
{
}

RgbColorValue& RgbColorValue::operator=(const RgbColorValue& other)
{
    ColorValue::operator=(other);
    return *this;
}

RgbColorValue& RgbColorValue::operator=(_ZVColor* color)
{
    assignFrom(color);
    return *this;
}

bool RgbColorValue::setValue(double r, double g, double b)
{
    _coordinates = { r, g, b };
    return true;
}

xyColorValue::xyColorValue()
    : ColorValue(kZVColorSpacexy, { 0, 0 })
{
}

xyColorValue::xyColorValue(const std::vector<double>& coordinates)
    : ColorValue(kZVColorSpacexy, coordinates)
{
}

xyColorValue& xyColorValue::operator=(_ZVColor* const& color)
{
    assignFrom(color);
    return *this;
}

XYZColorValue::XYZColorValue()
    : ColorValue(kZVColorSpaceXYZ, { 0, 0, 0 })
{
}

XYZColorValue::XYZColorValue(const std::vector<double>& coordinates)
    : ColorValue(kZVColorSpaceXYZ, coordinates)
{
}

XYZColorValue& XYZColorValue::operator=(_ZVColor* color)
{
    assignFrom(color);
    return *this;
}

// For X=50, Y=100, Z=50 the sum is 200, which gives Y=100, x=0.25 and y=0.5. The sum is the
// divisor, so one below the threshold, negative sums included, is refused before out is touched.
bool XYZColorValue::convertTo(YxyColorValue& out)
{
    const double s = X() + Y() + Z();
    if (s < ZERO_THRESHOLD) {
        logError(CC_LOCATION, QStringLiteral("Cannot convert XYZ to Yxy when X+Y+Z == 0."));
        return false;
    }
    out.setY(Y());
    out.setx(X() / s);
    out.sety(Y() / s);
    return true;
}

YxyColorValue::YxyColorValue()
    : ColorValue(kZVColorSpaceYxy, { 0, 0, 0 })
{
}

YxyColorValue::YxyColorValue(const std::vector<double>& coordinates)
    : ColorValue(kZVColorSpaceYxy, coordinates)
{
}

YxyColorValue& YxyColorValue::operator=(_ZVColor* const& color)
{
    assignFrom(color);
    return *this;
}

// Undoes XYZColorValue::convertTo(): Y=100, x=0.25, y=0.5 gives X = 0.25 * 100 / 0.5 = 50 and Z =
// (1 - 0.25 - 0.5) * 100 / 0.5 = 50. Here y is the divisor and has the same lower limit.
bool YxyColorValue::convertTo(XYZColorValue& out) const
{
    if (y() < ZERO_THRESHOLD) {
        logError(CC_LOCATION, QStringLiteral("Cannot convert Yxy to XYZ when y == 0."));
        return false;
    }
    out.setX(x() * Y() / y());
    out.setY(Y());
    out.setZ((1 - x() - y()) * Y() / y());
    return true;
}

bool YxyColorValue::fromTemperature(double kelvin, bool tungsten)
{
    KLStatus status = KL_SUCCESS;
    ZVIlluminantRef illuminant
        = tungsten ? ZVIlluminantCreateForTungsten(kelvin, &status) : ZVIlluminantCreateForDaylight(kelvin, &status);
    if (status != KL_SUCCESS || !illuminant) {
        if (illuminant)
            ZVIlluminantRelease(illuminant);
        logError(CC_LOCATION, QStringLiteral("Could not create an illuminant from temperature, error=%1.").arg(status));
        return false;
    }
    ZVColorRef white = ZVComputeIlluminantYxy(illuminant, &status);
    // The illuminant is needed only for this one computation; releasing it before the check spares
    // both exits below from doing so.
    ZVIlluminantRelease(illuminant);
    if (status != KL_SUCCESS || !white) {
        if (white)
            ZVColorRelease(white);
        logError(CC_LOCATION, QStringLiteral("Could not compute equivalent color from illuminant, error=%1.").arg(status));
        return false;
    }
    *this = white;
    // The assignment above copied the coordinates, so the engine's colour can go.
    ZVColorRelease(white);
    return true;
}

CalibrationPatch::~CalibrationPatch() = default;

PatchVec::PatchVec(QList<CalibrationPatch>& patches)
    : _patches(patches)
{
}

PatchVec::~PatchVec() = default;

namespace {
// Appends one new handle per patch, in patch order, without clearing out first. Nothing here
// releases them, so they pass to the caller, including those already appended when a later patch
// fails.
bool makeHandles(const QList<CalibrationPatch>& patches, bool targets, QVector<_ZVColor*>& out)
{
    for (const CalibrationPatch& patch : patches) {
        const ColorValue& value = targets ? static_cast<const ColorValue&>(patch.target)
                                          : static_cast<const ColorValue&>(patch.measurement);
        KLStatus status = KL_SUCCESS;
        out.append(ZVColorCreate(value.coordinates().data(), (unsigned long)value.coordinates().size(),
            ZVColorSpace(value.colorSpace()), nullptr, &status));
        if (status != KL_SUCCESS) {
            logError(CC_LOCATION, QStringLiteral("ZVColorCreate() failed. Error = %1.").arg(status));
            return false;
        }
    }
    return true;
}
} // namespace

bool PatchVec::zvTargets(QVector<_ZVColor*>& out)
{
    return makeHandles(_patches, true, out);
}

bool PatchVec::zvMeasurements(QVector<_ZVColor*>& out)
{
    return makeHandles(_patches, false, out);
}

} // namespace CVAL
