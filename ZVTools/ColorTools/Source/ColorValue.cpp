/*
 * Implements the part of a colour value that its space-specific classes share: coordinates, colour
 * space, cached display colours and an optional engine colour. Data enters either as coordinates
 * or as an engine colour that update() reads out, and it returns to the engine through zvUpdate(),
 * which builds a new engine colour on each call. Methods that alter coordinates also clear the
 * display cache, since those colours were computed from the old numbers. Acceptance of spaces and
 * coordinates is left to the derived classes through the virtual checks.
 */
#include "ColorValue.h"

#include <cmath>
#include <vector>

#include "CmykColorValue.h"
#include "ColorToolsLog.h"
#include "DeviceDependentColorValue.h"
#include "Kaleon/KLColor.h"
#include "LabColorValue.h"
#include "MeasurementRep.h"
#include "Patch.h"
#include "PatchLocation.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace ZVCT {
namespace {
// patchLocation() returns a reference, so the fallback has to outlive the call.
const PatchLocation _noLocation;
} // namespace

ColorValue::ColorValue(ZVColorSpace space)
    : m_colorSpace(space)
{
}

ColorValue::ColorValue(ZVColorSpace space, const QVector<double>& coordinates)
    : m_coordinates(coordinates)
    , m_colorSpace(space)
{
}

// A null pointer gives an empty value whatever count says. The coordinates are not checked in the
// constructors, where the derived class's checks cannot be reached yet.
ColorValue::ColorValue(ZVColorSpace space, const double* values, unsigned long count)
    : m_colorSpace(space)
{
    if (values)
        m_coordinates = QVector<double>(values, values + count);
}

// During base construction this calls ColorValue::update() even if a derived class overrides it.
ColorValue::ColorValue(_ZVColor* colour)
    : m_zvColor(colour)
{
    update();
}

ColorValue::ColorValue(const ColorValue& other)
    : QObject()
{
    copy(other);
}

ColorValue::~ColorValue()
{
    releaseZVColor();
}

void ColorValue::releaseZVColor()
{
    ZVColorRelease(m_zvColor);
    m_zvColor = nullptr;
}

void ColorValue::init(_ZVColor* colour)
{
    // Passing the colour already held only reads it again; releasing it first would leave
    // m_zvColor pointing at a released object.
    if (colour != m_zvColor)
        releaseZVColor();
    m_zvColor = colour;
    m_patch = nullptr;
    update();
}

// The engine colour is not carried over: m_zvColor stays null until zvUpdate() builds one from the
// copied coordinates. The cached display colours can be taken along because they belong to the
// same coordinates.
void ColorValue::copy(const ColorValue& other)
{
    if (&other == this)
        return;
    m_colorSpace = other.m_colorSpace;
    m_coordinates = other.m_coordinates;
    m_displayRGB = other.m_displayRGB;
    releaseZVColor();
    m_patch = nullptr;
}

void ColorValue::copy(_ZVColor* colour)
{
    // The argument may be this value's own engine colour: copy it before releasing.
    _ZVColor* taken = nullptr;
    if (colour) {
        KLStatus status = KL_SUCCESS;
        taken = ZVColorCopy(colour, &status);
        if (status != KL_SUCCESS) {
            ZVColorRelease(taken);
            taken = nullptr;
        }
    }
    releaseZVColor();
    m_zvColor = taken;
    m_patch = nullptr;
    // After a null argument or a failed engine copy m_zvColor is null here, so this call empties
    // the value and unsets its space.
    update();
}

ColorValue& ColorValue::operator=(const ZevrinDevice::MeasurementRep& rep)
{
    assignMeasured(rep, measuredValues(rep));
    return *this;
}

// The base uses the values alone; the representation is passed for overriding classes. If
// setCoordinates() refuses them, the earlier coordinates stay.
void ColorValue::assignMeasured(const ZevrinDevice::MeasurementRep&, const QVector<double>& values)
{
    setCoordinates(values);
}

