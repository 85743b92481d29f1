/*
 * Works out the luminance the display can reach at the target white from its measured white and
 * primaries. calcTargetLuminance turns both whites into drive fractions with calcRGBfromXYZ,
 * scales the target until one channel reaches the measured white's, and converts back with
 * calcXYZfromRGB to read Y. Measured primaries have to be set first, since both conversions rest
 * on their matrix.
 */
#include "PreCalBrightnessModel.h"

#include <limits>

#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

bool xyzOf(const ZVCT::MeasuredColorValue& value, QList<double>& xyz)
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::XYZColorValue* measured = nullptr;
    if (!value.colorValue(kZVColorSpaceXYZ, found) || !found || !found->toXYZ(measured) || !measured)
        return false;
    xyz = { measured->X(), measured->Y(), measured->Z() };
    return true;
}

} // namespace

PreCalBrightnessModel::PreCalBrightnessModel(DisplayProfileOptionsInfo* options)
    : PreCalBaseModel(options)
{
}

void PreCalBrightnessModel::setPatches(const QList<ZVCT::Patch>& patches)
{
    const QList<ZVCT::Patch> copy = patches;
    PreCalBaseModel::setPatches(copy);
}

bool PreCalBrightnessModel::calcRGBfromXYZ(const ZVCT::MeasuredColorValue& value, QList<double>& rgb) const
{
    QList<double> xyz;
    if (!xyzOf(value, xyz)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("PreCalBrightnessModel::calcRGBfromXYZ() - Could not get XYZ measurement for white patch"));
        return false;
    }
    return calcRGBfromPrimaries(xyz, rgb);
}

// Reverses calcRGBfromPrimaries by multiplying with the matrix itself, so (1, 1, 1) gives the sum
// of the three primaries.
bool PreCalBrightnessModel::calcXYZfromRGB(const QList<double>& rgb, QList<double>& xyz) const
{
    double matrix[9];
    if (rgb.size() < 3 || !primariesMatrix(matrix))
        return false;
    xyz = { 0.0, 0.0, 0.0 };
    for (int i = 0; i < 3; ++i)
        xyz[i] = rgb[0] * matrix[i] + rgb[1] * matrix[3 + i] + rgb[2] * matrix[6 + i];
    return true;
}

bool PreCalBrightnessModel::calcTargetLuminance(const ZVCT::MeasuredColorValue& white, double& luminance) const
{
    QList<double> measuredXYZ;
    if (!xyzOf(white, measuredXYZ)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not get XYZ measurement for white patch."));
        return false;
    }
    const QList<double> yxy = options() ? options()->getWhitePointYxy() : QList<double>();
    if (yxy.size() != 3)
        return false;
    // Only the chromaticity, yxy[1] and yxy[2], is taken from the options. The level chosen here,
    // 1.0 and then times 100, cancels out when k rescales the fractions.
    ZVCT::XYZColorValue targetXYZ;
    if (!ZVCT::YxyColorValue(1.0, yxy[1], yxy[2]).convertTo(targetXYZ))
        return false;
    ZVCT::MeasuredColorValue target(eIlluminationEmissive, nullptr);
    target.addColorValue(new ZVCT::XYZColorValue(targetXYZ.X() * 100.0, targetXYZ.Y() * 100.0, targetXYZ.Z() * 100.0));

    QList<double> t;
    QList<double> w;
    if (!calcRGBfromXYZ(target, t) || !calcRGBfromXYZ(white, w))
        return false;
    // A channel the target white does not drive sets no limit.
    double k = std::numeric_limits<double>::infinity();
    // The smallest ratio wins, as that channel runs out first. For t = (0.5, 0.4, 0.2) and w =
    // (1.0, 1.0, 0.5) the ratios are 2, 2.5 and 2.5, so k = 2 and the scaled drive is (1.0, 0.8,
    // 0.4), within w on each channel.
    for (int i = 0; i < 3; ++i) {
        if (t[i] > 0.0)
            k = std::min(k, w[i] / t[i]);
    }
    // Still infinite when no channel of the target was positive, so there is nothing to scale.
    if (k == std::numeric_limits<double>::infinity())
        return false;
    QList<double> scaled = { t[0] * k, t[1] * k, t[2] * k };
    QList<double> xyz;
    if (!calcXYZfromRGB(scaled, xyz))
        return false;
    luminance = xyz[1];
    return true;
}
