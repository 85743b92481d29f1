#include "Customization.h"
#include "ProgramFolder.h"

#include "DeviceSettings.h"
#include "DisplayEntry.h"
#include "Logger.h"
#include "ProgramEdition.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTimer>

#include <utility>

namespace {
Customization* s_instance = nullptr;
bool s_creatingInstance = false;
QMap<int, QString> s_connectionMessages;
const QString helpFolderName = QStringLiteral("Help");

bool isProjectorType(int type)
{
    return type == eWorkflowProjectorProfile || type == eWorkflowProjectorProfileEasy || type == eWorkflowProjectorQA;
}
} // namespace

Customization* Customization::getInstance()
{
    if (!s_instance) {
        s_creatingInstance = true;
        s_instance = makeEdition(chosenProgramEdition());
        s_creatingInstance = false;
        // Not from here: this call may come from inside the logger, which holds its lock.
        if (!s_instance->m_pendingDisplayInfo.isEmpty() && QCoreApplication::instance())
            QTimer::singleShot(0, s_instance, [] {
                if (s_instance)
                    s_instance->flushPendingDisplayInfo();
            });
    }
    return s_instance;
}

void Customization::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
    s_connectionMessages.clear();
}

void Customization::setInstanceForTests(Customization* edition)
{
    if (edition == s_instance)
        return;
    delete s_instance;
    s_instance = edition;
}

EditionHooks& Customization::hooks()
{
    static EditionHooks installed;
    return installed;
}

WorkFlow* Customization::makeWorkflow(WorkflowClass kind, eWorkflowType type) const
{
    const EditionHooks& table = hooks();
    if (!table.makeWorkflow) {
        mainLogger()->error(VELQUOR_LOCATION,
            QStringLiteral("Customization::createWorkflow: no workflow factory installed for type %1.").arg(int(type)));
        return nullptr;
    }
    return table.makeWorkflow(kind, type);
}

eWorkflowType Customization::currentWorkflowObjectType() const
{
    const EditionHooks& table = hooks();
    if (!table.workflowType) {
        logMissing(QStringLiteral("the workflow type"));
        return eWorkflowUnknown;
    }
    return table.workflowType();
}

int Customization::selectedDisplayId() const
{
    const EditionHooks& table = hooks();
    if (!table.selectedDisplayId) {
        logMissing(QStringLiteral("the display profiling options"));
        return -1;
    }
    return table.selectedDisplayId();
}

QString Customization::helpLanguageCode() const
{
    const EditionHooks& table = hooks();
    if (!table.languageCode) {
        logMissing(QStringLiteral("the help language"));
        return QStringLiteral("en");
    }
    return table.languageCode();
}

Logger* Customization::mainLogger() const
{
    return Logger::getLogger(m_applicationName + QStringLiteral("Logger.txt"));
}

Logger* Customization::displayLogger() const
{
    return Logger::getLogger(m_applicationName + QStringLiteral("DisplayLogger.txt"));
}

void Customization::logDisplayInfo(const QString& text)
{
    if (s_creatingInstance) {
        m_pendingDisplayInfo << text;
        return;
    }
    flushPendingDisplayInfo();
    displayLogger()->info(text);
}

void Customization::flushPendingDisplayInfo()
{
    const QStringList pending = std::exchange(m_pendingDisplayInfo, {});
    for (const QString& line : pending)
        displayLogger()->info(line);
}

void Customization::logMissing(const QString& what) const
{
    mainLogger()->error(VELQUOR_LOCATION, QStringLiteral("Customization: %1 is not available.").arg(what));
}

Customization::Customization()
    : QObject(nullptr)
    , m_applicationName(tr("Velquor"))
    , m_organizationName(QStringLiteral("Zevrin"))
{
    setAppcastUrl(QStringLiteral("https://updates.zevrin.com/velquor/appcast.xml"));
    for (const QString& key :
        { QStringLiteral("Spectrel"), QStringLiteral("Spectrel  |  Spectrel 2"), QStringLiteral("Lumivar") })
        m_deviceTypeNames.insert(key, key);
}

