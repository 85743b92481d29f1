/*
 * Takes a display profile from its proposed name through the build to the installed file and the
 * results shown for it. startProfileCreation serialises the options and measurements and gives
 * them to the build thread, saveAndInstallProfile installs the finished file, and computeResults
 * then compares the measured white and luminance and the profile's gamma with the targets. The
 * options hold the shared state, such as name, display and target values. The installed and the
 * refused path are remembered, so that switching between the original and the new LUTs acts on the
 * right display and leaves a refused profile alone.
 */
#include "DisplayIccProfileModel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>

#include "AmbientMonitorIntervals.h"
#include "BrenloStyleSliderWidget.h"
#include "ColorToolsLogger.h"
#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceProfileRecordManager.h"
#include "DeviceSettings.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "BaseDisplayController.h"
#include "DisplayProfileUtil.h"
#include "EizoUtil.h"
#include "KaleonSDKWrapper.h"
#include "LogStream.h"
#include "Logger.h"
#include "LutsErrorView.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasuredDisplay.h"
#include "OptionNameTables.h"
#include "Patch.h"
#include "ProfileBuildThread.h"
#include "ProfilesDirectory.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "LabColorValue.h"
#include "UVPrimeColorValue.h"
#include "Utilities.h"
#include "WhitePointTables.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Halves round upwards (2.5 gives 3).
long roundHalfUp(double value)
{
    return long(std::floor(value + 0.5));
}

// A temperature is a number of kelvins; a named illuminant stands without a unit.
QString kelvinText(long kelvin)
{
    return QStringLiteral("%1 K").arg(kelvin);
}

QString fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

constexpr int kColorimeterThree = 11;
constexpr int kSerializationFailed = 53;
constexpr int kOkAnswer = 1024;
// Beyond these the results page says the run missed its target.
constexpr double kWhiteMissDeltaE = 1.0;
// A share of the target, not an absolute amount: with a target of 120, the run misses when it is
// more than 3.6 away.
constexpr double kLuminanceMissShare = 0.03;
constexpr double kGammaMiss = 0.05;

// The name a new profile of the display takes, without its extension. A projector hangs on a
// display's output: under the display's name its profile would replace the display's own.
QString profileBaseName(const QString& displayName)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == 2 || type == 4)
        return displayName.isEmpty() ? DisplayIccProfileModel::tr("Projector")
                                     : DisplayIccProfileModel::tr("%1 Projector").arg(displayName);
    return displayName.isEmpty() ? DisplayIccProfileModel::tr("Default Profile Name") : displayName;
}

} // namespace

DisplayIccProfileModel::DisplayIccProfileModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : IccProfileModel(parent)
    , m_options(options)
    , m_measurementInfo(measurement)
    , m_notAvailableText(tr("n/a"))
    , m_cctFormat(QStringLiteral("CCT: %1"))
    , m_xyFormat(QStringLiteral("x: %2, y: %3"))
    , m_uvFormat(QStringLiteral("u': %2, v': %3"))
    , m_nativeText(tr("Native"))
{
    resetResults();
}

void DisplayIccProfileModel::startWorkflow(bool initialize)
{
    // A workflow opened from its file is proposed a name as a new one is: its own, numbered past the
    // profiles saved, the one it made among them.
    if (initialize)
        resetProfileName();
    else if (m_options && !m_options->profileName().isEmpty())
        m_options->setProfileName(unusedProfileName(m_options->profileName()));
    resetResults();
    resetForWorkflowType();
}

// An empty name asks for a new one: getProfileName makes it at the next request.
void DisplayIccProfileModel::resetProfileName()
{
    if (m_options)
        m_options->setProfileName(QString());
}

void DisplayIccProfileModel::setProfileName(const QString& name)
{
    if (m_options)
        m_options->setProfileName(name);
}

// Makes the name at the first request and keeps it in the options, so later calls return the same
// text even if other profiles have been saved since. Although const, it therefore writes to the
// options.
QString DisplayIccProfileModel::getProfileName() const
{
    if (!m_options)
        return QString();
    if (m_options->profileName().isEmpty()) {
        QString made = profileBaseName(m_options->displayName);
        if (QFileInfo(made).suffix().isEmpty())
            made += WorkspaceUtilities::getProfileExtension();
        m_options->setProfileName(unusedProfileName(made));
    }
    // The stored name: a display's name is outside input, cleaned of what a file name cannot hold.
    return m_options->profileName();
}

bool DisplayIccProfileModel::isDataComplete() const
{
    displayLog()->info(QStringLiteral("DisplayIccProfileModel::isDataComplete() ----"));
    if (!m_options || !m_measurementInfo)
        return false;
    // Types 0 and 1 must both be present and complete; an empty list is refused separately from an
    // incomplete one.
    for (int type : { 0, 1 }) {
        if (m_measurementInfo->measurements(type).isEmpty() || !m_measurementInfo->hasCompleteMeasurements(type))
            return false;
    }
    // Both options need an ambient light value. -1 marks one that is not set, while a reading of 0
    // passes.
    if ((m_options->flareCompensation || m_options->useCiecam02) && m_options->ambientLux == -1.0)
        return false;
    if (m_options->flareCompensation && m_measurementInfo->measurementTypes().isEmpty())
        return false;
    displayLog()->info(QStringLiteral("DisplayIccProfileModel::isDataComplete() = success."));
    return true;
}

