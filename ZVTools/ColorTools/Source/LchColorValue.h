#pragma once

#include "ColorValue.h"

namespace ZVCT {
class LabColorValue;

// Lab in polar form: L 0..100, chroma C 0..100, hue angle h 0..360 degrees.
class LchColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    // No coordinates.
    LchColorValue();
    // A refused coordinate set is logged and kept.
    explicit LchColorValue(const QVector<double>& coordinates);
    LchColorValue(const double* values, unsigned long count);
    LchColorValue(double L, double C, double h, ZVIlluminantType illuminant, ZVObserverType observer);
    LchColorValue(const LchColorValue& other);

    LchColorValue& operator=(const LchColorValue& other);
    // The colour is always taken; one of another space is logged.
    LchColorValue& operator=(_ZVColor* colour);

    void copy(const LchColorValue& other);
    // Whether the colour is LCh; the colour is not taken.
    bool init(_ZVColor* colour);

    double L() const;
    double c() const;
    double h() const;

    ZVIlluminantType illuminant() const { return m_illuminant; }
    ZVObserverType observer() const { return m_observer; }

    QString inputProfile() const override;
    // Through Lab.
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

    // Always true; a Lab value that refuses the result keeps its coordinates (logged).
    bool convertTo(LabColorValue& lab) const;

private:
    ZVIlluminantType m_illuminant = kZVIlluminantD50;
    ZVObserverType m_observer = kZVObserver2Degree;
};
} // namespace ZVCT
