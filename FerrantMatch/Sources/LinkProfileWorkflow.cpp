/*
 * Holds the two printer profiles and the settings of a device link, and runs the build that joins
 * them. Sides are numbered 0 for the source and 1 for the destination. loadProfile fills one side
 * with path, colour space, chart and measurement conditions; the build then works on a copy of
 * that state, while the progress poll and the cancel reach the progress control under
 * m_progressMutex. File access and the link build itself go through the functions installed in
 * files(), which are tested before use. connectViews and disconnectViews frame the time the
 * workflow is active: one restores the last settings and lends the profile model to its page, the
 * other keeps the settings and takes the model back.
 */
#include "LinkProfileWorkflow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>

#include "CheckedConnect.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Exception.h"
#include "GamutDescription.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "MainLog.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "ProfileBuildThread.h"
#include "ProfileSettingsInfo.h"
#include "WorkflowModel.h"

namespace {

// Gate for the per-channel arrays of the record. A negative channel has to be refused before the
// cast to size_t, where -1 would become a huge index.
bool validChannel(int channel)
{
    return channel >= 0 && channel < LinkProfileInfo::ChannelCount;
}

} // namespace

LinkProfileWorkflow::LinkProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LinkProfileWorkflow::~LinkProfileWorkflow()
{
    // A build of the profile model reaches this workflow's progress control till it ends.
    if (ProfileBuildThread* build = m_profileModel.profilingThread())
        build->wait();
    // The page was lent the address of a member, which ends with this object, so it is taken back
    // first.
    if (LinkProfileModelPage* page = profilePage())
        page->returnModel(&m_profileModel);
    // Emitted ahead of the deletes, while both gamuts still exist, so that a directly connected
    // receiver can let go of them.
    emit sgGamutsReleased();
    delete sourceGamut;
    delete destinationGamut;
}

// One table shared by all workflows of the process. It is handed out by reference, so functions
// are installed by assigning to its members.
LinkWorkflowFiles& LinkProfileWorkflow::files()
{
    static LinkWorkflowFiles installed;
    return installed;
}

// Returns a reference to the pointer itself, so that a page can be registered by assignment. It is
// null until then, which is why callers test it.
LinkProfileModelPage*& LinkProfileWorkflow::profilePage()
{
    static LinkProfileModelPage* page = nullptr;
    return page;
}

LinkWorkflowViews& LinkProfileWorkflow::views()
{
    static LinkWorkflowViews installed;
    return installed;
}

namespace {

// One connection by SIGNAL and SLOT strings. The receiver is a pointer to member, not an object,
// so the view is looked up when the route is used and may be installed after this table was built.
struct ViewRoute {
    const char* signal;
    // A QPointer turns null when its object is destroyed, so a view that is gone is skipped like
    // one that was never installed.
    QPointer<QObject> LinkWorkflowViews::*receiver;
    const char* slot;
};

// What the workflow tells the step bar and the profile pages while it is active.
const ViewRoute kViewRoutes[] = {
    { SIGNAL(sgUpdateProgressValue(int)), &LinkWorkflowViews::linkButton, SLOT(onUpdateProgressValue(int)) },
    { SIGNAL(sgUpdateMetaInfoSource(QString)), &LinkWorkflowViews::sourceButton, SLOT(onUpdateMetaInfo(QString)) },
    { SIGNAL(sgUpdateMetaInfoDestination(QString)), &LinkWorkflowViews::destinationButton,
        SLOT(onUpdateMetaInfo(QString)) },
    { SIGNAL(sgUpdateMetaInfo(QString)), &LinkWorkflowViews::linkButton, SLOT(onUpdateMetaInfo(QString)) },
    { SIGNAL(sgWorkflowStepSetGreen(eWorkflowStep, bool)), &LinkWorkflowViews::stepBar,
        SLOT(onWorkflowStepSetGreen(eWorkflowStep, bool)) },
    { SIGNAL(sgUpdateIllumination(eIlluminationMode)), &LinkWorkflowViews::sourcePage,
        SLOT(onIlluminationChanged(eIlluminationMode)) },
    { SIGNAL(sgUpdateIllumination(eIlluminationMode)), &LinkWorkflowViews::destinationPage,
        SLOT(onIlluminationChanged(eIlluminationMode)) },
};

} // namespace

