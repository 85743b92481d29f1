// The control-wedge layout page of printer QA (step 7 in type 13). Empty until it is built.
#ifndef VELQUOR_CONTROLWEDGEVIEW_H
#define VELQUOR_CONTROLWEDGEVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class ReferenceQASettingsModel;
class TestChartModel;

class ControlWedgeView : public QWidget {
    Q_OBJECT
public:
    // Neither model is owned.
    ControlWedgeView(TestChartModel* testChart, ReferenceQASettingsModel* reference, QWidget* parent = nullptr);

    TestChartModel* testChartModel() const { return m_testChart; }
    ReferenceQASettingsModel* referenceModel() const { return m_reference; }

signals:
    void sgUpdatePageNumInfo(const QString& text);
    void sgUpdatePatchWedgeView();
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

private:
    TestChartModel* m_testChart = nullptr;
    ReferenceQASettingsModel* m_reference = nullptr;
};

#endif
