#include "MeridelDisplayController.h"

#include "Customization.h"
#include "Logger.h"

MeridelDisplayController::MeridelDisplayController(DisplayProfileOptionsInfo* options, const std::string& instrument)
    : BaseDisplayController(options)
    , m_instrument(instrument)
{
}

MeridelDisplayController::~MeridelDisplayController() = default;

bool MeridelDisplayController::attach()
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(
            VELQUOR_LOCATION, QStringLiteral("MeridelDisplayController::attach: DDC calibration is not available."));
    return false;
}

void MeridelDisplayController::startCalibration()
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("MeridelDisplayController::startCalibration: DDC calibration is not available."));
    emit sgFinished(false, 0);
}
