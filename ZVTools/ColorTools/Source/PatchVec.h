#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "CalibrationStandardTables.h"
#include "ColorValue.h"
#include "IlluminationModeList.h"
#include "Kaleon/KLTypes.h"
#include "Patch.h"

namespace ZVCT {
class ColorValue;
class MeasuredColorValue;

// A selection of colour spaces; a measured value matches when it holds a value of one of them.
struct ByFirstColorSpace {
    QVector<ZVColorSpace> spaces;
    bool matches(const MeasuredColorValue& measured) const;
};

// Works on a caller's patch list in place; the list stays the caller's and must outlive this.
class PatchVec : public QObject {
    Q_OBJECT

public:
    explicit PatchVec(QList<Patch>& patches);
    ~PatchVec() override = default;
    PatchVec(const PatchVec&) = delete;
    PatchVec& operator=(const PatchVec&) = delete;

    Patch& operator[](unsigned long index) { return (*m_patches)[int(index)]; }

    bool newPatches(unsigned long count);
    bool copyPatches(const QList<Patch>& patches);
    void clearMeasurements();
    void clearTargets();

    bool hasTargetColor(ZVColorSpace space) const;
    bool hasMeasuredColor(const ByFirstColorSpace& selection) const;
    bool hasMeasuredColor(const ByFirstColorSpace& selection, eIlluminationMode mode) const;
    bool hasIncompleteMeasuredColor(const ByFirstColorSpace& selection) const;
    bool hasAtLeastOneMeasuredColor(const ByFirstColorSpace& selection) const;
    bool hasMeasurementConditions(const QVector<eIlluminationMode>& modes) const;
    bool hasMeasurementCondition(eIlluminationMode mode) const;
    bool getMeasurementConditions(IlluminationModeList& out) const;
    ZVColorSpace targetColorSpace() const;
    int indexOfTarget(const ColorValue* value, int start) const;
    // A shorter other list is a mismatch, never read past its end.
    bool hasEqualTargets(const QList<Patch>& other, ZVColorSpace space, double tolerance) const;
    bool hasTargetWhitePatch(Patch* out) const;

    int rowCount() const;
    int columnCount() const;
    void convertToZeroOrigin();

    bool sumMeasurements(const QList<Patch>& other, QString& error);
    bool divideMeasurements(int divisor);
    // Patch i takes over value i.
    bool setMeasurements(const QVector<MeasuredColorValue*>& values);
    bool declareCalibration(eDeviceCalibrationStandard standard);
    bool convertCalibration(eDeviceCalibrationStandard target);
    // On a list without white patches also false, and reason (when given) tells the user why;
    // averageWhitePointTellingUser of the shell shows it.
    bool averageWhitePoint(Patch& out, ZVColorSpace space, QString* reason = nullptr);

    // Exchange with engine colour arrays. Collected handles stay owned by the values that hold
    // them; arrays handed in stay the caller's, and every value made from them is a copy.
    // Appended patches are numbered by their position in the array. Every refusal is found
    // before the list is changed, so a false result leaves the patches as they were.
    bool zvTargets(QVector<_ZVColor*>& out);
    bool zvTargets(ZVColorSpace space, QVector<_ZVColor*>& out);
    bool zvMeasurements(eIlluminationMode mode, ZVColorSpace space, QVector<_ZVColor*>& out);
    // Adds each colour beside the patch's targets and reads the patch location from it.
    bool zvSetTargets(_ZVColor* const* colours, unsigned long count);
    bool zvAddTargets(_ZVColor* const* colours, unsigned long count);
    // Replaces each patch's measured value of the mode; a colour that makes no value leaves it empty.
    bool zvSetMeasurements(eIlluminationMode mode, _ZVColor* const* colours, unsigned long count);
    bool zvAddMeasurements(eIlluminationMode mode, _ZVColor* const* colours, unsigned long count);
    // Colours of 72 coordinates: 36 M2 samples, then 36 M0 samples.
    bool zvAddCombinedMeasurements(_ZVColor* const* colours, unsigned long count);
    // The engine colour of the first value of every measured value, patch by patch, for the
    // optical-brightener correction; the colours stay owned by the patches. False at the first
    // measured value without a colour; colours appended before stay in out.
    bool zvCombineMeasurements(QVector<_ZVColor*>& out) const;
    // Replaces the list by one patch per screen colour, with a device target of that colour.
    bool addTargets(const QList<QColor>& colours, DevDependentColorSpace_e space);
    bool updateTargetRgbDisplay();
    // Device targets from the spectral targets, through Lab D50 and the profile.
    bool updateTargetsWithProfile(const QString& profilePath);

private:
    // A default patch numbered number at the end of the list.
    Patch& appendPatch(int number);

    QList<Patch>* m_patches;
};
} // namespace ZVCT
