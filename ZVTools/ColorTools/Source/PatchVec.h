#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "CalibrationStandardTables.h"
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
    bool averageWhitePoint(Patch& out, ZVColorSpace space);

private:
    QList<Patch>* m_patches;
};
} // namespace ZVCT