QVector<double> ColorValue::measuredValues(const ZevrinDevice::MeasurementRep& rep)
{
    const auto color = static_cast<ZVMeasurementColorRef>(const_cast<void*>(rep.typeRef()));
    if (!color) {
        const std::vector<double> values = rep.values(); // throws, naming the member
        return QVector<double>(values.begin(), values.end());
    }
    // Straight into the vector the value keeps: one allocation per reading.
    const ZVIndex count = ZVMeasurementColorGetNumberOfValues(color);
    if (count <= 0)
        return {};
    QVector<double> values(int(count), 0.0);
    // A failed read gives the same empty result as a reading without values, so callers cannot
    // tell the two apart.
    if (!ZVMeasurementColorGetDoubleValues(color, values.data(), count))
        return {};
    return values;
}

ColorValue& ColorValue::operator=(const ColorValue& other)
{
    copy(other);
    return *this;
}

ColorValue& ColorValue::operator=(_ZVColor* colour)
{
    copy(colour);
    return *this;
}

// Both checks come before any change, so a mismatch leaves this value as it was. An average adds
// the readings and then divides: 50, 52 and 54 sum to 156, and /= 3 gives 52. The engine colour is
// not touched here; the next conversion rebuilds it.
ColorValue& ColorValue::operator+=(const ColorValue& other)
{
    if (m_colorSpace != other.m_colorSpace) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::operator+=(): colorspace mismatch (%1, %2).")
                .arg(m_colorSpace)
                .arg(other.m_colorSpace));
        return *this;
    }
    if (m_coordinates.size() != other.m_coordinates.size()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::operator+=(): coordinate length mismatch (%1, %2).")
                .arg(m_coordinates.size())
                .arg(other.m_coordinates.size()));
        return *this;
    }
    // Read first: other may be this value.
    const QVector<double> added = other.m_coordinates;
    for (int i = 0; i < m_coordinates.size(); ++i)
        m_coordinates[i] += added[i];
    m_displayRGB.clear();
    return *this;
}

// The limit applies to the magnitude: -2 is accepted, 0.00005 is refused and leaves the
// coordinates undivided.
ColorValue& ColorValue::operator/=(double divisor)
{
    // Also refuses a divisor that is not a number.
    if (!(std::abs(divisor) >= 0.0001)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("ColorValue::operator/=(): Attempted to divide by zero."));
        return *this;
    }
    for (double& coordinate : m_coordinates)
        coordinate /= divisor;
    m_displayRGB.clear();
    return *this;
}

ColorValue::operator _ZVColor*()
{
    return zvUpdate();
}

// The previous engine colour is released first, so converting the same value twice leaves the
// first pointer invalid. After a failure m_zvColor stays null, while the coordinates are kept and
// a later call can try again.
_ZVColor* ColorValue::zvUpdate()
{
    releaseZVColor();
    KLStatus status = KL_SUCCESS;
    _ZVColor* colour = ZVColorCreate(
        m_coordinates.constData(), static_cast<unsigned long>(m_coordinates.size()), m_colorSpace, nullptr, &status);
    if (status != KL_SUCCESS || !colour) {
        ZVColorRelease(colour);
        logColorError(
            ZVCT_LOCATION, QStringLiteral("ColorValue::zvUpdate(): ZVColorCreate() failed. Error=%1.").arg(status));
        return nullptr;
    }
    m_zvColor = colour;
    // The new engine colour was made from coordinates and space only, so the patch's location has
    // to be written to it each time.
    if (m_patch)
        m_patch->location().write(m_zvColor);
    return m_zvColor;
}

void ColorValue::update()
{
    if (!m_zvColor) {
        m_colorSpace = kZVColorSpaceUnset;
        m_coordinates.clear();
        m_displayRGB.clear();
        return;
    }
    KLStatus status = KL_SUCCESS;
    const ZVColorSpace space = ZVColorGetColorSpace(m_zvColor, &status);
    if (status != KL_SUCCESS) {
        m_colorSpace = kZVColorSpaceUnset;
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::update(): ZVColorGetColorSpace() failed. Error=%1.").arg(status));
        return;
    }
    const unsigned long count = ZVColorGetNumberOfCoordinates(m_zvColor, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::update(): ZVColorGetNumberOfCoordinates() failed. Error=%1.").arg(status));
        return;
    }
    // Read into a local vector and stored only after the last check, so a failure to get the count
    // or the values leaves the previous space and coordinates together.
    QVector<double> coordinates(int(count), 0.0);
    ZVColorGetCoordinatesChecked(m_zvColor, coordinates.data(), count, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::update(): ZVColorGetCoordinates() failed. Error=%1.").arg(status));
        return;
    }
    m_colorSpace = space;
    m_coordinates = coordinates;
    m_displayRGB.clear();
}