PatchList_t DisplayIccProfileModel::getPatches() const
{
    PatchList_t patches;
    if (m_measurementInfo) {
        for (int type = 0; type <= 3; ++type)
            patches += m_measurementInfo->measurements(type);
    }
    return patches;
}

// Counts the same types, 0 to 3, that getPatches joins, so the number matches the length of its
// list; the two ranges must change together.
int DisplayIccProfileModel::getPatchCount() const
{
    int count = 0;
    if (m_measurementInfo) {
        for (int type = 0; type <= 3; ++type)
            count += m_measurementInfo->measurements(type).size();
    }
    return count;
}

// Asks the same of types 0 and 1 as isDataComplete, but leaves out what flare compensation and
// CIECAM02 need in addition.
bool DisplayIccProfileModel::isMeasurementComplete() const
{
    return m_measurementInfo && m_measurementInfo->hasCompleteMeasurements(0)
        && m_measurementInfo->hasCompleteMeasurements(1) && !m_measurementInfo->measurements(0).isEmpty()
        && !m_measurementInfo->measurements(1).isEmpty();
}

// Offered for one instrument type, and not in workflow types 2 and 4, which profileBaseName treats
// as projectors. writeReminderChoices asks this too and stores ambient mode 0 when the answer is
// false.
bool DisplayIccProfileModel::showAmbientLightControls() const
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    return DeviceSettings::instance()->defaultDisplayDeviceType() == kColorimeterThree && type != 2 && type != 4;
}

bool DisplayIccProfileModel::includeCxfData() const
{
    return m_options && m_options->embedMeasurementData;
}

void DisplayIccProfileModel::setIncludeCxfData(bool include)
{
    if (m_options)
        m_options->embedMeasurementData = include;
}

bool DisplayIccProfileModel::checkBeforeProfileCreation(QString& message)
{
    if (!IccProfileModel::checkBeforeProfileCreation(message))
        return false;
    // The refusal text doubles as the result: an empty text means that the build may start, and
    // anything else is logged and makes the method return false.
    if (m_options && m_measurementInfo)
        message = measuredDisplayRefusal(*m_measurementInfo, *m_options);
    if (!message.isEmpty())
        displayLog()->error(VELQUOR_LOCATION, message);
    return message.isEmpty();
}

// Once the base class has started the run, each failure below goes through
// onProfilingThreadFinished with an error code before false is returned, so the run is ended
// rather than left open. On success the build goes on in the thread, and true only means that it
// was started.
bool DisplayIccProfileModel::startProfileCreation()
{
    if (!m_options || !m_measurementInfo || !IccProfileModel::startProfileCreation())
        return false;
    const int workflowType = WorkflowModel::getCurrentWorkflowType();
    QString text;
    bool serialized = false;
    {
        const auto& serialize = DisplayMeasurementModel::fileAccess().toCxfString;
        ZVProfileDisplayParamsRef params = m_options->createProfileDisplayParams(workflowType);
        // The writer is called only when both the parameters and the writer exist; otherwise
        // serialized stays false and the error path follows.
        serialized = params && serialize && serialize(*m_options, *m_measurementInfo, params, text);
        // The parameters were created for this call, so they are released here whether or not the
        // writing succeeded.
        if (params)
            ZVProfileDisplayParamsRelease(params);
    }
    if (!serialized) {
        if (LogStream* stream = ZVCT::ColorToolsLogger::getStream(1))
            stream->error(VELQUOR_LOCATION, QStringLiteral("Failed to serialize DisplayInfo"));
        else
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to serialize DisplayInfo"));
        showSerializationError();
        onProfilingThreadFinished(false, kSerializationFailed);
        return false;
    }
    // The display's present profile is noted before the build, because installing the new one
    // replaces it. restoreOriginalLuts and hasOriginalProfile rely on this path later.
    m_options->beforeProfilePath = ProfilesDirectory::instance()->displayProfilePath(m_options->displayId());
    KaleonSDKWrapper::instance()->cacheBeforeProfile(m_options->displayId());
    ZVDisplayProfileObjectRef object = m_options->updateProfileObject(workflowType);
    if (!object) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No display profile object for the build."));
        onProfilingThreadFinished(false, kSerializationFailed);
        return false;
    }
    profilingThread()->startProfileCreation(object, text, getTempProfilePath(), m_options->profileReady());
    return true;
}

void DisplayIccProfileModel::showSerializationError()
{
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
        Customization::getInstance()->applicationName(), QStringLiteral("Failed to create profile. Please try again."),
        QMessageBox::Ok, QMessageBox::NoButton);
}

