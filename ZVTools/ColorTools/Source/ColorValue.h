#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include "Kaleon/KLTypes.h"

namespace ZevrinDevice {
class MeasurementRep;
} // namespace ZevrinDevice

namespace ZVCT {
class CmykColorValue;
class DeviceDependentColorValue;
class LabColorValue;
class Patch;
class PatchLocation;
class RgbColorValue;
class SpectralColorValue;
class XYZColorValue;
class YxyColorValue;

// The device colour space of a value made from a screen colour.
enum DevDependentColorSpace_e { DevDependentCMYK = 1, DevDependentRGB = 2 };

// One colour in one colour space of the engine. The coordinates are the master copy; the engine
// colour is rebuilt from them whenever the value is handed to the engine.
class ColorValue : public QObject {
public:
    // What a coordinate accessor returns for a position the value does not have.
    static constexpr double NOT_A_COORDINATE = -10000.0;

    ~ColorValue() override;

    // The representation's values through setCoordinates; a refusal is logged by the class.
    // Throws ZevrinDevice::DeviceException for a representation without a handle.
    virtual ColorValue& operator=(const ZevrinDevice::MeasurementRep& rep);
    // The same with the representation's values already read (measuredValues), so that a
    // caller that also checks them reads them once.
    virtual void assignMeasured(const ZevrinDevice::MeasurementRep& rep, const QVector<double>& values);
    // The representation's values, empty when it has none or the framework cannot give them.
    // Throws ZevrinDevice::DeviceException for a representation without a handle.
    static QVector<double> measuredValues(const ZevrinDevice::MeasurementRep& rep);
    ColorValue& operator=(const ColorValue& other);
    // Takes an engine copy of the colour (none for null) and reads it; the value leaves its patch.
    ColorValue& operator=(_ZVColor* colour);

    // Used for averaging: element by element, same space and count only; a mismatch is logged.
    ColorValue& operator+=(const ColorValue& other);
    // A divisor below 0.0001 in magnitude is refused and logged.
    ColorValue& operator/=(double divisor);

    virtual const QVector<double>& coordinates() const;
    // Replaces the coordinates when the class accepts them; the class logs a refusal.
    virtual bool setCoordinates(const QVector<double>& coordinates);
    virtual bool hasCoordinates() const;
    virtual QString toString() const;
    // Per coordinate: every difference below tolerance. Different spaces or counts never compare.
    virtual bool withinTolerance(const ColorValue* other, double tolerance) const;
    virtual bool isWhite() const;
    // Whether the colour agrees with this value in the first four decimals of every coordinate.
    virtual bool match(_ZVColor* colour) const;
    virtual bool convertToSrgb(RgbColorValue& out);
    // Path of the ICC profile that describes this colour space.
    virtual QString inputProfile() const = 0;
    // The value seen through a transform to a display.
    virtual bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) = 0;
    virtual bool setDisplayRGB(int screen, QColor& out);
    // Computes the display colour of that screen again.
    virtual bool updateRGB(int screen, QColor& out);
    virtual bool checkColorSpace(ZVColorSpace space) const = 0;
    virtual bool checkCoordinates(const QVector<double>& coordinates) const = 0;
    // Engine colour into coordinates.
    virtual void update();
    // Coordinates into a new engine colour, owned by the value; null on failure.
    virtual _ZVColor* zvUpdate();

    // Valid until the next conversion, assignment or destruction of this value.
    operator _ZVColor*();

    ZVColorSpace colorSpace() const { return m_colorSpace; }
    // Releases the engine colour, takes over the given one without a copy and reads it.
    void init(_ZVColor* colour);
    void copy(const ColorValue& other);
    void copy(_ZVColor* colour);

    // True for null; otherwise whether the class accepts the colour's space.
    bool checkColorSpace(_ZVColor* colour) const;
    bool isDeviceDependentColorSpace() const;

