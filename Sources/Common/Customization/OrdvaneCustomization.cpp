/*
 * Answers the program's edition questions for one monitor maker: names, resource roots, switches
 * for menus and workflows, and the few decisions that depend on the selected display. Those
 * decisions share one path: selectedDisplay finds the entry for the selected id through the hooks,
 * isSupportedDisplayModel tests its name, and getDisplayController keeps the resulting controller
 * under that id. The connection check and the firmware check both take their controller from
 * there, so the first waits for the second's thread before it probes. A trigger file is made on
 * construction, and m_triggerFileMade records whether there is one to report or remove.
 */
#include "OrdvaneCustomization.h"
#include "ProgramFolder.h"

#include "DeviceSettings.h"
#include "DisplayEntry.h"
#include "Logger.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Looked for in a display name that has been put in capitals, so an entry with a small letter in
// it would never match.
const QStringList supportedModels = { QStringLiteral("ORDVANE OA2512"), QStringLiteral("ORDVANE OB288") };
// Matched at the start of the name as it comes, with case: "Ordvane OB288 (2)" passes, "ORDVANE
// OB288" does not.
const QStringList selectablePrefixes = { QStringLiteral("Ordvane OA2512"), QStringLiteral("Ordvane OB288") };
const QString manufacturerCode = QStringLiteral("ODV");
const QString editionHelpFolder = QStringLiteral("Ordvane-Help");
const QString triggerFileName = QStringLiteral("com.zevrin.ordvane.trigger");

// Both the connection check and the list of selectable displays ask this, so a projector type
// added here changes the two together.
bool isProjectorType(int type)
{
    return type == eWorkflowProjectorProfile || type == eWorkflowProjectorProfileEasy || type == eWorkflowProjectorQA;
}
} // namespace

// Constructing the edition already touches the file system through createTriggerFile, in tests
// too.
OrdvaneCustomization::OrdvaneCustomization()
{
    // The edition's product name is a brand and is not translated.
    m_applicationName = QStringLiteral("Tonemill");
    m_organizationName = QStringLiteral("Ordvane");
    m_displayManufacturerCode = manufacturerCode;
    setAppcastUrl(QStringLiteral("https://updates.zevrin.com/tonemill/appcast.xml"));
    createTriggerFile();
    // Nothing destroys the edition at program end, so the trigger file goes with the application.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &OrdvaneCustomization::removeTriggerFile);
}

OrdvaneCustomization::~OrdvaneCustomization()
{
    // The order matters. Disconnecting first stops further results from being sent to an object
    // that is going away, and the wait is needed because deleting a QThread that still runs aborts
    // the program. The wait has no time limit, so destruction takes as long as a running check
    // does.
    if (m_firmwareThread) {
        disconnect(m_firmwareThread, nullptr, this, nullptr);
        m_firmwareThread->wait();
        delete m_firmwareThread;
    }
    removeTriggerFile();
}

QString OrdvaneCustomization::triggerFilePath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset variable and an empty one both read as empty here, so either way the file goes to
    // the temporary folder.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(triggerFileName);
}

// Opens or reuses the file and empties it; failure is only logged and leaves the flag false, so
// the edition works on without a trigger file.
void OrdvaneCustomization::createTriggerFile()
{
    const QString path = triggerFilePath();
    // The flags settle what can go wrong while opening: O_NOFOLLOW makes a symbolic link at the
    // path an error, and O_NONBLOCK keeps a FIFO lying there from blocking start-up. There is no
    // O_EXCL, so a file left by an earlier run is taken over; the mode 0600 counts only when the
    // file is new.
    const QByteArray native = QFile::encodeName(path);
    // Never through a link and never someone else's file: the folder may be shared.
    const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    bool made = false;
    if (descriptor >= 0) {
        struct stat status { };
        // The checks look at the open descriptor, not the path, so they concern the very file that
        // will be emptied. They demand a regular file, owned by the effective user, with a single
        // hard link. Because && stops at the first failure, ftruncate runs only after all of them
        // hold; O_TRUNC in the open call would have emptied the file before any check.
        made = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && status.st_nlink == 1 && ::ftruncate(descriptor, 0) == 0;
        ::close(descriptor);
    }
    if (!made) {
        logDisplayInfo(QStringLiteral("Could not create daemon trigger file at %1").arg(path));
        return;
    }
    m_triggerFileMade = true;
}

