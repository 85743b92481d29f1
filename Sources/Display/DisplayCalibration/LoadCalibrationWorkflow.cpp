#include "LoadCalibrationWorkflow.h"

#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "MainLog.h"

LoadCalibrationWorkflow::LoadCalibrationWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LoadCalibrationWorkflow::~LoadCalibrationWorkflow() = default;

void LoadCalibrationWorkflow::onSelectDisplay(const DisplayEntry& di)
{
    m_calibrationLoaded = false;
    m_selectedDisplay = std::make_unique<DisplayEntry>(di);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->displayName = m_selectedDisplay->name;
    options->setDisplayId(m_selectedDisplay->displayId);
    options->isAppleDisplay = m_selectedDisplay->appleDisplay;
    options->displaySerialNumber = m_selectedDisplay->serialNumber;
    options->displayManufacturerId = m_selectedDisplay->manufacturerId;
}
