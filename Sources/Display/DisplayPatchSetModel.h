// The display patch set step's model over the shared options and measurement records.
#ifndef VELQUOR_DISPLAYPATCHSETMODEL_H
#define VELQUOR_DISPLAYPATCHSETMODEL_H

#include <QObject>

#include "WorkflowTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

class DisplayPatchSetModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayPatchSetModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }
    // What the last workflow start asked of the patch set: its defaults, or to keep it.
    bool defaultsRequested() const { return m_defaultsRequested; }

    // A new workflow clears the display's calibration before it measures.
    void resetForWorkflowType(bool initialize);

signals:
    void sgAnimateUpdate(eWorkflowStep step);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    bool m_defaultsRequested = false;
};

#endif
