#pragma once

#include "ColorValue.h"

// Colour-difference formulas; the colour model computes CIE 1976 and CIEDE2000.
enum eDeltaEType : int { DeltaEAll = 0, DeltaE1976 = 1, DeltaECMC = 2, DeltaE1994 = 3, DeltaE2000 = 4 };

namespace ZVCT {
class LchColorValue;
class XYZColorValue;

// CIE L*a*b* for an illuminant and observer. Every Lab colour taken from the engine is D50 and
// 2 degrees, which is what measured colours look for.
class LabColorValue : public ColorValue {
public:
    using ColorValue::checkColorSpace;
    using ColorValue::setDisplayRGB;

    LabColorValue();
    // A refused coordinate set is logged and kept.
    LabColorValue(const QVector<double>& coordinates, ZVIlluminantType illuminant, ZVObserverType observer);
    LabColorValue(const double* values, unsigned long count, ZVIlluminantType illuminant, ZVObserverType observer);
    LabColorValue(double L, double a, double b, ZVIlluminantType illuminant, ZVObserverType observer);
    LabColorValue(const LabColorValue& other);

    LabColorValue& operator=(const LabColorValue& other);
    // The colour is always taken; a Lab colour is labelled D50 and 2 degrees, any other space
    // is logged and keeps the labels.
    LabColorValue& operator=(_ZVColor* colour);

    // Copies illuminant and observer.
    void copy(const LabColorValue& other);
    // Labels the value D50 and 2 degrees when the colour is Lab; the colour is not taken.
    bool init(_ZVColor* colour);

    double L() const;
    double a() const;
    double b() const;
    // Each replaces its coordinate when the value has it, without a check.
    void setL(double L);
    void setA(double a);
    void setB(double b);

    ZVIlluminantType illuminant() const { return m_illuminant; }
    ZVObserverType observer() const { return m_observer; }

    QString toString() const override;
    QString inputProfile() const override;
    bool setDisplayRGB(_ZVTransform* transform, RgbColorValue& out) override;
    bool checkColorSpace(ZVColorSpace space) const override;
    bool checkCoordinates(const QVector<double>& coordinates) const override;

    bool convertTo(LchColorValue& lch);
    // The engine's Lab is D50: illuminant and observer are not passed on.
    bool convertTo(XYZColorValue& xyz);
    // A new value of the profile's device space that the caller owns; nothing is logged.
    bool convertWithProfile(const QString& profilePath, ColorValue*& out);
    bool convertWithProfile(const QString& profilePath, QVector<double>& out);
    // This value becomes the Lab of the device coordinates; nothing is logged.
    bool importWithProfile(const QString& profilePath, const QVector<double>& deviceCoordinates);

    // -1.0 after a logged failure. Only CIE 1976 and CIEDE2000 are computed.
    double deltaE(eDeltaEType type, const LabColorValue* other) const;
    // From the first three elements of each vector.
    static bool getDeltaEAB(const QVector<double>& lab1, const QVector<double>& lab2, double& deltaE);
    static bool getDeltaE2000(
        const QVector<double>& lab1, const QVector<double>& lab2, double kL, double kC, double kH, double& deltaE);

private:
    ZVIlluminantType m_illuminant = kZVIlluminantD50;
    ZVObserverType m_observer = kZVObserver2Degree;
};
} // namespace ZVCT
