#pragma once

#include <QVector>

#include <string>

#include "IlluminationModeList.h"

namespace ZevrinDevice {
class Measurement;
class MeasurementRep;
} // namespace ZevrinDevice

namespace ZVCT {
class MeasuredColorValue;
class Patch;

// All measured values of one patch, at most one per illumination condition, in measurement
// order. Owns its values.
class MeasuredColor : public QVector<MeasuredColorValue*> {
public:
    MeasuredColor() = default;
    MeasuredColor(const MeasuredColor& other);
    virtual ~MeasuredColor();

    // Appends deep copies of the other's values without clearing first.
    void copy(const MeasuredColor& other);
    MeasuredColor& operator=(const MeasuredColor& other);
    // Stores a copy in place of the value of the same condition, or appends it.
    MeasuredColor& operator=(const MeasuredColorValue* value);

    // Takes ownership and replaces the value of the same condition, or appends; false for null.
    bool setMeasuredColorValue(MeasuredColorValue* value);
    bool measuredColorValue(eIlluminationMode mode, MeasuredColorValue*& out) const;
    // The first value, or null when there is none.
    bool measuredColorValue(MeasuredColorValue*& out) const;
    bool measuredColorByIndex(unsigned long position, MeasuredColorValue*& out) const;
    void releaseAllMeasuredColors();
    void setParentPatch(Patch* patch);

    // One value per condition the representations name; device exceptions pass through.
    bool setMeasuredColorValues(const ZevrinDevice::Measurement& measurement);
    // The condition of one representation of a measurement made in mode, or -1.
    int illuminationModeForRepresentation(const std::string& mode, const ZevrinDevice::MeasurementRep& rep) const;
    void init() { }

private:
    // Position of the value of the condition, or -1.
    int positionOf(eIlluminationMode mode) const;
};
} // namespace ZVCT
