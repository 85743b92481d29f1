/*
 * Runs a monitor's hardware calibration through the one ColorCalibrator engine that the
 * controllers share. startCalibration copies the profile options into the engine and starts it;
 * the engine then asks through the measure observer for patches and readings, and a reading goes
 * back with done, a failed one with cancel. onCalibrationComplete records the result in the
 * options and emits sgFinished. After that the run is settled by keepMonitorAfterRun or
 * putBackMonitorAfterRun; m_calibratedInRun remembers that this is still open. Many of the other
 * operations pass straight on to the engine.
 */
#include "DisplayController.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <memory>
#include <vector>

#include "CalibrationObservers.h"
#include "ColorCalibrator.h"
#include "Customization.h"
#include "DisplayColorSpace.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MonitorWait.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "YxyColorValue.h"

using ColorCalibration::ColorCalibrator;

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Targets, preset and current display live in this one instance, so what one controller sets there
// is also what another one finds.
ColorCalibrator* engine()
{
    return ColorCalibrator::getInstance();
}

// Gives six significant digits without trailing zeros: 2.2 stays 2.2, and 119.98765 becomes
// 119.988.
QString number(double value)
{
    return QString::number(value, 'g');
}

// The engine's own file logger of the program, made by the first controller and kept for the run.
ColorCalibration::FileObserver* fileObserver = nullptr;

} // namespace

DisplayController::DisplayController(DisplayProfileOptionsInfo* options, const std::string& deviceName)
    : BaseDisplayController(options, deviceName)
{
    // The pointer stays set even when the engine refuses the logger, so later controllers neither
    // make nor attach a second one.
    if (!fileObserver) {
        fileObserver = new ColorCalibration::FileObserver;
        fileObserver->setLogDirectory(PathUtilities::logFolder());
        if (!engine()->attach(fileObserver))
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to attach logger to the color calibrator"));
    }
    // The observers exist from here on, but the measure and the message observer reach the engine
    // only in attach. setStatusView, which comes before attach, already needs the message
    // observer.
    m_measureObserver = new ColorCalibratorMeasureObserver;
    m_precalMessageObserver = new PrecalMessageObserver;
    m_loadMessageObserver = new LoadCalibrationMessageObserver;
    m_loadMeasureObserver = new LoadCalibrationMeasureObserver;
    // A request for a reading and the end of the calibration are handled by this controller's own
    // slots. A request for a patch is only passed on as its own signal, for whoever shows the
    // patches.
    connect(m_measureObserver, &ColorCalibratorMeasureObserver::sgMeasure, this, &DisplayController::onTakeMeasurement);
    connect(m_measureObserver, &ColorCalibratorMeasureObserver::sgDisplayColor, this,
        &BaseDisplayController::sgDisplayColor);
    connect(m_measureObserver, &ColorCalibratorMeasureObserver::sgCalibrationComplete, this,
        &DisplayController::onCalibrationComplete);
}

DisplayController::~DisplayController()
{
    // The engine must not call observers that are gone.
    engine()->detach(static_cast<ColorCalibration::IMeasureObserver*>(m_measureObserver));
    engine()->detach(static_cast<ColorCalibration::IMessageObserver*>(m_precalMessageObserver));
    engine()->detach(static_cast<ColorCalibration::IMeasureObserver*>(m_loadMeasureObserver));
    engine()->detach(static_cast<ColorCalibration::IMessageObserver*>(m_loadMessageObserver));
    delete m_measureObserver;
    delete m_precalMessageObserver;
    delete m_loadMessageObserver;
    delete m_loadMeasureObserver;
}

bool DisplayController::attach()
{
    // The cast says which overload of attach is meant, as the engine takes file, measure and
    // message observers. If only the message observer is refused below, this one stays attached
    // until the destructor detaches it.
    if (!engine()->attach(static_cast<ColorCalibration::IMeasureObserver*>(m_measureObserver))) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to attach measure observer to the color calibrator"));
        return false;
    }
    if (!engine()->attach(static_cast<ColorCalibration::IMessageObserver*>(m_precalMessageObserver))) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to attach message observer to the color calibrator"));
        return false;
    }
    return true;
}