// connectViews reads this file and disconnectViews writes it, so both must take the path from
// here. The folder need not exist yet; disconnectViews creates it before saving.
QString LinkProfileWorkflow::lastSettingsPath()
{
    return QDir(PathUtilities::localApplicationSupportFolder()).filePath(QStringLiteral("lastSettings.lsxf"));
}

// The routes have to be made before the signals at the end are sent, or the step bar and the
// profile buttons would keep what they showed before.
void LinkProfileWorkflow::connectViews()
{
    WorkFlow::connectViews();
    for (const ViewRoute& route : kViewRoutes) {
        if (QObject* receiver = views().*route.receiver)
            checkedConnect(this, route.signal, receiver, route.slot);
    }
    if (LinkProfileModelPage* page = profilePage())
        page->lendModel(&m_profileModel);
    // The profile pages name the two sides with these (the calibration mismatch note among them).
    labelA = tr("Source");
    labelB = tr("Destination");
    // A missing or unreadable file leaves the defaults.
    const QString last = lastSettingsPath();
    // The last argument is false for these kept settings, here and in disconnectViews, and true
    // for a workflow file that is opened or saved by path.
    if (files().loadSettings && QFileInfo::exists(last))
        files().loadSettings(*this, last, false);
    emit sgClearLinkProfileResults();
    emit sgUpdateMetaInfoSource(QString());
    emit sgUpdateMetaInfoDestination(QString());
    emit sgWorkflowStepSetGreen(eWorkflowStep(45), false);
    emit sgWorkflowStepSetGreen(eWorkflowStep(44), false);
}

// Saves first, then undoes connectViews with the base class last. A save that fails is logged and
// does not hold up the rest.
void LinkProfileWorkflow::disconnectViews()
{
    const QString last = lastSettingsPath();
    if (files().saveSettings && QDir().mkpath(QFileInfo(last).absolutePath())
        && !files().saveSettings(*this, last, false))
        logLinkError(VELQUOR_LOCATION, QStringLiteral("The link settings could not be kept in %1").arg(last));
    emit sgGamutsReleased();
    if (LinkProfileModelPage* page = profilePage())
        page->returnModel(&m_profileModel);
    for (const ViewRoute& route : kViewRoutes) {
        if (QObject* receiver = views().*route.receiver)
            disconnect(this, route.signal, receiver, route.slot);
    }
    WorkFlow::disconnectViews();
}

bool LinkProfileWorkflow::saveWorkflow(const QString& path, QMap<QString, QString>)
{
    if (!files().saveSettings) {
        logLinkError(VELQUOR_LOCATION, QStringLiteral("No device-link settings file to save %1 with.").arg(path));
        return false;
    }
    return files().saveSettings(*this, path, true);
}

// True only when the settings were read, both profiles loaded and both files exist. A failed load
// still fills attributes and leaves in the record what was read up to then.
bool LinkProfileWorkflow::loadWorkflow(const QString& path, QMap<QString, QString>& attributes)
{
    if (!files().loadSettings) {
        logLinkError(VELQUOR_LOCATION, QStringLiteral("No device-link settings file to load %1 with.").arg(path));
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The device-link workflow file %1 could not be read.").arg(path));
        return false;
    }
    bool loaded = files().loadSettings(*this, path, true);
    if (loaded) {
        // Copies, because loadProfile takes the path by reference and writes the same field of the
        // record through setProfilePath. The destination is not tried when the source fails.
        const QString source = m_info.sourceProfile;
        const QString destination = m_info.destinationProfile;
        loaded = loadProfile(0, source) && loadProfile(1, destination);
    }
    setColorSpace(0, m_info.sourceColorSpace);
    setColorSpace(1, m_info.destinationColorSpace);
    const bool sourceMissing = !QFileInfo::exists(m_info.sourceProfile);
    const bool destinationMissing = !QFileInfo::exists(m_info.destinationProfile);
    // Runs from the event loop a second after this call, so the message does not hold up the
    // return. With this as context object, the call is dropped if the workflow is destroyed before
    // then.
    if (sourceMissing || destinationMissing)
        QTimer::singleShot(1000, this, &LinkProfileWorkflow::onProfileMissing);
    workflowInfoToMap(attributes);
    const bool complete = loaded && !sourceMissing && !destinationMissing;
    // The link log holds the details; the main log says that the open failed.
    if (!complete)
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The device-link workflow file %1 could not be read.").arg(path));
    return complete;
}

