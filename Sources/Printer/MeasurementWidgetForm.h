// The "Measurement" step page of the printer workflows (step 8): it will host the measuring view
// of the connected instrument. Empty until the measurement pages are built; its loads say so.
#ifndef VELQUOR_MEASUREMENTWIDGETFORM_H
#define VELQUOR_MEASUREMENTWIDGETFORM_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "WorkflowPages.h"
#include "WorkflowTypes.h"

class MeasurementWidgetForm : public QWidget, public WorkflowMeasurementPage {
    Q_OBJECT
public:
    explicit MeasurementWidgetForm(QWidget* parent = nullptr);

    // No measuring view to wire to the workflow yet.
    void connectMeasurementView(WorkFlow*) override { }
    void disconnectMeasurementView(WorkFlow*) override { }

signals:
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgMeasurementInProgress(bool running);
    void sgUpdatePatchWedgeView();
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onMeasurementDropped(const QString& path);
    bool onMeasurementsDropped(const QStringList& paths);
    bool onProfileDropped(const QString& path);
    bool onLoadInMeasurementPage(const QString& path);
    void onUpdateDeviceView() { }
};

#endif