const QVector<double>& ColorValue::coordinates() const
{
    return m_coordinates;
}

// A refused set leaves both the old coordinates and their cached display colours in place. The
// colour space is not changed in either case.
bool ColorValue::setCoordinates(const QVector<double>& coordinates)
{
    if (!checkCoordinates(coordinates))
        return false;
    m_coordinates = coordinates;
    m_displayRGB.clear();
    return true;
}

bool ColorValue::hasCoordinates() const
{
    return !m_coordinates.isEmpty();
}

QString ColorValue::toString() const
{
    return QStringLiteral("<Not yet implemented>");
}

bool ColorValue::withinTolerance(const ColorValue* other, double tolerance) const
{
    if (!other) {
        logColorError(ZVCT_LOCATION, QStringLiteral("ColorValue::withinTolerance(): No ColorValue to compare with."));
        return false;
    }
    const QVector<double>& theirs = other->coordinates();
    if (m_colorSpace != other->m_colorSpace || m_coordinates.size() != theirs.size()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::withinTolerance(): Attempted to compare incompatible ColorValues "
                           "(colorspace1=%1, colorspace2=%2) (size1=%3, size2=%4).")
                .arg(m_colorSpace)
                .arg(other->m_colorSpace)
                .arg(m_coordinates.size())
                .arg(theirs.size()));
        return false;
    }
    for (int i = 0; i < m_coordinates.size(); ++i) {
        // The comparison is strict: with tolerance 0.5, 50.0 and 50.4 agree but 50.0 and 50.5 do
        // not. A tolerance of 0 therefore rejects even equal coordinates.
        if (std::abs(m_coordinates[i] - theirs[i]) >= tolerance)
            return false;
    }
    return true;
}

// The default for classes that define no white of their own.
bool ColorValue::isWhite() const
{
    return false;
}

bool ColorValue::match(_ZVColor* colour) const
{
    if (!checkColorSpace(colour))
        return false;
    KLStatus status = KL_SUCCESS;
    const unsigned long count = ZVColorGetNumberOfCoordinates(colour, &status);
    if (status != KL_SUCCESS)
        return false;
    if (count == 0)
        return true;
    std::vector<double> theirs(count, 0.0);
    ZVColorGetCoordinatesChecked(colour, theirs.data(), count, &status);
    if (status != KL_SUCCESS)
        return false;
    // Guards the indexing below. Extra coordinates on this value's side are allowed and are not
    // compared.
    if (static_cast<unsigned long>(m_coordinates.size()) < count)
        return false;
    // Truncation makes the decimal step matter more than the distance: 0.12341 and 0.12349 both
    // become 1234 and agree, while 0.12349 and 0.12351 become 1234 and 1235 and differ.
    for (unsigned long i = 0; i < count; ++i) {
        // Truncated, not rounded: the first four decimals must agree.
        if (std::trunc(m_coordinates[int(i)] * 10000.0) != std::trunc(theirs[i] * 10000.0))
            return false;
    }
    return true;
}

bool ColorValue::checkColorSpace(_ZVColor* colour) const
{
    if (!colour)
        return true;
    KLStatus status = KL_SUCCESS;
    const ZVColorSpace space = ZVColorGetColorSpace(colour, &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::checkColorSpace(): ZVColorGetColorSpace() failed. Error=%1.").arg(status));
        return false;
    }
    // The virtual overload decides, so each class applies its own rule to the space read from the
    // engine.
    return checkColorSpace(space);
}

