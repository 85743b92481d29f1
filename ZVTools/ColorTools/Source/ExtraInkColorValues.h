#pragma once

#include "CmykColorValue.h"
#include "PlusColorNamer.h"

namespace ZVCT {
// CMYK with one to four extra inks, each 0..100. Ink names are not copied with a value.
class FiveColorValue : public CmykColorValue, public PlusColorNamer {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    FiveColorValue();
    // A refused coordinate set is logged and kept.
    explicit FiveColorValue(const QVector<double>& coordinates);
    FiveColorValue(const double* values, unsigned long count);
    // Takes over the engine colour without a copy; its space is not checked.
    explicit FiveColorValue(_ZVColor* colour);
    FiveColorValue(const FiveColorValue& other);

    // The target keeps its ink names.
    FiveColorValue& operator=(const FiveColorValue& other);
    // The base assignment; a colour of another space is logged and still taken.
    FiveColorValue& operator=(_ZVColor* colour);

    double plus1() const;

    QString inputProfile() const override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;
};

class SixColorValue : public CmykColorValue, public PlusColorNamer {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    SixColorValue();
    // A refused coordinate set is logged and kept.
    explicit SixColorValue(const QVector<double>& coordinates);
    SixColorValue(const double* values, unsigned long count);
    // Takes over the engine colour without a copy; its space is not checked.
    explicit SixColorValue(_ZVColor* colour);
    SixColorValue(const SixColorValue& other);

    // The target keeps its ink names.
    SixColorValue& operator=(const SixColorValue& other);
    // The base assignment; a colour of another space is logged and still taken.
    SixColorValue& operator=(_ZVColor* colour);

    double plus1() const;
    double plus2() const;

    QString inputProfile() const override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;
};

class SevenColorValue : public CmykColorValue, public PlusColorNamer {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    SevenColorValue();
    // A refused coordinate set is logged and kept.
    explicit SevenColorValue(const QVector<double>& coordinates);
    SevenColorValue(const double* values, unsigned long count);
    // Takes over the engine colour without a copy; its space is not checked.
    explicit SevenColorValue(_ZVColor* colour);
    SevenColorValue(const SevenColorValue& other);

    // The target keeps its ink names.
    SevenColorValue& operator=(const SevenColorValue& other);
    // The base assignment; a colour of another space is logged and still taken.
    SevenColorValue& operator=(_ZVColor* colour);

    double plus1() const;
    double plus2() const;
    double plus3() const;

    QString inputProfile() const override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;
};

class EightColorValue : public CmykColorValue, public PlusColorNamer {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    EightColorValue();
    // A refused coordinate set is logged and kept.
    explicit EightColorValue(const QVector<double>& coordinates);
    EightColorValue(const double* values, unsigned long count);
    // Takes over the engine colour without a copy; its space is not checked.
    explicit EightColorValue(_ZVColor* colour);
    EightColorValue(const EightColorValue& other);

    // The target keeps its ink names.
    EightColorValue& operator=(const EightColorValue& other);
    // The base assignment; a colour of another space is logged and still taken.
    EightColorValue& operator=(_ZVColor* colour);

    double plus1() const;
    double plus2() const;
    double plus3() const;
    double plus4() const;

    QString inputProfile() const override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;
};

} // namespace ZVCT