bool DisplayController::setCurrentDisplay(int& connectionCode)
{
    connectionCode = 0;
    const QString manufacturer = Customization::getInstance()->getDisplayManufacturerId();
    const QString serial = options() ? options()->displaySerialNumber : QString();
    std::vector<unsigned short> indexes;
    // This call both chooses the way to the monitor and fills indexes. Where it answers true, the
    // serial number picks the monitor. Otherwise indexes must hold exactly one entry: an empty
    // list ends with code 1, {3, 5} with code 2, and {3} opens connection 3 without using the
    // serial number.
    if (engine()->isMultipleConnectionSupported(manufacturer, indexes)) {
        if (!engine()->setCurrentDisplay(manufacturer, serial)) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to set the display in the calibrator. Serial Number: '%1'.").arg(serial));
            connectionCode = 3;
            return false;
        }
        return true;
    }
    if (indexes.empty()) {
        connectionCode = 1;
        return false;
    }
    if (indexes.size() > 1) {
        connectionCode = 2;
        return false;
    }
    if (!engine()->setCurrentDisplayDirect(manufacturer, indexes.front())) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to set the display in the calibrator. MFGID: '%1'.").arg(manufacturer));
        connectionCode = 3;
        return false;
    }
    return true;
}

bool DisplayController::closeCurrentDisplay()
{
    engine()->closeCurrentDisplay();
    return true;
}

// Turns the options' presets 1 to 3 into the engine's 5 to 7, so 2 gives 6. Any other value, with
// -1 for one that was not set, gives an error line and PRESET_CAL1, so startCalibration has a
// preset to select in every case.
int DisplayController::calibrationPresetFromOptions()
{
    const int preset = DisplayProfileOptionsInfo::getCalibrationPreset();
    if (preset >= 1 && preset <= 3)
        return preset + 4;
    if (preset == -1)
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("WARNING: Calibration preset has not been set. Defaulting to CAL1."));
    else
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("WARNING: Unknown calibration preset %1. Defaulting to CAL1.").arg(preset));
    return ColorCalibrator::PRESET_CAL1;
}

// Up to index 6 the engine's number is one higher than the options' index; 7 and 8 share 0; 9 and
// 10 are one lower, so 9 gives 8. An index outside the table gives -1, which no entry uses. The
// order of the options' list therefore matters: moving an entry there means changing the table
// here.
int DisplayController::engineColorSpace(int optionsIndex)
{
    static const QMap<int, int> table = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 },
        { 7, 0 }, { 8, 0 }, { 9, 8 }, { 10, 9 } };
    return table.value(optionsIndex, -1);
}

// Needs options that are not null, which startCalibration has checked. An unknown type, or a list
// too short for its type, sends no white point to the engine.
void DisplayController::setWhitePointFromOptions()
{
    DisplayProfileOptionsInfo* o = options();
    switch (o->whitePointType()) {
    case 0:
        engine()->setWhitePoint(double(o->colorTemperature()));
        break;
    case 1:
    case 5:
    case 6: {
        const QList<double> Yxy = o->whitePointYxy();
        // The list holds Y, x, y in this order. Only the chromaticity at 1 and 2 is used here; the
        // luminance target is set on its own in startCalibration.
        if (Yxy.size() >= 3)
            engine()->setWhitePoint(Yxy.at(1), Yxy.at(2));
        break;
    }
    case 2: {
        const QList<double> uv = o->whitePointUpVp();
        if (uv.size() >= 2) {
            // Converts u'v' to xy: x = 9u' / d and y = 4v' / d. For u' = 0.1978 and v' = 0.4683, d
            // is 1.1868 - 7.4928 + 12 = 5.694, which gives x = 0.3127 and y = 0.3290. A divisor of
            // 0 has no xy, and nothing is sent.
            const double d = 6 * uv.at(0) - 16 * uv.at(1) + 12;
            if (d != 0)
                engine()->setWhitePoint(9 * uv.at(0) / d, 4 * uv.at(1) / d);
        }
        break;
    }
    case 3: {
        const int index = o->illuminantIndex();
        // The index is cast straight to the engine's enum, so only 0 to 3 may pass; a negative or
        // higher one becomes CIE_NONE.
        engine()->setWhitePointIlluminant(index >= 0 && index <= 3
                ? static_cast<ColorCalibrator::eCIEIlluminant>(index)
                : ColorCalibrator::CIE_NONE);
        break;
    }
    case 4:
        engine()->setWhitePointNative();
        break;
    default:
        break;
    }
}