// Loads one side from a printer profile. Until the reader and the test for measurements have both
// succeeded nothing of the side is written, so an early false leaves the former profile in place.
// Past that point the result is true, even if the perceptual settings cannot be read.
bool LinkProfileWorkflow::loadProfile(int side, const QString& path)
{
    const int mask = KaleonSDKWrapper::instance()->profileDeviceClass(path);
    // Both ends are accepted: 4 and 128 pass, 2 and 256 are refused. This refusal shows no
    // message.
    if (mask < 4 || mask > 128)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack, so the one pushed above needs exactly one restore. The
    // destructor gives it on each of the returns below.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    if (!files().readProfileData) {
        logLinkError(VELQUOR_LOCATION, QStringLiteral("No reader of profile data is installed."));
        return false;
    }
    TestChartInfo chart;
    // 29 is the value for which colorSpace() reports that a side has no colour space.
    int space = 29;
    bool own = false;
    switch (files().readProfileData(path, int(WorkflowModel::getCurrentWorkflowType()), chart, space, own)) {
    case kProfileDataRead:
        break;
    case kProfileDataMissing:
        // A printer profile of another program: it has no chart measurements to build a link from.
        showCriticalMessage(tr("This printer profile cannot be used: it carries no measurements of its chart.\n\n"
                               "A device link is built only from printer profiles made by %1, which carry the "
                               "measurements they were made from.\n\n%2")
                                .arg(Customization::getInstance()->applicationName(), path));
        return false;
    case kProfileDataNoChart:
        showCriticalMessage(tr("Error loading data from profile.\n\n%1").arg(path));
        return false;
    default:
        showCriticalMessage(tr("Error reading colorspace.\n\n%1").arg(path));
        return false;
    }
    ZVCT::IlluminationModeList conditions;
    ZVCT::PatchVec patches(chart.patches());
    if (!patches.getMeasurementConditions(conditions) || conditions.isEmpty()) {
        showCriticalMessage(QStringLiteral("Cannot load this profile. No measurements found."));
        return false;
    }
    // From here on the side is overwritten. The chart must be stored before setCalibrationStandard
    // and setMeasurementCondition are called, since both write into the stored chart and the
    // assignment would undo their work.
    setProfilePath(side, path);
    setColorSpace(side, space);
    (side == 1 ? m_destinationChart : m_sourceChart) = chart;
    setCalibrationStandard(side, int(chart.calibrationStandard()));
    const int key = dataSetIndex(side);
    availableConditions[key] = conditions;
    // A condition picked for the former profile must not outlive it; the one for this profile is
    // set further down.
    selectedConditions.remove(key);
    if (own) {
        CxfWrapper* cxf = CxfWrapper::getInstance();
        const QString text = cxf ? cxf->profileCxfData(path) : QString();
        ProfileSettingsInfo settings;
        // Without a wrapper the text is empty, and the test on it keeps cxf from being used while
        // null. A profile with no text passes silently; text that cannot be read gives a message,
        // and the load goes on with the side's former saturation and contrast.
        if (!text.isEmpty() && cxf->deSerializeProfileSettingsFromProfile(text, settings, false)) {
            setPerceptualSaturation(side, settings.saturation());
            setPerceptualContrast(side, settings.contrast());
        } else if (!text.isEmpty()) {
            showCriticalMessage(QStringLiteral("Cannot read printer profile parameters"));
        }
    }
    // The condition the profile was built from, as its data records it; else the chart's own
    // condition; else the first patch's measured modes, M2 over M1 over M0.
    int mode = -1;
    bool chartsOwn = false;
    bool built = false;
    if (!chart.patches().isEmpty()) {
        const ZVCT::Patch& first = chart.patches().first();
        // Runs upwards, so the last mode found wins: a first patch with M0 and M1 leaves mode at
        // M1. A condition named by the chart counts only if this patch was measured in it. With no
        // measured mode, mode stays -1.
        for (eIlluminationMode candidate : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            ZVCT::MeasuredColorValue* color = nullptr;
            if (first.measuredColor(candidate, color) && color) {
                mode = int(candidate);
                chartsOwn = chartsOwn || int(candidate) == chart.measurementCondition();
                built = built || int(candidate) == chart.selectedMeasurementCondition();
            }
        }
    }
    // Example: the patch has M0, M1 and M2, the chart's own condition is M1 and its selected one
    // M0. Both flags are set, and M0 is taken over M1 and over the loop's M2.
    if (built)
        mode = chart.selectedMeasurementCondition();
    else if (chartsOwn)
        mode = chart.measurementCondition();
    setMeasurementCondition(key, eIlluminationMode(mode));
    setPrinterParametersFound(side, own);
    // Sent last, when the side is complete, so that a view reading back from the workflow finds
    // the new values. Results shown so far belong to the former inputs.
    emit sgUpdateView();
    emit sgClearLinkProfileResults();
    return true;
}

