// Measures a list of display patches one after the other, or one patch at a time: hands out the
// colour to paint, stores one emissive reading per patch and reports the list, a single reading
// or that the sequence ended early.
#ifndef VELQUOR_PATCHESMEASUREMENTMODEL_H
#define VELQUOR_PATCHESMEASUREMENTMODEL_H

#include <QColor>
#include <QObject>

#include "MeasuredColorValue.h"
#include "PatchList.h"

class PatchesMeasurementModel : public QObject {
    Q_OBJECT
public:
    PatchesMeasurementModel();

    virtual int currentIndex() const { return m_currentIndex; }
    // Takes effect at the next stored reading that does not complete the list.
    virtual void cancel() { m_cancelRequested = true; }
    virtual void reset();

    const PatchList_t& patches() const { return m_patches; }
    const ZVCT::MeasuredColorValue& singleMeasurement() const { return m_singleMeasurement; }
    bool isSingleMode() const { return m_singleMode; }
    bool isCancelRequested() const { return m_cancelRequested; }

    void setPatches(const PatchList_t& patches);
    void startSingleMeasurement();
    // The current patch's RGB target; black without a current patch.
    QColor currentPatchColor() const;
    // Emits the colour to paint, white without a current patch, then delivers device events.
    void showCurrentPatch(bool show);
    // True when the caller shall measure again.
    bool processMeasurement(const ZVCT::MeasuredColorValue& measurement);
    // Moves on without a reading; true when there is a patch left to measure.
    bool nextPatch();

    void reportMeasurements(const PatchList_t& patches);
    void reportSingleMeasurement(const ZVCT::MeasuredColorValue& value);
    void reportStoredSingleMeasurement();
    void reportMeasurementError();

signals:
    void sgDisplayColor(QColor color);
    void sgMeasurementsSuccessful(PatchList_t patches);
    void sgSingleMeasurementsSuccessful(ZVCT::MeasuredColorValue patchMeasured);
    void sgMeasurementError();

private:
    // The end of the list or a cancel: true when the sequence goes on.
    bool advance();
    bool hasCurrentPatch() const { return m_currentIndex >= 0 && m_currentIndex < m_patches.size(); }

    PatchList_t m_patches;
    ZVCT::MeasuredColorValue m_singleMeasurement;
    int m_currentIndex = -1;
    bool m_cancelRequested = false;
    bool m_singleMode = false;
};

#endif
