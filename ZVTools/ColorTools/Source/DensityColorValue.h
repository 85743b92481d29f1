#pragma once

#include "ColorValue.h"

namespace ZVCT {
// Blue, green and red optical densities of a printed colour under one ISO density standard,
// which is the value's colour space: 21 visual, 22 type 1, 23 type 2, 24 to 28 status A, M, T,
// E and I.
class DensityColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    // Densities 0, 0, 0; the colour space is not checked.
    explicit DensityColorValue(ZVColorSpace space);
    // A refused coordinate set is logged and kept.
    DensityColorValue(const QVector<double>& coordinates, ZVColorSpace space);
    DensityColorValue(const double* values, unsigned long count, ZVColorSpace space);
    DensityColorValue(double blue, double green, double red, ZVColorSpace space);
    DensityColorValue(const DensityColorValue& other);

    DensityColorValue& operator=(const DensityColorValue& other);
    // The colour and its colour space are always taken; a colour that is no density is logged.
    DensityColorValue& operator=(_ZVColor* colour);

    void copy(const DensityColorValue& other);
    // Whether the colour is a density of this value's standard; the colour is not taken.
    bool init(_ZVColor* colour);

    double blue() const;
    double green() const;
    double red() const;
    // Each replaces its coordinate when the value has it, without a check.
    void setBlue(double blue);
    void setGreen(double green);
    void setRed(double red);

    QString toString() const override;
    QString inputProfile() const override;
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    // Only this value's own density standard.
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

private:
};
} // namespace ZVCT