// Looks for both files again, because time has passed since loadWorkflow scheduled this call. If
// they have turned up by now, nothing is shown.
void LinkProfileWorkflow::onProfileMissing()
{
    QString text;
    if (!QFileInfo::exists(m_info.sourceProfile))
        text += tr("Source Profile not found: %1\n\n").arg(m_info.sourceProfile);
    if (!QFileInfo::exists(m_info.destinationProfile))
        text += tr("Destination Profile not found: %1").arg(m_info.destinationProfile);
    if (text.isEmpty())
        return;
    // One restore takes off only the top cursor of the stack, so the loop empties it and the
    // message appears with the normal pointer.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    showInformationMessage(text);
}

// Copies what a build reads into a workflow of its own, owned by the caller, so later edits here
// do not reach a build that uses the copy. The gamut pointers are left out on purpose of
// ownership: the destructor deletes them, and sharing them would delete them twice.
std::unique_ptr<LinkProfileWorkflow> LinkProfileWorkflow::buildInputs() const
{
    auto copy = std::make_unique<LinkProfileWorkflow>(eWorkflowDeviceLinkProfile);
    copy->m_info = m_info;
    copy->m_sourceChart = m_sourceChart;
    copy->m_destinationChart = m_destinationChart;
    copy->m_sourceHasPrinterParams = m_sourceHasPrinterParams;
    copy->m_destinationHasPrinterParams = m_destinationHasPrinterParams;
    copy->m_sourceContrast = m_sourceContrast;
    copy->m_destinationContrast = m_destinationContrast;
    copy->m_sourceSaturation = m_sourceSaturation;
    copy->m_destinationSaturation = m_destinationSaturation;
    copy->availableConditions = availableConditions;
    copy->selectedConditions = selectedConditions;
    copy->m_temporaryProfilePath = m_temporaryProfilePath;
    return copy;
}

// Builds from a fresh copy of the current state, which lives until the call returns.
bool LinkProfileWorkflow::createDeviceLinkProfile(int& status)
{
    const std::unique_ptr<LinkProfileWorkflow> inputs = buildInputs();
    return createDeviceLinkProfile(status, *inputs, m_temporaryProfilePath);
}

