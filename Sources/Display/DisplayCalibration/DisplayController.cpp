#include "DisplayController.h"

#include "Customization.h"
#include "Logger.h"

namespace {
void notAvailable(const QString& location, const char* operation)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(location,
            QStringLiteral("DisplayController::%1: the monitor calibration library is not available.")
                .arg(QLatin1String(operation)));
}
} // namespace

DisplayController::DisplayController(DisplayProfileOptionsInfo* options, const std::string& instrument)
    : BaseDisplayController(options)
    , m_instrument(instrument)
{
}

DisplayController::~DisplayController() = default;

bool DisplayController::attach()
{
    notAvailable(VELQUOR_LOCATION, "attach");
    return false;
}

void DisplayController::startCalibration()
{
    notAvailable(VELQUOR_LOCATION, "startCalibration");
    emit sgFinished(false, 0);
}

bool DisplayController::setCurrentDisplay(int& connectionCode)
{
    notAvailable(VELQUOR_LOCATION, "setCurrentDisplay");
    connectionCode = 1;
    return false;
}