// Sends the targets to the engine one by one and starts it last. A preset or a uniformity setting
// that the engine refuses is logged and the start goes on; only missing options or a refused start
// end it, both through refusedStart. The caller hears either outcome as sgFinished.
void DisplayController::startCalibration()
{
    // A cancel left over from an earlier run would make a fault of this run read in the log as the
    // user's own doing.
    m_cancelRequested = false;
    DisplayProfileOptionsInfo* o = options();
    if (!o) {
        refusedStart();
        return;
    }
    o->ddcLimitedPrimaries = 0;
    // What the program leaves in each monitor is the user's own: under the user's data folder,
    // never a support root that an install shares.
    engine()->setMonitorRecordFolder(
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("/%1/%2/Monitor Records/")
              .arg(Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName()));
    const auto preset = static_cast<ColorCalibrator::eDisplayPreset>(calibrationPresetFromOptions());
    // This selects the preset in the engine; sendCurrentPreset below is a step of its own and
    // sends whichever preset is selected by then, the fallback included.
    if (!engine()->setCurrentPreset(preset)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to set the preset. Defaulting to CAL1"));
        engine()->setCurrentPreset(ColorCalibrator::PRESET_CAL1);
    }
    if (!engine()->sendCurrentPreset())
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to set Preset."));
    if (!engine()->setUniformity(Customization::getInstance()->isUniformityCompensationEnabled()))
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to set Uniformity."));
    engine()->setColorSpace(static_cast<ColorCalibrator::eDisplayColorSpace>(engineColorSpace(o->colorSpaceIdentifier())));
    setWhitePointFromOptions();
    // The sRGB tone curve is not a single exponent, so it has its own call and o->gamma is not
    // read for it.
    if (o->gammaType == DisplayProfileOptionsInfo::SrgbGamma) {
        engine()->setGammaSrgb();
    } else {
        displayLog()->info(QStringLiteral("DisplayController::startCalibration: Setting gamma = %1.").arg(number(o->gamma)));
        displayLog()->info(QStringLiteral("DisplayController::startCalibration: DPOI gamma = %1.")
                               .arg(number(DisplayProfileOptionsInfo::getInstance()->gamma)));
        engine()->setGamma(o->gamma);
    }
    // Primaries are sent only for a custom colour space, and each one by itself: one that the
    // options cannot give is left out while the others still go.
    if (o->colorSpace() && o->colorSpace()->isCustom) {
        double x = 0, y = 0;
        if (o->getRedPrimary(x, y))
            engine()->setRedPrimary(x, y);
        if (o->getGreenPrimary(x, y))
            engine()->setGreenPrimary(x, y);
        if (o->getBluePrimary(x, y))
            engine()->setBluePrimary(x, y);
    }
    // Type 3 stands for the panel's native luminance; every other type sends the number in
    // o->luminance.
    if (o->luminanceType() == 3)
        engine()->setNativeLuminance();
    else
        engine()->setLuminance(o->luminance);
    // The ratio must be chosen and above 0 to be sent: type 1 with a ratio of 0 runs with the
    // native contrast, just as the other types do.
    if (o->contrastRatioType == 1 && o->contrastRatio > 0)
        engine()->setContrastRatio(o->contrastRatio);
    else
        engine()->setContrastRatioNative();
    engine()->setConstantBrightness(m_constantBrightness);
    // The two flags last for different times: m_calibrationRunning falls when the completion is
    // heard, m_calibratedInRun only when the monitor is kept or put back. The completion comes to
    // the GUI thread through a queued connection, so it cannot be handled before they are set
    // here. A refused start leaves both as they were.
    if (engine()->start()) {
        m_calibratedInRun = true;
        m_calibrationRunning = true;
    } else {
        refusedStart();
    }
}