void OrdvaneCustomization::removeTriggerFile()
{
    // Quit, removeRunFiles and the destructor can all arrive here in one run. The flag lets the
    // first one unlink and turns the later ones into no-ops; it also leaves a file alone that
    // createTriggerFile rejected. The path is worked out again, so it depends on XDG_RUNTIME_DIR
    // being unchanged since the file was made.
    if (!m_triggerFileMade)
        return;
    m_triggerFileMade = false;
    ::unlink(QFile::encodeName(triggerFilePath()).constData());
}

QStringList OrdvaneCustomization::runFiles() const
{
    return m_triggerFileMade ? QStringList { triggerFilePath() } : QStringList();
}

void OrdvaneCustomization::removeRunFiles()
{
    removeTriggerFile();
}

// Display and projector types share one class here, and the type passed along is what tells them
// apart. Types without a case of their own get the base edition's workflow.
WorkFlow* OrdvaneCustomization::createWorkflow(eWorkflowType type)
{
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile:
    case eWorkflowDisplayProfileEasy:
    case eWorkflowProjectorProfileEasy:
    case eWorkflowDisplayQA:
    case eWorkflowDisplayUniformity:
    case eWorkflowProjectorQA:
        return makeWorkflow(WorkflowClass::OrdvaneDisplay, type);
    case eWorkflowLoadCalibration:
        return makeWorkflow(WorkflowClass::LoadCalibration, type);
    case eWorkflowAdvancedEditor:
        return makeWorkflow(WorkflowClass::AdvancedEditor, type);
    default:
        return Customization::createWorkflow(type);
    }
}

// Gives one controller per display id: with id 3 selected, the first call makes a controller and
// later calls return that same one. The preCalibration argument matters only when the base edition
// makes the controller, since an existing one is returned before it is looked at.
BaseDisplayController* OrdvaneCustomization::getDisplayController(PreCalBaseModel* preCalibration)
{
    const int selected = selectedDisplayId();
    // No display selected yet: a controller made now would serve whichever display comes later.
    if (selected < 0) {
        m_currentController = nullptr;
        return nullptr;
    }
    if (BaseDisplayController* existing = m_displayControllers.value(selected)) {
        m_currentController = existing;
        return existing;
    }
    // The route is the selected display's own, whatever the selector's index says.
    DisplayEntry found;
    if (!selectedDisplay(found)) {
        m_currentController = nullptr;
        return nullptr;
    }
    const EditionHooks& table = hooks();
    BaseDisplayController* controller = nullptr;
    if (isSupportedDisplayModel(found.name)) {
        if (table.makeDisplayController) {
            controller = table.makeDisplayController(
                DisplayControllerKind::Library, nullptr, DeviceSettings::instance()->defaultDisplayDeviceIdentifier());
        } else {
            logMissing(QStringLiteral("the display controllers"));
        }
    } else {
        controller = Customization::getDisplayController(preCalibration);
    }
    m_currentController = controller;
    // A null result is not stored, so the next call for this display tries again.
    if (controller)
        m_displayControllers.insert(selected, controller);
    return controller;
}