void DisplayIccProfileModel::showInstallError(const QString& error)
{
    // Kept until its parent goes, as the page's other boxes.
    auto* view = new LutsErrorView(QApplication::activeWindow(), error);
    PromptService::run(*view);
}

// Restores the monitor's settings, writes the LUTs from the profile and saves, in that order.
// False comes back in one case only, when writing the LUTs fails, and then saveAndInstallProfile
// stops. A display this does not concern, a failed restore and a failed save all give true, the
// last two after a message to the user.
bool DisplayIccProfileModel::writeEizoLuts(const QString& path)
{
    EizoUtil* eizo = EizoUtil::getInstance();
    const int display = m_options->displayId();
    if (!eizo->isEizoDisplay(display) || !m_options->eizoMonitor || !m_options->applyLinearVideoLuts)
        return true;
    const auto showError = [](const QString& text) {
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Information, tr("Error"), text,
            QMessageBox::Ok, QMessageBox::NoButton);
    };
    if (!eizo->restoreSettings(display, false)) {
        const QString text = tr("Failed to restore the calibration settings.");
        displayLog()->error(VELQUOR_LOCATION, text);
        showError(text);
        return true;
    }
    QString error;
    if (!eizo->setDisplayLutsFromProfile(display, path, error)) {
        displayLog()->error(VELQUOR_LOCATION, error);
        showError(error);
        return false;
    }
    if (!eizo->saveSettings(display, false)) {
        const QString text = tr("Failed to restore the saved settings.");
        displayLog()->error(VELQUOR_LOCATION, text);
        showError(text);
    }
    return true;
}

bool DisplayIccProfileModel::saveAndInstallProfile()
{
    if (!m_options)
        return false;
    const QString path = getCurrentProfilePath();
    if (!path.isEmpty()) {
        QString error;
        if (!DisplayProfileUtil::installProfile(path, m_options->displayId(), error)) {
            displayLog()->error(VELQUOR_LOCATION, error);
            // Remembered so that restoreNewLuts does not try a refused profile again and show the
            // error a second time.
            m_notInstalledPath = path;
            showInstallError(error);
            return false;
        }
        m_notInstalledPath.clear();
        // Path and display are kept as a pair: the display chosen in the options may change later,
        // while the profile stays with the one it was installed for.
        m_installedPath = path;
        m_installedDisplay = m_options->displayId();
        m_showsOriginalLuts = false;
        m_options->setProfileReady(true);
        // The profile describes the monitor as its hardware calibration left it: that stays.
        if (BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr))
            controller->keepMonitorAfterRun();
    }
    if (!writeEizoLuts(path))
        return false;
    // The results need the finished profile, as the gamma is read from its file. Their return
    // value is not used: a run without results still counts as installed.
    computeResults();
    DeviceProfileRecordManager* records = DeviceProfileRecordManager::instance();
    // An ISO date and time down to the seconds has 19 characters, so anything after them, such as
    // a time zone offset, is cut off.
    records->setDisplayValue(
        kProfileCreatedDateKey, QDateTime::currentDateTime().toString(Qt::ISODate).left(19), m_options->displayName);
    writeReminderChoices();
    records->setDisplayValue(kProfileFilenameKey, QFileInfo(path).fileName(), m_options->displayName);
    records->sync();
    m_options->installedProfilePath = path;
    return true;
}

// Keeps one set of choices for each display name and reads the record only the first time a name
// is asked for; later changes stay in the map until writeReminderChoices stores them. The
// reference points into that map, so it should be used at once and not kept.
DisplayReminderSettings& DisplayIccProfileModel::ensureDisplaySettings()
{
    const QString name = m_options ? m_options->displayName : QString();
    auto found = m_displaySettings.find(name);
    if (found != m_displaySettings.end())
        return found.value();
    DeviceProfileRecord record;
    if (Customization::getInstance()->isProfileReminderSupported())
        record = DeviceProfileRecordManager::instance()->deviceRecord(0, name);
    const bool known = record.deviceKind != -1;
    DisplayReminderSettings settings;
    const int period = known ? record.ambientLightPeriod : 0;
    // A period that is not among the offered ones becomes 4. An unknown display takes the same
    // path with a period of 0.
    settings.monitorInterval = ambientMonitorIntervalNames().contains(period) ? period : 4;
    // The record holds days and the page whole weeks: 28 gives 4, and 10 gives 1.
    // writeReminderChoices multiplies by 7 again when storing.
    settings.reminderWeeks = known ? record.reminder / 7 : 0;
    // A known display whose mode is still -1 gets mode 1, while a display without a record starts
    // with mode 0.
    settings.ambientMonitorMode = known ? (record.ambientMonitoringMode == -1 ? 1 : record.ambientMonitoringMode) : 0;
    return m_displaySettings.insert(name, settings).value();
}

