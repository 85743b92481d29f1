/*
 * Turns a colour space identifier into engine matching parameters, primaries, a white point and a
 * tone curve. The constructor creates the engine parameters, configure() sets them and records the
 * identifier, and the getters derive their answers from that identifier alone. So configure() has
 * to succeed before the white point getters can give a result.
 */
#include "DisplayColorSpace.h"

#include "Customization.h"
#include "Logger.h"
#include "OptionNameTables.h"
#include "RGBPrimaries.h"
#include "xyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The engine's RGB colour space of identifiers 0 to 6; the others set none.
int engineRgbSpace(int identifier)
{
    // Indexed by our identifier, giving the engine's number: 0 gives 1, 1 gives 0, 5 gives 4, and
    // 6 stays 6.
    static const int kSpaces[7] = { 1, 0, 3, 2, 5, 4, 6 };
    return identifier >= 0 && identifier <= 6 ? kSpaces[identifier] : -1;
}

bool whiteIsD65(int identifier)
{
    switch (identifier) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 10:
        return true;
    default:
        return false;
    }
}

} // namespace

DisplayColorSpace::DisplayColorSpace()
{
    KLStatus status = KL_SUCCESS;
    matchingParams = ZVDisplayMatchingParamsCreate(&status);
    if (status != KL_SUCCESS)
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("ZVDisplayMatchingParamsCreate failed, error = %1.").arg(status));
}

DisplayColorSpace::~DisplayColorSpace()
{
    delete primaries;
    if (matchingParams)
        ZVDisplayMatchingParamsRelease(matchingParams);
}

DisplayColorSpace* DisplayColorSpace::factory(int identifier)
{
    auto* space = new DisplayColorSpace;
    // The caller gets either a fully configured object or null; a half-configured one is deleted
    // here.
    if (space->configure(identifier))
        return space;
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("DisplayColorSpace::factory(%1) failed.").arg(identifier));
    delete space;
    return nullptr;
}

bool DisplayColorSpace::configure(int id)
{
    isCustom = false;
    nativeWhitePoint = false;
    srgbCurve = false;
    // State is reset before the engine call, so a failure leaves identifier -1 and null primaries,
    // and both white point getters return false.
    identifier = -1;
    delete primaries;
    primaries = nullptr;
    const int engineSpace = engineRgbSpace(id);
    // Identifier 8, for example, maps to -1, so the engine call is skipped and configuring still
    // succeeds.
    if (engineSpace >= 0) {
        KLStatus status = KL_SUCCESS;
        ZVDisplayMatchingParamsSetRGBColorSpace(matchingParams, engineSpace, &status);
        if (status != KL_SUCCESS) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("ZVDisplayMatchingParamsSetRGBColorSpace failed, error = %1.").arg(status));
            return false;
        }
    }
    nativeWhitePoint = id == 6;
    isCustom = id == 7 || id == 8;
    srgbCurve = id == 1;
    identifier = id;
    primaries = new RGBPrimaries(id);
    return true;
}

bool DisplayColorSpace::getStandardIlluminant(int& index) const
{
    if (!whiteIsD65(identifier))
        return false;
    // On a false return index is left untouched.
    index = 2;
    return true;
}

bool DisplayColorSpace::getWhitePoint(ZVCT::xyColorValue& white) const
{
    // The D65 chromaticity is the default; 4 and 9 replace it with their own, and identifiers such
    // as 6 or 7 return false without touching white.
    double x = 0.3127;
    double y = 0.329;
    if (identifier == 4) {
        x = 0.314;
        y = 0.351;
    } else if (identifier == 9) {
        x = 0.31;
        y = 0.316;
    } else if (!whiteIsD65(identifier)) {
        return false;
    }
    white = ZVCT::xyColorValue(QVector<double> { x, y });
    return true;
}

bool DisplayColorSpace::getToneCurve(double& gamma, QString& name) const
{
    const QMap<int, QString> names = standardCustomSrgbNames();
    if (identifier == 1) {
        // The name is filled in even though the result is false, so callers must not take false to
        // mean that nothing was set.
        name = names.value(2);
        return false;
    }
    if (identifier == 2) {
        gamma = 2.0;
        name = names.value(1);
    } else if (identifier == 10) {
        gamma = double(2.8f);
        name = names.value(1);
    } else {
        // Widening the float literal keeps its single-precision value, about 2.2000000477, so an
        // exact comparison with the double 2.2 fails.
        gamma = double(2.2f);
        name = names.value(0);
    }
    return true;
}