bool DisplayController::cancelCalibration()
{
    displayLog()->info(QStringLiteral("The user cancels the hardware calibration."));
    // Set before the request goes out, so that the completion it leads to is logged as the user's
    // cancel and not as an error. The return value says only that the request was passed on; the
    // end itself arrives in onCalibrationComplete.
    m_cancelRequested = true;
    m_measureObserver->cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
    return true;
}

bool DisplayController::isWorking() const
{
    // This covers a put back as well, as putBackMonitorAfterRun polls the same call for the end of
    // its own.
    return engine()->isCalibrating();
}

bool DisplayController::putBackMonitorAfterRun()
{
    // Starts from the plain case so that the result of an earlier put back does not linger; the
    // two results that need a remark overwrite it below.
    m_monitorBack = eMonitorBack::AsItWas;
    if (!m_calibratedInRun)
        return true;
    // Cleared before any waiting: a second call, even one made while this one waits, answers true
    // at once and starts no second put back. The next successful start sets it again.
    m_calibratedInRun = false;
    if (engine()->isCalibrating()) {
        // The run left its page under the calibration (the instrument lost, the page closed): the
        // calibration ends through its cancel, which puts the monitor back itself; one past its
        // last cancel finishes, and what it left is put back below. One whose end was heard is
        // done a moment later.
        if (m_calibrationRunning) {
            displayLog()->info(
                QStringLiteral("The run ended under the monitor's calibration: it is cancelled first."));
            m_cancelRequested = true;
            m_measureObserver->cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
        }
        MonitorWait::until(
            [] { return !engine()->isCalibrating(); }, tr("Putting the monitor back as it was before the run..."));
    }
    // Asked only after the wait, because a cancelled calibration puts the monitor back itself and
    // may leave nothing to do here. In that case the switch below reads the result of the cancel's
    // own put back.
    if (engine()->hasMonitorToPutBack()) {
        displayLog()->info(
            QStringLiteral("The run ended before its profile: what it changed in the monitor is put back."));
        // With no thread started there is nothing to wait for and no result to read, so the answer
        // is false right here.
        if (!engine()->startMonitorPutBack()) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("The monitor's put back could not be started."));
            return false;
        }
        // The page stays drawn while the tables go out; the thread's end is polled.
        MonitorWait::until(
            [] { return !engine()->isCalibrating(); }, tr("Putting the monitor back as it was before the run..."));
    }
    // Three results count as back and answer true, though the monitor may then hold other tables
    // than before the run; m_monitorBack tells callers which. PUT_BACK_FAILED leaves the switch
    // for the error line and false.
    switch (engine()->monitorPutBack()) {
    case ColorCalibrator::PUT_BACK_AS_IT_WAS:
        return true;
    case ColorCalibrator::PUT_BACK_LAST_CALIBRATION:
        m_monitorBack = eMonitorBack::LastCalibration;
        displayLog()->info(QStringLiteral("The monitor has the tables of this program's last calibration back: "
                                          "this program has no record that it held them before the run."));
        return true;
    case ColorCalibrator::PUT_BACK_FACTORY_TABLES:
        m_monitorBack = eMonitorBack::FactoryTables;
        displayLog()->info(QStringLiteral("The monitor has its factory tables back, the ones it was delivered "
                                          "with: this program has no record of other tables in it."));
        return true;
    case ColorCalibrator::PUT_BACK_FAILED:
        break;
    }
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The monitor could not be put back as it was before the run: it may still hold part of what "
                       "the run sent it (its tables, brightness, contrast and preset)."));
    return false;
}

void DisplayController::keepMonitorAfterRun()
{
    // With the flag down, a later putBackMonitorAfterRun or confirmLeaveCalibratedMonitor returns
    // true without touching the monitor or asking the user.
    m_calibratedInRun = false;
    engine()->keepMonitor();
}

