/*
 * Decides whether a display measuring run may use ADC and pre-calibration, prepares the display
 * for the run and puts it back afterwards, and saves and loads the measurements. The choices live
 * in the shared options object, while the signals tell the page what to show and lock.
 * onStartMeasure and onMeasurementsDone form a pair: the first records the display's state, which
 * the second needs to restore it. Reading and writing files is left to functions installed through
 * setFileAccess, and a successful load ends in onMeasurementsLoaded, which passes the data on.
 */
#include "DisplayMeasurementModel.h"

#include <QFileInfo>

#include "BaseDisplayController.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "DDCBlockedDisplays.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "EizoUtil.h"
#include "FileSave/PlainFileQt.h"
#include "LogStream.h"
#include "Logger.h"
#include "PatchVec.h"
#include "ProfilesDirectory.h"
#include "ScreenPatchesPainter.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// One set of file functions serves every model in the process. It starts out default-constructed,
// so the save and load methods test the function they need before calling it.
DisplayMeasurementFileAccess& installedFiles()
{
    static DisplayMeasurementFileAccess access;
    return access;
}

constexpr int kDisplayNativeColorSpace = DisplayProfileOptionsInfo::kNativeDisplayColorSpace;

} // namespace

DisplayMeasurementModel::DisplayMeasurementModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}

DisplayMeasurementModel::~DisplayMeasurementModel() = default;

void DisplayMeasurementModel::setFileAccess(const DisplayMeasurementFileAccess& access)
{
    installedFiles() = access;
}

const DisplayMeasurementFileAccess& DisplayMeasurementModel::fileAccess()
{
    return installedFiles();
}

// True when neither colour nor luminance has a target, which leaves a hardware calibration nothing
// to set on the display.
bool DisplayMeasurementModel::nativeTarget() const
{
    return m_options->colorSpaceIdentifier() == kDisplayNativeColorSpace && m_options->isNativeLuminance();
}

void DisplayMeasurementModel::onPageShown()
{
    // Everything below is worked out again on each showing, because the selected display and its
    // targets may have changed since the last one.
    const bool hw = Customization::getInstance()->isHardwareCalibrationDefault();
    const bool apple = m_options->isAppleDisplay;
    // Asked on every showing, of every workflow and in every edition: a display whose controls
    // cannot be set is never offered ADC (the edition's own monitor answers through its own route).
    m_ddcRefusal.clear();
    // An Apple display or a blocked one is not asked for a refusal; the null controller leaves the
    // refusal text empty for it.
    BaseDisplayController* controller
        = apple || isDisplayBlockedForDDC() ? nullptr : Customization::getInstance()->getDisplayController(nullptr);
    if (controller)
        m_ddcRefusal = controller->displayControlRefusal();
    if (!m_ddcRefusal.isEmpty())
        displayLog()->info(QStringLiteral("ADC is not offered: %1").arg(m_ddcRefusal));
    // A refusal by the display's controls comes first; the edition's own setup refusal is asked
    // for only when there is none.
    m_calibrationSetupRefusal
        = m_ddcRefusal.isEmpty() ? Customization::getInstance()->calibrationSetupRefusal() : m_ddcRefusal;
    const bool blocked = isDisplayBlockedForDDC() || !m_ddcRefusal.isEmpty();
    const bool nativeWhite = m_options->isNativeWhitePoint();
    const bool nativeLuminance = m_options->isNativeLuminance();

    // With hardware calibration as the default, the targets decide and the user's choice is
    // ignored: a native colour space with a fixed luminance still turns ADC on. Otherwise the
    // earlier choice is kept. A blocked or refusing display overrides both.
    m_options->performDdc = !blocked && (hw ? !nativeTarget() : m_options->performDdc);
    // Locked means that the user cannot change the choice, whether it is on or off. Under hardware
    // calibration it can thus be on and locked at once.
    const bool ddcLocked = hw || blocked || (apple && nativeLuminance) || (nativeWhite && nativeLuminance);
    emit sgDDC(m_options->performDdc, ddcLocked);

    // Pre-calibration is off under hardware calibration, and also when luminance is native and
    // either the white point is native too or the display is an Apple one. A display blocked for
    // ADC may still use it, so that block plays no part here.
    m_options->performPreCalibration
        = !hw && m_options->performPreCalibration && !(nativeWhite && nativeLuminance) && !(apple && nativeLuminance);
    const bool preCalLocked = hw || (apple && nativeLuminance) || (nativeWhite && nativeLuminance);
    emit sgPreCal(m_options->performPreCalibration, preCalLocked);
}

