#include "DisplayProfileOptionsInfo.h"

#include <algorithm>

#include "Customization.h"
#include "DeviceProfileRecord.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayColorSpace.h"
#include "DisplayEntry.h"
#include "DisplaySelector.h"
#include "Kaleon/KLDisplayProfile.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"

namespace {

DisplayProfileOptionsInfo* s_instance = nullptr;
QMap<int, QString> s_contrastNames;
QMap<int, QString> s_contrastNumbers;

// The CCT of each standard illuminant index, as the daylight conversion takes it.
int illuminantTemperature(int index)
{
    static const int kTemperatures[4] = { 5003, 5503, 6504, 7504 };
    return index >= 0 && index < 4 ? kTemperatures[index] : -1;
}

} // namespace

void DisplayProfileOptionsInfo::fillTables()
{
    if (s_contrastNames.isEmpty()) {
        s_contrastNames.insert(NativeContrast, QStringLiteral("Native"));
        s_contrastNames.insert(CustomContrast, QStringLiteral("Custom"));
        s_contrastNames.insert(IccPcsBlackPoint, QStringLiteral("ISO_287"));
        s_contrastNames.insert(CustomBlackPoint, QStringLiteral("CustomBlackPoint"));
        s_contrastNames.insert(MeasuredBlackPoint, QStringLiteral("MeasuredBlackPoint"));
    }
    if (s_contrastNumbers.isEmpty())
        for (int kind = -1; kind <= 3; ++kind)
            s_contrastNumbers.insert(kind, QString::number(kind));
}

const QMap<int, QString>& DisplayProfileOptionsInfo::contrastRatioNames()
{
    fillTables();
    return s_contrastNames;
}

const QMap<int, QString>& DisplayProfileOptionsInfo::contrastRatioNumbers()
{
    fillTables();
    return s_contrastNumbers;
}

DisplayProfileOptionsInfo::DisplayProfileOptionsInfo(NoDefaults)
{
    fillTables();
}

DisplayProfileOptionsInfo::DisplayProfileOptionsInfo()
    : DisplayProfileOptionsInfo(NoDefaults {})
{
    resetToDefaults();
}

DisplayProfileOptionsInfo::DisplayProfileOptionsInfo(const DisplayProfileOptionsInfo& other)
    : QObject()
    , DisplayOptionsView()
{
    fillTables();
    hitTargetLuminance = false;
    useDefaults = false;
    hasBrightnessControl = false;
    hasContrastControl = false;
    performPreCalibration = false;
    *this = other;
}

DisplayProfileOptionsInfo::~DisplayProfileOptionsInfo()
{
    releaseProfileObject();
    delete m_colorSpace;
}

DisplayProfileOptionsInfo& DisplayProfileOptionsInfo::operator=(const DisplayProfileOptionsInfo& other)
{
    if (this == &other)
        return *this;
    m_settingsName = other.m_settingsName;
    m_whitePointType = other.m_whitePointType;
    m_illuminantIndex = other.m_illuminantIndex;
    m_colorTemperature = other.m_colorTemperature;
    measuredWhite = other.measuredWhite;
    measuredWhiteName = other.measuredWhiteName;
    whitePointSource = other.whitePointSource;
    m_luminanceType = other.m_luminanceType;
    luminance = other.luminance;
    ambientLux = other.ambientLux;
    measuredLuminance = other.measuredLuminance;
    measuredLuminanceName = other.measuredLuminanceName;
    luminanceSource = other.luminanceSource;
    flareCompensation = other.flareCompensation;
    useCiecam02 = other.useCiecam02;
    contrastRatioType = other.contrastRatioType;
    contrastProfilePath = other.contrastProfilePath;
    contrastRatio = other.contrastRatio;
    customBlackLuminance = other.customBlackLuminance;
    measuredBlackLuminance = other.measuredBlackLuminance;
    gammaType = other.gammaType;
    gamma = other.gamma;
    profileVersion = other.profileVersion;
    chromaticAdaptation = other.chromaticAdaptation;
    profileType = other.profileType;
    embedMeasurementData = other.embedMeasurementData;
    extractedImageFilePath = other.extractedImageFilePath;
    nativeLuminance = other.nativeLuminance;
    preCalibratedLuminance = other.preCalibratedLuminance;
    m_measuredWhiteXyz = other.m_measuredWhiteXyz;
    m_measuredBlackXyz = other.m_measuredBlackXyz;
    displayName = other.displayName;
    m_displayId = other.m_displayId;
    isAppleDisplay = other.isAppleDisplay;
    contrastClipDetected = other.contrastClipDetected;
    performDdc = other.performDdc;
    performPreCalibration = other.performPreCalibration;
    ddcCalibrated = other.ddcCalibrated;
    ddcLimitedPrimaries = other.ddcLimitedPrimaries;
    beforeProfilePath = other.beforeProfilePath;
    installedProfilePath = other.installedProfilePath;
    patchSetSize = other.patchSetSize;
    applyLinearVideoLuts = other.applyLinearVideoLuts;
    // The white as the source resolves it, so a copy keeps the white it aimed at.
    const QList<double> white = other.getWhitePointYxy();
    m_whitePointYxy = white;
    m_whitePointUpVp = other.getCustomWhitePoint();
    setProfileName(other.m_profileName);
    // Run state of the pages that have no place in the option set but travel with a copy.
    measuredWhiteLuminance = other.measuredWhiteLuminance;
    contrastClipTestPassed = other.contrastClipTestPassed;
    return *this;
}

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