// Looks the selected id up in a fresh list of connected displays. The argument is written only on
// success; after false it still holds what the caller put in.
bool OrdvaneCustomization::selectedDisplay(DisplayEntry& display) const
{
    const int selected = selectedDisplayId();
    if (selected < 0)
        return false;
    const EditionHooks& table = hooks();
    if (!table.connectedDisplays) {
        logMissing(QStringLiteral("the display selector"));
        return false;
    }
    const QList<DisplayEntry> displays = table.connectedDisplays();
    const auto found = std::find_if(displays.cbegin(), displays.cend(),
        [selected](const DisplayEntry& entry) { return entry.displayId == selected; });
    if (found == displays.cend())
        return false;
    display = *found;
    return true;
}

// An empty string means the setup may go ahead. The name is read only after selectedDisplay has
// filled the entry, which the order of the || operands ensures.
QString OrdvaneCustomization::calibrationSetupRefusal()
{
    // A display it cannot tell is not refused.
    DisplayEntry display;
    if (!selectedDisplay(display) || isSupportedDisplayModel(display.name))
        return QString();
    return tr("Calibration Setup cannot be used with this display: only Ordvane OA2512 and OB288 monitors read "
              "its settings.");
}

// Projector workflows succeed at once with code 0 and need no controller. For the others this may
// block until a running firmware check ends; the result of that check is queued, so
// onConnectFinished runs only when the event loop gets its turn again.
bool OrdvaneCustomization::checkDisplayConnection(int& resultCode)
{
    if (isProjectorType(currentWorkflowObjectType())) {
        resultCode = 0;
        return true;
    }
    // The firmware check drives the same controller from its own thread: let it finish first.
    if (m_firmwareThread && m_firmwareThread->isRunning())
        m_firmwareThread->wait();
    BaseDisplayController* controller = getDisplayController(nullptr);
    const EditionHooks& table = hooks();
    // No display connected: the "no matching display" answer.
    if (!controller || !table.probeDisplay) {
        resultCode = 1;
        return false;
    }
    return table.probeDisplay(controller, resultCode);
}

void OrdvaneCustomization::getHelpSearchPaths(QStringList& paths)
{
    Customization::getHelpSearchPaths(paths);
    const QString language = helpLanguageCode();
    const QString separator = QDir::separator();
    const QString root = programFolder() + separator + editionHelpFolder + separator;
    // The base edition's folders stay in front. With language "de" and the program in /opt/app,
    // the additions are /opt/app/Ordvane-Help/de/, then .../en/ as the fallback, then the help
    // folder itself.
    paths << root + language + separator << root + QStringLiteral("en") + separator << root;
}

bool OrdvaneCustomization::isGenericDisplay(const QString& manufacturerId) const
{
    // "odv" and "ODV" both count as the maker's own; any other code, an empty one included, is
    // generic.
    return manufacturerId.compare(manufacturerCode, Qt::CaseInsensitive) != 0;
}

bool OrdvaneCustomization::showApplicationHelp() const
{
    return false;
}

DisplayMatrixSelectorKind OrdvaneCustomization::displayMatrixSelectorKind() const
{
    return DisplayMatrixSelectorKind::RGPhosphor;
}

// Adds to the caller's list without clearing it, so the result also counts entries that were there
// before the call.
bool OrdvaneCustomization::getSelectableDisplays(QList<DisplayEntry>& displays)
{
    const EditionHooks& table = hooks();
    if (!table.connectedDisplays) {
        logMissing(QStringLiteral("the display selector"));
        return !displays.isEmpty();
    }
    const bool projector = isProjectorType(currentWorkflowObjectType());
    const bool ignoreCheck = WorkflowSettings::instance()->ignoreDisplayCheck();
    for (const DisplayEntry& display : table.connectedDisplays()) {
        const bool ownModel = std::any_of(selectablePrefixes.cbegin(), selectablePrefixes.cend(),
            [&display](const QString& prefix) { return display.name.startsWith(prefix); });
        // Projector workflows accept any connected display, and so does the setting that ignores
        // the display check; otherwise the name must start with one of the maker's models.
        if (projector || ownModel || ignoreCheck)
            displays.append(display);
    }
    return !displays.isEmpty();
}