int DisplayIccProfileModel::profileReminder()
{
    return ensureDisplaySettings().reminderWeeks;
}

void DisplayIccProfileModel::setProfileReminder(int weeks)
{
    ensureDisplaySettings().reminderWeeks = weeks;
}

QString DisplayIccProfileModel::ambientMonitorModeName()
{
    return ambientMonitoringModeNames().value(ensureDisplaySettings().ambientMonitorMode);
}

void DisplayIccProfileModel::setAmbientMonitorMode(int mode)
{
    ensureDisplaySettings().ambientMonitorMode = mode;
}

int DisplayIccProfileModel::monitorInterval()
{
    return ensureDisplaySettings().monitorInterval;
}

void DisplayIccProfileModel::setMonitorInterval(int interval)
{
    ensureDisplaySettings().monitorInterval = interval;
}

QString DisplayIccProfileModel::trayProgram() const
{
    return Utilities::trayProgramPath(QCoreApplication::applicationFilePath());
}

// The edition must support both functions, and the tray program must be present as an executable
// file, since it is what runs them. Otherwise writeReminderChoices stores them as off.
bool DisplayIccProfileModel::remindersOffered() const
{
    const Customization* edition = Customization::getInstance();
    if (!edition->isProfileReminderSupported() || !edition->showAmbientMonitorMode())
        return false;
    const QFileInfo tray(trayProgram());
    return tray.isFile() && tray.isExecutable();
}

// Reads m_options without a test, so the caller must have checked it, as saveAndInstallProfile
// does. It may open a message box and wait for the answer.
void DisplayIccProfileModel::writeReminderChoices()
{
    DeviceProfileRecordManager* records = DeviceProfileRecordManager::instance();
    const QString display = m_options->displayName;
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Not offered, nothing runs them: the record says they are off, whatever an earlier build stored,
    // as the record's other readers take it.
    if (!remindersOffered()) {
        records->setDisplayValue(kReminderKey, 0, display);
        records->setDisplayValue(kAmbientMonitoringModeKey, 0, display);
        records->setDisplayValue(kPerformAmbientLightPeriodKey, DisplayReminderSettings().monitorInterval, display);
        records->sync();
        settings.setValue(QStringLiteral("LaunchTrayAtStartup"), false);
        return;
    }
    ensureDisplaySettings();
    const bool reminderSupported = Customization::getInstance()->isProfileReminderSupported();
    const int reminderDays = profileReminder() * 7;
    int ambientMode = 0;
    if (showAmbientLightControls() && reminderSupported) {
        // The mode goes through its name and back to its key; without a match in the table
        // ambientMode stays 0, so a stored mode that the table does not know ends as off.
        const QMap<int, QString> modes = ambientMonitoringModeNames();
        const QString name = ambientMonitorModeName();
        for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
            if (it.value() == name) {
                ambientMode = it.key();
                break;
            }
        }
    }
    records->setDisplayValue(kReminderKey, reminderDays, display);
    records->setDisplayValue(kAmbientMonitoringModeKey, ambientMode, display);
    records->setDisplayValue(kPerformAmbientLightPeriodKey, monitorInterval(), display);
    records->sync();

    if ((ambientMode > 0 && reminderSupported) || reminderDays > 0) {
        const QString name = QFileInfo(trayProgram()).fileName();
        ConfirmationMessage message(
            tr("The Profile Reminder and Ambient Light Monitoring functions require %1 to run continuously in the "
               "background. Enabling either of these features will start %1 and configure it to start "
               "automatically at system startup.")
                .arg(name),
            tr("If you are using Ambient Light Monitoring, %1 will keep a connection open to the Lumivar Pro "
               "device. This may prevent third party applications from connecting to the Lumivar Pro.")
                .arg(name),
            Utilities::screenWidget(), QMessageBox::Ok | QMessageBox::Cancel);
        const int answer = PromptService::run(message);
        // Any other answer, such as Cancel, starts nothing and leaves the startup setting as it
        // was; the display's record has already been written above.
        if (answer == kOkAnswer || answer == 0 || answer == 5) {
            settings.setValue(QStringLiteral("LaunchTrayAtStartup"), true);
            Utilities::instance()->launchTrayApplication();
        }
    } else {
        settings.setValue(QStringLiteral("LaunchTrayAtStartup"), false);
    }
}

void DisplayIccProfileModel::onDisplayMeasurementsUpdated(const QString& displayName)
{
    // The placeholder is compared in its translated form and is not taken as a profile name; the
    // test chart information is refreshed in either case.
    if (m_options && !displayName.isEmpty() && displayName != tr("Default Measurement"))
        m_options->setProfileName(unusedProfileName(displayName));
    onTestChartInfoUpdated();
}

void DisplayIccProfileModel::onDisplayNameChanged(const QString& displayName)
{
    if (displayName.isEmpty())
        return;
    // The name is built as in getProfileName, so a projector gets its own name here too and does
    // not take that of the display it hangs on.
    const QString made = profileBaseName(displayName) + WorkspaceUtilities::getProfileExtension();
    setProfileName(unusedProfileName(made));
}

