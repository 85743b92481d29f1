/*
 * Judges the display's contrast setting from white patches at 255 and grey patches at 242. The
 * patches of createContrastPatches serve calcContrastIndicator, those of createClipTestPatches
 * serve contrastClipTestPassed, and both read their values through getWhiteAndGrayLuminance. The
 * indicator is relative to a reference pair kept between calls, which reset clears.
 */
#include "PreCalConstrastModel.h"

#include <algorithm>

#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PreCalBaseModel.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

namespace {

ZVCT::Patch rgbPatch(double value)
{
    ZVCT::Patch patch;
    patch.addTargetColor(ZVCT::RgbColorValue(value, value, value));
    return patch;
}

bool valueOf(const ZVCT::MeasuredColorValue* measured, ZVColorSpace space, ZVCT::ColorValue*& out)
{
    return measured->colorValue(space, out) && out;
}

} // namespace

// With the reference back at 0, the next white above 0.1 becomes the new reference, and that call
// yields no indicator.
void PreCalConstrastModel::reset()
{
    referenceWhite = 0.0;
    referenceGrey = 0.0;
}

QList<ZVCT::Patch> PreCalConstrastModel::createContrastPatches()
{
    return { rgbPatch(255), rgbPatch(242) };
}

// contrastClipTestPassed evaluates only the last of the three pairs, at positions 4 and 5, but
// needs all six patches.
QList<ZVCT::Patch> PreCalConstrastModel::createClipTestPatches()
{
    QList<ZVCT::Patch> patches;
    for (int pair = 0; pair < 3; ++pair)
        patches << rgbPatch(255) << rgbPatch(242);
    return patches;
}

// Both values come from the same colour space: Y if both patches have XYZ, otherwise L if both
// have Lab. A difference or ratio therefore does not mix the two scales.
bool PreCalConstrastModel::getWhiteAndGrayLuminance(
    const ZVCT::Patch& white, const ZVCT::Patch& grey, double& whiteValue, double& greyValue)
{
    ZVCT::MeasuredColorValue* whiteMeasured = nullptr;
    ZVCT::MeasuredColorValue* greyMeasured = nullptr;
    if (!white.measuredColor(eIlluminationEmissive, whiteMeasured) || !whiteMeasured
        || !grey.measuredColor(eIlluminationEmissive, greyMeasured) || !greyMeasured)
        return false;
    ZVCT::ColorValue* w = nullptr;
    ZVCT::ColorValue* g = nullptr;
    ZVCT::XYZColorValue* wXYZ = nullptr;
    ZVCT::XYZColorValue* gXYZ = nullptr;
    if (valueOf(whiteMeasured, kZVColorSpaceXYZ, w) && valueOf(greyMeasured, kZVColorSpaceXYZ, g) && w->toXYZ(wXYZ)
        && g->toXYZ(gXYZ)) {
        whiteValue = wXYZ->Y();
        greyValue = gXYZ->Y();
        return true;
    }
    ZVCT::LabColorValue* wLab = nullptr;
    ZVCT::LabColorValue* gLab = nullptr;
    if (valueOf(whiteMeasured, kZVColorSpaceLab, w) && valueOf(greyMeasured, kZVColorSpaceLab, g) && w->toLab(wLab)
        && g->toLab(gLab)) {
        whiteValue = wLab->L();
        greyValue = gLab->L();
        return true;
    }
    return false;
}

bool PreCalConstrastModel::calcContrastIndicator(double& indicator, const QList<ZVCT::Patch>& patches)
{
    double w = 0.0;
    double g = 0.0;
    if (patches.size() < 2 || !getWhiteAndGrayLuminance(patches.at(0), patches.at(1), w, g)) {
        PreCalBaseModel::displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unable to find White or Gray measurement from patches"));
        return false;
    }
    // Returning false here is no error and is not logged: a clearly brighter white has become the
    // reference, and the next measurement is judged against it.
    if (w - referenceWhite > 0.1) {
        referenceWhite = w;
        referenceGrey = g;
        return false;
    }
    // With a reference of white 100 and grey 90, a grey of 99 gives a = 0.5 and no penalty, so
    // 0.5. A grey of 88 gives a = 0 and d = 1.5, so the indicator is -0.15.
    const double a = std::max(0.0, 1.0 - 0.5 * (referenceWhite - g));
    const double d = referenceGrey - g - 0.5;
    const double penalty = d >= 0.0 ? 0.1 * d : 0.0;
    indicator = std::clamp(a - penalty, -1.0, 1.0);
    return true;
}

bool PreCalConstrastModel::contrastClipTestPassed(const QList<ZVCT::Patch>& patches)
{
    double w = 0.0;
    double g = 0.0;
    if (patches.size() < 6 || !getWhiteAndGrayLuminance(patches.at(4), patches.at(5), w, g)) {
        PreCalBaseModel::displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Unable to find White or Gray measurement from patches"));
        return false;
    }
    // The grey has to stay clearly darker than the white: 180 against 200 is 0.9 and passes, 192
    // against 200 is 0.96 and fails.
    const double ratio = g / w;
    PreCalBaseModel::displayLog()->info(
        QStringLiteral("Contrast Clip Test: White: %1, Gray: %2, Ratio: %3")
            .arg(QString::number(w, 'g', 6), QString::number(g, 'g', 6), QString::number(ratio, 'g', 6)));
    return ratio < 0.95;
}