Customization::~Customization()
{
    const auto& remove = hooks().deleteDisplayController;
    QList<BaseDisplayController*> owned = m_retiredControllers;
    for (BaseDisplayController* controller : qAsConst(m_displayControllers)) {
        if (controller && !owned.contains(controller))
            owned.append(controller);
    }
    m_displayControllers.clear();
    m_retiredControllers.clear();
    if (!remove)
        return;
    for (BaseDisplayController* controller : qAsConst(owned))
        remove(controller);
}

QString Customization::getDeviceTypeName(const QString& typeKey) const
{
    const auto found = m_deviceTypeNames.constFind(typeKey);
    if (found == m_deviceTypeNames.constEnd())
        return tr("<unknown device type>");
    return found.value();
}

int Customization::calibrationPresetCode(int preset) const
{
    constexpr int firstPresetCode = 5;
    if (preset >= 1 && preset <= 3)
        return firstPresetCode + preset - 1;
    if (preset == -1)
        displayLogger()->error(
            VELQUOR_LOCATION, QStringLiteral("WARNING: Calibration preset has not been set. Defaulting to CAL1."));
    else
        displayLogger()->error(VELQUOR_LOCATION,
            QStringLiteral("WARNING: Unknown calibration preset %1. Defaulting to CAL1.").arg(preset));
    return firstPresetCode;
}

WorkFlow* Customization::createWorkflow(eWorkflowType type)
{
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile:
    case eWorkflowDisplayProfileEasy:
    case eWorkflowProjectorProfileEasy:
    case eWorkflowDisplayQA:
    case eWorkflowDisplayUniformity:
    case eWorkflowProjectorQA:
        return makeWorkflow(WorkflowClass::Display, type);
    case eWorkflowScannerProfile:
    case eWorkflowScannerProfileEasy:
        return makeWorkflow(WorkflowClass::ScannerProfile, type);
    case eWorkflowMeasureChart:
        return makeWorkflow(WorkflowClass::MeasurePrintChart, type);
    case eWorkflowMeasureReferenceChart:
        return makeWorkflow(WorkflowClass::MeasureReferenceChart, type);
    case eWorkflowDeviceLinkProfile:
        return makeWorkflow(WorkflowClass::LinkProfile, type);
    default:
        return makeWorkflow(WorkflowClass::Plain, type);
    }
}

const QString& Customization::getDisplayManufacturerId() const
{
    return m_displayManufacturerCode;
}

const char* Customization::getAppcastUrl() const
{
    return m_appcastUrl.constData();
}

void Customization::createDisplayControllers(PreCalBaseModel* preCalibration)
{
    const EditionHooks& table = hooks();
    if (!table.connectedDisplays) {
        logMissing(QStringLiteral("the display selector"));
        return;
    }
    const QList<DisplayEntry> displays = table.connectedDisplays();
    if (displays.isEmpty())
        return;
    if (!table.makeDisplayController) {
        logMissing(QStringLiteral("the display controllers"));
        return;
    }
    const std::string instrument = DeviceSettings::instance()->defaultDisplayDeviceIdentifier();
    // The selected display's flag decides for every display, as the options hold only that one.
    const bool apple = table.selectedDisplayIsApple ? table.selectedDisplayIsApple() : false;
    for (const DisplayEntry& display : displays) {
        if (m_displayControllers.contains(display.displayId))
            continue;
        BaseDisplayController* controller = nullptr;
        if (isSupportedDisplayModel(display.name)) {
            controller = table.makeDisplayController(DisplayControllerKind::Library, nullptr, instrument);
        } else if (preCalibration && apple) {
            displayLogger()->info(QStringLiteral("Apple Display - will try ADC"));
            controller = table.makeDisplayController(DisplayControllerKind::Apple, preCalibration, instrument);
        } else {
            displayLogger()->info(QStringLiteral("NOT an Apple Display - will try Meridel DDC"));
            controller = table.makeDisplayController(DisplayControllerKind::Meridel, nullptr, instrument);
        }
        m_displayControllers.insert(display.displayId, controller);
    }
}

