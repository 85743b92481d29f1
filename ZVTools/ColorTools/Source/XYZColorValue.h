#pragma once

#include "ColorValue.h"
#include "OptionTables.h"

class LightingInfo;

namespace ZVCT {
class LabColorValue;
class UVPrimeColorValue;
class YxyColorValue;

// CIE tristimulus values X, Y, Z, the form in which display measurements arrive. Also keeps the
// program-wide display white points per screen that the display colours are relative to.
class XYZColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    XYZColorValue();
    // Taken as given, not checked.
    XYZColorValue(double X, double Y, double Z);
    // A refused coordinate set is kept.
    explicit XYZColorValue(const QVector<double>& coordinates);
    XYZColorValue(const double* values, unsigned long count);
    XYZColorValue(const XYZColorValue& other);

    XYZColorValue& operator=(const XYZColorValue& other);
    // Only an XYZ colour (or null, which empties the value) is taken; anything else is logged.
    XYZColorValue& operator=(_ZVColor* colour);

    // Copies the display method only.
    void copy(const XYZColorValue& other);
    // Sets the display method back to the engine's sRGB conversion.
    void init(_ZVColor* colour);

    double X() const;
    double Y() const;
    double Z() const;
    // Replaces the three coordinates without a check.
    void setXYZ(double X, double Y, double Z);
    // Whether X + Y + Z is at least 0.0001 in magnitude.
    bool xyzSum(double& sum) const;

    QString toString() const override;
    QString inputProfile() const override;
    // Always false: an XYZ value is not shown through a display transform.
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    // Opaque white when the display colour cannot be made.
    bool setDisplayRGB(int screen, QColor& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

    // Through Lab D50 and the screen's profile.
    bool convertToDisplayRGB(int screen, QColor& out);
    // Through the engine's sRGB conversion relative to white.
    bool convertToSRGB(QColor& out, const ColorValue* white, bool emissive);

    // The Lab value is labelled D50 and 2 degrees whatever illuminant and observer were used.
    bool convertTo(LabColorValue& lab, ZVIlluminantType illuminant, ZVObserverType observer);
    // Seen under the lighting's illuminant and adapted to D50 by the chosen method; without a
    // method the lighting is not used.
    bool convertTo(LabColorValue& lab, LightingInfo& lighting, ChromaticAdaptationType adaptation);
    bool convertTo(YxyColorValue& yxy);
    // True also when the u'v' value refuses the result (logged; it keeps its coordinates).
    bool convertTo(UVPrimeColorValue& uv);
    // Relative to reference through the display profile's adaptation matrix: nine elements,
    // row by row, or none for the engine's Bradford adaptation.
    bool convertToD50(LabColorValue& lab, XYZColorValue& reference, QVector<double>& matrix);

    bool colorTemperature(double& kelvin) const;
    // Euclidean distance of the two triples.
    double deltaE(const XYZColorValue* other) const;

    // The measured white of a screen, or the default white when it has none.
    static const XYZColorValue* whitePoint(int screen);
    // Stores a copy of white for the screen.
    static bool setWhitePoint(const XYZColorValue* white, int screen);
    static void resetWhitePointsForTests();

    // 0 through Lab and the screen's profile, 1 through the engine's sRGB conversion relative to
    // the screen's white; every construction and engine assignment sets 1.
    int displayRgbMethod = 1;

private:
};
} // namespace ZVCT