void DisplayMeasurementModel::onStartMeasure(bool ambientAvailable)
{
    // The profile path and the display's state have to be taken before the linear profile goes in,
    // or the restore would bring back the linear state instead of the user's.
    m_options->beforeProfilePath = ProfilesDirectory::instance()->displayProfilePath(m_options->displayId());
    m_displayBefore.take(m_options->displayId());
    // Measured through linear video lookup tables, on the display being profiled.
    DisplayProfileUtil::installLinearProfile(m_options->displayId());
    // Holds until onMeasurementsDone sets it back to -1.
    ScreenPatchesPainter::setMeasuredDisplay(m_options->displayId());
    displayLog()->info(QStringLiteral("DisplayMeasurementModel::onStartMeasure ==========="));
    // Results of an earlier run must not mix with those of the new one.
    m_measurement->clearAllMeasurements();
    if (!ambientAvailable) {
        // The run must not offer the pages that need an ambient reading.
        m_options->flareCompensation = false;
        m_options->useCiecam02 = false;
    }
}

// Puts the display back whether or not the run succeeded. The return value speaks of the restore
// alone: a failed run on a well restored display returns true, and a good run whose profile could
// not be put back returns false.
bool DisplayMeasurementModel::onMeasurementsDone(bool success)
{
    bool restored = true;
    const int flag = success ? 1 : 0;
    displayLog()->info(QStringLiteral("DisplayMeasurementModel::onMeasurementsDone(%1) =================").arg(flag));
    ScreenPatchesPainter::setMeasuredDisplay(-1);
    const QString before = m_options->beforeProfilePath;
    // An Eizo monitor keeps what the run left as its new settings; other displays pass through.
    EizoUtil::getInstance()->saveSettings(m_options->displayId(), false);
    QString error;
    bool installed = false;
    // The index is compared because the options may point to another display by now, and a state
    // taken from one display must not be written to another.
    const bool withoutProfile
        = before.isEmpty() && m_displayBefore.taken() && m_displayBefore.displayIndex() == m_options->displayId();
    if (withoutProfile) {
        // No profile was installed before the run: the display gets back exactly what it had.
        if (m_displayBefore.restore(error))
            displayLog()->info(m_displayBefore.rampReplaced()
                    ? QStringLiteral("Display %1 had no profile before the run: its record and _ICC_PROFILE are as "
                                     "they were, and it has the linear ramp (the one read before the run was no "
                                     "display's).")
                          .arg(m_options->displayId())
                    : QStringLiteral("Display %1 had no profile before the run: its record, _ICC_PROFILE "
                                     "and ramp are as they were.")
                          .arg(m_options->displayId()));
        else
            displayLog()->error(VELQUOR_LOCATION, error);
        restored = error.isEmpty();
    } else if (!QFileInfo::exists(before)) {
        // This is only logged; the restore below is still tried and reports its own failure.
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Before profile: %1 does not exist").arg(before));
    }
    // The installed flag tells a profile that never reached the display from a failure that came
    // after it was installed. Only the first case falls back to linear tables.
    if (!withoutProfile && !restoreDisplayLuts(before, m_options->displayId(), true, error, &installed)) {
        displayLog()->error(VELQUOR_LOCATION, error);
        restored = false;
        // Linear LUTs only when the profile is not on the display; after a failed monitor restore
        // alone they would overwrite the profile just installed.
        if (!installed) {
            displayLog()->info(QStringLiteral("Setting linear luts..."));
            DisplayProfileUtil::installLinearProfile(m_options->displayId());
        }
    } else if (!withoutProfile && m_displayBefore.taken() && m_displayBefore.displayIndex() == m_options->displayId()) {
        // The profile's own ramp need not be the one the display had (another's was loaded after
        // it): the record, _ICC_PROFILE and ramp go back exactly as they were taken.
        if (!m_displayBefore.restoreState(error)) {
            // The profile itself is back at this point, but the display is not as it was found, so
            // this counts as a failed restore too.
            displayLog()->error(VELQUOR_LOCATION, error);
            restored = false;
        }
    }
    displayLog()->info(
        QStringLiteral("DisplayMeasurementModel::onMeasurementsDone(%1): check success =================").arg(flag));
    // Measurements of a successful run are kept and announced even if the restore failed. Those of
    // a failed run are dropped, so a partial set cannot be taken for a result.
    if (success) {
        displayLog()->info(QStringLiteral(
            "DisplayMeasurementModel::onMeasurementsDone(%1): sgDisplayMeasurementsUpdated =================")
                               .arg(flag));
        emit sgDisplayMeasurementsUpdated(tr("Default Measurement"));
    } else {
        displayLog()->info(
            QStringLiteral("DisplayMeasurementModel::onMeasurementsDone(%1): clearMeasurements =================")
                .arg(flag));
        m_measurement->clearAllMeasurements();
    }
    return restored;
}

