#include "EasyModePrinterSelectView.h"

EasyModePrinterSelectView::EasyModePrinterSelectView(
    WorkflowModel* workflowModel, PatchSetModel* patchSetModel, TestChartModel* testChartModel, QWidget* parent)
    : QWidget(parent)
    , m_workflowModel(workflowModel)
    , m_patchSetModel(patchSetModel)
    , m_testChartModel(testChartModel)
{
}