bool DisplayController::confirmLeaveCalibratedMonitor(QWidget* parent)
{
    // The question is put only when this controller started a calibration that is not yet settled
    // and the engine still has something to restore; otherwise the user may leave without it.
    if (!m_calibratedInRun || !engine()->hasMonitorToPutBack())
        return true;
    const QString title = Customization::getInstance()->applicationName();
    // Yes, the default, is what a cancel does: the installed profile describes the monitor again.
    const QMessageBox::StandardButton answer = PromptService::instance()->prompt(parent, QMessageBox::Question, title,
        tr("The monitor holds the new calibration of this run, which the installed profile does not describe.\n"
           "Do you want to put the monitor back as it was before the run?\n\n"
           "Yes puts it back; No keeps the new calibration in the monitor without a profile for it."),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        displayLog()->info(QStringLiteral("The user leaves the run without its profile and keeps its new calibration "
                                          "in the monitor: the installed profile does not describe it."));
        keepMonitorAfterRun();
        return true;
    }
    // Whatever is neither Yes nor No, such as Cancel, keeps the user in the workflow. Nothing has
    // been changed by then, so the question can come again.
    if (answer != QMessageBox::Yes)
        return false;
    displayLog()->info(QStringLiteral("The user leaves the run without its profile: the monitor is put back."));
    // The tables take a while to go out: the program's status line says what it waits for meanwhile.
    const bool restored = putBackMonitorAfterRun();
    // A failed put back is told to the user but does not hold them in the workflow: the answer is
    // true either way.
    if (!restored)
        PromptService::warning(parent, title,
            tr("The monitor could not be put back as it was before the run (see the display log)."));
    return true;
}

void DisplayController::refusedStart()
{
    // Without a completion the page would wait for ever.
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("The color calibrator refused to start the calibration."));
    // Code 0 is the one that calibrationMessage words as "Calibration failed." The signal is
    // emitted before startCalibration returns, so listeners must be connected before the start.
    emit sgFinished(true, 0);
}

void DisplayController::startLuminanceCalibration(double luminance)
{
    // When the start succeeds, the client is answered later from onCalibrationComplete. A refused
    // start brings no completion, so the client is released here and its page does not wait for
    // ever.
    if (!engine()->startLuminanceCalibration(luminance)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The color calibrator refused to start the luminance calibration."));
        if (LuminanceCalibrationClient* client = luminanceClient()) {
            // Forgotten before it is called: the client may register again from inside its own
            // callback without being wiped out afterwards, and no later completion reaches it
            // twice.
            setLuminanceClient(nullptr);
            client->luminanceCalibrationDone();
        }
    }
}

// Answers the engine's request for a reading with one that the caller has taken. A null reading is
// logged and still answered, with the value as it was constructed, so the engine is not left
// waiting.
void DisplayController::observerDone(ZVCT::YxyColorValue* measured)
{
    CVAL::YxyColorValue value;
    if (measured)
        value.setValue(measured->Y(), measured->x(), measured->y());
    else
        displayLog()->info(QStringLiteral("DisplayController::observerDone(): Yxy is NULL."));
    m_measureObserver->done(value);
}

// The instrument's answer to onTakeMeasurement. Each call with a controller ends in exactly one
// answer to the engine, done or cancel; a null controller is only logged.
void DisplayController::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    displayLog()->info(QStringLiteral("entered deviceControllerDidReceiveMeasurement"));
    if (!controller) {
        displayLog()->info(QStringLiteral("deviceControllerDidReceiveMeasurement: Controller is NULL"));
        return;
    }
    ZVCT::MeasuredColorValue measured(eIlluminationEmissive, nullptr);
    // Only the first measurement is used. A failure here is just logged: whether the engine gets
    // done or cancel is decided by the search for a Yxy value below.
    if (measurements.empty() || !processMeasurements(measurements.front(), measured))
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error with measurement data"));
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* yxy = nullptr;
    if (measured.colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(yxy)) {
        CVAL::YxyColorValue value;
        value.setValue(yxy->Y(), yxy->x(), yxy->y());
        displayLog()->info(QStringLiteral("deviceControllerDidReceiveMeasurement: calling _measureObserver->done()"));
        m_measureObserver->done(value);
        return;
    }
    // The cancel below carries code 23, for which calibrationMessage has the text of a measurement
    // that was not taken correctly.
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to get Yxy color value from measured color value"));
    // A failed reading is not a reading: end the run with the measurement error now rather than
    // leave the engine waiting for its watchdog.
    m_measureObserver->cancel(23);
}

void DisplayController::onTakeMeasurement()
{
    // This only sends the command. The reading comes later through
    // deviceControllerDidReceiveMeasurement, which answers the engine.
    measureNextPatch();
}