void DisplayMeasurementModel::startWorkflow()
{
    emit sgWorkflowStarted();
}

// Applies the rule of onPageShown again without sending signals. It relies on the refusal found at
// the last showing and does not ask the controller anew, so a change of display needs onPageShown
// first.
bool DisplayMeasurementModel::updatePerformDDC()
{
    const bool hw = Customization::getInstance()->isHardwareCalibrationDefault();
    const bool refused = isDisplayBlockedForDDC() || !m_ddcRefusal.isEmpty();
    m_options->performDdc = !refused && (hw ? !nativeTarget() : m_options->performDdc);
    return m_options->performDdc;
}

// The old choice is part of the condition, so a choice once turned off here stays off when the
// targets change back, until setPerformPreCal turns it on again.
bool DisplayMeasurementModel::updatePerformPreCal()
{
    const bool hw = Customization::getInstance()->isHardwareCalibrationDefault();
    const bool nativeLuminance = m_options->isNativeLuminance();
    m_options->performPreCalibration = !hw && m_options->performPreCalibration
        && !(m_options->isNativeWhitePoint() && nativeLuminance) && !(m_options->isAppleDisplay && nativeLuminance);
    return m_options->performPreCalibration;
}

// Stores the wish as given; updatePerformDDC checks it against the display and the targets.
void DisplayMeasurementModel::setPerformDDC(bool perform)
{
    m_options->performDdc = perform;
}

void DisplayMeasurementModel::setPerformPreCal(bool perform)
{
    m_options->performPreCalibration = perform;
}

// The block goes by the display's name, so displays that share a name are treated alike.
bool DisplayMeasurementModel::isDisplayBlockedForDDC() const
{
    return DDCBlockedDisplays::isBlocked(m_options->displayName);
}

int DisplayMeasurementModel::displayIndex() const
{
    return m_options->displayId();
}

bool DisplayMeasurementModel::isAcceleratedMode() const
{
    return WorkflowSettings::instance()->fastModeOn();
}

void DisplayMeasurementModel::setAcceleratedMode(bool on)
{
    WorkflowSettings::instance()->setFastModeOn(on);
}

// Types 0 and 1 must both be complete. Types 2 and 3, which allMeasuredPatches also collects, are
// not required.
bool DisplayMeasurementModel::hasMeasurements() const
{
    return m_measurement->hasCompleteMeasurements(0) && m_measurement->hasCompleteMeasurements(1);
}

// The patches come type by type from 0 to 3, so a caller can rely on that order, but the list does
// not mark where one type ends.
QList<ZVCT::Patch> DisplayMeasurementModel::allMeasuredPatches() const
{
    QList<ZVCT::Patch> all;
    for (int type = 0; type <= 3; ++type)
        all.append(m_measurement->measurements(type));
    return all;
}

// Names the two options that onStartMeasure turns off without an ambient reading, so it has to be
// asked before that call; afterwards it would find nothing to warn about. With both options on,
// the text lists two lines. On false the text is left untouched.
bool DisplayMeasurementModel::ambientWarning(QString& text) const
{
    QString list;
    if (m_options->flareCompensation)
        list = tr("Haloquell\n");
    if (m_options->useCiecam02)
        list += tr("Ambient Light Smart Control\n");
    if (list.isEmpty())
        return false;
    text = tr("The device in use does not support ambient measurements. As a result, the following option(s) will "
              "be disabled: \n%1")
               .arg(list);
    return true;
}