// ---- results ----

void DisplayIccProfileModel::resetResults()
{
    m_achievedCctText = m_notAvailableText;
    m_achievedLuminanceText = m_notAvailableText;
    m_achievedContrastRatio = m_notAvailableText;
    // arg fills the lowest numbers found in the text, whatever they are, so the first argument
    // goes to %2 and the second to %3.
    m_achievedXyText = m_xyFormat.arg(m_notAvailableText, m_notAvailableText);
    m_achievedUvText = m_uvFormat.arg(m_notAvailableText, m_notAvailableText);
    // An empty list makes achievedWhitePointXy answer false, and a gamma of 0 makes
    // achievedGammaText show the text for not available.
    m_achievedWhiteXy.clear();
    m_targetMissText.clear();
    m_achievedGamma = 0;
}

namespace {

// CIE Lab of xyz relative to the white.
QVector<double> labOf(const QList<double>& xyz, const QList<double>& white)
{
    // The CIE function: a cube root above 216/24389, about 0.0089, and a straight line below,
    // where the root would be too steep near black. Both give 6/29 at the limit, so there is no
    // jump. The white's components are divisors and must not be 0.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; };
    const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
    return { 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz) };
}

} // namespace

// Only the measured white decides whether there are results. Each other part stands for itself: a
// missing black leaves the contrast unavailable, a native target skips its comparison, and a
// profile without a readable gamma leaves 0. The texts of all missed targets are gathered and
// joined at the end.
bool DisplayIccProfileModel::computeResults()
{
    if (!m_options)
        return false;
    const QList<double> white = m_options->measuredWhiteXyz();
    ZVCT::YxyColorValue yxy;
    double cct = 0;
    bool ok = white.size() == 3;
    ZVCT::XYZColorValue xyz = ok ? ZVCT::XYZColorValue(white[0], white[1], white[2]) : ZVCT::XYZColorValue();
    // Each step runs only if the one before succeeded, so the conversions never see a white
    // without three values.
    ok = ok && xyz.convertTo(yxy) && xyz.colorTemperature(cct);
    if (!ok) {
        resetResults();
        return false;
    }
    ZVCT::UVPrimeColorValue uv;
    if (!uv.fromxy(yxy.x(), yxy.y()))
        return false;
    m_achievedCctText = m_cctFormat.arg(kelvinText(roundHalfUp(cct)));
    m_achievedXyText = m_xyFormat.arg(fixed3(yxy.x()), fixed3(yxy.y()));
    m_achievedUvText = m_uvFormat.arg(fixed3(uv.u()), fixed3(uv.v()));
    m_achievedWhiteXy = { yxy.x(), yxy.y() };
    displayLog()->info(QStringLiteral("White Point Result: %1; %2").arg(m_achievedCctText, m_achievedXyText));
    m_achievedLuminanceText = QStringLiteral("%1 cd/m").arg(roundHalfUp(white[1])) + QChar(0x00B2);
    displayLog()->info(QStringLiteral("Luminance Result: %1").arg(m_achievedLuminanceText));
    // A black that was not measured, or reads nothing, gives no ratio.
    const QList<double> black = m_options->measuredBlackXyz();
    // The ratio is cut to a whole number, not rounded: 120 over 0.11 is 1090.9 and shows as 1090.
    // Testing for more than 0 also avoids a division by zero.
    if (black.size() == 3 && black[1] > 0)
        m_achievedContrastRatio = QString::number(long(white[1] / black[1]));
    else
        m_achievedContrastRatio = m_notAvailableText;
    displayLog()->info(QStringLiteral("Contrast Ratio Result: %1").arg(m_achievedContrastRatio));
    // The white as measured against the target, at the measured luminance.
    QStringList misses;
    const QList<double> target = m_options->isNativeWhitePoint() ? QList<double>() : m_options->getWhitePointYxy();
    double whiteError = 0;
    if (target.size() >= 3 && target[2] > 0 && white[1] > 0) {
        // Turns the target's Y, x, y into XYZ at the measured luminance, so a wrong brightness
        // does not count as a wrong white. With x 0.3127, y 0.3290 and a measured Y of 100, the
        // aim is about 95.05, 100, 108.91.
        const QList<double> aimed { target[1] / target[2] * white[1], white[1],
            (1 - target[1] - target[2]) / target[2] * white[1] };
        // The aimed white is its own reference and so has Lab 100, 0, 0. The measured white has
        // the same Y and thus also an L of 100, which leaves only the colour difference.
        ZVCT::LabColorValue::getDeltaE2000(labOf(white, aimed), { 100, 0, 0 }, 1, 1, 1, whiteError);
        if (whiteError > kWhiteMissDeltaE)
            misses << tr("The white misses the target by %1 \u0394E00.").arg(whiteError, 0, 'f', 1);
    }
    const double luminance = m_options->isNativeLuminance() ? -1 : m_options->luminance;
    // Native luminance gives -1 and skips the check. With a target of 120 and 115 measured, the
    // difference of 5 is more than 3.6, and the text reports -4.2 %.
    if (luminance > 0 && std::abs(white[1] - luminance) > kLuminanceMissShare * luminance)
        misses << tr("The luminance misses the target by %1 %.")
                      .arg(100 * (white[1] - luminance) / luminance, 0, 'f', 1);
    double gamma = 0;
    m_achievedGamma = DisplayProfileUtil::greyGamma(getCurrentProfilePath(), gamma) ? gamma : 0;
    if (m_achievedGamma > 0)
        displayLog()->info(QStringLiteral("Gamma Result: %1").arg(m_achievedGamma, 0, 'f', 2));
    const double targetGamma = this->targetGamma();
    // Both values must be above 0, so an sRGB target, for which targetGamma gives 0, is not
    // compared. A result of 2.26 against 2.20 is a miss, as 0.06 is more than 0.05.
    if (m_achievedGamma > 0 && targetGamma > 0 && std::abs(m_achievedGamma - targetGamma) > kGammaMiss)
        misses << tr("The gamma misses the target by %1.")
                      .arg(m_achievedGamma - targetGamma, 0, 'f', 2);
    m_targetMissText = misses.join(QLatin1Char('\n'));
    if (!misses.isEmpty())
        displayLog()->info(QStringLiteral("Target missed: %1").arg(misses.join(QLatin1Char(' '))));
    return true;
}