QString OrdvaneCustomization::getNoDisplayFoundMessage() const
{
    return tr("Failed to find any of the supported Ordvane displays.");
}

bool OrdvaneCustomization::showCalibrationPresetOptions() const
{
    return true;
}

bool OrdvaneCustomization::isUniformityCompensationEnabled() const
{
    // Read from the settings on each call, unlike the fixed switches around it, so the answer can
    // change while the program runs.
    return VelquorSettings::instance()->uniformityCalibration();
}

bool OrdvaneCustomization::showUniformityOptions() const
{
    return true;
}

// An empty name stands for the current display. "Ordvane OB288 (DP-1)" becomes "ORDVANE OB288
// (DP-1)" and contains a listed model, while "OB288" alone does not. The name tested stays in
// m_candidateDisplayName, which is why the method is not const.
bool OrdvaneCustomization::isSupportedDisplayModel(const QString& displayName)
{
    m_candidateDisplayName = (displayName.isEmpty() ? getCurrentDisplayName() : displayName).toUpper();
    for (const QString& model : supportedModels) {
        if (m_candidateDisplayName.contains(model))
            return true;
    }
    return false;
}

bool OrdvaneCustomization::isHardwareCalibrationDefault() const
{
    return true;
}

bool OrdvaneCustomization::isColorSpacePresetAvailable(int) const
{
    return true;
}

QString OrdvaneCustomization::getCalibrationErrorMessage() const
{
    QString text = tr("Could not achieve the desired luminance.\n\n");
    double desired = 0.0;
    double achieved = 0.0;
    const EditionHooks& table = hooks();
    // The numbers are used only when the hook exists and returns true. Each arg call fills the
    // lowest marker left, so the target must come first: 120 and 98.5 give "120" in the first row
    // and "98.5" in the second.
    if (table.calibrationLuminances && table.calibrationLuminances(desired, achieved))
        text += tr("Target Luminance:    %1\nLuminance Achieved:  %2").arg(desired).arg(achieved);
    else
        text += tr("Internal error.");
    text += tr("\n\nClick OK to proceed, or Cancel to try the calibration again.");
    return text;
}

bool OrdvaneCustomization::isProfileReminderSupported() const
{
    return false;
}

bool OrdvaneCustomization::showAmbientLightControls() const
{
    return false;
}

bool OrdvaneCustomization::showHaloquellControls() const
{
    return false;
}

int OrdvaneCustomization::getCalibrationProgressSteps() const
{
    return 240;
}

bool OrdvaneCustomization::offerPrinterProfileBlackPoint() const
{
    return false;
}

bool OrdvaneCustomization::showPrinterProfilingMenu() const
{
    return false;
}

bool OrdvaneCustomization::showPrinterProfilingIcon() const
{
    return false;
}

bool OrdvaneCustomization::showScannerProfilingMenu() const
{
    return false;
}

bool OrdvaneCustomization::showScannerProfilingIcon() const
{
    return false;
}

bool OrdvaneCustomization::showToolsMenu() const
{
    return false;
}

bool OrdvaneCustomization::showLoadCalibrationWorkflow() const
{
    return true;
}

// Makes the thread once and keeps it, so the signal is connected a single time. A null answer from
// the hook is not kept, and the next call asks again.
QThread* OrdvaneCustomization::firmwareCheckThread()
{
    if (m_firmwareThread)
        return m_firmwareThread;
    const EditionHooks& table = hooks();
    if (!table.makeFirmwareCheckThread)
        return nullptr;
    m_firmwareThread = table.makeFirmwareCheckThread();
    // The connection goes by signal name because only QThread is known here. Names are matched at
    // run time, so the hook's thread class must declare sgConnectFinished(bool) with exactly that
    // signature.
    if (m_firmwareThread) {
        // The thread emits on its own thread; the slot runs on the GUI thread.
        connect(m_firmwareThread, SIGNAL(sgConnectFinished(bool)), this, SLOT(onConnectFinished(bool)),
            Qt::QueuedConnection);
    }
    return m_firmwareThread;
}