// Runs one build and turns exceptions into a logged message and false. The status carries the code
// of the last stage reached and begins as KL_FAILURE, so a throw before the first stage ends still
// reports a failure. A cancelled build is no exception: it leaves KL_STOPPED in status and the
// builder's own answer as the result.
bool LinkProfileWorkflow::createDeviceLinkProfile(int& status, LinkProfileWorkflow& inputs, const QString& output)
{
    logLink(QStringLiteral("START profile creation in createDeviceLinkProfile()"));
    status = KL_FAILURE;
    bool result = false;
    try {
        {
            std::lock_guard<std::mutex> lock(m_progressMutex);
            // A control left by an earlier build is stopped and released before its pointer is
            // replaced. If stopping fails, the throw leaves the pointer set and the last block of
            // the method releases it.
            if (m_progress) {
                KLStatus st = KL_SUCCESS;
                ZVProgressControlStopProcess(m_progress, &st);
                if (st != KL_SUCCESS)
                    throw Exception(
                        QStringLiteral("%1 -> Failed calling ZVProgressControlStopProcess()").arg(VELQUOR_LOCATION));
                ZVProgressControlObjectRelease(m_progress);
                m_progress = nullptr;
            }
            KLStatus st = KL_SUCCESS;
            m_progress = ZVProgressControlObjectCreate(100, &st);
            if (!m_progress || st != KL_SUCCESS) {
                status = st;
                throw Exception(QStringLiteral("%1 -> Failed to create progress control. Error Code: %2")
                                    .arg(VELQUOR_LOCATION)
                                    .arg(st));
            }
        }
        const QMap<int, eIlluminationMode>& chosen = inputs.selectedConditions;
        // A missing choice is passed as -1. The contains test is needed because value() on a
        // missing key returns a zero enum value, which would look like a chosen mode. With only
        // key 0 set to mode 2, the builder gets 2 and -1.
        const int sourceMode = chosen.contains(0) ? int(chosen.value(0)) : -1;
        const int destinationMode = chosen.contains(1) ? int(chosen.value(1)) : -1;
        KLStatus st = KL_FAILURE;
        if (!files().buildLink) {
            logLinkError(VELQUOR_LOCATION, QStringLiteral("No device-link profile writer is installed."));
        } else {
            // The build holds its own reference to the control, so the poll and the cancel may use
            // it until it is released below.
            ZVProgressControlRef progress = nullptr;
            {
                // The lock covers only the copying of the pointer. Held during the build, it would
                // block the poll and the cancel until the build had ended.
                std::lock_guard<std::mutex> lock(m_progressMutex);
                progress = m_progress;
            }
            result = files().buildLink(inputs, output, sourceMode, destinationMode, st, progress);
        }
        status = st;
        {
            // Release and reset happen under one lock, so the poll and the cancel find either a
            // live control or null.
            std::lock_guard<std::mutex> lock(m_progressMutex);
            ZVProgressControlObjectRelease(m_progress);
            m_progress = nullptr;
        }
        // Codes other than success and stopped are thrown to the handler below, which logs them
        // and makes the result false. This also covers the case of no installed writer, where st
        // is still KL_FAILURE.
        if (status != KL_SUCCESS) {
            if (status == KL_STOPPED)
                logLink(QStringLiteral("Device link profile build canceled."));
            else
                throw Exception(QStringLiteral("%1 -> error creating device link profile. Error Code: %2")
                                    .arg(VELQUOR_LOCATION)
                                    .arg(status));
        }
    } catch (const std::exception& e) {
        logLink(QString::fromUtf8(e.what()));
        result = false;
    } catch (...) {
        logLinkError(VELQUOR_LOCATION, QStringLiteral("Unknown Error createProfile"));
        result = false;
    }
    {
        // Catches the paths that skipped the release above, such as a failed creation or a builder
        // that threw. After a normal build the pointer is already null.
        std::lock_guard<std::mutex> lock(m_progressMutex);
        if (m_progress) {
            ZVProgressControlObjectRelease(m_progress);
            m_progress = nullptr;
        }
    }
    logLink(QStringLiteral("Done with LinkProfileWorkflow::createProfile()"));
    return result;
}

// The lock is held through the call, so a build that ends at the same moment cannot release the
// control while it is in use.
bool LinkProfileWorkflow::cancelProfileCreation()
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    return KaleonSDKWrapper::instance()->cancelProfileBuild(m_progress);
}

// Passes the progress of a running build to the link button. The value is read under the lock but
// the signals are sent after it is freed: the mutex is not recursive, and a slot that called
// cancelProfileCreation would otherwise block for good.
void LinkProfileWorkflow::onProfileTimeout()
{
    int value = -1;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        value = KaleonSDKWrapper::instance()->progressValue(m_progress, 0);
    }
    // A negative value sends nothing, so the last display stays; 0 is shown as a real value.
    if (value < 0)
        return;
    // Only %1 is replaced, the lone percent sign stays: 42 gives "42%".
    const QString text = QStringLiteral("%1%").arg(value);
    emit sgUpdateProgressValue(value);
    emit sgUpdateMetaInfo(text);
}

void LinkProfileWorkflow::logLink(const QString& text) const
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("LinkLogger.txt"))->info(text);
}

// Must build the same logger name as logLink, so that errors and plain messages end up in one log.
void LinkProfileWorkflow::logLinkError(const QString& location, const QString& text) const
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("LinkLogger.txt"))
        ->error(location, text);
}

// Keeps the choice in two places, the side's chart and the base class, so a change has to come
// through here to hold them together. Data sets other than 1 go to the source chart.
void LinkProfileWorkflow::setMeasurementCondition(int dataSet, eIlluminationMode mode)
{
    (dataSet == 1 ? m_destinationChart : m_sourceChart).setSelectedMeasurementCondition(int(mode));
    WorkFlow::setMeasurementCondition(dataSet, mode);
    logLink(QStringLiteral("input %1 meas. cond. = %2").arg(dataSet).arg(int(mode)));
}