QString DisplayIccProfileModel::gamutLimitText() const
{
    if (!m_options || !m_options->ddcCalibrated)
        return QString();
    return BaseDisplayController::limitedPrimariesText(m_options->ddcLimitedPrimaries);
}

// Answers true even before there are results, since the texts then say that the values are not
// available; achievedWhitePointXy is the one that tells whether numbers exist.
bool DisplayIccProfileModel::achievedWhitePointTexts(QString& cct, QString& xy, QString& uv) const
{
    cct = m_achievedCctText;
    xy = m_achievedXyText;
    uv = m_achievedUvText;
    return true;
}

bool DisplayIccProfileModel::achievedWhitePointXy(QList<double>& xy) const
{
    xy = m_achievedWhiteXy;
    return xy.size() == 2;
}

// The texts are first set to not available, so the caller has something to show whatever is
// returned. False means null options, an unknown type or a white whose temperature could not be
// worked out; the x, y and u', v' texts may be filled in even then.
bool DisplayIccProfileModel::targetWhitePointTexts(QString& cct, QString& xy, QString& uv) const
{
    cct = m_cctFormat.arg(m_notAvailableText);
    xy = m_xyFormat.arg(m_notAvailableText, m_notAvailableText);
    uv = m_uvFormat.arg(m_notAvailableText, m_notAvailableText);
    if (!m_options)
        return false;
    const int type = m_options->whitePointType();
    const QList<double> target = m_options->getWhitePointYxy();
    if (type == DisplayProfileOptionsInfo::NativeWhite) {
        xy = m_xyFormat.arg(m_nativeText, m_nativeText);
        uv = m_uvFormat.arg(m_nativeText, m_nativeText);
    } else {
        const QList<double> upvp = m_options->getCustomWhitePoint();
        if (target.size() >= 3)
            xy = m_xyFormat.arg(fixed3(target[1]), fixed3(target[2]));
        if (upvp.size() >= 2)
            uv = m_uvFormat.arg(fixed3(upvp[0]), fixed3(upvp[1]));
    }
    switch (type) {
    case DisplayProfileOptionsInfo::Daylight:
        // Daylight is chosen by its temperature, which is shown as CT without being computed. The
        // chromaticity types further down have theirs worked out from x and y and shown as CCT.
        cct = QStringLiteral("CT: %1").arg(kelvinText(m_options->colorTemperature()));
        return true;
    case DisplayProfileOptionsInfo::StandardIlluminant: {
        // An index missing from the table gives -1, and the text is then left without a name
        // instead of showing that of another illuminant.
        const int engine = whitePointIlluminantToEngineIlluminant().value(m_options->illuminantIndex(), -1);
        cct = m_cctFormat.arg(engine < 0 ? QString() : standardIlluminantNames().value(engine));
        return true;
    }
    case DisplayProfileOptionsInfo::NativeWhite:
        cct = QStringLiteral("CCT: %1").arg(m_nativeText);
        return true;
    case DisplayProfileOptionsInfo::CustomXy:
    case DisplayProfileOptionsInfo::CustomUpVp:
    case DisplayProfileOptionsInfo::SavedWhiteMeasurement:
    case DisplayProfileOptionsInfo::WhiteMeasurement: {
        // Without a full Y, x, y target the temperature stays not available, which does not count
        // as an error. The y value is tested next because the conversion to XYZ divides by it.
        if (target.size() < 3)
            return true;
        if (target[2] <= 0) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error converting Yxy white point to XYZ."));
            return false;
        }
        const double Y = target[0];
        const ZVCT::XYZColorValue white(target[1] * Y / target[2], Y, (1 - target[1] - target[2]) * Y / target[2]);
        double kelvin = 0;
        if (!white.colorTemperature(kelvin)) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error computing color temperature of XYZ white point."));
            return false;
        }
        cct = m_cctFormat.arg(kelvinText(roundHalfUp(kelvin)));
        return true;
    }
    default:
        return false;
    }
}