// Returns false with a log entry when no save function is installed; otherwise the result is that
// of the installed function.
bool DisplayMeasurementModel::saveMeasurements(const QString& path)
{
    if (!installedFiles().save) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayMeasurementModel::saveMeasurements(): no display measurement file is installed."));
        return false;
    }
    return installedFiles().save(*m_options, *m_measurement, path);
}

void DisplayMeasurementModel::announceLoadedSteps()
{
    // Loading replaces the settings of the options, profile settings, patch set and measurement
    // steps.
    for (int step : { 16, 17, 18, 19 })
        emit sgAnimateUpdate(eWorkflowStep(step));
}

bool DisplayMeasurementModel::loadMeasurements(const QString& path)
{
    // A file the door refuses stays closed; the open-file load says so.
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    // The status is not examined here: a refused file is passed on closed, and the overload logs
    // it and returns false.
    filesave::openPlainFile(file, path, QIODevice::ReadOnly, status);
    return loadMeasurements(file, path);
}

// Expects a file the caller has already opened; the path serves for messages and for the title and
// does not open anything.
bool DisplayMeasurementModel::loadMeasurements(QFile& file, const QString& path)
{
    // Announced before the checks, so the steps are signalled for a load that then fails as well.
    announceLoadedSteps();
    if (!installedFiles().load) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayMeasurementModel::loadMeasurements(): no display measurement file is installed."));
        return false;
    }
    if (!file.isOpen()) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayMeasurementModel::loadMeasurements(): %1 is not opened.").arg(path));
        return false;
    }
    // The second call runs only after a successful load, so a failed one changes neither the title
    // nor the settings name here.
    return installedFiles().load(file, path, *m_options, *m_measurement) && onMeasurementsLoaded(path);
}

bool DisplayMeasurementModel::loadMeasurementsFromProfile(const QString& path)
{
    // Checked before the steps are announced, so a missing profile leaves the page as it is. The
    // message goes to the colour tools' stream if there is one, otherwise to the display log.
    if (!QFileInfo::exists(path)) {
        const QString text = QStringLiteral("Profile not found - %1").arg(path);
        if (LogStream* stream = ZVCT::ColorToolsLogger::getStream(1))
            stream->error(VELQUOR_LOCATION, text);
        else
            displayLog()->error(VELQUOR_LOCATION, text);
        return false;
    }
    announceLoadedSteps();
    if (!installedFiles().loadFromProfile) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "DisplayMeasurementModel::loadMeasurementsFromProfile(): no display measurement file is installed."));
        return false;
    }
    return installedFiles().loadFromProfile(path, *m_options, *m_measurement) && onMeasurementsLoaded(path);
}

bool DisplayMeasurementModel::onMeasurementsLoaded(const QString& path)
{
    // Only the last suffix is dropped: a file named Studio.v2.txt gives the title Studio.v2.
    const QString base = QFileInfo(path).completeBaseName();
    emit sgUpdateIndependentTitleString(base);
    m_options->setSettingsName(base);
    emit sgDisplayMeasurementsUpdated(base);
    emit sgUpdateView();
    // The views have been told of the new data by now. False therefore means that the display
    // profile object lacks the measurements, not that the load was undone.
    if (DisplayProfileWrapper::loadMeasurementData(*m_options, *m_measurement, WorkflowModel::getCurrentWorkflowType()))
        return true;
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("DisplayMeasurementModel::onMeasurementsLoaded(): the measurements of %1 could not be handed "
                       "to the display profile object.")
            .arg(path));
    return false;
}

// Works on the patches of type 0. The targets are filled first, so when only the measurements
// fail, the result is false although targets may already hold entries; use the two lists only on
// true.
bool DisplayMeasurementModel::getCorrectionColors(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)
{
    QList<ZVCT::Patch>& patches = m_measurement->measurements(0);
    ZVCT::PatchVec vec(patches);
    if (!vec.zvTargets(targets))
        return false;
    return vec.zvMeasurements(eIlluminationEmissive, kZVColorSpaceXYZ, measurements);
}