// Like the other getters by side, it answers a number other than 0 and 1 with a neutral value,
// here an empty path.
QString LinkProfileWorkflow::profilePath(int side) const
{
    return side == 0 ? m_info.sourceProfile : side == 1 ? m_info.destinationProfile : QString();
}

// Changes the path alone. The chart, colour space and conditions that belong to it come from
// loadProfile.
void LinkProfileWorkflow::setProfilePath(int side, const QString& path)
{
    if (side == 0)
        m_info.sourceProfile = path;
    else if (side == 1)
        m_info.destinationProfile = path;
}

// Points at the workflow's own chart, so edits through it take effect at once and the caller must
// not delete it. Null for other sides.
TestChartInfo* LinkProfileWorkflow::testChartInfo(int side)
{
    return side == 0 ? &m_sourceChart : side == 1 ? &m_destinationChart : nullptr;
}

void LinkProfileWorkflow::setTestChartInfo(int side, const TestChartInfo& chart)
{
    if (TestChartInfo* own = testChartInfo(side))
        *own = chart;
}

// For sides 0 and 1 space is written even when the result is false, and is then 29. For other
// sides it is left untouched.
bool LinkProfileWorkflow::colorSpace(int side, int& space) const
{
    if (side != 0 && side != 1)
        return false;
    space = side == 0 ? m_info.sourceColorSpace : m_info.destinationColorSpace;
    return space != 29;
}

void LinkProfileWorkflow::setColorSpace(int side, int space)
{
    if (side == 0)
        m_info.sourceColorSpace = space;
    else if (side == 1)
        m_info.destinationColorSpace = space;
    logLink(QStringLiteral("input %1 cs = %2").arg(side).arg(space));
}

int LinkProfileWorkflow::calibrationStandard(int side) const
{
    if (side == 0)
        return int(m_sourceChart.calibrationStandard());
    if (side == 1)
        return int(m_destinationChart.calibrationStandard());
    return -1;
}

// The chart receives the standard together with the workflow type that is current at the time of
// the call, which need not be the type of this object.
void LinkProfileWorkflow::setCalibrationStandard(int side, int standard)
{
    if (TestChartInfo* chart = testChartInfo(side))
        chart->setCalibrationStandard(eDeviceCalibrationStandard(standard), WorkflowModel::getCurrentWorkflowType());
    logLink(QStringLiteral("input %1 calibration = %2").arg(side).arg(standard));
}

double LinkProfileWorkflow::perceptualSaturation(int side) const
{
    return side == 0 ? m_sourceSaturation : side == 1 ? m_destinationSaturation : 0.0;
}

void LinkProfileWorkflow::setPerceptualSaturation(int side, double value)
{
    if (side == 0)
        m_sourceSaturation = value;
    else if (side == 1)
        m_destinationSaturation = value;
}

double LinkProfileWorkflow::perceptualContrast(int side) const
{
    return side == 0 ? m_sourceContrast : side == 1 ? m_destinationContrast : 0.0;
}

void LinkProfileWorkflow::setPerceptualContrast(int side, double value)
{
    if (side == 0)
        m_sourceContrast = value;
    else if (side == 1)
        m_destinationContrast = value;
}

// The conditional binds more loosely than &&, so this reads as side 0, else side 1 and its flag;
// other sides give false.
bool LinkProfileWorkflow::printerParametersFound(int side) const
{
    return side == 0 ? m_sourceHasPrinterParams : side == 1 && m_destinationHasPrinterParams;
}

void LinkProfileWorkflow::setPrinterParametersFound(int side, bool found)
{
    if (side == 0)
        m_sourceHasPrinterParams = found;
    else if (side == 1)
        m_destinationHasPrinterParams = found;
}

bool LinkProfileWorkflow::bothPrinterParametersFound() const
{
    return m_sourceHasPrinterParams && m_destinationHasPrinterParams;
}

// Smoothing is part of the record, so buildInputs copies it with m_info. Contrast and saturation
// are members of the workflow and are copied one by one.
double LinkProfileWorkflow::smoothing(int side) const
{
    return side == 0 ? m_info.sourceSmoothing : side == 1 ? m_info.destinationSmoothing : 0.0;
}

