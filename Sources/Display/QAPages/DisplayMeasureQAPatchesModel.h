// The QA patch loop: the reference patches' RGB targets painted in turn, one emissive reading
// kept per patch, and at the end every reading converted to Lab D50 with the adaptation and the
// luminance white of the profile under test and handed to the QA record.
#ifndef VELQUOR_DISPLAYMEASUREQAPATCHESMODEL_H
#define VELQUOR_DISPLAYMEASUREQAPATCHESMODEL_H

#include <QColor>
#include <QObject>

#include "PatchList.h"

class DisplayQAReferenceInfo;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayMeasureQAPatchesModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayMeasureQAPatchesModel(DisplayQAReferenceInfo* info, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }
    // The working copies of the reference patches.
    const PatchList_t& patches() const { return m_patches; }
    int currentIndex() const { return m_currentIndex; }

    // The current patch's RGB target; black, with a logged error, past the end or without one.
    QColor nextPatchColor() const;
    // Stores a copy with the current patch. False once the last patch is stored (the readings are
    // then converted and handed on), or when there is no patch to take it.
    bool addMeasurement(const ZVCT::MeasuredColorValue& measurement);
    int screenIndex() const;

signals:
    void sgMeasurementsDone(bool ok);
    void sgStatusMessage(const QString& message);

public slots:
    // Starts a run from the reference patches.
    virtual void onPageShown();

private:
    void updateRemainingTime();
    void finishMeasurements(PatchList_t patches);
    void logMeasurements();

    DisplayQAReferenceInfo* m_info = nullptr;
    PatchList_t m_patches;
    int m_totalTimeMs = 0;
    int m_patchCount = 0;
    int m_measuredCount = 0;
    int m_currentIndex = 0;
};

#endif
