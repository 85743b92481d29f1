// The library's colour values: a colour-space kind with its coordinates, turned into engine
// colour handles on demand.
#pragma once

#include <QList>
#include <QVector>

#include <vector>

#include "ColorCalibrationGlobal.h"

// Keeps a colour as a space number with a vector of doubles, and hands it to the engine as a
// _ZVColor pointer. The subclasses give names to positions in that vector, so one index means a
// different quantity in each of them. A patch pairs an RGB target with its Yxy reading, and
// PatchVec gives out a list of patches as two lists of engine pointers, targets and measurements.
// The engine's type is only declared here, so including this header does not bring in the engine's
// own.
struct _ZVColor;

namespace CVAL {

class CC_EXPORT ColorValue {
public:
    // coordinate() answers with this for an index past the end of the vector, so R() of a value
    // with no coordinates gives -10000 and not 0. Compare with it before doing arithmetic on a
    // coordinate.
    static constexpr double NOT_A_COORDINATE = -10000.0;
    static constexpr double ZERO_THRESHOLD = 0.001;

    explicit ColorValue(int space);
    ColorValue(int space, const std::vector<double>& coordinates);
    ColorValue(const ColorValue& other);
    ColorValue& operator=(const ColorValue& other);
    virtual ~ColorValue();

    virtual _ZVColor* zvUpdate();
    void zvRelease();
    operator _ZVColor*();

    int colorSpace() const { return _space; }
    const std::vector<double>& coordinates() const { return _coordinates; }

protected:
    double coordinate(size_t i) const { return i < _coordinates.size() ? _coordinates[i] : NOT_A_COORDINATE; }
    // An index past the end is dropped and the vector does not grow: setZ(5) on a value holding
    // two coordinates changes nothing, and Z() still gives -10000. The inline setValue() functions
    // replace the whole vector, so they work at any size.
    void setCoordinate(size_t i, double value)
    {
        if (i < _coordinates.size())
            _coordinates[i] = value;
    }
    void assignFrom(_ZVColor* color);

    std::vector<double> _coordinates;

private:
    int _space;
    _ZVColor* _handle = nullptr;
};

class CC_EXPORT RgbColorValue : public ColorValue {
public:
    RgbColorValue();
    explicit RgbColorValue(const std::vector<double>& coordinates);
    RgbColorValue(const RgbColorValue& other);
    RgbColorValue& operator=(const RgbColorValue& other);
    RgbColorValue& operator=(_ZVColor* color);
    double R() const { return coordinate(0); }
    double G() const { return coordinate(1); }
    double B() const { return coordinate(2); }
    bool setValue(double r, double g, double b);
};

class CC_EXPORT xyColorValue : public ColorValue {
public:
    xyColorValue();
    explicit xyColorValue(const std::vector<double>& coordinates);
    xyColorValue& operator=(_ZVColor* const& color);
    double x() const { return coordinate(0); }
    double y() const { return coordinate(1); }
    void setx(double v) { setCoordinate(0, v); }
    void sety(double v) { setCoordinate(1, v); }
    void setValue(double x, double y) { _coordinates = { x, y }; }
};

class YxyColorValue;

class CC_EXPORT XYZColorValue : public ColorValue {
public:
    XYZColorValue();
    explicit XYZColorValue(const std::vector<double>& coordinates);
    XYZColorValue& operator=(_ZVColor* color);
    double X() const { return coordinate(0); }
    double Y() const { return coordinate(1); }
    double Z() const { return coordinate(2); }
    void setX(double v) { setCoordinate(0, v); }
    void setY(double v) { setCoordinate(1, v); }
    void setZ(double v) { setCoordinate(2, v); }
    void setValue(double x, double y, double z) { _coordinates = { x, y, z }; }
    bool convertTo(YxyColorValue& out);
};

// Luminance comes first, so x is at index 1 here but at index 0 in xyColorValue: { 97, 0.3, 0.34 }
// is Y 97, x 0.3, y 0.34.
class CC_EXPORT YxyColorValue : public ColorValue {
public:
    YxyColorValue();
    explicit YxyColorValue(const std::vector<double>& coordinates);
    YxyColorValue& operator=(_ZVColor* const& color);
    double Y() const { return coordinate(0); }
    double x() const { return coordinate(1); }
    double y() const { return coordinate(2); }
    void setY(double v) { setCoordinate(0, v); }
    void setx(double v) { setCoordinate(1, v); }
    void sety(double v) { setCoordinate(2, v); }
    void setValue(double Y, double x, double y) { _coordinates = { Y, x, y }; }
    bool convertTo(XYZColorValue& out) const;
    // The white of a black body (tungsten) or CIE daylight of that temperature.
    bool fromTemperature(double kelvin, bool tungsten);
    // Coordinates and kind of another value (its engine handle is not shared).
    void copyCoordinates(const YxyColorValue& other) { _coordinates = other._coordinates; }
};

class CC_EXPORT CalibrationPatch {
public:
    CalibrationPatch() = default;
    CalibrationPatch(const CalibrationPatch&) = default;
    CalibrationPatch& operator=(const CalibrationPatch&) = default;
    virtual ~CalibrationPatch();

    RgbColorValue target;
    YxyColorValue measurement;
};

class CC_EXPORT PatchVec {
public:
    explicit PatchVec(QList<CalibrationPatch>& patches);
    virtual ~PatchVec();
    bool zvTargets(QVector<_ZVColor*>& out);
    bool zvMeasurements(QVector<_ZVColor*>& out);

private:
    // A reference, not a copy: the caller's list must outlive this object.
    QList<CalibrationPatch>& _patches;
};

} // namespace CVAL