void DisplayController::onCalibrationComplete(int statusCode)
{
    m_calibrationRunning = false;
    // While a client is set, the end belongs to a luminance-only calibration: whatever the code,
    // the options stay as they are and sgFinished is not emitted. The client is forgotten before
    // the call, as it may start something new from there.
    if (LuminanceCalibrationClient* client = luminanceClient()) {
        setLuminanceClient(nullptr);
        client->luminanceCalibrationDone();
        return;
    }
    // The user's own cancel is no fault.
    if (statusCode == ColorCalibrator::COMPLETE_SUCCESS)
        displayLog()->info(QStringLiteral("Calibration complete: code = %1").arg(statusCode));
    else if (m_cancelRequested)
        displayLog()->info(QStringLiteral("Calibration cancelled by the user: code = %1").arg(statusCode));
    else
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Calibration complete: code = %1").arg(statusCode));
    // saveCalibration relies on ddcCalibrated to know whether there is a calibration to store. A
    // run that did not succeed records no limited primaries; after a success, a mask of 5 (1 + 4)
    // means that red and blue were out of reach.
    if (options()) {
        options()->ddcCalibrated = statusCode == ColorCalibrator::COMPLETE_SUCCESS;
        options()->ddcLimitedPrimaries = options()->ddcCalibrated ? limitedPrimaries() : 0;
        if (options()->ddcLimitedPrimaries)
            displayLog()->info(limitedPrimariesText(options()->ddcLimitedPrimaries));
    }
    emit sgFinished(statusCode != ColorCalibrator::COMPLETE_SUCCESS, statusCode);
}

// Builds the user's text from the engine's completion status. The advice comes in shared pieces
// that are joined in a fixed order, the USB check before the power cycle: code 3 gives its own
// sentence, then both of them. The numbers are the engine's, so a case must move along with its
// status.
QString DisplayController::calibrationMessage(int statusCode)
{
    const QString usb = QObject::tr("Error communicating with the display.\nPlease verify the USB connection.\n\n");
    const QString power = QObject::tr("Power cycle the display, restart the application and try again.\n");
    const QString restart = QObject::tr("Please restart the application and try again.");
    const QString connect = QObject::tr("Please connect the device and try again.");
    switch (statusCode) {
    case 0: return QObject::tr("Calibration failed.");
    case 1: return QObject::tr("Calibration successful");
    case 2: return QObject::tr("Could not initialize calibration.\n") + power;
    case 3: return QObject::tr("Could not initialize the colorspace of the display.\n") + usb + power;
    case 4: return QObject::tr("Could not initialize color matching library.");
    case 5: return QObject::tr("Could not apply the colorspace to the display.\n") + power;
    case 6: return QObject::tr("Could not close the colorspace to the display.\n") + power;
    case 7: return QObject::tr("Could not set the display's default luminance.\n") + usb + power;
    case 8: return QObject::tr("Could not set the display's maximum luminance.\n") + usb + power;
    // This code, like 29 to 33 below, is shown as a bare name that does not go through
    // translation.
    case 9: return QStringLiteral("SET_LUMINANCE_FAILED");
    case 10:
        return QObject::tr("Could not set optimum contrast. Please set the monitor to a different preset, restart the "
                           "application, and try again.");
    case 11: return QObject::tr("Measurement error while setting contrast.\n") + restart;
    case 12: return QObject::tr("Could not measure calibration color patches.\n") + restart;
    case 13: return QObject::tr("Could not send measurements to the color matching library.");
    case 14: return QObject::tr("Could not build the color transforms.");
    case 15: return QObject::tr("Could not compute the input table data.");
    case 16: return QObject::tr("Error sending the input table data to the display.\n") + usb + power;
    case 17: return QObject::tr("Could not compute the color matrix.");
    case 18: return QObject::tr("Error sending the color matrix to the display.\n") + usb + power;
    case 19: return QObject::tr("Could not compute the output table data.");
    case 20: return QObject::tr("Error sending the output table data to the display.\n") + usb + power;
    case 21: return QObject::tr("The measurement device is not connected.\n") + connect;
    case 22: return QObject::tr("The measurement device encountered an error.\n") + connect;
    case 23: return QObject::tr("The measurement device failed to take a measurement correctly. Please try again.");
    case 24: return QObject::tr("Could not get calibration patches from the color matching library.");
    case 25:
        return QObject::tr("Could not set the display preset (CAL1 or CAL2 (or CAL3 if supported)).\n") + usb + power;
    case 26: return QObject::tr("Could not prepare the display for calibration.\n") + usb + power;
    case 27: return QObject::tr("Could not restore the display control settings.\n") + usb + power;
    case 28: return QObject::tr("Internal error: undefined thread operation.");
    case 29: return QStringLiteral("INIT_UNIFORMITY_FAILED");
    case 30: return QStringLiteral("SET_UNIFORMITY_FAILED");
    case 31: return QStringLiteral("PRELUT_STATE_FAILED");
    case 32: return QStringLiteral("POSTLUT_STATE_FAILED");
    case 33: return QStringLiteral("MATRIX_STATE_FAILED");
    case 34: return QObject::tr("Timeout waiting for measurement.\n") + restart;
    default:
        return QObject::tr("Unknown error %1 occurred. Please restart the application and try again.").arg(statusCode);
    }
}

