#pragma once

#include <QColor>

#include "DeviceDependentColorValue.h"

namespace ZVCT {
// Cyan, magenta, yellow and black, then any extra inks, each 0..100; seen through the program's
// CMYK profile (the extra-ink classes have their own).
class CmykColorValue : public DeviceDependentColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    CmykColorValue();
    // A refused coordinate set is logged and kept.
    explicit CmykColorValue(const QVector<double>& coordinates);
    CmykColorValue(const double* values, unsigned long count);
    CmykColorValue(ZVColorSpace space, const QVector<double>& coordinates);
    CmykColorValue(ZVColorSpace space, const double* values, unsigned long count);
    // Takes over the engine colour without a copy; its space is not checked.
    explicit CmykColorValue(_ZVColor* colour);
    explicit CmykColorValue(const QColor& colour);
    // The screen colour buffer is not copied.
    CmykColorValue(const CmykColorValue& other);

    CmykColorValue& operator=(const CmykColorValue& other);
    // The base assignment; a colour of another space is logged and still taken.
    CmykColorValue& operator=(_ZVColor* colour);
    CmykColorValue& operator=(const QColor& colour);
    // From C, M, Y and K; invalid when the value is incomplete or out of range.
    operator QColor();

    // Whether the colour's space is this class's; the colour is not taken.
    bool init(_ZVColor* colour);

    double C() const;
    double M() const;
    double Y() const;
    double K() const;

    // The engine's coordinate count of space, each value 0..100; a refusal is logged.
    bool checkCmykCoordinates(ZVColorSpace space, const QVector<double>& coordinates) const;

    QString toString() const override;
    bool isWhite() const override;
    QString inputProfile() const override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

protected:
    // An empty value of an extra-ink space.
    explicit CmykColorValue(ZVColorSpace space);

private:
    QColor m_qcolor;
};
} // namespace ZVCT
