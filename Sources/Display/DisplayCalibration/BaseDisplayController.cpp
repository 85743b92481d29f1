#include "BaseDisplayController.h"

BaseDisplayController::BaseDisplayController(DisplayProfileOptionsInfo* options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    hide();
}

BaseDisplayController::~BaseDisplayController() = default;

bool BaseDisplayController::setCurrentDisplay(int&)
{
    return true;
}

bool BaseDisplayController::closeCurrentDisplay()
{
    return true;
}

bool BaseDisplayController::firmwareVersion(int&, int&)
{
    return false;
}

bool BaseDisplayController::scan(const QString&, std::vector<unsigned short>&)
{
    return false;
}

bool BaseDisplayController::setCurrentDisplayDirect(const QString&, int)
{
    return false;
}

bool BaseDisplayController::isSaveCalibrationSupported() const
{
    return false;
}

bool BaseDisplayController::saveCalibration(const QString&)
{
    return true;
}

bool BaseDisplayController::setCalibrationPath(const QString&)
{
    return true;
}
