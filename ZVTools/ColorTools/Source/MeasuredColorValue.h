#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <string>

#include "Color.h"
#include "IlluminationModeList.h"
#include "Kaleon/KLTypes.h"
#include "OptionTables.h"

class LightingInfo;

namespace ZevrinDevice {
class Measurement;
class MeasurementRep;
} // namespace ZevrinDevice

namespace ZVCT {
class ColorValue;
class LabColorValue;
class Patch;
class RgbColorValue;

// Everything measured for one patch under one illumination condition: one colour value per
// colour space, plus the illuminance of an ambient reading.
class MeasuredColorValue : public QObject {
public:
    // What an undefined illuminance or colour temperature holds.
    static constexpr double DEFAULT_DOUBLE_VALUE = -1.0;

    MeasuredColorValue();
    MeasuredColorValue(eIlluminationMode mode, Patch* parent);
    // Deep copies; the copy belongs to no patch.
    MeasuredColorValue(const MeasuredColorValue& other);
    MeasuredColorValue& operator=(const MeasuredColorValue& other);
    ~MeasuredColorValue() override;

    void copy(const MeasuredColorValue& other);
    // Back to the freshly constructed state.
    void reset();
    void init() { reset(); }

    // Device representation names ("XYZ", "Lab", "Spectral", "yxY") to colour spaces.
    static const QMap<std::string, ZVColorSpace>& getColorSpaceMap();

    eIlluminationMode measurementCondition() const { return m_mode; }
    void setMeasurementCondition(eIlluminationMode mode) { m_mode = mode; }

    // Takes ownership; false for null or a value already held.
    bool addColorValue(ColorValue* value);
    // Stores one representation in place of the value of its colour space; "LUX" sets the
    // illuminance. Device exceptions pass through.
    bool setColorValue(const ZevrinDevice::MeasurementRep& rep);
    // Takes ownership and replaces the value of the same colour space, or appends; false for null.
    bool setColorValue(ColorValue* value);
    // Every representation of the measurement; stops at the first one that fails.
    bool addColorValues(const ZevrinDevice::Measurement& measurement);

    const Color& colorValues() const { return m_colors; }
    int colorValueCount() const { return m_colors.size(); }
    int colorValueCount(ZVColorSpace space) const;
    bool colorValue(ZVColorSpace space, ColorValue*& out) const { return m_colors.colorValue(space, out); }
    bool colorValueByIndex(int position, ColorValue*& out) const;

    // False, with a log line, while the value is not defined.
    bool lux(double& out) const;
    // Defined only for ambient and emissive readings.
    bool colorTemperature(double& out) const;
    // For readers that compute these themselves; -1.0 makes them undefined again.
    void setLux(double lux) { m_lux = lux; }
    void setColorTemperature(double kelvin) { m_colorTemperature = kelvin; }

    // From the spectral value, else from the Lab value.
    bool convertToSrgb(RgbColorValue& out);
    // Lab for D50 and 2 degrees from XYZ, else spectral samples, else a Lab value made for it.
    bool convertToDefaultLab(LabColorValue& out);
    // Lab under the lighting from XYZ, else spectral samples, else the first Lab value held.
    bool convertToCustomLab(LabColorValue& out, LightingInfo& lighting, ChromaticAdaptationType adaptation);

    // Averaging: position by position; both must hold as many values.
    bool sum(const MeasuredColorValue& other);
    bool divide(int divisor);

    Patch* parentPatch() const { return m_parent; }
    // Also points every held value to the patch.
    void setParentPatch(Patch* patch);

    // "M0", "M1", "M2", "Ambient", "Emissive" or "Unknown".
    QString mConditionString() const;

private:
    // The first value of the space, viewed as its class; null when there is none.
    template <typename T> T* first(ZVColorSpace space) const;

    static QMap<std::string, ZVColorSpace> _colorSpaceMap;

    eIlluminationMode m_mode = eIlluminationUnknown;
    Color m_colors;
    Patch* m_parent = nullptr;
    double m_lux = DEFAULT_DOUBLE_VALUE;
    double m_colorTemperature = DEFAULT_DOUBLE_VALUE;
};
} // namespace ZVCT
