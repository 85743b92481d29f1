// The display, projector, display QA, uniformity and hardware-calibration pages of the main
// window and their models.
#include "MainFrame.h"

#include "DisplayWorkflowModel.h"
#include "WorkFlow.h"

void MainFrame::buildDisplayPages()
{
    WorkFlow::createInstance(eWorkflowType(2));
    m_displayWorkflowModel = new DisplayWorkflowModel();
}

void MainFrame::prepareDisplayModels(eWorkflowType, bool)
{
}

void MainFrame::destroyDisplayModels()
{
    delete m_displayWorkflowModel;
    m_displayWorkflowModel = nullptr;
}
