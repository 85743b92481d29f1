/*
 * Converts device colours by running them through profiles. convertToSrgb() builds a transform
 * from the class's input profile to the sRGB profile for a single call, while setDisplayRGB() uses
 * the transform it is handed. The constructors only pass their arguments on to ColorValue.
 */
#include "DeviceDependentColorValue.h"

#include "ColorToolsLog.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLProfile.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"

namespace ZVCT {
DeviceDependentColorValue::DeviceDependentColorValue(ZVColorSpace space)
    : ColorValue(space)
{
}

DeviceDependentColorValue::DeviceDependentColorValue(ZVColorSpace space, const QVector<double>& coordinates)
    : ColorValue(space, coordinates)
{
}

DeviceDependentColorValue::DeviceDependentColorValue(ZVColorSpace space, const double* values, unsigned long count)
    : ColorValue(space, values, count)
{
}

DeviceDependentColorValue::DeviceDependentColorValue(_ZVColor* colour)
    : ColorValue(colour)
{
}

// Replaces the base version, which converts by the sRGB colour space definition and does not ask
// for inputProfile(). The transform is not cached, so each way out has to release it along with
// the result. out is zeroed first and stays so on failure.
bool DeviceDependentColorValue::convertToSrgb(RgbColorValue& out)
{
    out.setCoordinates({ 0.0, 0.0, 0.0 });
    KLStatus status = KL_SUCCESS;
    _ZVTransform* transform
        = createHandleFromTwoProfiles(inputProfile(), ProfilesDirectory::instance()->srgbProfilePath(), status);
    if (!transform || status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("DeviceDependentColorValue::convertToSrgb(): ZVTransformCreateHandleFromTwoProfiles() "
                           "failed. Error=%1.")
                .arg(status));
        ZVTransformRelease(transform);
        return false;
    }
    status = KL_SUCCESS;
    _ZVColor* result = ZVTransformDoTransform(transform, zvUpdate(), &status);
    if (!result || status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("DeviceDependentColorValue::convertToSrgb(): ZVTransformDoTransform() failed. Error=%1.")
                .arg(status));
        ZVColorRelease(result);
        ZVTransformRelease(transform);
        return false;
    }
    out = result;
    ZVColorRelease(result);
    ZVTransformRelease(transform);
    return true;
}

bool DeviceDependentColorValue::setDisplayRGB(_ZVTransform* transform, RgbColorValue& out)
{
    return transformInto(transform, out);
}

} // namespace ZVCT
