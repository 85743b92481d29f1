// The "Linearization" step page (step 10). Empty until it is built; its loads say so.
#ifndef VELQUOR_LINEARIZATIONVIEW_H
#define VELQUOR_LINEARIZATIONVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class MeasurementModel;

class LinearizationView : public QWidget {
    Q_OBJECT
public:
    explicit LinearizationView(MeasurementModel* measurement, QWidget* parent = nullptr);

    MeasurementModel* measurementModel() const { return m_measurement; }

signals:
    void sgEnableIterativeWorkflow(bool enable);
    void sgStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type);
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onLinearizationMeasurementDropped(const QString& path);
    void onClearLinearizationMessage() { }
    void onIterativeLinearizationClicked() { }

private:
    MeasurementModel* m_measurement = nullptr;
};

#endif
