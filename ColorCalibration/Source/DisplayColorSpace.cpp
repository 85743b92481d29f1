/*
 * Describes what a monitor should be calibrated to, starting from a numbered preset and then
 * changed by setters. Construction fills the shared name tables once, then takes the preset's
 * values from local tables or asks the matching engine for its white. The white setters record the
 * kind of white chosen as well as its value, and the luminance and gamma setters keep a flag
 * beside the number, so readers must look at the kind or flag first. The static lookups can be
 * used before an object exists because they fill the tables themselves.
 */
#include "DisplayColorSpace.h"

#include <mutex>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLDisplayMatching.h"
#include "Logger.h"

namespace ColorCalibration {

QMap<int, QString> DisplayColorSpace::_names;
QMap<int, QString> DisplayColorSpace::_whites;
QSet<int> DisplayColorSpace::_nonKaleon;

namespace {
void logMessage(const QString& text)
{
    Logger::getInstance()->message(text);
}
void logError(const char* location, const QString& text)
{
    Logger::getInstance()->error(QLatin1String(location), text);
}
// The explicit vector picks the coordinate constructor of xyColorValue.
CVAL::xyColorValue xy(double x, double y)
{
    return CVAL::xyColorValue(std::vector<double> { x, y });
}
} // namespace

DisplayColorSpace::DisplayColorSpace(Space space)
    : _space(space)
{
    // The tables come first because name(), whitePointName() and the lookup by illuminant name
    // read them without filling them.
    initTypes();
    initColorSpace(space);
}

DisplayColorSpace::~DisplayColorSpace() = default;

void DisplayColorSpace::initTypes()
{
    // Filled once, also when worker threads of two controllers get here together.
    static std::once_flag once;
    std::call_once(once, [] {
        _names = { { -1, QStringLiteral("unknown") }, { 0, QStringLiteral("custom") }, { 1, QStringLiteral("Adobe RGB") },
            { 2, QStringLiteral("sRGB") }, { 3, QStringLiteral("Rec. 601") }, { 4, QStringLiteral("Rec. 709") },
            { 5, QStringLiteral("DCI-P3") }, { 6, QStringLiteral("SMPTE-C") }, { 7, QStringLiteral("native") },
            { 8, QStringLiteral("NTSC") }, { 9, QStringLiteral("PAL/SECAM") } };
        _whites = { { 0, QStringLiteral("D50") }, { 1, QStringLiteral("D55") }, { 2, QStringLiteral("D65") },
            { 3, QStringLiteral("D75") } };
        _nonKaleon = { 0, 8, 9 };
    });
}

// Spaces 0, 8 and 9 get primaries, white and gamma from the tables here. Spaces 1 to 7 get only a
// luminance and the engine's white, so their primaries and gamma keep the member defaults. A
// number outside 0 to 9 is logged and changes nothing.
void DisplayColorSpace::initColorSpace(Space space)
{
    struct Defaults {
        double primaries[6];
        double white[2];
        double gamma;
    };
    switch (space) {
    case 0:
    case 8:
    case 9: {
        static const Defaults custom { { 0.64, 0.33, 0.21, 0.71, 0.15, 0.06 }, { 0.313, 0.329 }, 2.2 };
        static const Defaults ntsc { { 0.67, 0.33, 0.21, 0.71, 0.14, 0.08 }, { 0.31, 0.316 }, 2.2 };
        static const Defaults pal { { 0.64, 0.33, 0.29, 0.60, 0.15, 0.06 }, { 0.313, 0.329 }, 2.8 };
        // Space 8, for example, takes red 0.67, 0.33, white 0.31, 0.316 and gamma 2.2, and then a
        // luminance of 120; only space 0 gets 250.
        const Defaults& d = space == 0 ? custom : space == 8 ? ntsc : pal;
        _redPrimary = xy(d.primaries[0], d.primaries[1]);
        _greenPrimary = xy(d.primaries[2], d.primaries[3]);
        _bluePrimary = xy(d.primaries[4], d.primaries[5]);
        _whitePoint = xy(d.white[0], d.white[1]);
        _gamma = d.gamma;
        _luminance = space == 0 ? 250 : 120;
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
        // Indexed by our own space number, with slot 0 as filler so that no offset is needed. The
        // engine numbers the spaces differently: our 4 is its 2, and our 5 is its 5. A new case
        // above needs an entry in both arrays.
        static const int engineSpace[8] = { -1, 1, 0, 3, 2, 5, 4, 6 };
        static const double luminance[8] = { 0, 250, 120, 120, 120, 50, 120, 300 };
        _luminance = luminance[space];
        if (!initWhitePoint(engineSpace[space]))
            logError(CC_LOCATION, QStringLiteral("Failed to initialize whitepoint for color space %1.").arg(space));
        break;
    }
    default:
        logError(CC_LOCATION, QStringLiteral("Unknown display colorspace %1.").arg(space));
        break;
    }
}

// Sets up temporary matching parameters for the engine's space and reads the white from them. A
// failure is logged and leaves _whitePoint unchanged, and the parameters are released on each way
// out.
bool DisplayColorSpace::initWhitePoint(int engineSpace)
{
    if (engineSpace == -1) {
        logError(CC_LOCATION, QStringLiteral("Unknown color space."));
        return false;
    }
    KLStatus status = KL_SUCCESS;
    ZVDisplayMatchingParamsRef params = ZVDisplayMatchingParamsCreate(&status);
    if (!params || status != KL_SUCCESS) {
        ZVDisplayMatchingParamsRelease(params);
        logError(CC_LOCATION, QStringLiteral("ZVDisplayMatchingParamsCreate() failed; error = %1.").arg(status));
        return false;
    }
    bool ok = false;
    ZVDisplayMatchingParamsSetRGBColorSpace(params, engineSpace, &status);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, QStringLiteral("ZVDisplayMatchingParamsSetRGBColorSpace() failed; error = %1.").arg(status));
    } else {
        ZVColorRef white = ZVDisplayMatchingParamsGetWhiteChromaticity(params, &status);
        if (status != KL_SUCCESS || !white) {
            logError(
                CC_LOCATION, QStringLiteral("ZVDisplayMatchingParamsGetWhiteChromaticity() failed; error = %1.").arg(status));
        } else {
            // Puts 0, 0 in place first, so that a colour refused by assignFrom() leaves two
            // coordinates here and not an empty list.
            _whitePoint = xy(0, 0);
            _whitePoint = white;
            ok = true;
        }
        if (white)
            ZVColorRelease(white);
    }
    ZVDisplayMatchingParamsRelease(params);
    return ok;
}