BaseDisplayController* Customization::getDisplayController(PreCalBaseModel* preCalibration)
{
    const int selected = selectedDisplayId();
    // No display selected yet: a controller made now would serve whichever display comes later.
    if (selected < 0)
        return nullptr;
    if (!m_displayControllers.value(selected))
        createDisplayControllers(preCalibration);
    return m_displayControllers.value(selected);
}

void Customization::retireDisplayControllers()
{
    for (BaseDisplayController* controller : qAsConst(m_displayControllers)) {
        if (controller && !m_retiredControllers.contains(controller))
            m_retiredControllers.append(controller);
    }
    m_displayControllers.clear();
}

void Customization::onDefaultDisplayDeviceChanged()
{
    retireDisplayControllers();
    createDisplayControllers(nullptr);
}

bool Customization::checkDisplayConnection(int& resultCode)
{
    resultCode = 0;
    return true;
}

QString programFolder()
{
    const QString given = qEnvironmentVariable("VELQUOR_APP_DIR");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
}

void Customization::getHelpSearchPaths(QStringList& paths)
{
    paths.clear();
    const QString language = helpLanguageCode();
    const QString separator = QDir::separator();
    const QString root = programFolder() + separator + helpFolderName + separator;
    paths << root + language + separator << root + QStringLiteral("en") + separator << root;
}

void Customization::fillDisplayConnectionMessages()
{
    s_connectionMessages.insert(0, tr("Display connection succeeded."));
    s_connectionMessages.insert(1,
        tr("No matching displays found.<br/>Please verify that the display is connected to the computer<br/>with a USB "
           "cable.<br/>"));
    s_connectionMessages.insert(2,
        tr("Found more than one matching display.<br/>Please connect the USB cable only to the display you want to "
           "calibrate.<br/>"));
    s_connectionMessages.insert(3,
        tr("A matching display was found, but it could not be opened.<br/>Possible cause: installation or system "
           "problem.<br/>"));
    m_connectionMessageFormat
        = tr("%1<br/>If the display is connected to USB, try the following procedure:<br/>Disconnect "
             "the display from AC power<br/>Wait a moment<br/>Reconnect the AC power<br/><br/>If "
             "the display still can't connect,<br/> there may be a compatibility issue with the "
             "USB 3.0 cable.<br/> Try using a USB 2.0 cable instead.");
}

QString Customization::getDisplayConnectionMessage(int resultCode)
{
    if (s_connectionMessages.isEmpty() || m_connectionMessageFormat.isEmpty())
        fillDisplayConnectionMessages();
    const auto found = s_connectionMessages.constFind(resultCode);
    const QString text = found == s_connectionMessages.constEnd() ? tr("Connection error.") : found.value();
    return m_connectionMessageFormat.arg(text);
}

bool Customization::isGenericDisplay(const QString&) const
{
    return true;
}

bool Customization::showApplicationHelp() const
{
    return true;
}

DisplayMatrixSelectorKind Customization::displayMatrixSelectorKind() const
{
    return DisplayMatrixSelectorKind::Standard;
}

DeviceMatrixSelector* Customization::createDeviceMatrixSelector() const
{
    return makeDeviceMatrixSelector(displayMatrixSelectorKind());
}

bool Customization::getSelectableDisplays(QList<DisplayEntry>& displays)
{
    const EditionHooks& table = hooks();
    if (!table.connectedDisplays)
        logMissing(QStringLiteral("the display selector"));
    else
        displays = table.connectedDisplays();
    return !displays.isEmpty();
}

QString Customization::getNoDisplayFoundMessage() const
{
    return tr("No displays were found.");
}

bool Customization::showCalibrationPresetOptions() const
{
    return false;
}

QString Customization::calibrationSetupRefusal()
{
    return QString();
}

bool Customization::isUniformityCompensationEnabled() const
{
    return false;
}

bool Customization::useUniformityOffsetScaling() const
{
    return false;
}

bool Customization::isBlackShownThroughUniformity() const
{
    return false;
}

