// The asset browser's model, the analysis pages, the device-link and the scanner pages of the main
// window.
#include "MainFrame.h"

void MainFrame::buildAssetsModel(ModelFactory*)
{
}

void MainFrame::buildAnalysisPages(ModelFactory*)
{
}

void MainFrame::buildDeviceLinkPages(ModelFactory*)
{
}

void MainFrame::buildScannerPages()
{
}

void MainFrame::prepareToolPages(eWorkflowType)
{
}

void MainFrame::destroyToolModels()
{
}
