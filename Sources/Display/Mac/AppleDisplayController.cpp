#include "AppleDisplayController.h"

#include "Customization.h"
#include "Logger.h"

AppleDisplayController::AppleDisplayController(
    DisplayProfileOptionsInfo* options, PreCalBaseModel* preCalibration, const std::string& instrument)
    : BaseDisplayController(options)
    , m_preCalibration(preCalibration)
    , m_instrument(instrument)
{
}

AppleDisplayController::~AppleDisplayController() = default;

bool AppleDisplayController::attach()
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("AppleDisplayController::attach: brightness calibration is not available."));
    return false;
}

void AppleDisplayController::startCalibration()
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("AppleDisplayController::startCalibration: brightness calibration is not available."));
    emit sgFinished(false, 0);
}