int ColorValue::colorSpaceCoordinateCount(ZVColorSpace space)
{
    unsigned long count = 0;
    if (!ZVColorSpaceCoordinateCount(space, &count)) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::colorSpaceCoordinateCount(): Unsupported ZV ColorSpace %1.").arg(space));
        return 0;
    }
    return int(count);
}

// False covers two cases: a device-independent space, and a space not listed here, which is also
// logged. A new device space must be added to the first group.
bool ColorValue::isDeviceDependentColorSpace() const
{
    switch (m_colorSpace) {
    case kZVColorSpaceRGB:
    case kZVColorSpaceCMYK:
    case kZVColorSpace5Color:
    case kZVColorSpace6Color:
    case kZVColorSpace7Color:
    case kZVColorSpace8Color:
        return true;
    case kZVColorSpaceXYZ:
    case kZVColorSpaceLab:
    case kZVColorSpaceYxy:
    case kZVColorSpaceSpectral:
    case kZVColorSpaceLCh:
        return false;
    default:
        logColorError(ZVCT_LOCATION,
            QStringLiteral("ColorValue::isDeviceDependentColorSpace(): Unknown colorSpace %1.").arg(m_colorSpace));
        return false;
    }
}

// With a patch, the reference points to the patch's own location and is valid only as long as that
// object.
const PatchLocation& ColorValue::patchLocation() const
{
    return m_patch ? m_patch->location() : _noLocation;
}

// Built once on the first call; callers share the one list by reference.
const QVector<ZVColorSpace>& ColorValue::printMeasurementColorSpaces()
{
    static const QVector<ZVColorSpace> spaces { kZVColorSpaceSpectral, kZVColorSpaceLab };
    return spaces;
}

const QVector<ZVColorSpace>& ColorValue::displayMeasurementColorSpaces()
{
    static const QVector<ZVColorSpace> spaces { kZVColorSpaceSpectral, kZVColorSpaceXYZ };
    return spaces;
}

const QVector<ZVColorSpace>& ColorValue::printAndDisplayMeasurementColorSpaces()
{
    static const QVector<ZVColorSpace> spaces { kZVColorSpaceSpectral, kZVColorSpaceXYZ, kZVColorSpaceLab };
    return spaces;
}

// Tests the object's class, not m_colorSpace. On success out is this same object, so no new value
// is created and ownership does not change; the other downcasts below work alike.
bool ColorValue::toXYZ(XYZColorValue*& out)
{
    out = dynamic_cast<XYZColorValue*>(this);
    return out != nullptr;
}

bool ColorValue::toLab(LabColorValue*& out)
{
    out = dynamic_cast<LabColorValue*>(this);
    return out != nullptr;
}

bool ColorValue::toSpectral(SpectralColorValue*& out)
{
    out = dynamic_cast<SpectralColorValue*>(this);
    return out != nullptr;
}

bool ColorValue::toYxy(YxyColorValue*& out)
{
    out = dynamic_cast<YxyColorValue*>(this);
    return out != nullptr;
}

bool ColorValue::toRgb(RgbColorValue*& out)
{
    out = dynamic_cast<RgbColorValue*>(this);
    return out != nullptr;
}

bool ColorValue::toCmyk(CmykColorValue*& out)
{
    out = dynamic_cast<CmykColorValue*>(this);
    return out != nullptr;
}

// Matches derived classes too: a CmykColorValue passes both this test and toCmyk().
bool ColorValue::toDeviceDependent(DeviceDependentColorValue*& out)
{
    out = dynamic_cast<DeviceDependentColorValue*>(this);
    return out != nullptr;
}
// With four coordinates, indexes 0 to 3 are read, while -1 or 4 gives -10000.
double ColorValue::coordinateAt(int index) const
{
    return index >= 0 && index < m_coordinates.size() ? m_coordinates[index] : NOT_A_COORDINATE;
}

// An index outside the vector is ignored, so this never extends a value. It does not call
// checkCoordinates(), so the number is stored as given.
void ColorValue::setCoordinateAt(int index, double value)
{
    if (index < 0 || index >= m_coordinates.size())
        return;
    m_coordinates[index] = value;
    m_displayRGB.clear();
}

} // namespace ZVCT
