// The printer page of easy printer profiling (step 5). Empty until it is built.
#ifndef VELQUOR_EASYMODEPRINTERSELECTVIEW_H
#define VELQUOR_EASYMODEPRINTERSELECTVIEW_H

#include <QWidget>

#include "WorkflowTypes.h"

class PatchSetModel;
class TestChartModel;
class WorkflowModel;

class EasyModePrinterSelectView : public QWidget {
    Q_OBJECT
public:
    // None of the three is owned.
    EasyModePrinterSelectView(WorkflowModel* workflowModel, PatchSetModel* patchSetModel,
        TestChartModel* testChartModel, QWidget* parent = nullptr);

    WorkflowModel* workflowModel() const { return m_workflowModel; }
    PatchSetModel* patchSetModel() const { return m_patchSetModel; }
    TestChartModel* testChartModel() const { return m_testChartModel; }

signals:
    void sgEnableGoNextButton(bool enable);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

private:
    WorkflowModel* m_workflowModel = nullptr;
    PatchSetModel* m_patchSetModel = nullptr;
    TestChartModel* m_testChartModel = nullptr;
};

#endif
