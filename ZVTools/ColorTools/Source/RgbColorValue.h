#pragma once

#include <QColor>

#include "DeviceDependentColorValue.h"

namespace ZVCT {
// Red, green and blue, each 0..255 (fractions allowed), seen through the program's sRGB profile.
class RgbColorValue : public DeviceDependentColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    RgbColorValue();
    // A refused coordinate set is logged and kept.
    explicit RgbColorValue(const QVector<double>& coordinates);
    RgbColorValue(const double* values, unsigned long count);
    RgbColorValue(double red, double green, double blue);
    explicit RgbColorValue(const QColor& colour);
    RgbColorValue(const RgbColorValue& other);

    RgbColorValue& operator=(const RgbColorValue& other);
    // The base assignment; a colour of another space is logged and still taken.
    RgbColorValue& operator=(_ZVColor* colour);
    RgbColorValue& operator=(const QColor& colour);
    // Invalid when the value is incomplete or out of range.
    operator QColor();

    // Copies the screen colour this value was last converted from or to.
    void copy(const RgbColorValue& other);
    // Whether the colour's space is RGB; the colour is not taken.
    bool init(_ZVColor* colour);

    double R() const;
    double G() const;
    double B() const;

    bool isWhite() const override;
    bool convertToSrgb(RgbColorValue& out) override;
    QString inputProfile() const override;
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

private:
    QColor m_qcolor;
};
} // namespace ZVCT