// QMap::value() gives an empty string for a number that is not in the table.
QString DisplayColorSpace::name() const
{
    return _names.value(_space);
}

// Compares without regard to case, so "srgb" finds 2. A name that matches no entry gives
// CS_UNKNOWN.
DisplayColorSpace::Space DisplayColorSpace::type(const QString& name)
{
    initTypes();
    for (auto it = _names.constBegin(); it != _names.constEnd(); ++it)
        if (it.value().compare(name, Qt::CaseInsensitive) == 0)
            return Space(it.key());
    return ColorCalibrator::CS_UNKNOWN;
}

bool DisplayColorSpace::isNonKaleon(Space space)
{
    initTypes();
    return _nonKaleon.contains(space);
}

QString DisplayColorSpace::whiteName(Illuminant illuminant)
{
    initTypes();
    return _whites.value(illuminant);
}

bool DisplayColorSpace::setTransferFunction(double value)
{
    _transferValue = value;
    return true;
}

// Takes exactly 1024 points; with any other count the previous table stays.
bool DisplayColorSpace::setTransferFunction(const std::vector<double>& values)
{
    if (values.size() != 1024) {
        logError(CC_LOCATION, QStringLiteral("Transfer function requires %1 data points.").arg(1024));
        return false;
    }
    _transferFunction = values;
    return true;
}

// Choosing a number ends native luminance, since readers test that flag separately.
bool DisplayColorSpace::setLuminance(double value)
{
    logMessage(QStringLiteral("setLuminance(%1)").arg(value));
    _nativeLuminance = false;
    _luminance = value;
    return true;
}

// Raises the brightness to 100 and leaves _luminance alone, so luminance() still returns the
// earlier number while the flag is set.
bool DisplayColorSpace::setNativeLuminance()
{
    logMessage(QStringLiteral("set native luminance"));
    _nativeLuminance = true;
    _brightness = 100.0;
    return true;
}

bool DisplayColorSpace::setWhitePoint(const CVAL::xyColorValue& white)
{
    logMessage(QStringLiteral("setWhitePoint(%1, %2)").arg(white.x()).arg(white.y()));
    _whitePoint = white;
    _whitePointType = 0;
    return true;
}

// Records only which illuminant was chosen; the coordinates in _whitePoint are not updated to
// match.
bool DisplayColorSpace::setWhitePointIlluminant(Illuminant illuminant)
{
    _illuminant = illuminant;
    _whitePointType = 2;
    return true;
}

// The match is exact, unlike type(): "D65" is found but "d65" returns false and changes nothing.
bool DisplayColorSpace::setWhitePointIlluminant(const QString& name)
{
    for (auto it = _whites.constBegin(); it != _whites.constEnd(); ++it)
        if (it.value() == name) {
            _illuminant = Illuminant(it.key());
            _whitePointType = 2;
            return true;
        }
    return false;
}

bool DisplayColorSpace::setWhitePointNative()
{
    _whitePointType = 3;
    return true;
}

bool DisplayColorSpace::setGamma(double gamma)
{
    logMessage(QStringLiteral("gamma(%1)").arg(gamma));
    _sRGBGamma = false;
    _gamma = gamma;
    return true;
}

// The number in _gamma stays, so callers must test isSrgbGamma() before they use gamma().
bool DisplayColorSpace::setsRGBGamma()
{
    _sRGBGamma = true;
    return true;
}

bool DisplayColorSpace::setRedPrimary(const CVAL::xyColorValue& value)
{
    logMessage(QStringLiteral("setRedPrimary(%1, %2)").arg(value.x()).arg(value.y()));
    _redPrimary = value;
    return true;
}

bool DisplayColorSpace::setGreenPrimary(const CVAL::xyColorValue& value)
{
    logMessage(QStringLiteral("setGreenPrimary(%1, %2)").arg(value.x()).arg(value.y()));
    _greenPrimary = value;
    return true;
}

bool DisplayColorSpace::setBluePrimary(const CVAL::xyColorValue& value)
{
    logMessage(QStringLiteral("setBluePrimary(%1, %2)").arg(value.x()).arg(value.y()));
    _bluePrimary = value;
    return true;
}

// Returns true when the change must be refused, and logs under the caller's location. The setters
// above do not call it; the check is left to whoever calls them.
bool DisplayColorSpace::typeNotCustom(const char* location) const
{
    if (isCustom())
        return false;
    logError(location, QStringLiteral("Cannot alter predefined colorspace."));
    return true;
}

// Only a white chosen as an illuminant has a name; coordinates and native white return false with
// name untouched.
bool DisplayColorSpace::whitePointName(QString& name) const
{
    if (_whitePointType != 2)
        return false;
    name = _whites.value(_illuminant);
    return true;
}

} // namespace ColorCalibration
