#pragma once

#include "ColorValue.h"

namespace ZVCT {
class LabColorValue;
class XYZColorValue;

// Luminance Y with chromaticity x, y: how display measurements are reported.
class YxyColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    YxyColorValue();
    // A refused coordinate set is logged and kept.
    YxyColorValue(double Y, double x, double y);
    explicit YxyColorValue(const QVector<double>& coordinates);
    YxyColorValue(const double* values, unsigned long count);
    YxyColorValue(const YxyColorValue& other);

    YxyColorValue& operator=(const YxyColorValue& other);
    // The colour is always taken; one of another space is logged.
    YxyColorValue& operator=(_ZVColor* colour);
    // Devices deliver "yxY" as y, x, Y; the value holds Y, x, y. Throws
    // ZevrinDevice::DeviceException.
    YxyColorValue& operator=(const ZevrinDevice::MeasurementRep& rep) override;
    void assignMeasured(const ZevrinDevice::MeasurementRep& rep, const QVector<double>& values) override;

    void copy(const YxyColorValue& other);
    // Whether the colour is Yxy; the colour is not taken.
    bool init(_ZVColor* colour);

    double Y() const;
    double x() const;
    double y() const;
    // Each replaces its coordinate when the value has it; a refusal of the result is logged and
    // the new coordinate stays.
    void setY(double Y);
    void setx(double x);
    void sety(double y);

    QString inputProfile() const override;
    // Always false: a Yxy value is shown through Lab.
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool setDisplayRGB(int screen, QColor& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

    // Refused, with a log line, when y is below 0.001.
    bool convertTo(XYZColorValue& xyz) const;
    // The Lab value is labelled D50 and 2 degrees whatever was asked; nothing is logged.
    bool convertTo(LabColorValue& lab, ZVIlluminantType illuminant, ZVObserverType observer);

private:
    void setCoordinateAt(int index, double value);
};
} // namespace ZVCT
