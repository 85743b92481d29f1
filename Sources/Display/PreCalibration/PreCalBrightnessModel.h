// The brightness page's arithmetic: how bright the display can be made at the target white.
#ifndef VELQUOR_PRECALBRIGHTNESSMODEL_H
#define VELQUOR_PRECALBRIGHTNESSMODEL_H

#include "PreCalBaseModel.h"

namespace ZVCT {
class MeasuredColorValue;
}

class PreCalBrightnessModel : public PreCalBaseModel {
public:
    explicit PreCalBrightnessModel(DisplayProfileOptionsInfo* options);

    // Keeps a copy of its own: the caller's list may change under it.
    void setPatches(const QList<ZVCT::Patch>& patches) override;
    QList<ZVCT::Patch> createPrimaryPatches() { return rebuildPrimaryPatches(); }

    bool calcRGBfromXYZ(const ZVCT::MeasuredColorValue& value, QList<double>& rgb) const;
    bool calcXYZfromRGB(const QList<double>& rgb, QList<double>& xyz) const;
    // The highest Y (cd/m2) at the target white chromaticity that uses no channel beyond what
    // the measured white uses.
    bool calcTargetLuminance(const ZVCT::MeasuredColorValue& white, double& luminance) const;
};

#endif