void DisplayProfileOptionsInfo::resetToDefaults()
{
    m_settingsName = tr("Default Settings");
    measuredWhite.clear();
    m_whitePointYxy = { 1.0, 0.313, 0.329 };
    m_whitePointUpVp = { 0.198, 0.468 };
    m_colorTemperature = 5000;
    measuredWhiteName.clear();
    whitePointSource = 0;

    WorkflowSettings* workflow = WorkflowSettings::instance();
    const int lastType = workflow->lastLuminanceTypeSelected();
    const int value = lastType >= 5 && lastType <= 7 ? workflow->lastLuminanceValue() : luminancePresetValue(lastType);
    luminance = value == -1 ? 120.0 : double(value);

    nativeLuminance = -1;
    ambientLux = -1.0;
    measuredLuminance.clear();
    measuredLuminanceName.clear();
    luminanceSource = 0;
    customBlackLuminance = double(0.3f);
    measuredBlackLuminance = double(0.3f);
    contrastRatioType = NativeContrast;
    contrastProfilePath.clear();
    contrastRatio = -1;
    flareCompensation = false;
    useCiecam02 = false;
    gammaType = StandardGamma;
    gamma = 2.2;
    useDefaults = true;
    profileVersion = 1;
    profileType = 1;
    m_profileName.clear();
    chromaticAdaptation = 0;
    embedMeasurementData = true;
    extractedImageFilePath.clear();
    displayName.clear();
    m_displayId = 0;
    isAppleDisplay = false;
    contrastClipDetected = false;
    ddcCalibrated = false;
    ddcLimitedPrimaries = 0;
    applyLinearVideoLuts = false;
    patchSetSize = 0;
    beforeProfilePath.clear();
    installedProfilePath.clear();
    m_measuredWhiteXyz.clear();
    m_measuredBlackXyz.clear();
    m_profileReady = false;
    ddcCalibrationFailed = false;
    eizoMonitor = false;
    setColorSpace(0);

    QSettings* native = VelquorSettings::instance();
    useDefaults = native->value(QStringLiteral("DisplayUseDefaults"), useDefaults).toBool();
    chromaticAdaptation = native->value(QStringLiteral("DisplayChromaticAdaptation"), chromaticAdaptation).toInt();
    gammaType = native->value(QStringLiteral("DisplayGammaType"), gammaType).toInt();
    gamma = native->value(QStringLiteral("DisplayGammaValue"), gamma).toDouble();
    profileVersion = native->value(QStringLiteral("DisplayProfileVersion"), profileVersion).toInt();
    profileType = native->value(QStringLiteral("DisplayProfileType"), profileType).toInt();
    bool ok = false;
    m_illuminantIndex = native->value(QStringLiteral("White Point Index"), 2).toInt(&ok);
    if (!ok || m_illuminantIndex < 0 || m_illuminantIndex > 3)
        m_illuminantIndex = 2;

    m_whitePointType = StandardIlluminant;
    const int source = workflow->lastLuminanceSourceSelected();
    m_luminanceType = source == -1 ? 0 : source;
    performDdc = false;
    performPreCalibration = true;
    hitTargetLuminance = true;

    preCalibratedLuminance = -1;
    loadDisplayControls();
    releaseProfileObject();
}

void DisplayProfileOptionsInfo::setDefaults(int workflowType)
{
    resetToDefaults();
    if (workflowType != 2 && workflowType != 4)
        return;
    QSettings* native = VelquorSettings::instance();
    useDefaults = native->value(QStringLiteral("ProjectorUseDefaults"), true).toBool();
    chromaticAdaptation = native->value(QStringLiteral("ProjectorChromaticAdaptation"), 0).toInt();
    gammaType = native->value(QStringLiteral("ProjectorGammaType"), int(StandardGamma)).toInt();
    gamma = native->value(QStringLiteral("ProjectorGammaValue"), 2.2).toDouble();
    profileVersion = native->value(QStringLiteral("ProjectorProfileVersion"), 1).toInt();
    profileType = native->value(QStringLiteral("ProjectorProfileType"), 1).toInt();
    m_whitePointType = NativeWhite;
    m_luminanceType = NativeLuminance;
    releaseProfileObject();
}