bool DisplayIccProfileModel::targetWhitePointXy(QList<double>& xy) const
{
    const QList<double> target = m_options ? m_options->getWhitePointYxy() : QList<double>();
    // The target is ordered Y, x, y, so this leaves x and y. Null options or a shorter list give
    // fewer than two values and so false.
    xy = target.mid(1, 2);
    return xy.size() == 2;
}

// Gives six numbers, x and y for red, green and blue in that order, or an empty list. For each
// primary the first patch that has exactly that RGB target and a usable reading is taken; if one
// primary has none, the values already gathered are cleared, so no partial gamut gets out.
bool DisplayIccProfileModel::achievedPrimariesXy(QList<double>& xy) const
{
    xy.clear();
    if (!m_measurementInfo)
        return false;
    QList<ZVCT::Patch> patches;
    m_measurementInfo->allPatches(patches);
    const QColor wanted[3] = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) };
    for (const QColor& primary : wanted) {
        bool found = false;
        for (const ZVCT::Patch& patch : patches) {
            ZVCT::ColorValue* target = nullptr;
            ZVCT::RgbColorValue* rgb = nullptr;
            if (!patch.targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb
                || QColor(int(rgb->R()), int(rgb->G()), int(rgb->B())) != primary)
                continue;
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::ColorValue* value = nullptr;
            ZVCT::XYZColorValue* xyz = nullptr;
            if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
                || !measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(xyz) || !xyz)
                continue;
            // Written as a negated comparison, so a sum that is not a number is passed over like
            // 0, and the next patch is tried. XYZ of 41.24, 21.26, 1.93 adds up to 64.43 and gives
            // x 0.640 and y 0.330.
            const double sum = xyz->X() + xyz->Y() + xyz->Z();
            if (!(sum > 0))
                continue;
            xy << xyz->X() / sum << xyz->Y() / sum;
            found = true;
            break;
        }
        if (!found) {
            xy.clear();
            return false;
        }
    }
    return true;
}

// Uses the same order as achievedPrimariesXy, so the two lists can be compared entry by entry.
// Identifiers 9 and 10 take the primaries set in the options and need each y above 0; others come
// from the table of standard spaces.
bool DisplayIccProfileModel::targetPrimariesXy(QList<double>& xy) const
{
    xy.clear();
    if (!m_options)
        return false;
    const int id = m_options->colorSpaceIdentifier();
    double from[6] = { 0, 0, 0, 0, 0, 0 };
    if (id == 9 || id == 10) {
        m_options->getRedPrimary(from[0], from[1]);
        m_options->getGreenPrimary(from[2], from[3]);
        m_options->getBluePrimary(from[4], from[5]);
        if (!(from[1] > 0 && from[3] > 0 && from[5] > 0))
            return false;
    } else if (!DisplayProfileOptionsInfo::standardPrimaries(id, from)) {
        return false; // the display's own gamut is the target
    }
    for (int i = 0; i < 6; ++i)
        xy << from[i];
    return true;
}

// Types 1 to 5 show the number held in the options and type 0 the word for native; null options
// and any other type count as not available.
QString DisplayIccProfileModel::targetContrastRatioText() const
{
    const int type = m_options ? m_options->contrastRatioType : -1;
    if (type >= 1 && type <= 5)
        return QString::number(m_options->contrastRatio);
    return type == 0 ? m_nativeText : m_notAvailableText;
}

// 0 means that there is no single gamma to aim at; computeResults then leaves out the comparison.
double DisplayIccProfileModel::targetGamma() const
{
    if (!m_options || m_options->gammaType == DisplayProfileOptionsInfo::SrgbGamma || m_options->gamma <= 0)
        return 0;
    return m_options->gamma;
}

QString DisplayIccProfileModel::targetGammaText() const
{
    // Must come before targetGamma is asked, as that gives 0 for sRGB and the text would be not
    // available.
    if (m_options && m_options->gammaType == DisplayProfileOptionsInfo::SrgbGamma)
        return QStringLiteral("sRGB");
    const double gamma = targetGamma();
    return gamma > 0 ? QString::number(gamma, 'f', 2) : m_notAvailableText;
}

QString DisplayIccProfileModel::achievedGammaText() const
{
    return m_achievedGamma > 0 ? QString::number(m_achievedGamma, 'f', 2) : m_notAvailableText;
}

