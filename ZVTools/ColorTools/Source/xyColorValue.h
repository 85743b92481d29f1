#pragma once

#include "ColorValue.h"

namespace ZVCT {
// Chromaticity x, y alone, as display targets are entered; x 0..0.75, y 0..0.85.
class xyColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    xyColorValue();
    // Not checked.
    explicit xyColorValue(const QVector<double>& coordinates);

    // Taken whatever its colour space.
    xyColorValue& operator=(_ZVColor* const& colour);

    double x() const;
    double y() const;
    // Each replaces its coordinate when the value has it; nothing is checked.
    void setx(double x);
    void sety(double y);
    // The coordinates become exactly (x, y), not checked.
    void setValue(double x, double y);

    // None: chromaticities have no profile.
    QString inputProfile() const override;
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

private:
};
} // namespace ZVCT