bool DisplayController::handleCalibrationFailure(QWidget*, int statusCode)
{
    if (statusCode == ColorCalibrator::COMPLETE_SUCCESS)
        return true;
    const QString title = Customization::getInstance()->applicationName();
    // This is the one status the user may accept. OK answers false and the measuring goes on with
    // the luminance achieved; Cancel answers true and stops it. Any other failure gets a message
    // with a single button and stops the run.
    if (statusCode == ColorCalibrator::COMPLETE_DESIRED_LUMINANCE) {
        QString text = tr("Could not achieve the desired luminance.\n\n");
        double desired = 0, achieved = 0;
        // Both numbers have to be read for the comparison to be shown. If either is missing, the
        // text says so, and the choice between OK and Cancel stays the same.
        if (engine()->desiredLuminance(desired) && engine()->achievedLuminance(achieved))
            text += tr("Target Luminance:\t %1\nLuminance Achieved:\t %2").arg(number(desired), number(achieved));
        else
            text += tr("Internal error.");
        text += tr("\n\nClick OK to accept the luminance achieved and continue with measurements.\n\nClick Cancel to "
                   "cancel the calibration process \n(Use the Display Settings page to set a new target luminance).");
        const QMessageBox::StandardButton answer = PromptService::instance()->prompt(QApplication::activeWindow(),
            QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        return answer != QMessageBox::Ok;
    }
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical, title,
        calibrationMessage(statusCode), QMessageBox::Ok, QMessageBox::Ok);
    return true;
}

bool DisplayController::setCalibrationPath(const QString& path) { return engine()->stateSetCalibrationPath(path); }
bool DisplayController::calibrationPath(QString& path) { return engine()->stateCalibrationPath(path); }
bool DisplayController::profileName(QString& name) { return engine()->stateProfileName(name); }
bool DisplayController::colorSpaceName(QString& name) { return engine()->colorSpaceName(name); }

bool DisplayController::whitePointName(QString& name)
{
    // Asked first, so that a native white point shows the translated word whatever name the engine
    // has for it.
    if (engine()->isWhitePointNative()) {
        name = tr("Native");
        return true;
    }
    return engine()->whitePointName(name);
}

bool DisplayController::whitePoint(double& x, double& y) { return engine()->whitePoint(x, y); }
bool DisplayController::redPrimary(double& x, double& y) { return engine()->redPrimary(x, y); }
bool DisplayController::greenPrimary(double& x, double& y) { return engine()->greenPrimary(x, y); }
bool DisplayController::bluePrimary(double& x, double& y) { return engine()->bluePrimary(x, y); }
bool DisplayController::colorMatrix(std::vector<double>& coefficients) { return engine()->stateColorMatrix(coefficients); }

bool DisplayController::isNativeLuminance(QString& text)
{
    // When the target is not native, text is left untouched and the number comes from luminance.
    // isGammaSrgb and gamma work as a pair in the same way.
    if (!engine()->isNativeLuminance())
        return false;
    text = tr("Native");
    return true;
}

