/*
 * Gives device colours their common route to sRGB and to the screen, and leaves to each concrete
 * class its input profile, its white test and its checks.
 */
#pragma once

#include "ColorValue.h"

namespace ZVCT {
// Amounts a device is driven with; they reach sRGB and screens only through the input profile.
class DeviceDependentColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    bool isWhite() const override = 0;
    bool convertToSrgb(RgbColorValue& out) override;
    // Pure because the same amounts give different colours on different devices, so each class has
    // to name its own profile.
    QString inputProfile() const override = 0;
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool checkColorSpace(ZVColorSpace space) const override = 0;
    bool checkCoordinates(const QVector<double>& coordinates) const override = 0;

protected:
    // Protected, since the class is abstract and only derived classes can call these.
    explicit DeviceDependentColorValue(ZVColorSpace space);
    DeviceDependentColorValue(ZVColorSpace space, const QVector<double>& coordinates);
    DeviceDependentColorValue(ZVColorSpace space, const double* values, unsigned long count);
    explicit DeviceDependentColorValue(_ZVColor* colour);
    DeviceDependentColorValue(const DeviceDependentColorValue& other) = default;
    DeviceDependentColorValue& operator=(const DeviceDependentColorValue& other) = default;
};
} // namespace ZVCT