bool Customization::showUniformityOptions() const
{
    return false;
}

bool Customization::showUniformityCorrectionOptions() const
{
    return false;
}

bool Customization::isSupportedDisplayModel(const QString&)
{
    return false;
}

QStringList Customization::runFiles() const
{
    return {};
}

void Customization::removeRunFiles() { }

bool Customization::isHardwareCalibrationDefault() const
{
    return false;
}

bool Customization::isColorSpacePresetAvailable(int) const
{
    return false;
}

QString Customization::getCalibrationErrorMessage() const
{
    return tr("Internal error.");
}

bool Customization::showChromaticityDiagramChoice() const
{
    return true;
}

bool Customization::isProfileReminderSupported() const
{
    return true;
}

bool Customization::showLuminanceControls() const
{
    const eWorkflowType type = currentWorkflowObjectType();
    return type == eWorkflowDisplayProfile || type == eWorkflowDisplayProfileEasy;
}

bool Customization::showWhitePointControls() const
{
    return showFullDisplaySettings();
}

bool Customization::showGammaControls() const
{
    return showFullDisplaySettings();
}

bool Customization::showContrastRatioControls() const
{
    return currentWorkflowObjectType() == eWorkflowDisplayProfile;
}

bool Customization::showAmbientLightControls() const
{
    const eWorkflowType type = currentWorkflowObjectType();
    return type == eWorkflowDisplayProfile || type == eWorkflowDisplayProfileEasy;
}

bool Customization::showHaloquellControls() const
{
    return currentWorkflowObjectType() == eWorkflowDisplayProfile;
}

void Customization::setUseCustomColorSpace(bool on)
{
    m_useCustomColorSpace = on;
}

bool Customization::useCustomColorSpace() const
{
    return m_useCustomColorSpace;
}

int Customization::getCalibrationProgressSteps() const
{
    return 0;
}

bool Customization::offerPrinterProfileBlackPoint() const
{
    return true;
}

bool Customization::showCorrectionMatrixChoice() const
{
    return !isProjectorType(WorkflowModel::getCurrentWorkflowType());
}

bool Customization::preventSleepDuringMeasurement() const
{
    return true;
}

int Customization::getUniformityMeasurementMinutes() const
{
    return 30;
}

bool Customization::showDisplayProfilingMenu() const
{
    return true;
}

bool Customization::isDisplayProfilingMenuExpanded() const
{
    return VelquorSettings::instance()->displayProfilingMenuExpanded();
}

bool Customization::showDisplayProfilingIcon() const
{
    return true;
}

bool Customization::showProjectorProfilingMenu() const
{
    return true;
}

bool Customization::isProjectorProfilingMenuExpanded() const
{
    return VelquorSettings::instance()->projectorProfilingMenuExpanded();
}

bool Customization::showProjectorProfilingIcon() const
{
    return true;
}

bool Customization::showPrinterProfilingMenu() const
{
    return true;
}

bool Customization::isPrinterProfilingMenuExpanded() const
{
    return VelquorSettings::instance()->printerProfilingMenuExpanded();
}

bool Customization::showPrinterProfilingIcon() const
{
    return true;
}

bool Customization::showScannerProfilingMenu() const
{
    return true;
}

bool Customization::isScannerProfilingMenuExpanded() const
{
    return VelquorSettings::instance()->scannerProfilingMenuExpanded();
}

bool Customization::showScannerProfilingIcon() const
{
    return true;
}

bool Customization::showToolsMenu() const
{
    return true;
}

bool Customization::isToolsMenuExpanded() const
{
    return VelquorSettings::instance()->toolsMenuExpanded();
}

bool Customization::showToolsIcon() const
{
    return true;
}

bool Customization::showLoadCalibrationWorkflow() const
{
    return false;
}

bool Customization::startFirmwareCheck()
{
    return false;
}

bool Customization::showRgbPrinterWorkflows() const
{
    return true;
}

bool Customization::showCmykPrinterWorkflows() const
{
    return true;
}

