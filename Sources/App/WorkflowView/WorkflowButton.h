// A step of the workflow bar: a glossy button that also takes files dropped on it and announces
// each by its kind, chosen from the current workflow type, its step and the file's extension.
#ifndef VELQUOR_WORKFLOWBUTTON_H
#define VELQUOR_WORKFLOWBUTTON_H

#include <QStringList>

#include "WorkflowTypes.h"
#include "ZVGlossyButton.h"

class WorkflowButton : public ZVGlossyButton {
    Q_OBJECT

public:
    explicit WorkflowButton(QWidget* parent = nullptr);

    virtual bool isLeftOf(const WorkflowButton* other) const;

    // The step the button stands for; the panel writes it.
    eWorkflowStep workflowStep;

    // The drop handling, also for drops the panel passes on.
    void dropEvent(QDropEvent* event) override;

signals:
    void sgPatchSetDropped(const QString& path);
    void sgTestChartDropped(const QString& path);
    void sgMeasurementDropped(const QString& path);
    void sgDataA_Dropped(const QString& path);
    void sgDataB_Dropped(const QString& path);
    void sgMeasurementsDropped(const QStringList& paths);
    void sgLinearizationResultsDropped(const QString& path);
    void sgProfileSettingsDropped(const QString& path);
    void sgLightingParametersDropped(const QString& path);
    void sgIccProfileDropped(const QString& path);
    void sgDeviceLinkProfileSettingsDropped(const QString& path);
    void sgSourceProfileDropped(const QString& path);
    void sgDestinationProfileDropped(const QString& path);
    void sgDefineChartDropped(const QString& path);
    void sgDisplayProfileOptionsDropped(const QString& path);
    void sgDisplayProfileSettingsDropped(const QString& path);
    void sgDisplayMeasurementsDropped(const QString& path);
    void sgWorkflowDropped(const QString& path);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);
    void sgDropShowUpdate(WorkflowButton* button);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    bool dropWorkflowFile(const QString& path, bool singleLocalFile);
    void dropByStep(const QString& path, const QStringList& allPaths);
};

#endif
