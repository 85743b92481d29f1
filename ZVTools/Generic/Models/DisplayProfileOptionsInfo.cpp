#include "DisplayProfileOptionsInfo.h"

#include "Customization.h"
#include "DeviceProfileRecord.h"
#include "DeviceProfileRecordManager.h"
#include "KaleonUtilities.h"
#include "Logger.h"
#include "WorkflowSettings.h"

ZVProfileDisplayParamsRef DisplayProfileOptionsInfo::createProfileDisplayParams(int workflowType) const
{
    Logger* log
        = Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    if (!m_maker) {
        log->error(VELQUOR_LOCATION,
            QStringLiteral(
                "DisplayProfileOptionsInfo::createProfileDisplayParams(): no parameter build is installed."));
        return nullptr;
    }
    ZVProfileDisplayParamsRef params = m_maker(*this, workflowType);
    if (!params)
        log->error(VELQUOR_LOCATION,
            QStringLiteral(
                "DisplayProfileOptionsInfo::createProfileDisplayParams(): the parameters could not be made."));
    return params;
}

QList<double> DisplayProfileOptionsInfo::getWhitePointYxy() const
{
    QList<double> xy;
    switch (m_whitePointType) {
    case 0:
        xy = KaleonUtilities::convertColorTempTo_xy(m_colorTemperature);
        break;
    case 3:
        xy = KaleonUtilities::standardIlluminantXY(m_cieIlluminant);
        break;
    case kNativeWhitePointType:
        return {};
    default:
        return m_customWhite;
    }
    if (xy.size() != 2)
        return {};
    return { 1.0, xy[0], xy[1] };
}

namespace {

DisplayProfileOptionsInfo* s_instance = nullptr;

} // namespace

DisplayProfileOptionsInfo* DisplayProfileOptionsInfo::getInstance()
{
    if (!s_instance)
        s_instance = new DisplayProfileOptionsInfo;
    return s_instance;
}

void DisplayProfileOptionsInfo::resetInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

bool DisplayProfileOptionsInfo::loadFromAttributes(ZVProfileDisplayParamsRef params, int kind)
{
    Q_UNUSED(params);
    Q_UNUSED(kind);
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayProfileOptionsInfo::loadFromAttributes(): the display profiling options are not "
                           "available in this build."));
    return false;
}

int DisplayProfileOptionsInfo::getCalibrationPreset()
{
    return WorkflowSettings::instance()->calibrationPreset();
}

void DisplayProfileOptionsInfo::setCalibrationPreset(int preset)
{
    WorkflowSettings::instance()->setCalibrationPreset(preset);
}

void DisplayProfileOptionsInfo::loadDisplayControls()
{
    const DeviceProfileRecord record = DeviceProfileRecordManager::instance()->deviceRecord(0, displayName);
    displayHasBrightnessControl = record.brightness;
    displayHasContrastControl = record.contrast;
    displayHasRGBGainControl = record.rgbGains;
}
