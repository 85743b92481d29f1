#include "PreCalWhitePointModel.h"

#include <exception>

#include "DisplayProfileOptionsInfo.h"
#include "Kaleon/KLColorSpace.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

PreCalWhitePointModel::PreCalWhitePointModel(DisplayProfileOptionsInfo* options)
    : PreCalBaseModel(options)
{
}

bool PreCalWhitePointModel::getColorTemperatureAndRGBIndicators(
    const ZVCT::MeasuredColorValue& white, QList<double>& indicators, double& cct) const
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::XYZColorValue* measured = nullptr;
    // A white without luminance cannot be normalised.
    if (!white.colorValue(kZVColorSpaceXYZ, found) || !found || !found->toXYZ(measured) || !measured
        || !(measured->Y() > 0.0)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not get XYZ measurement for white patch."));
        return false;
    }
    try {
        const double Xm = measured->X();
        const double Ym = measured->Y();
        const double Zm = measured->Z();
        const QList<double> yxy = options() ? options()->getWhitePointYxy() : QList<double>();
        ZVCT::XYZColorValue target;
        if (yxy.size() != 3 || !ZVCT::YxyColorValue(1.0, yxy[1], yxy[2]).convertTo(target)) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not convert Yxy white patch to XYZ."));
            return false;
        }
        const double scale = 100.0 / Ym;
        const QList<double> difference
            = { Xm * scale - 100.0 * target.X(), Ym * scale - 100.0 * target.Y(), Zm * scale - 100.0 * target.Z() };
        indicators.clear();
        if (!calcRGBfromPrimaries(difference, indicators)) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not calculate RGB from XYZ."));
            return false;
        }
        const ZVCT::XYZColorValue normalised(Xm / Ym * 100.0, Ym / Ym * 100.0, Zm / Ym * 100.0);
        if (!normalised.colorTemperature(cct)) {
            displayLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Could not calculate color temperature from XYZ color value."));
            return false;
        }
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error getting color Temperature and RGB indicators."));
    return false;
}

ZVCT::YxyColorValue* PreCalWhitePointModel::getDaylightYxy(double cct)
{
    KLStatus status = KL_SUCCESS;
    ZVIlluminantRef illuminant = ZVIlluminantCreateForDaylight(cct, &status);
    if (!illuminant || status != KL_SUCCESS) {
        ZVIlluminantRelease(illuminant);
        return nullptr;
    }
    double xyz[3] = { 0, 0, 0 };
    ZVComputeIlluminantXYZ(illuminant, kZVObserver2Degree, xyz, &status);
    ZVIlluminantRelease(illuminant);
    if (status != KL_SUCCESS)
        return nullptr;
    auto* yxy = new ZVCT::YxyColorValue;
    if (!ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]).convertTo(*yxy)) {
        delete yxy;
        return nullptr;
    }
    return yxy;
}