bool DisplayController::luminance(double& luminance) { return engine()->luminance(luminance); }

bool DisplayController::isGammaSrgb(QString& text)
{
    if (!engine()->isGammaSrgb())
        return false;
    text = QStringLiteral("sRGB");
    return true;
}

bool DisplayController::gamma(double& gamma) { return engine()->gamma(gamma); }
// A query that fails gives 0, the same as a panel that reaches all its primaries, so callers
// cannot tell the two apart.
int DisplayController::limitedPrimaries()
{
    int mask = 0;
    return engine()->limitedPrimaries(mask) ? mask : 0;
}
bool DisplayController::isSaveCalibrationSupported() const { return engine()->isSaveCalibrationSupported(); }
// True also means that there was nothing to store; false comes only from saveState, when a
// calibration exists and could not be written.
bool DisplayController::saveCalibration(const QString& profilePath)
{
    // A monitor profiled without a hardware calibration in this run holds no calibration to
    // store (the engine would refuse its empty state), and its profile is as good as any other.
    if (!(options() && options()->ddcCalibrated) || !engine()->stateIsCalibrationLoaded()) {
        displayLog()->info(QStringLiteral("No hardware calibration of the monitor to save with '%1'.").arg(profilePath));
        return true;
    }
    return saveState(profilePath);
}
bool DisplayController::isUsingContrastAdjustment() { return engine()->isUsingContrastAdjustment(); }

// The serial number of the options goes with the file here and in loadState, so both calls must be
// made with the same display in the options.
bool DisplayController::saveState(const QString& profileFileName)
{
    return engine()->stateSave(profileFileName, options() ? options()->displaySerialNumber : QString());
}

bool DisplayController::loadState(const QString& profileFileName)
{
    return engine()->stateLoad(profileFileName, options() ? options()->displaySerialNumber : QString());
}

bool DisplayController::isCalibrationLoaded() { return engine()->stateIsCalibrationLoaded(); }
bool DisplayController::getHueSaturation(std::vector<unsigned char>& values) { return engine()->getHueSaturation(values); }

bool DisplayController::firmwareVersion(int& major, int& minor)
{
    // The engine delivers two bytes, widened here to int. Both outputs are written even when the
    // read fails, as 0 unless the engine filled them, so the return value has to be checked before
    // 0.0 is taken for a version.
    unsigned char high = 0, low = 0;
    const bool read = engine()->firmwareVersion(high, low);
    major = high;
    minor = low;
    return read;
}

bool DisplayController::isFirmwareVersionSupported() { return engine()->isFirmwareVersionSupported(); }
bool DisplayController::disableOsdControls() { return engine()->sendDisableOsdControls(); }
bool DisplayController::enableOsdControls() { return engine()->sendEnableOsdControls(); }

bool DisplayController::scan(const QString& manufacturerId, std::vector<unsigned short>& connectionIndexes)
{
    return engine()->scan(manufacturerId, connectionIndexes);
}

// connectionIndex is one of the values that scan puts in its list, not a position in that list. No
// serial number is compared on this way.
bool DisplayController::setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex)
{
    return engine()->setCurrentDisplayDirect(manufacturerId, connectionIndex);
}

// This also takes the reporting over from any other controller's observer. The observer keeps a
// bare pointer, so the page must set null here before its view goes away.
void DisplayController::setStatusView(CalibrationStatusView* view) { m_precalMessageObserver->setStatusView(view); }

// Only remembers the choice: startCalibration hands it to the engine, so it has to be set before
// the start and does not change a calibration already running.
bool DisplayController::setConstantBrightness(bool on)
{
    m_constantBrightness = on;
    return true;
}

bool DisplayController::testApplyColorSpace() { return engine()->testApplyColorSpace(); }
bool DisplayController::finalizeCalibration() { return engine()->finalizeCalibration(); }

// Copies the handles and not the colours: afterwards both lists point to the same objects, so
// freeing them through both would free them twice. What the target list already held stays in
// front, and null entries are taken along.
void DisplayController::appendColors(const QVector<_ZVColor*>& from, QVector<_ZVColor*>& to)
{
    for (_ZVColor* color : from)
        to.append(color);
}
