#include "DisplayProfileOptionsInfo.h"

#include <algorithm>

#include "Customization.h"
#include "DeviceProfileRecord.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayEntry.h"
#include "DisplaySelector.h"
#include "KaleonUtilities.h"
#include "Logger.h"
#include "WorkflowSettings.h"

DisplayProfileOptionsInfo::DisplayProfileOptionsInfo(const DisplayProfileOptionsInfo& other)
{
    *this = other;
}

DisplayProfileOptionsInfo& DisplayProfileOptionsInfo::operator=(const DisplayProfileOptionsInfo& other)
{
    if (this == &other)
        return *this;
    m_whitePointType = other.m_whitePointType;
    m_luminanceType = other.m_luminanceType;
    m_displayColorSpace = other.m_displayColorSpace;
    m_cieIlluminant = other.m_cieIlluminant;
    m_colorTemperature = other.m_colorTemperature;
    m_customWhite = other.m_customWhite;
    m_displayId = other.m_displayId;
    m_profileName = other.m_profileName;
    m_measuredWhitePoint = other.m_measuredWhitePoint;
    m_measuredBlackPoint = other.m_measuredBlackPoint;
    m_profileCreated = other.m_profileCreated;
    m_useLinearVideoLUT = other.m_useLinearVideoLUT;
    m_measurementName = other.m_measurementName;
    m_maker = other.m_maker;
    measureFlare = other.measureFlare;
    ambientLightSmartControl = other.ambientLightSmartControl;
    displayName = other.displayName;
    displayIndex = other.displayIndex;
    isAppleDisplay = other.isAppleDisplay;
    performDDC = other.performDDC;
    performPreCalibration = other.performPreCalibration;
    beforeRunProfilePath = other.beforeRunProfilePath;
    displayHasBrightnessControl = other.displayHasBrightnessControl;
    displayHasContrastControl = other.displayHasContrastControl;
    displayHasRGBGainControl = other.displayHasRGBGainControl;
    measuredWhiteLuminance = other.measuredWhiteLuminance;
    luminance = other.luminance;
    nativeLuminance = other.nativeLuminance;
    ambientLux = other.ambientLux;
    ddcCalibrationFailed = other.ddcCalibrationFailed;
    contrastClipTestPassed = other.contrastClipTestPassed;
    return *this;
}

void DisplayProfileOptionsInfo::selectDisplay(const DisplayEntry& display)
{
    m_displayId = display.displayId;
    displayIndex = display.displayId;
    displayName = display.name;
    displayManufacturerId = display.manufacturerId;
    displaySerialNumber = display.serialNumber;
    isAppleDisplay = display.appleDisplay;
    DisplaySelector::getInstance()->currentIndex = display.displayId;
}

bool DisplayProfileOptionsInfo::selectOfferedDisplay(const QList<DisplayEntry>& offered)
{
    if (offered.isEmpty())
        return false;
    const bool chosen = DisplaySelector::getInstance()->currentIndex >= 0;
    const bool listed = std::any_of(offered.cbegin(), offered.cend(), [this](const DisplayEntry& display) {
        return display.displayId == m_displayId && display.name == displayName;
    });
    if (!chosen || !listed)
        selectDisplay(offered.first());
    return true;
}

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
