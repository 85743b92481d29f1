#include "BaseDisplayController.h"

#include "Customization.h"
#include "Logger.h"

namespace {

bool uniformityNotInThisBuild(const char* call)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("BaseDisplayController::%1: the monitor's uniformity compensation is not part of this build.")
                .arg(QLatin1String(call)));
    return false;
}

} // namespace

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

bool BaseDisplayController::setUniformityPrimaryMeasurements(const QVector<_ZVColor*>&, const QVector<_ZVColor*>&)
{
    return uniformityNotInThisBuild("setUniformityPrimaryMeasurements");
}

bool BaseDisplayController::setUniformityGridMeasurements(
    int, int, const QVector<_ZVColor*>&, const QVector<_ZVColor*>&)
{
    return uniformityNotInThisBuild("setUniformityGridMeasurements");
}

bool BaseDisplayController::applyUniformityCorrection()
{
    return uniformityNotInThisBuild("applyUniformityCorrection");
}
