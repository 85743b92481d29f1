// The calibration target of one monitor: primaries, white, tone curve, luminance.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>

#include <vector>

#include "ColorCalibrator.h"
#include "ColorValue.h"

namespace ColorCalibration {

// One target, fixed to its space number at construction while the other values can change. Setters
// return bool so that callers can pass the result straight on, and most of them cannot fail. It
// owns no engine handle of its own beyond those its colour members make.
class DisplayColorSpace {
public:
    using Space = ColorCalibrator::eDisplayColorSpace;
    using Illuminant = ColorCalibrator::eCIEIlluminant;

    explicit DisplayColorSpace(Space space);
    virtual ~DisplayColorSpace();

    Space space() const { return _space; }
    QString name() const;
    static Space type(const QString& name);
    static bool isNonKaleon(Space space);
    static QString whiteName(Illuminant illuminant);

    bool setTransferFunction(double value);
    bool setTransferFunction(const std::vector<double>& values);
    bool setLuminance(double value);
    bool setNativeLuminance();
    bool setWhitePoint(const CVAL::xyColorValue& white);
    bool setWhitePointIlluminant(Illuminant illuminant);
    bool setWhitePointIlluminant(const QString& name);
    bool setWhitePointNative();
    // Native white is kind 3 of _whitePointType, whatever coordinates are stored.
    bool isWhitePointNative() const { return _whitePointType == 3; }
    bool setGamma(double gamma);
    bool setsRGBGamma();
    bool setRedPrimary(const CVAL::xyColorValue& value);
    bool setGreenPrimary(const CVAL::xyColorValue& value);
    bool setBluePrimary(const CVAL::xyColorValue& value);
    bool typeNotCustom(const char* location) const;
    bool isCustom() const { return _space == ColorCalibrator::CS_CUSTOM; }
    bool whitePointName(QString& name) const;

    // The getters return references into this object, so they show later changes and end with it.
    const CVAL::xyColorValue& redPrimary() const { return _redPrimary; }
    const CVAL::xyColorValue& greenPrimary() const { return _greenPrimary; }
    const CVAL::xyColorValue& bluePrimary() const { return _bluePrimary; }
    const CVAL::xyColorValue& whitePoint() const { return _whitePoint; }
    Illuminant illuminant() const { return _illuminant; }
    int whitePointType() const { return _whitePointType; }
    bool isSrgbGamma() const { return _sRGBGamma; }
    bool isNativeLuminance() const { return _nativeLuminance; }
    double luminance() const { return _luminance; }
    double brightness() const { return _brightness; }
    void setBrightness(double value) { _brightness = value; }
    double gamma() const { return _gamma; }
    const std::vector<double>& transferFunction() const { return _transferFunction; }

private:
    static void initTypes();
    void initColorSpace(Space space);
    bool initWhitePoint(int engineSpace);

    Space _space;
    // Starts with no coordinates, unlike the default constructor's 0, 0, so a primary that was
    // never set can be told from one at the origin.
    CVAL::xyColorValue _redPrimary { std::vector<double>() };
    CVAL::xyColorValue _greenPrimary { std::vector<double>() };
    CVAL::xyColorValue _bluePrimary { std::vector<double>() };
    CVAL::xyColorValue _whitePoint { std::vector<double>() };
    Illuminant _illuminant = ColorCalibrator::CIE_NONE;
    // Tells which white applies: -1 none chosen since construction, 0 the coordinates in
    // _whitePoint, 2 the standard illuminant in _illuminant, 3 the monitor's native white.
    int _whitePointType = -1;
    bool _sRGBGamma = false;
    bool _nativeLuminance = false;
    double _luminance = 0;
    // Separate from _luminance: setNativeLuminance() puts 100 here, and setBrightness() stores
    // whatever it is given without a range check.
    double _brightness = 0;
    double _gamma = 0;
    double _transferValue = 0;
    std::vector<double> _transferFunction;

    // Shared by all objects and written only inside initTypes(), which runs its filling code once
    // per process; after that they are only read.
    static QMap<int, QString> _names;
    static QMap<int, QString> _whites;
    static QSet<int> _nonKaleon;
};

} // namespace ColorCalibration