void LinkProfileWorkflow::setSmoothing(int side, double value)
{
    if (side == 0)
        m_info.sourceSmoothing = value;
    else if (side == 1)
        m_info.destinationSmoothing = value;
}

// The channel test comes first and stops the evaluation, so a bad channel never reaches the array.
bool LinkProfileWorkflow::preserveChannel(int channel) const
{
    return validChannel(channel) && m_info.preserve[size_t(channel)];
}

void LinkProfileWorkflow::setPreserveChannel(int channel, bool on)
{
    if (validChannel(channel))
        m_info.preserve[size_t(channel)] = on;
}

// The 0 for a bad channel cannot be told from a stored 0.
int LinkProfileWorkflow::toneRange(int channel) const
{
    return validChannel(channel) ? m_info.toneRange[size_t(channel)] : 0;
}

// Only the channel is tested; the value is stored as given. Range checks take place when settings
// are read from a map.
void LinkProfileWorkflow::setToneRange(int channel, int value)
{
    if (validChannel(channel))
        m_info.toneRange[size_t(channel)] = value;
}

int LinkProfileWorkflow::colorRange(int channel) const
{
    return validChannel(channel) ? m_info.colorRange[size_t(channel)] : 0;
}

void LinkProfileWorkflow::setColorRange(int channel, int value)
{
    if (validChannel(channel))
        m_info.colorRange[size_t(channel)] = value;
}

int LinkProfileWorkflow::solidInkMapping(int channel) const
{
    return validChannel(channel) ? m_info.solidInkMapping[size_t(channel)] : 0;
}

void LinkProfileWorkflow::setSolidInkMapping(int channel, int value)
{
    if (validChannel(channel))
        m_info.solidInkMapping[size_t(channel)] = value;
}

// False means that at least one value was refused. The names of the refused ones are gathered and
// logged in one line, parted by commas.
bool LinkProfileWorkflow::linkSettingsFromMap(const QMap<QString, QString>& map)
{
    QStringList refused;
    if (m_info.fromLinkSettingsMap(map, &refused))
        return true;
    logLinkError(VELQUOR_LOCATION,
        QStringLiteral("Link settings out of their range kept their values: %1")
            .arg(refused.join(QStringLiteral(", "))));
    return false;
}

bool LinkProfileWorkflow::workflowInfoFromMap(const QMap<QString, QString>& map)
{
    QStringList refused;
    if (m_info.fromWorkflowMap(map, &refused))
        return true;
    logLinkError(VELQUOR_LOCATION,
        QStringLiteral("Workflow values out of their range kept their values: %1")
            .arg(refused.join(QStringLiteral(", "))));
    return false;
}

// The table size is a step from 0 to 4, not a number of points; the destination's colour space
// picks the row it is looked up in. Step 2 gives 17 for space 9 and 4 for space 16. An unknown
// step or space gives 0, which callers must not take for a grid.
int LinkProfileWorkflow::linkGridPoints() const
{
    const int size = m_info.linkTableSize;
    // Each row has five entries, so this test has to come before the lookups.
    if (size < 0 || size > 4)
        return 0;
    static const int rgb[] = { 3, 17, 33, 37, 45 };
    static const int cmyk[] = { 3, 7, 17, 25, 33 };
    static const int five[] = { 6, 7, 10, 12, 17 };
    static const int six[] = { 4, 5, 7, 8, 11 };
    static const int seven[] = { 3, 4, 5, 6, 7 };
    static const int eight[] = { 2, 3, 4, 5, 6 };
    switch (m_info.destinationColorSpace) {
    case 5:
        return rgb[size];
    case 9:
        return cmyk[size];
    case 13:
        return five[size];
    case 14:
        return six[size];
    case 15:
        return seven[size];
    case 16:
        return eight[size];
    default:
        return 0;
    }
}

// Upper limit of total ink in percent, the larger of the two sides' bounds. Spaces below 10 and
// the unset 29 count as 400, others follow the formula: 13 gives 500 and 16 gives 800. Source 9
// with destination 14 yields the larger of 400 and 600, so 600. Without its own test, 29 would
// come out as 2100.
int LinkProfileWorkflow::maximumInkCoverage() const
{
    auto bound = [](int space) { return space == 29 || space < 10 ? 400 : space * 100 - 800; };
    return std::max(bound(m_info.sourceColorSpace), bound(m_info.destinationColorSpace));
}
