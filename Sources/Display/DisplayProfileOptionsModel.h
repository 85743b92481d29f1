// The display settings step's model over the shared options and measurement records. The
// settings themselves come with that step; here only the start of a workflow.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSMODEL_H
#define VELQUOR_DISPLAYPROFILEOPTIONSMODEL_H

#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

class DisplayProfileOptionsModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayProfileOptionsModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }
    // The type the options were last made ready for (0 before any workflow).
    int workflowType() const { return m_workflowType; }

    // With initialize the measurements are dropped and the steps get their default names; the
    // options always follow the current workflow type.
    void initiateWorkflow(bool initialize);

signals:
    void sgSetDisplaySettingsTitleString(const QString& title);
    void sgSetDisplayProfileSettingsTitleString(const QString& title);
    void sgUpdateView();
    void sgResetProfile();
    void sgDisplayNameChanged(const QString& name);
    void sgAnimateUpdate(eWorkflowStep step);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    int m_workflowType = 0;
};

#endif