// True means that a check has been started or was already running, not that it found anything. The
// outcome comes later through onConnectFinished and sgShowAdvancedEditorWorkflow.
bool OrdvaneCustomization::startFirmwareCheck()
{
    QThread* thread = firmwareCheckThread();
    const EditionHooks& table = hooks();
    if (!thread || !table.setFirmwareCheckController) {
        logMissing(QStringLiteral("the firmware check"));
        return false;
    }
    BaseDisplayController* controller = getDisplayController(nullptr);
    // A running check keeps its controller and is not started twice.
    if (!thread->isRunning()) {
        // The controller is handed over before start, so the thread finds it in place when it
        // begins to run.
        table.setFirmwareCheckController(thread, controller);
        thread->start(QThread::InheritPriority);
    }
    return true;
}

void OrdvaneCustomization::onConnectFinished(bool found)
{
    bool show = found;
    emit sgShowAdvancedEditorWorkflow(show);
}

bool OrdvaneCustomization::showRgbPrinterWorkflows() const
{
    return false;
}

bool OrdvaneCustomization::showCmykPrinterWorkflows() const
{
    return false;
}

bool OrdvaneCustomization::showPrinterQualityWorkflows() const
{
    return false;
}

bool OrdvaneCustomization::showDeviceLinkWorkflows() const
{
    return false;
}

QString OrdvaneCustomization::getResourceRoot() const
{
    return QStringLiteral(":/Ordvane/");
}

QString OrdvaneCustomization::getStyleResourceRoot() const
{
    return QStringLiteral(":/Ordvane/");
}

QString OrdvaneCustomization::getLandingPageResourceRoot() const
{
    return QStringLiteral(":/Ordvane/");
}

QString OrdvaneCustomization::getWorkflowButtonResourceRoot() const
{
    return QStringLiteral(":/Ordvane/");
}

QString OrdvaneCustomization::getDeviceResourceRoot() const
{
    return QStringLiteral(":/Ordvane/");
}

bool OrdvaneCustomization::showAmbientMonitorMode() const
{
    return false;
}

QString OrdvaneCustomization::getFilePrefix() const
{
    return QStringLiteral("Ordvane_");
}

bool OrdvaneCustomization::getUniformityGridNames(QMap<int, QString>& names) const
{
    // Entries already in the map under 1 or 2 are replaced; others stay.
    names.insert(1, tr("3x3 Grid"));
    names.insert(2, tr("5x5 Grid"));
    return true;
}

Qt::GlobalColor OrdvaneCustomization::getSplashMessageColor() const
{
    return Qt::black;
}

int OrdvaneCustomization::getCopyrightFirstYear() const
{
    return 2012;
}

QString OrdvaneCustomization::getReportHeaderHtml() const
{
    // Returned with %1, in the title, and %2, in the head, still unfilled; the caller puts the
    // text in.
    return QStringLiteral("<html>\n"
                          "<head>\n"
                          "<meta http-equiv='Content-Type' content='text/html; charset=UTF-8'>\n"
                          "<title>Tonemill %1</title>\n"
                          "%2\n"
                          "</head>\n");
}

QString OrdvaneCustomization::getReportTitleRowHtml() const
{
    // Two rows of a three-column table: %1 goes into the right-hand cell of the first, %2 into the
    // second, which spans all three columns. A change in the number of cells must be matched in
    // colspan.
    return QStringLiteral(
        "<tr><th class='title' style='text-align:left; font-weight:bold; font-size:18pt;'>Tonemill</th>"
        "<th class='title'></th>"
        "<th class='title' style='text-align:right; font-weight:bold; font-size:18pt;'>%1</th></tr>"
        "<tr><th class='top' colspan='3'>&ensp;%2</th></tr>");
}