    Patch* parentPatch() const { return m_patch; }
    void setParentPatch(Patch* patch) { m_patch = patch; }
    // The owning patch's location, or the default location when there is none.
    const PatchLocation& patchLocation() const;

    // Checked downcasts: null and false when the value is not of that class.
    bool toXYZ(XYZColorValue*& out);
    bool toLab(LabColorValue*& out);
    bool toSpectral(SpectralColorValue*& out);
    bool toYxy(YxyColorValue*& out);
    bool toRgb(RgbColorValue*& out);
    bool toCmyk(CmykColorValue*& out);
    bool toDeviceDependent(DeviceDependentColorValue*& out);

    // The engine's coordinate count of a space, 0 when it has none.
    static int colorSpaceCoordinateCount(ZVColorSpace space);
    static const QVector<ZVColorSpace>& printMeasurementColorSpaces();
    static const QVector<ZVColorSpace>& displayMeasurementColorSpaces();
    static const QVector<ZVColorSpace>& printAndDisplayMeasurementColorSpaces();

    // Display colours, cached per value and screen; screen -1 is the current display.
    static int currentDisplay();
    QColor& displayRGB(int screen = -1);
    void clearDisplayRGB() { m_displayRGB.clear(); }
    // Transform from the input profile to the screen's profile, owned by the program-wide cache.
    _ZVTransform* rgbTransform(int screen);
    // Drops and releases the cached transforms of Lab, LCh, spectral, XYZ and Yxy on a screen.
    static void clearTransform(int screen);
    // Drops and releases the cached transforms of these spaces on every screen.
    static void clearTransforms(const QVector<ZVColorSpace>& spaces);
    // Colour space + 1000 x screen of every cached transform, in ascending order.
    static QList<int> cachedTransformKeys();
    static void resetTransformsForTests();

    // Bit flags: 1 monitor, 4 RGB printer, 8 CMYK printer, 16..128 printers with one to four
    // extra inks, 256 device link; 0 for anything else or failure.
    static int getProfileDeviceType(const QString& path);
    // 0 RGB, 1 CMYK, 2..5 CMYK with one to four extra inks; -1 otherwise.
    static int getProfileColorSpace(const QString& path);
    // The caller releases the transform and tests the status.
    static _ZVTransform* createHandleFromTwoProfiles(
        const QString& sourcePath, const QString& destinationPath, KLStatus& status);

    // Factories: a new value owned by the caller, or null after a log line.
    static ColorValue* colorValueFactory(ZVColorSpace space);
    static ColorValue* colorValueFactory(const ColorValue* value);
    static ColorValue* colorValueFactory(_ZVColor* colour);
    static ColorValue* colorValueFactory(const QColor& colour, DevDependentColorSpace_e space);
    // Default construction when value is null, else a copy of value by the class of space.
    static ColorValue* factoryHelper(ZVColorSpace space, const ColorValue* value);

protected:
    explicit ColorValue(ZVColorSpace space);
    ColorValue(ZVColorSpace space, const QVector<double>& coordinates);
    ColorValue(ZVColorSpace space, const double* values, unsigned long count);
    // Takes over the engine colour without a copy.
    explicit ColorValue(_ZVColor* colour);
    ColorValue(const ColorValue& other);

    void releaseZVColor();
    // The colour seen through the transform into out; false without a log line.
    bool transformInto(_ZVTransform* transform, RgbColorValue& out);
    // The coordinate at index, or NOT_A_COORDINATE where the value has none.
    double coordinateAt(int index) const;
    // Writes one coordinate in place where the value has one, and drops the stale display colours.
    void setCoordinateAt(int index, double value);

    QMap<int, QColor> m_displayRGB;
    QVector<double> m_coordinates;
    ZVColorSpace m_colorSpace = kZVColorSpaceUnset;
    _ZVColor* m_zvColor = nullptr;
    Patch* m_patch = nullptr;
};
} // namespace ZVCT
