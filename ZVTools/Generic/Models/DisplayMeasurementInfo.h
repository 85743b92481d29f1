// The measurement data of one display or projector profiling workflow: the target patches of each
// display measurement type with their measured values, the flare readings and the patches of the
// last measuring run; and the small name tables of the display workflows.
#ifndef VELQUOR_DISPLAYMEASUREMENTINFO_H
#define VELQUOR_DISPLAYMEASUREMENTINFO_H

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include "MeasuredDisplay.h"
#include "Patch.h"

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayMeasurementInfo {
public:
    // Types 0 and 1 hold the engine's proposed targets, 2 and 3 the optimisation patches.
    DisplayMeasurementInfo();
    virtual ~DisplayMeasurementInfo();

    // A type without an entry gets an empty one.
    QList<ZVCT::Patch>& measurements(int type);
    void setMeasurements(int type, const QList<ZVCT::Patch>& patches);
    // The types that have an entry, in ascending order.
    QList<int> measurementTypes() const { return m_patchesByType.keys(); }
    // Copies of the patches of types 0 to 3, in that order.
    void allPatches(QList<ZVCT::Patch>& out) const;

    // The values are not ours: the flare page or the file reader keeps them.
    QVector<ZVCT::MeasuredColorValue*>& flareMeasurements() { return m_flareMeasurements; }
    void setFlareMeasurements(const QVector<ZVCT::MeasuredColorValue*>& measurements);
    bool hasFlareMeasurements() const { return !m_flareMeasurements.isEmpty(); }

    const QList<ZVCT::Patch>& runPatches() const { return m_runPatches; }
    // False when the run list is empty afterwards.
    bool setRunPatches(const QList<ZVCT::Patch>& patches);

    // Empties the flare readings and every type's list.
    void clearPatchLists();
    // Empties the flare readings and every patch's measured values; patches and targets stay.
    void clearAllMeasurements();
    void clearMeasurements(int type);

    // Copies the emissive values of the given patches onto the stored patches of the type, position
    // by position; false when the lengths differ (nothing changed) or a given patch has no
    // emissive value (the patches before it already have theirs). The readings are then of `on`,
    // the display the run measured them on.
    bool setDisplayMeasurements(int type, const QList<ZVCT::Patch>& measured, const MeasuredDisplay& on);
    // Every patch of a non-empty list has an emissive value holding XYZ, Lab or spectral.
    bool hasCompleteMeasurements(int type) const;

    // The display the readings are of: the one a run measured them on, or as their file said.
    // Cleared with them.
    const MeasuredDisplay& measuredOn() const { return m_measuredOn; }
    void setMeasuredOn(const MeasuredDisplay& display) { m_measuredOn = display; }

private:
    QMap<int, QList<ZVCT::Patch>> m_patchesByType;
    QVector<ZVCT::MeasuredColorValue*> m_flareMeasurements;
    QList<ZVCT::Patch> m_runPatches;
    MeasuredDisplay m_measuredOn;
};

// Translated tables, built on the first call.
QMap<int, QString> displayPatchSizeNames();
QMap<int, QString> displayProfileTypeNames();
// Keyed like the cell levels of DisplayUniformityInfo.
QMap<int, QString> uniformityPatchNames();
// The result types of the uniformity results step: 0 luminance, 6 and 8 the two colour differences.
QMap<int, QString> uniformityResultTypes();
QMap<int, QString> uniformityMetricNames();

// 0 (table based) and 1 (matrix based) pass; anything else is -1.
int displayProfileTypeToEngine(int type);
int displayProfileTypeFromEngine(int type);

#endif