QString DisplayIccProfileModel::targetLuminanceText() const
{
    if (!m_options || m_options->isNativeLuminance())
        return m_nativeText;
    // The g format drops trailing zeros, so 120 shows as 120 and 120.5 as 120.5.
    return QStringLiteral("%1 cd/m").arg(m_options->luminance, 0, 'g', 6) + QChar(0x00B2);
}

// Each array must have room for 256 values; they are left untouched when the profile gives no LUT
// data. The data holds all red entries first, then green from 256 and blue from 512. The shift
// drops the low byte, so 65535 becomes 255 and 32768 becomes 128.
bool DisplayIccProfileModel::lutCurves(double* red, double* green, double* blue) const
{
    DisplayProfileUtil::LutVector lut;
    if (!DisplayProfileUtil::extractLutData(getCurrentProfilePath(), lut))
        return false;
    for (int i = 0; i < 256; ++i) {
        red[i] = double(lut[i] >> 8);
        green[i] = double(lut[256 + i] >> 8);
        blue[i] = double(lut[512 + i] >> 8);
    }
    return true;
}

bool DisplayIccProfileModel::hasOriginalProfile() const
{
    return m_options && QFileInfo(m_options->beforeProfilePath).isFile();
}

// The remembered display counts only while the current profile is the one that was installed;
// after a new build, or before any install, the display in the options is used. That branch needs
// m_options, which both callers test first.
int DisplayIccProfileModel::displayOfTheNewProfile() const
{
    return m_installedDisplay >= 0 && m_installedPath == getCurrentProfilePath() ? m_installedDisplay
                                                                                 : m_options->displayId();
}

bool DisplayIccProfileModel::restoreOriginalLuts()
{
    if (!m_options)
        return false;
    // The profile kept by the wrapper comes first; the path noted before the build takes its place
    // only if the first file is missing and the second exists.
    QString path = KaleonSDKWrapper::instance()->beforeProfilePath();
    if (!QFileInfo(path).isFile() && QFileInfo(m_options->beforeProfilePath).isFile())
        path = m_options->beforeProfilePath;
    const int display = displayOfTheNewProfile();
    m_showsOriginalLuts = true;
    QString error;
    bool installed = false;
    if (restoreDisplayLuts(path, display, true, error, &installed))
        return true;
    displayLog()->error(VELQUOR_LOCATION, error);
    // With installed set, the failure is returned as it is. Only when it is not set does the
    // linear profile go on instead, and its result becomes the answer.
    if (installed)
        return false;
    displayLog()->info(QStringLiteral("Setting linear luts..."));
    return DisplayProfileUtil::installLinearProfile(display);
}

bool DisplayIccProfileModel::restoreNewLuts()
{
    // True also stands for nothing to do: no profile yet, no options, or a profile that was
    // refused at installation. Only a failed attempt gives false, after a message.
    const QString path = getCurrentProfilePath();
    // A profile the system refused stays off the display (its error was shown once).
    if (path.isEmpty() || !m_options || path == m_notInstalledPath)
        return true;
    m_showsOriginalLuts = false;
    QString error;
    if (restoreDisplayLuts(path, displayOfTheNewProfile(), false, error))
        return true;
    PromptService::information(QApplication::activeWindow(), tr("Error"), error);
    return false;
}

// Before and after images are cached separately, one each, under the path of the source image. The
// after flag chooses the cache and the wording of the log; which profile is applied depends on
// useLinearProfile alone.
QPixmap DisplayIccProfileModel::previewImage(const QString& imagePath, bool after, bool useLinearProfile)
{
    QPixmap& cached = after ? m_afterPreview : m_beforePreview;
    QString& cachedPath = after ? m_afterImagePath : m_beforeImagePath;
    if (!cached.isNull() && cachedPath == imagePath)
        return cached;
    const int display = m_options ? m_options->displayId() : 0;
    const QString profile = useLinearProfile ? ProfilesDirectory::instance()->linearProfilePath()
                                             : ProfilesDirectory::instance()->displayProfilePath(display);
    // The program's private folder, never the shared temporary one.
    const QString output = QDir(Utilities::temporaryFolder())
                               .filePath(QStringLiteral("transformed_image.") + QFileInfo(imagePath).suffix());
    // An exception is turned into a null pixmap, so it ends in the same error path as a conversion
    // that returns nothing, and does not reach the page.
    try {
        cached = KaleonSDKWrapper::instance()->transformImage(imagePath, output, profile);
    } catch (...) {
        cached = QPixmap();
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Exception thrown in transform image from Kaleon"));
    }
    if (cached.isNull()) {
        displayLog()->error(VELQUOR_LOCATION,
            after ? QStringLiteral("Error transform AFTER image from Kaleon")
                  : QStringLiteral("Error transform BEFORE image from Kaleon"));
        return QPixmap();
    }
    // The path is noted only after a success. After a failure the cached pixmap is null, so the
    // next call tries the conversion again.
    cachedPath = imagePath;
    return cached;
}