QList<double> DisplayProfileOptionsInfo::getWhitePointYxy() const
{
    QList<double> xy;
    switch (m_whitePointType) {
    case Daylight:
        xy = KaleonUtilities::convertColorTempTo_xy(m_colorTemperature);
        break;
    case StandardIlluminant:
        // An index outside the table gives no white rather than a list holding only Y.
        if (illuminantTemperature(m_illuminantIndex) < 0)
            return {};
        xy = KaleonUtilities::standardIlluminantXY(m_illuminantIndex);
        break;
    case NativeWhite:
        return {};
    default:
        return m_whitePointYxy;
    }
    if (xy.size() != 2)
        return {};
    return { 1.0, xy[0], xy[1] };
}

bool DisplayProfileOptionsInfo::isNativeLuminanceWithNativeColorSpace() const
{
    return colorSpaceIdentifier() == kNativeDisplayColorSpace && isNativeLuminance();
}

void DisplayProfileOptionsInfo::setProfileName(const QString& name)
{
    static const QString kIllegal = QStringLiteral("<>:\"/|?*\\");
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name)
        if (!kIllegal.contains(c))
            cleaned.append(c);
    m_profileName = cleaned;
}

bool DisplayProfileOptionsInfo::standardPrimaries(int colorSpaceId, double xy[6])
{
    static const double adobe[6] = { 0.64, 0.33, 0.21, 0.71, 0.15, 0.06 };
    static const double p3[6] = { 0.68, 0.32, 0.265, 0.69, 0.15, 0.06 };
    static const double srgb[6] = { 0.64, 0.33, 0.30, 0.60, 0.15, 0.06 };
    const double* from = nullptr;
    switch (colorSpaceId) {
    case 0:
        from = adobe;
        break;
    case 4:
        from = p3;
        break;
    case 1:
    case 2:
    case 3:
    case 5:
        from = srgb;
        break;
    default:
        return false;
    }
    std::copy(from, from + 6, xy);
    return true;
}

int DisplayProfileOptionsInfo::colorSpaceIdentifier() const
{
    return m_colorSpace ? m_colorSpace->identifier : -1;
}

DisplayColorSpace* DisplayProfileOptionsInfo::setColorSpace(int identifier)
{
    delete m_colorSpace;
    m_colorSpace = nullptr;
    m_colorSpace = DisplayColorSpace::factory(identifier);
    return m_colorSpace;
}

bool DisplayProfileOptionsInfo::setRedPrimary(double x, double y)
{
    m_redPrimary = { x, y };
    return true;
}

bool DisplayProfileOptionsInfo::setGreenPrimary(double x, double y)
{
    m_greenPrimary = { x, y };
    return true;
}

bool DisplayProfileOptionsInfo::setBluePrimary(double x, double y)
{
    m_bluePrimary = { x, y };
    return true;
}

bool DisplayProfileOptionsInfo::getRedPrimary(double& x, double& y) const
{
    x = m_redPrimary.first;
    y = m_redPrimary.second;
    return true;
}

bool DisplayProfileOptionsInfo::getGreenPrimary(double& x, double& y) const
{
    x = m_greenPrimary.first;
    y = m_greenPrimary.second;
    return true;
}

bool DisplayProfileOptionsInfo::getBluePrimary(double& x, double& y) const
{
    x = m_bluePrimary.first;
    y = m_bluePrimary.second;
    return true;
}

void DisplayProfileOptionsInfo::selectDisplay(const DisplayEntry& display)
{
    m_displayId = display.displayId;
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

int DisplayProfileOptionsInfo::getCalibrationPreset()
{
    return WorkflowSettings::instance()->calibrationPreset();
}

void DisplayProfileOptionsInfo::setCalibrationPreset(int preset)
{
    WorkflowSettings::instance()->setCalibrationPreset(preset);
}

bool DisplayProfileOptionsInfo::isFastMode()
{
    return WorkflowSettings::instance()->fastModeOn();
}

void DisplayProfileOptionsInfo::setFastMode(bool on)
{
    WorkflowSettings::instance()->setFastModeOn(on);
}

void DisplayProfileOptionsInfo::loadDisplayControls()
{
    const DeviceProfileRecord record = DeviceProfileRecordManager::instance()->deviceRecord(0, displayName);
    hasBrightnessControl = record.brightness;
    hasContrastControl = record.contrast;
    hasRgbGainControl = record.rgbGains;
}

void DisplayProfileOptionsInfo::releaseProfileObject()
{
    if (m_profileObject)
        ZVDisplayProfileObjectRefRelease(m_profileObject);
    m_profileObject = nullptr;
    m_profileReady = false;
}

void DisplayProfileOptionsInfo::adoptProfileObject(ZVDisplayProfileObjectRef object)
{
    if (object == m_profileObject)
        return;
    releaseProfileObject();
    m_profileObject = object;
}

ZVDisplayProfileObjectRef DisplayProfileOptionsInfo::takeProfileObject()
{
    ZVDisplayProfileObjectRef object = m_profileObject;
    m_profileObject = nullptr;
    m_profileReady = false;
    return object;
}
