// A named target colour space of display calibration: its identifier, primaries, the engine's
// display-matching parameters set to the matching RGB space, and the white and tone curve that
// belong to it.
#ifndef VELQUOR_DISPLAYCOLORSPACE_H
#define VELQUOR_DISPLAYCOLORSPACE_H

#include <QObject>
#include <QString>

#include "Kaleon/KLDisplayMatching.h"

class RGBPrimaries;
namespace ZVCT {
class xyColorValue;
}

class DisplayColorSpace : public QObject {
    Q_OBJECT
public:
    DisplayColorSpace();
    ~DisplayColorSpace() override;
    DisplayColorSpace(const DisplayColorSpace&) = delete;
    DisplayColorSpace& operator=(const DisplayColorSpace&) = delete;

    // A new colour space the caller owns; null, with a line in the display log, when configuring fails.
    static DisplayColorSpace* factory(int identifier);
    bool configure(int identifier);
    // Index 2 (D65) for the identifiers whose white is D65.
    bool getStandardIlluminant(int& index) const;
    bool getWhitePoint(ZVCT::xyColorValue& white) const;
    // False, with gamma untouched, for the sRGB curve.
    bool getToneCurve(double& gamma, QString& name) const;
    bool isSrgb() const { return identifier == 1; }
    ZVDisplayMatchingParamsRef matchingParameters() const { return matchingParams; }
    const RGBPrimaries* getPrimaries() const { return primaries; }
    // The colour space's own primaries, which the custom kinds fill in.
    RGBPrimaries* primariesObject() { return primaries; }

    bool isCustom = false;
    int identifier = -1;
    bool nativeWhitePoint = false;
    // The tone curve is the piecewise sRGB one rather than a pure gamma.
    bool srgbCurve = false;

private:
    ZVDisplayMatchingParamsRef matchingParams = nullptr;
    RGBPrimaries* primaries = nullptr;
};

#endif
