// A monitor's uniformity scaling values (0..8191, three per grid point), kept as three component
// tables, as they are or widened by linear interpolation into two halves sharing the centre.
#pragma once

#include <vector>

#include "ColorCalibrator.h"

namespace ColorCalibration {

class InterpolateLinear {
public:
    virtual ~InterpolateLinear();
    void setDeltaX(float x0, float x1)
    {
        _x0 = x0;
        _width = x1 - x0;
    }
    int interpolate(float y0, float y1, float x) const;

private:
    float _x0 = 0;
    float _width = 0;
};

class UniformityGrid {
public:
    enum eScalingComponent { COMPONENT_0 = 0, COMPONENT_1 = 1, COMPONENT_2 = 2 };

    virtual ~UniformityGrid();
    virtual void setScalar(ColorCalibrator::eScalarSelect select) { _scalar = select; }
    virtual void setSize(unsigned long rows, unsigned long columns);
    virtual bool load(const std::vector<unsigned short>& values);
    virtual bool loadWithoutInterpolation(const std::vector<unsigned short>& values);
    virtual unsigned short at(unsigned long row, unsigned long column, int component, bool interpolated) const;
    virtual bool toVector(std::vector<unsigned short>&) const { return false; }
    unsigned long outputValuesPerRow(bool interpolated) const { return interpolated ? 2 * _columns : _columns; }
    static int valueRange() { return 8191; }

private:
    bool check(const std::vector<unsigned short>& values) const;

    int _scalar = 1;
    unsigned long _rows = 0;
    unsigned long _columns = 0;
    float _columnStep = 0;
    float _columnRatio = 0;
    std::vector<unsigned short> _tables[3];
    InterpolateLinear _interpolation;
};

} // namespace ColorCalibration
