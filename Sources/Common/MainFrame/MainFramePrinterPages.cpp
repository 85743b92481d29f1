// The printer, printer QA and chart pages of the main window and their models.
#include "MainFrame.h"

#include "CreateProfileWorkflowModel.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"

// The three shared pointers are borrowed from the factory and stay unchanged without one. The
// profile model is always new and replaces the old pointer without deleting it, so
// destroyPrinterModels has to run between two builds.
void MainFrame::buildPrinterWorkflowPages(ModelFactory* printerModels)
{
    WorkFlow::createInstance(eWorkflowType(6));
    if (printerModels) {
        MeasurementModel* measurement = printerModels->getMeasurementModel();
        WorkflowPages::instance().measurementModel = measurement;
        WorkflowPages::instance().measurementChart = printerModels->testChartInfo();
        WorkflowPages::instance().obcParametersModel = printerModels->getOBCParametersModel();
    }
    m_createProfileWorkflowModel = new CreateProfileWorkflowModel();
}

void MainFrame::buildPrinterChartPages(ModelFactory*)
{
}

void MainFrame::buildEasyModePrinterPage()
{
}

void MainFrame::preparePrinterModels(eWorkflowType, TestChartColorSpace, bool)
{
}

void MainFrame::destroyPrinterModels()
{
    delete m_createProfileWorkflowModel;
    // Cleared so that a second call, or a later delete of the same member, does nothing.
    m_createProfileWorkflowModel = nullptr;
}
