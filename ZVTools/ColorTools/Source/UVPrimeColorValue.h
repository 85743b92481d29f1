#pragma once

#include "ColorValue.h"

namespace ZVCT {
// CIE 1976 chromaticity u', v', each 0..0.6, as display targets are entered and shown.
class UVPrimeColorValue : public ColorValue {
    Q_OBJECT

public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    // No coordinates.
    UVPrimeColorValue();
    // Not checked.
    explicit UVPrimeColorValue(const QVector<double>& coordinates);

    double u() const;
    double v() const;

    // The coordinates become u', v' of the chromaticity, not checked; false when it has none.
    bool fromxy(double x, double y);
    // False, with the outputs untouched, when u', v' have no chromaticity.
    bool convertToxy(double& x, double& y) const;

    // None: chromaticities have no profile.
    QString inputProfile() const override;
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

private:
};
} // namespace ZVCT