bool Customization::showPrinterQualityWorkflows() const
{
    return true;
}

bool Customization::showDeviceLinkWorkflows() const
{
    return true;
}

QString Customization::getResourceRoot() const
{
    return QStringLiteral(":/");
}

QString Customization::getStyleResourceRoot() const
{
    return QStringLiteral(":/q5g2style/");
}

QString Customization::getLandingPageResourceRoot() const
{
    return QStringLiteral(":/q5g2style/LandingPage/");
}

QString Customization::getWorkflowButtonResourceRoot() const
{
    return QStringLiteral(":/q5g2style/workflowbuttons/");
}

QString Customization::getDeviceResourceRoot() const
{
    return QStringLiteral(":/q5g2style/Devices/");
}

QString Customization::getColorimeterImageRoot() const
{
    return QStringLiteral(":/deviceimages/LM3/");
}

QString Customization::getSupportUrl() const
{
    return QStringLiteral("https://support.zevrin.com/velquor/");
}

bool Customization::isHelpTopicAvailable(const QString&) const
{
    return true;
}

bool Customization::showAmbientMonitorMode() const
{
    return true;
}

void Customization::mapDisplayName(QString&) const { }

QString Customization::getCurrentDisplayName() const
{
    const EditionHooks& table = hooks();
    if (!table.connectedDisplays || !table.selectedDisplayIndex) {
        logMissing(QStringLiteral("the display selector"));
        return QString();
    }
    const QList<DisplayEntry> displays = table.connectedDisplays();
    const int index = table.selectedDisplayIndex();
    if (index < 0 || index >= displays.size())
        return QString();
    return displays.at(index).name;
}

QString Customization::getSelectedDisplaySerialNumber() const
{
    const EditionHooks& table = hooks();
    if (!table.selectedDisplaySerialNumber) {
        logMissing(QStringLiteral("the display profiling options"));
        return QString();
    }
    return table.selectedDisplaySerialNumber();
}

int Customization::getLuminanceSliderMaximum() const
{
    return 4000;
}

QString Customization::getFilePrefix() const
{
    return QStringLiteral("Velquor_");
}

bool Customization::getUniformityGridNames(QMap<int, QString>& names) const
{
    names.insert(1, tr("3x3 Grid"));
    return true;
}

bool Customization::allowUniformityPreviousCell() const
{
    return true;
}

bool Customization::showErrorCheckOptions() const
{
    return false;
}

bool Customization::warnAboutHighLuminance() const
{
    return false;
}

Qt::GlobalColor Customization::getSplashMessageColor() const
{
    return Qt::white;
}

void Customization::getPresetCalibrationTime(QDateTime&, int) const { }

bool Customization::usesCalibrationPresets() const
{
    return false;
}

bool Customization::hasThirdCalibrationPreset() const
{
    return false;
}

bool Customization::offerPocketReferenceChart() const
{
    return false;
}

bool Customization::useUniformColorGains() const
{
    return false;
}

bool Customization::getColorimeterCorrectionFile(QString&) const
{
    return false;
}

bool Customization::edrCalibrationFile(QString&) const
{
    return false;
}

bool Customization::compensateBlackUniformity() const
{
    return false;
}

bool Customization::showFullDisplaySettings() const
{
    return true;
}

bool Customization::isScreenProtectionActive() const
{
    return false;
}

int Customization::getCopyrightFirstYear() const
{
    return 2011;
}

int Customization::getCurrentYear() const
{
    return QDate::currentDate().year();
}

int Customization::makeVersionNumber(int major, int minor) const
{
    return major * 100 + minor;
}

QString Customization::getCopyrightText() const
{
    const int first = getCopyrightFirstYear();
    const int current = getCurrentYear();
    if (current <= first)
        return tr("Copyright \u00a9 %1 Zevrin. All rights reserved.").arg(first);
    return tr("Copyright \u00a9 %1-%2 Zevrin. All rights reserved.").arg(first).arg(current);
}

void Customization::setAppcastUrl(const QString& url)
{
    m_appcastUrl = url.toUtf8();
}
