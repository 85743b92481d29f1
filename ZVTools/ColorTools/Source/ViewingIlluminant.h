#pragma once

#include <QMap>
#include <QString>

#include "ColorEngineHandles.h"
#include "Kaleon/KLTypes.h"
#include "SpectralColorValue.h"

// The light under which colours are judged: a standard CIE illuminant, daylight of a correlated
// colour temperature, or a given spectral power distribution. Standard and daylight illuminants
// carry their curve from 380 to 730 nm in 10 nm steps, computed by the engine once.
class ViewingIlluminant {
public:
    // Undefined: kind -1, no curve.
    ViewingIlluminant();
    // Named from the CIE illuminant names; an engine failure leaves the curve empty.
    explicit ViewingIlluminant(ZVIlluminantType type);
    // Daylight of kelvin, no name.
    explicit ViewingIlluminant(double kelvin);
    // A copy of the curve with its range and calibration standard, no name.
    explicit ViewingIlluminant(const ZVCT::SpectralColorValue& curve);

    // -1 undefined, 0 standard illuminant, 1 daylight, 2 spectral curve.
    int type() const { return kind; }
    // -1 unless a standard illuminant.
    ZVIlluminantType standardIlluminant() const;
    // -1.0 unless daylight.
    double colorTemperature() const;
    QString name() const { return illuminantName; }
    // The curve is not recomputed.
    void setName(const QString& name) { illuminantName = name; }

private:
    void updateName();
    void computeCurve();

    QString illuminantName;
    // The engine's type: the standard type, 5 for daylight, 0 for a spectral curve, -1 undefined.
    ZVIlluminantType illuminantType = -1;
    double cctKelvin = 0.0;

public:
    // Read directly by the conversions that use the light; empty when the engine gave none.
    ZVCT::SpectralColorValue spectralCurve;

private:
    int kind = -1;
};

// The standard illuminants the printer workflows offer as viewing light, by the engine's illuminant
// type: D50, D65, A, F1 to F3 and F7 to F12. The lighting model's map; lists of illuminants show it
// in key order.
QMap<int, ViewingIlluminant> standardViewingIlluminants();

// The engine's illuminant for a viewing illuminant. On failure null, with message set to the line
// the caller logs: "<caller>: <engine call>() failed", empty when the name could not be set, or
// "Unknown illuminant type".
_ZVIlluminant* createEngineIlluminant(const ViewingIlluminant& viewing, const QString& caller, QString& message);

// What a conversion to Lab under a viewing lighting needs first: the D50 2 degree Lab definition and
// the lighting's engine illuminant. On failure false, with message set to the line the caller logs.
bool prepareLightingConversion(const ViewingIlluminant& viewing, const QString& caller,
    ZVCT::EngineHandles::Definition& definition, ZVCT::EngineHandles::Illuminant& illuminant, QString& message);
