// The white-point page's arithmetic: the colour temperature of the measured white and how far
// each channel is from the target white.
#ifndef VELQUOR_PRECALWHITEPOINTMODEL_H
#define VELQUOR_PRECALWHITEPOINTMODEL_H

#include "PreCalBaseModel.h"

namespace ZVCT {
class MeasuredColorValue;
class YxyColorValue;
} // namespace ZVCT

class PreCalWhitePointModel : public PreCalBaseModel {
public:
    explicit PreCalWhitePointModel(DisplayProfileOptionsInfo* options);

    QList<ZVCT::Patch> createPrimaryPatches() { return rebuildPrimaryPatches(); }
    // Indicators per channel: positive is too strong for the target white, negative too weak.
    bool getColorTemperatureAndRGBIndicators(
        const ZVCT::MeasuredColorValue& white, QList<double>& indicators, double& cct) const;
    // CIE daylight of the temperature as a new value the caller owns; null when the engine
    // refuses the temperature.
    static ZVCT::YxyColorValue* getDaylightYxy(double cct);
};

#endif
